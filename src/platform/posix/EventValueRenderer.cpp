/*
 * Fills one buffer with rendered values using two cursors: one runs through the variant array at
 * the start, and one through the data area that follows it. Each call appends one variant. String
 * and Bytes also claim RenderedDataSize bytes of data and point the variant at them. So calls must
 * come in value order, and the buffer must hold all the variants plus the sum of their data.
 */
#include "platform/posix/EventValueRenderer.h"

#include <cstring>

#include "logon_source/EventLogApi.h"

namespace zandrel::posix {

namespace {

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
size_t Aligned(size_t size) {
  return (size + 7) & ~size_t{7};
}

}  // namespace

size_t RenderedDataSize(uint32_t type, size_t length) {
  switch (type) {
    case EvtVarTypeString:
      // The terminator counts: 3 units take 8 bytes, while 4 units take 10, rounded to 16.
      return Aligned((length + 1) * sizeof(char16_t));
    case EvtVarTypeSid:
    case EvtVarTypeGuid:
      return Aligned(length);
    default:
      return 0;
  }
}

RenderedValueWriter::RenderedValueWriter(void* buffer, size_t count)
    : variants_(static_cast<uint8_t*>(buffer)),
      data_(static_cast<uint8_t*>(buffer) + count * sizeof(EvtVariant)) {}

void RenderedValueWriter::Number(uint32_t type, uint64_t number) {
  EvtVariant variant{};
  variant.type = type;
  switch (type) {
    case EvtVarTypeNull:
      break;
    case EvtVarTypeByte:
      variant.byteVal = static_cast<uint8_t>(number);
      break;
    case EvtVarTypeUInt16:
      variant.uint16Val = static_cast<uint16_t>(number);
      break;
    case EvtVarTypeUInt32:
      variant.uint32Val = static_cast<uint32_t>(number);
      break;
    default:
      variant.uint64Val = number;
      break;
  }
  Put(&variant);
}

char16_t* RenderedValueWriter::String(size_t length) {
  auto* text = static_cast<char16_t*>(PointTo(EvtVarTypeString, length));
  // The caller fills the `length` units before the terminator.
  std::memset(text + length, 0, sizeof(char16_t));
  return text;
}

void RenderedValueWriter::Bytes(uint32_t type, const uint8_t* bytes, size_t size) {
  void* data = PointTo(type, size);
  if (size != 0) std::memcpy(data, bytes, size);
}

void RenderedValueWriter::Put(const void* variant) {
  std::memcpy(variants_, variant, sizeof(EvtVariant));
  variants_ += sizeof(EvtVariant);
}

void* RenderedValueWriter::PointTo(uint32_t type, size_t length) {
  void* data = data_;
  EvtVariant variant{};
  variant.type = type;
  variant.pointerVal = data;
  Put(&variant);
  data_ += RenderedDataSize(type, length);
  return data;
}

}  // namespace zandrel::posix
