#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/EventXml.h"
#include "platform/posix/LoggedEvent.h"
#include "platform/posix/XmlTextStream.h"

namespace zandrel::posix {

// A channel's file, "<channel>.xml" in the event-log directory, read one event at a time in file
// order: <Event> elements one after another (a raw export), or all the children of one root
// element (a saved log). Only the event at hand is held, so memory does not grow with the file.
class EventLogReader {
 public:
  // Opens the channel's file. Gives 0, or the Windows error: EvtChannelNotFound when there is
  // no directory or no such file (or the name cannot be a channel's), AccessDenied when the file
  // cannot be opened.
  static uint32_t Open(std::u16string_view channel, std::unique_ptr<EventLogReader>& reader);
  // The same in two steps: the channel's file (its errors as above), then the reader over it,
  // which must start at the file's beginning.
  static uint32_t OpenFile(std::u16string_view channel, FileDescriptor& file);
  explicit EventLogReader(FileDescriptor file);

  // Reads on to the next event and its system values. Gives 0 with the event, NoMoreItems at
  // the end of the log, or the Windows error of a log that cannot be read on: AccessDenied for
  // a failed read, InvalidData for text that is not well-formed XML of events. Failures are
  // values, never exceptions, so none can pass the event-log calls unseen; only std::bad_alloc
  // is thrown, when memory runs out, and the main flow reports it.
  [[nodiscard]] uint32_t Next(LoggedEvent& event);
  // The user values of the event that Next gave last, typed or as their texts.
  void ReadUserValues(std::vector<LoggedValue>& values) const;
  void ReadUserValues(const UserValueTexts& take) const;

  // The read buffer's first size, and its size now: it grows only for an element (an event, or
  // the root's start tag) too large for it, never for what lies between events.
  static constexpr size_t InitialBufferSize = 1 << 16;
  size_t BufferSize() const { return capacity_; }

 private:
  enum class Level { Start, Prolog, Events, Root, Epilog };

  // The unread text; More() reads on, moving it, so pointers into it last until then.
  const char* Data() const { return buffer_.get() + begin_; }
  size_t Available() const { return end_ - begin_; }
  bool More();
  // The character at `index` of the unread text, reading on as needed; -1 at the end.
  int At(size_t index);
  // Index of the first occurrence of `needle` at or after `from`; throws at the end.
  size_t Find(size_t from, std::string_view needle);
  // Whether the unread text starts with `text`.
  bool StartsWith(std::string_view text);

  // Stepping over text that is not kept, each dropping from the buffer what it has passed.
  // The characters that `accept` takes; gives how many.
  size_t SkipWhile(bool (*accept)(int));
  // Through the first occurrence of `end`; throws at the end of the file.
  void SkipPast(std::string_view end);
  // A literal in quotes, either kind.
  void SkipLiteral();
  // The DOCTYPE declaration at the start, refused where what it declares could change the events.
  void SkipDoctype();
  void SkipInternalSubset();
  // A markup declaration from after its keyword up to its '>'.
  void SkipDeclaration();
  // The XML declaration at the start, refused when it names an encoding that is not read.
  void ReadXmlDeclaration();
  // Between a saved log's events: a character reference to white space, and a CDATA section of
  // white space alone; anything else is refused.
  void SkipWhiteSpaceReference();
  void SkipWhiteSpaceCdata();
  // Index just past the '>' of the tag that starts at `at`.
  size_t TagEnd(size_t at);
  // Length of the element at the start, its end tag included.
  size_t ElementLength();
  // Parses one element's text into the document; fails when it is not well-formed.
  void Parse(const char* text, size_t length);
  // The first element: an event of a raw export, or the root that holds a saved log's events.
  void EnterFirstElement();
  void ReadRootEnd();
  uint32_t ReadNext(LoggedEvent& event);
  [[noreturn]] static void Invalid();

  XmlTextStream text_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  Level level_ = Level::Start;
  std::string rootName_;
  NamespaceScope rootScope_;   // the root's namespace declarations: none in a raw export
  NamespaceScope eventScope_;  // the scope inside event_
  pugi::xml_document document_;
  pugi::xml_node event_;
};

}  // namespace zandrel::posix
