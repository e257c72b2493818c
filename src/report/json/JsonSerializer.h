#pragma once

#include <string>

#include "platform/runtime/Utf.h"
#include "report/json/JsonTypeInfo.h"
#include "report/json/Utf8JsonWriter.h"

namespace zandrel {

// The entry points: write a value with its type description.
class JsonSerializer {
 public:
  // Into a new text, with a writer set up from the description's options; indentation as
  // given. A null value gives the document null.
  template <class T>
  static std::u16string Serialize(const T* value, JsonTypeInfoOf<T>& typeInfo, bool indented) {
    typeInfo.EnsureConfigured();
    JsonWriterOptions writerOptions = typeInfo.Options().WriterOptions();
    writerOptions.Indented = indented;
    Utf8JsonWriter writer(std::move(writerOptions));
    Serialize(writer, value, typeInfo);
    return Utf8ToUtf16(writer.WrittenUtf8());
  }

  // Into an existing writer: by the fast handler when the description allows it, otherwise
  // by the general path over the descriptions.
  template <class T>
  static void Serialize(Utf8JsonWriter& writer, const T* value, JsonTypeInfoOf<T>& typeInfo) {
    typeInfo.EnsureConfigured();
    if (typeInfo.CanUseFastHandler()) {
      typeInfo.SerializeHandler()(writer, value);
    } else {
      typeInfo.WriteGeneral(writer, value);
    }
  }
};

}  // namespace zandrel
