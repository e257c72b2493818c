/*
 * Converts one rendered event variant into an EventValue. DecodeUserValue first splits on the
 * array flag: for an array, ConvertsAsArray checks the element type and Array walks the elements.
 * A single value is dispatched by its type. InlineSize and Inline read numbers, booleans and
 * FILETIMEs from the variant or from array storage. Strings and SIDs arrive through pointers, and
 * GUIDs and SYSTEMTIMEs are copied from 16-byte blocks.
 */
#include "logon_source/UserValueDecoding.h"

#include <cstring>
#include <string>

#include "logon_source/FileTime.h"
#include "platform/runtime/Failures.h"

namespace zandrel {

namespace {

template <typename T>
T Read(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Size of one element that lies in place: in the variant itself for a single value, one
// after another in memory for an array. 0 for the types that are held through a pointer.
size_t InlineSize(uint32_t type) {
  switch (type) {
    case EvtVarTypeSByte:
    case EvtVarTypeByte:
      return 1;
    case EvtVarTypeInt16:
    case EvtVarTypeUInt16:
      return 2;
    case EvtVarTypeInt32:
    case EvtVarTypeUInt32:
    case EvtVarTypeSingle:
    case EvtVarTypeBoolean:  // BOOL
    case EvtVarTypeHexInt32:
      return 4;
    case EvtVarTypeInt64:
    case EvtVarTypeUInt64:
    case EvtVarTypeDouble:
    case EvtVarTypeSizeT:
    case EvtVarTypeFileTime:
    case EvtVarTypeHexInt64:
      return 8;
    default:
      return 0;
  }
}

EventValue Inline(uint32_t type, const uint8_t* p) {
  switch (type) {
    case EvtVarTypeSByte:
      // Signed types widen into int64_t and unsigned types into uint64_t, so each variant holds
      // one of those two integer kinds.
      return {int64_t{Read<int8_t>(p)}};
    case EvtVarTypeByte:
      return {uint64_t{Read<uint8_t>(p)}};
    case EvtVarTypeInt16:
      return {int64_t{Read<int16_t>(p)}};
    case EvtVarTypeUInt16:
      return {uint64_t{Read<uint16_t>(p)}};
    case EvtVarTypeInt32:
      return {int64_t{Read<int32_t>(p)}};
    case EvtVarTypeUInt32:
    case EvtVarTypeHexInt32:
      return {uint64_t{Read<uint32_t>(p)}};
    case EvtVarTypeInt64:
      return {Read<int64_t>(p)};
    case EvtVarTypeUInt64:
    case EvtVarTypeSizeT:
    case EvtVarTypeHexInt64:
      return {Read<uint64_t>(p)};
    case EvtVarTypeSingle:
      return {double{Read<float>(p)}};
    case EvtVarTypeDouble:
      return {Read<double>(p)};
    case EvtVarTypeBoolean:
      return {Read<int32_t>(p) != 0};
    // Callers reach Inline only for types with a nonzero InlineSize, and of those only FileTime
    // has no case above.
    default:  // EvtVarTypeFileTime
      return {FileTimeToUtc(Read<uint64_t>(p))};
  }
}

EventValue Text(const char16_t* text) {
  // A null string pointer becomes an empty string rather than an absent value.
  return {text == nullptr ? std::u16string() : std::u16string(text)};
}

EventValue Sid(const uint8_t* sid) {
  if (sid == nullptr) return {};
  return {SecurityIdentifier::FromBytes(sid)};
}

EventValue Guid(const uint8_t* p) {
  EventGuid guid;
  std::memcpy(guid.bytes.data(), p, guid.bytes.size());
  return {guid};
}

// SYSTEMTIME: year, month, day of week, day, hour, minute, second, milliseconds.
EventValue SystemTime(const uint8_t* p) {
  uint16_t f[8];
  std::memcpy(f, p, sizeof f);
  // Only the milliseconds are checked here; DateTime::FromParts judges the other fields, and the
  // day of week in f[2] is not passed on.
  if (f[7] > 999) throw OutOfRangeError("System time milliseconds out of range");
  return {DateTime::FromParts(f[0], f[1], f[3], f[4], f[5], f[6],
                              int64_t{f[7]} * DateTime::TicksPerMillisecond,
                              DateTimeKind::Unspecified)};
}

[[noreturn]] void Unconverted(uint32_t type) {
  throw InvalidDataError("Event value of unsupported type " + std::to_string(type));
}

EventValue Array(uint32_t type, const uint8_t* p, uint32_t count) {
  EventValue::Array values;
  values.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (type == EvtVarTypeString) {
      // Arrays of strings and SIDs hold one pointer per element, while GUID and SYSTEMTIME
      // elements lie in place 16 bytes apart.
      values.push_back(Text(Read<const char16_t*>(p + i * sizeof(void*))));
    } else if (type == EvtVarTypeSid) {
      values.push_back(Sid(Read<const uint8_t*>(p + i * sizeof(void*))));
    } else if (type == EvtVarTypeGuid) {
      values.push_back(Guid(p + i * 16));
    } else if (type == EvtVarTypeSysTime) {
      values.push_back(SystemTime(p + i * 16));
    } else {
      // Inline elements lie one after another, so UInt16 element 3 sits at p + 6.
      values.push_back(Inline(type, p + i * InlineSize(type)));
    }
  }
  return {std::move(values)};
}

bool ConvertsAsArray(uint32_t type) {
  // Null and Binary are not in this set, so arrays of those types throw.
  return InlineSize(type) != 0 || type == EvtVarTypeString || type == EvtVarTypeSid ||
         type == EvtVarTypeGuid || type == EvtVarTypeSysTime;
}

}  // namespace

EventValue DecodeUserValue(const EvtVariant& variant) {
  const uint32_t type = variant.type;
  const auto* pointer = static_cast<const uint8_t*>(variant.pointerVal);
  if ((type & EvtVarTypeArray) != 0) {
    const uint32_t elementType = type & ~EvtVarTypeArray;
    if (!ConvertsAsArray(elementType)) Unconverted(type);
    // The element type is checked before the pointer, so an unsupported array type throws even
    // when it is empty.
    if (pointer == nullptr) return {};
    return Array(elementType, pointer, variant.count);
  }
  switch (type) {
    case EvtVarTypeNull:
      return {};
    case EvtVarTypeString:
      return Text(variant.stringVal);
    case EvtVarTypeSid:
      return Sid(pointer);
    case EvtVarTypeGuid:
      return pointer == nullptr ? EventValue{} : Guid(pointer);
    case EvtVarTypeSysTime:
      return pointer == nullptr ? EventValue{} : SystemTime(pointer);
    case EvtVarTypeBinary:
      if (pointer == nullptr) return {};
      // For binary data, count gives the length in bytes.
      return {EventValue::Bytes(pointer, pointer + variant.count)};
    default:
      if (InlineSize(type) == 0) Unconverted(type);
      // A single inline value is read from the start of the variant, where its union of values
      // lies.
      return Inline(type, reinterpret_cast<const uint8_t*>(&variant));
  }
}

}  // namespace zandrel
