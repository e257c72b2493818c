#pragma once

#include <string>

#include "report/json/JsonEscaper.h"

namespace zandrel {

// How a document writer lays out and escapes what it writes.
struct JsonWriterOptions {
  static constexpr int DefaultMaxDepth = 64;

  const JsonEscaper* Escaper = &JsonEscaper::Default();
  bool Indented = false;
  char IndentCharacter = ' ';
  int IndentSize = 2;
  // CR LF on every platform: the document must be the same from both programs.
  std::string NewLine = "\r\n";
  // The most containers that may be open at once.
  int MaxDepth = DefaultMaxDepth;
};

}  // namespace zandrel
