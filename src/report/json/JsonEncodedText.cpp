/*
 * Escapes a UTF-16 text once and keeps the original together with its escaped UTF-8 form.
 */
#include "report/json/JsonEncodedText.h"

#include <utility>

namespace zandrel {

JsonEncodedText JsonEncodedText::Encode(std::u16string_view value, const JsonEscaper& escaper) {
  std::string encoded;
  escaper.Escape(value, encoded);
  return JsonEncodedText(std::u16string(value), std::move(encoded));
}

}  // namespace zandrel
