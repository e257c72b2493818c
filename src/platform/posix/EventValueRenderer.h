#pragma once

#include <cstddef>
#include <cstdint>

namespace zandrel::posix {

// Rendered values take the layout EvtRender gives them: the EVT_VARIANT array, then the data its
// pointers point to (strings with their terminator, SIDs, GUIDs), each piece starting at a
// multiple of 8 bytes, all in the one buffer.

// Bytes of the data that a value of the type points to: for a string of `length` UTF-16 code
// units, for a SID or a GUID of `length` bytes; 0 for the other types, which point to nothing.
size_t RenderedDataSize(uint32_t type, size_t length);

// Writes values one after another into a buffer laid out for `count` of them, which holds the
// bytes they take and is suitably aligned.
class RenderedValueWriter {
 public:
  RenderedValueWriter(void* buffer, size_t count);

  // A value without data: a number of its type, or Null.
  void Number(uint32_t type, uint64_t number);
  // A string of `length` code units: where its units go, the terminator already written.
  char16_t* String(size_t length);
  // A SID or a GUID.
  void Bytes(uint32_t type, const uint8_t* bytes, size_t size);

 private:
  // The next variant, as its 16 bytes.
  void Put(const void* variant);
  // A variant of the type pointing to the next data, which takes RenderedDataSize(type, length)
  // bytes; gives where the data go.
  void* PointTo(uint32_t type, size_t length);

  uint8_t* variants_;
  uint8_t* data_;
};

}  // namespace zandrel::posix
