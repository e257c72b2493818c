#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::posix {

// An event's values held until they are rendered, at about the size of the event's text: one
// byte buffer with each value's type and content, numbers in the width of their type, SIDs and
// GUIDs as their bytes, strings as UTF-8 with their length in UTF-16 noted. Rendering widens the
// strings straight into the caller's buffer.
class PackedEvent {
 public:
  // The values of a render context: the system values (EvtRenderContextSystem) or the user
  // values (EvtRenderContextUser).
  enum class Context { System, User };

  // Bytes that rendering the context's values takes (EventValueRenderer's layout), and their
  // count.
  size_t RenderedSize(Context context) const;
  size_t Count(Context context) const;
  // Renders the context's values into `buffer`, which holds RenderedSize(context) bytes,
  // suitably aligned.
  void Render(Context context, void* buffer) const;

  // Bytes the event holds.
  size_t Size() const { return size_; }

 private:
  friend class PackedEventBuilder;

  // At the start of the bytes: for each context, the rendered size, the count of values and where
  // its values start. Then each value: its type in a byte, then for a number its value in the
  // width of its type, for a SID or a GUID its size and bytes, for a string its UTF-16 length,
  // its UTF-8 size and bytes; sizes and lengths in 7-bit groups, low first.
  struct Header {
    uint64_t rendered[2];
    uint64_t count[2];
    uint64_t start[2];
  };
  Header ReadHeader() const;

  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
};

// Packs one event after another, reusing its buffer.
class PackedEventBuilder {
 public:
  // Starts an event with its system values.
  void Start(std::span<const LoggedValue> system);
  // Adds a user value from its text (UTF-8): a SID when the text is in SID form, else a string.
  void AddUserValue(std::string_view text);
  // The event, in a buffer of its own size.
  PackedEvent Finish();

 private:
  void Add(const LoggedValue& value);
  void AddString(std::string_view text, size_t length);
  void AddBytes(uint32_t type, const uint8_t* bytes, size_t size);
  void AddNumber(uint32_t type, uint64_t number);
  void AddSize(size_t size);
  // Counts a value of the context being packed, with the rendered bytes it takes.
  void Count(size_t renderedBytes);

  std::string bytes_;
  PackedEvent::Header header_{};
  size_t context_ = 0;
};

}  // namespace zandrel::posix
