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

// A channel's file, "<channel>.xml" in the event-log directory, read one event at a time, oldest
// first: <Event> elements one after another (a raw export), or all the children of one root
// element (a saved log). Only the event at hand is held, so memory does not grow with the file.
class EventLogReader {
 public:
  // The Windows error of a log that cannot be read on: 5 for a failed read, 13 for text that is
  // not well-formed XML of events.
  struct Failure {
    uint32_t error;
  };

  // Opens the channel's file. Gives 0, or the Windows error: 15007 when there is no directory or
  // no such file (or the name cannot be a channel's), 5 when the file cannot be opened.
  static uint32_t Open(std::u16string_view channel, std::unique_ptr<EventLogReader>& reader);

  // Reads on to the next event and its system values; false at the end of the log. Throws
  // Failure, and std::bad_alloc when memory runs out.
  bool Next(LoggedEvent& event);
  // The user values of the event that Next gave last.
  void ReadUserValues(std::vector<EventValue>& values) const;

 private:
  enum class Level { Prolog, Events, Root, Epilog };

  explicit EventLogReader(FileDescriptor file);

  // The unread text; More() reads on, moving it, so pointers into it last until then.
  const char* Data() const { return buffer_.get() + begin_; }
  size_t Available() const { return end_ - begin_; }
  bool More();
  // The character at `index` of the unread text, reading on as needed; -1 at the end.
  int At(size_t index);
  // Index of the first occurrence of `needle` at or after `from`; throws at the end.
  size_t Find(size_t from, std::string_view needle);
  // Length of the markup (comment, processing instruction, declaration) at the start.
  size_t SkipMarkup(bool doctypeAllowed);
  // Index just past the '>' of the tag that starts at `at`.
  size_t TagEnd(size_t at);
  // Length of the element at the start, its end tag included.
  size_t ElementLength();
  // Parses one element's text into the document; throws when it is not well-formed.
  void Parse(const char* text, size_t length);
  // The first element: an event of a raw export, or the root that holds a saved log's events.
  void EnterFirstElement();
  void ReadRootEnd();
  [[noreturn]] static void Invalid();

  XmlTextStream text_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  Level level_ = Level::Prolog;
  std::string rootName_;
  NamespaceScope outerScope_;  // the root's namespace declarations
  pugi::xml_document document_;
  pugi::xml_node event_;
};

}  // namespace zandrel::posix
