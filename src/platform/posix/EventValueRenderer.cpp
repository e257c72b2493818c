#include "platform/posix/EventValueRenderer.h"

#include <cstring>

#include "logon_source/EventLogApi.h"

namespace zandrel::posix {

namespace {

// Each piece of pointed-to data starts at a multiple of 8 bytes.
size_t Aligned(size_t size) {
  return (size + 7) & ~size_t{7};
}

size_t DataSize(const LoggedValue& value) {
  switch (value.type) {
    case EvtVarTypeString:
      return Aligned((value.text.size() + 1) * sizeof(char16_t));
    case EvtVarTypeSid:
    case EvtVarTypeGuid:
      return Aligned(value.bytes.size());
    default:
      return 0;
  }
}

}  // namespace

size_t RenderedSize(std::span<const LoggedValue> values) {
  size_t size = values.size() * sizeof(EvtVariant);
  for (const LoggedValue& value : values) size += DataSize(value);
  return size;
}

void RenderValues(std::span<const LoggedValue> values, void* buffer) {
  auto* variants = static_cast<EvtVariant*>(buffer);
  auto* data = static_cast<uint8_t*>(buffer) + values.size() * sizeof(EvtVariant);
  for (size_t i = 0; i < values.size(); ++i) {
    const LoggedValue& value = values[i];
    EvtVariant variant{};
    variant.type = value.type;
    switch (value.type) {
      case EvtVarTypeNull:
        break;
      case EvtVarTypeString: {
        size_t bytes = value.text.size() * sizeof(char16_t);
        std::memcpy(data, value.text.data(), bytes);
        std::memset(data + bytes, 0, sizeof(char16_t));
        variant.stringVal = reinterpret_cast<const char16_t*>(data);
        break;
      }
      case EvtVarTypeSid:
      case EvtVarTypeGuid:
        std::memcpy(data, value.bytes.data(), value.bytes.size());
        variant.pointerVal = data;
        break;
      case EvtVarTypeByte:
        variant.byteVal = static_cast<uint8_t>(value.number);
        break;
      case EvtVarTypeUInt16:
        variant.uint16Val = static_cast<uint16_t>(value.number);
        break;
      case EvtVarTypeUInt32:
        variant.uint32Val = static_cast<uint32_t>(value.number);
        break;
      default:
        variant.uint64Val = value.number;
        break;
    }
    data += DataSize(value);
    std::memcpy(&variants[i], &variant, sizeof variant);
  }
}

}  // namespace zandrel::posix
