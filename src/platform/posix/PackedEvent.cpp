/*
 * Packs an event's values into one byte buffer and renders them back in EvtRender layout.
 * PackedEventBuilder::Start writes a zeroed header, packs the system values and notes where the
 * user values begin. AddUserValue then appends the user values, and Finish writes the header and
 * copies the bytes into a PackedEvent of exact size. Each value added updates its context's count
 * and rendered size. Render can therefore size and fill a caller's buffer by walking the bytes
 * from the context's start offset, decoding each value by its type byte.
 */
#include "platform/posix/PackedEvent.h"

#include <cstring>

#include "logon_source/EventLogApi.h"
#include "platform/posix/EventValueRenderer.h"
#include "platform/posix/SidFromText.h"
#include "platform/runtime/Utf.h"

namespace zandrel::posix {

namespace {

// The largest buffer kept from one event to the next.
constexpr size_t KeptCapacity = 1 << 16;

// Bytes a number of the type takes; Null takes none.
size_t NumberWidth(uint32_t type) {
  switch (type) {
    case EvtVarTypeNull:
      return 0;
    case EvtVarTypeByte:
      return 1;
    case EvtVarTypeUInt16:
      return 2;
    case EvtVarTypeUInt32:
      return 4;
    default:
      return 8;
  }
}

// Decodes a size written by AddSize: 7 bits per byte, low group first, with the high bit set on
// every byte but the last. For example, 0xAC 0x02 gives 0x2C | 2 << 7 = 300. The pointer is left
// just past the last byte.
size_t ReadSize(const uint8_t*& at) {
  size_t size = 0;
  for (unsigned shift = 0;; shift += 7) {
    const uint8_t byte = *at++;
    size |= size_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return size;
  }
}

}  // namespace

PackedEvent::Header PackedEvent::ReadHeader() const {
  Header header{};
  // A default-constructed event has no buffer, so its header reads as all zeros: no values in
  // either context.
  if (size_ != 0) std::memcpy(&header, bytes_.get(), sizeof header);
  return header;
}

size_t PackedEvent::RenderedSize(Context context) const {
  return ReadHeader().rendered[static_cast<size_t>(context)];
}

size_t PackedEvent::Count(Context context) const {
  return ReadHeader().count[static_cast<size_t>(context)];
}

void PackedEvent::Render(Context context, void* buffer) const {
  const Header header = ReadHeader();
  const size_t count = header.count[static_cast<size_t>(context)];
  if (count == 0) return;
  RenderedValueWriter out(buffer, count);
  const uint8_t* at = bytes_.get() + header.start[static_cast<size_t>(context)];
  for (size_t i = 0; i < count; ++i) {
    const uint32_t type = *at++;
    switch (type) {
      case EvtVarTypeString: {
        const size_t length = ReadSize(at);
        const size_t size = ReadSize(at);
        // The writer is given the UTF-16 length noted at packing time, and the UTF-8 bytes that
        // follow are widened into that slot.
        Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(at), size), out.String(length));
        at += size;
        break;
      }
      case EvtVarTypeSid:
      case EvtVarTypeGuid: {
        const size_t size = ReadSize(at);
        out.Bytes(type, at, size);
        at += size;
        break;
      }
      default: {
        uint64_t number = 0;
        const size_t width = NumberWidth(type);
        // Numbers are stored little-endian in the width of their type; a UInt16 of 300 is stored
        // as 0x2C 0x01.
        for (size_t b = 0; b < width; ++b) number |= uint64_t{at[b]} << (8 * b);
        out.Number(type, number);
        at += width;
        break;
      }
    }
  }
}

void PackedEventBuilder::Start(std::span<const LoggedValue> system) {
  header_ = {};
  // Zeroed room is reserved for the header first, so value offsets start after it. Finish
  // overwrites it once the counts and sizes are known.
  bytes_.assign(sizeof(PackedEvent::Header), '\0');
  context_ = static_cast<size_t>(PackedEvent::Context::System);
  header_.start[context_] = bytes_.size();
  for (const LoggedValue& value : system) Add(value);
  context_ = static_cast<size_t>(PackedEvent::Context::User);
  header_.start[context_] = bytes_.size();
}

void PackedEventBuilder::AddUserValue(std::string_view text) {
  // As EventXml types a user value.
  if (auto sid = ParseSidText(text)) {
    AddBytes(EvtVarTypeSid, sid->data(), sid->size());
  } else {
    AddString(text, Utf16Length(text));
  }
}

PackedEvent PackedEventBuilder::Finish() {
  std::memcpy(bytes_.data(), &header_, sizeof header_);
  PackedEvent event;
  event.size_ = bytes_.size();
  event.bytes_ = std::make_unique_for_overwrite<uint8_t[]>(event.size_);
  std::memcpy(event.bytes_.get(), bytes_.data(), event.size_);
  // The buffer is kept for the next event, unless a large one made it grow.
  if (bytes_.capacity() > KeptCapacity) {
    std::string().swap(bytes_);
  } else {
    bytes_.clear();
  }
  return event;
}

void PackedEventBuilder::Add(const LoggedValue& value) {
  switch (value.type) {
    case EvtVarTypeString: {
      // The text came from UTF-8, so it goes back to it and returns unchanged.
      const std::string text = Utf16ToUtf8(value.text);
      AddString(text, Utf16Length(text));
      break;
    }
    case EvtVarTypeSid:
    case EvtVarTypeGuid:
      AddBytes(value.type, value.bytes.data(), value.bytes.size());
      break;
    default:
      AddNumber(value.type, value.number);
      break;
  }
}

void PackedEventBuilder::AddString(std::string_view text, size_t length) {
  bytes_.push_back(static_cast<char>(EvtVarTypeString));
  AddSize(length);
  AddSize(text.size());
  bytes_.append(text);
  Count(RenderedDataSize(EvtVarTypeString, length));
}

void PackedEventBuilder::AddBytes(uint32_t type, const uint8_t* bytes, size_t size) {
  bytes_.push_back(static_cast<char>(type));
  AddSize(size);
  bytes_.append(reinterpret_cast<const char*>(bytes), size);
  Count(RenderedDataSize(type, size));
}

void PackedEventBuilder::AddNumber(uint32_t type, uint64_t number) {
  bytes_.push_back(static_cast<char>(type));
  const size_t width = NumberWidth(type);
  for (size_t b = 0; b < width; ++b) bytes_.push_back(static_cast<char>(number >> (8 * b)));
  // A number renders inside the variant itself, so it adds no bytes beyond sizeof(EvtVariant).
  Count(0);
}

void PackedEventBuilder::AddSize(size_t size) {
  // Writes 7 bits at a time, low first, with 0x80 marking that more bytes follow. 300 becomes 0xAC
  // 0x02, and any size below 128 takes one byte.
  for (; size >= 0x80; size >>= 7) bytes_.push_back(static_cast<char>(0x80 | (size & 0x7F)));
  bytes_.push_back(static_cast<char>(size));
}

void PackedEventBuilder::Count(size_t renderedBytes) {
  ++header_.count[context_];
  header_.rendered[context_] += sizeof(EvtVariant) + renderedBytes;
}

}  // namespace zandrel::posix
