/*
 * Lays out an event's values as EvtRender writes them: first one EVT_VARIANT per value, then a
 * data area for the strings, SIDs and GUIDs they point to. Each piece of data starts on an 8-byte
 * boundary. RenderedSize and RenderValues must agree on the bytes per value, which both take from
 * DataSize. The caller must therefore pass RenderValues a buffer of at least RenderedSize bytes.
 */
#include "VariantBuffer.h"

#include <windows.h>
#include <winevt.h>

#include <cstring>

namespace zandrel::wevtapi {

namespace {

// Each piece of pointed-to data starts at a multiple of 8 bytes.
size_t Aligned(size_t size) {
  // Rounds up to the next multiple of 8. For example, 10 becomes 16 and 16 stays 16.
  return (size + 7) & ~size_t{7};
}

size_t DataSize(const posix::LoggedValue& value) {
  switch (value.type) {
    case EvtVarTypeString:
      // A string needs its characters plus a terminator. "abc" takes (3 + 1) × 2 = 8 bytes, and
      // "abcd" takes 10, rounded to 16.
      return Aligned((value.text.size() + 1) * sizeof(WCHAR));
    case EvtVarTypeSid:
    case EvtVarTypeGuid:
      return Aligned(value.bytes.size());
    default:
      return 0;
  }
}

}  // namespace

size_t RenderedSize(std::span<const posix::LoggedValue> values) {
  size_t size = values.size() * sizeof(EVT_VARIANT);
  for (const posix::LoggedValue& value : values) size += DataSize(value);
  return size;
}

void RenderValues(std::span<const posix::LoggedValue> values, void* buffer) {
  auto* variants = static_cast<EVT_VARIANT*>(buffer);
  // The data area begins right after the last variant.
  auto* data = static_cast<BYTE*>(buffer) + values.size() * sizeof(EVT_VARIANT);
  for (size_t i = 0; i < values.size(); ++i) {
    const posix::LoggedValue& value = values[i];
    EVT_VARIANT& variant = variants[i];
    // Zeroing the variant leaves every field that the value's type does not use at 0.
    std::memset(&variant, 0, sizeof variant);
    variant.Type = value.type;
    switch (value.type) {
      case EvtVarTypeString: {
        const size_t bytes = value.text.size() * sizeof(WCHAR);
        std::memcpy(data, value.text.data(), bytes);
        std::memset(data + bytes, 0, sizeof(WCHAR));
        variant.StringVal = reinterpret_cast<LPCWSTR>(data);
        break;
      }
      case EvtVarTypeSid:
        std::memcpy(data, value.bytes.data(), value.bytes.size());
        variant.SidVal = data;
        break;
      case EvtVarTypeGuid:
        std::memcpy(data, value.bytes.data(), value.bytes.size());
        variant.GuidVal = reinterpret_cast<GUID*>(data);
        break;
      case EvtVarTypeByte:
        variant.ByteVal = static_cast<UINT8>(value.number);
        break;
      case EvtVarTypeUInt16:
        variant.UInt16Val = static_cast<UINT16>(value.number);
        break;
      case EvtVarTypeUInt32:
        variant.UInt32Val = static_cast<UINT32>(value.number);
        break;
      case EvtVarTypeUInt64:
      case EvtVarTypeHexInt64:
        variant.UInt64Val = value.number;
        break;
      case EvtVarTypeFileTime:
        variant.FileTimeVal = value.number;
        break;
      default:  // EvtVarTypeNull: absent
        break;
    }
    // The data pointer advances by exactly what RenderedSize counted for this value, so each piece
    // lands where the size was reserved.
    data += DataSize(value);
  }
}

}  // namespace zandrel::wevtapi
