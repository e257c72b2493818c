/*
 * Serializes the rows with the serializer context's type information for a session-event list and
 * writes the indented result in one WriteLine call.
 */
#include "JsonOutput.h"

#include "report/AppJsonSerializerContext.h"
#include "report/json/JsonSerializer.h"

namespace zandrel {

void WriteJson(Console& console, const SessionEventList* rows) {
  const auto typeInfo = AppJsonSerializerContext::Default().ListSessionEvent();
  console.WriteLine(JsonSerializer::Serialize(rows, *typeInfo, /*indented=*/true));
}

}  // namespace zandrel
