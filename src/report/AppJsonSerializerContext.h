#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/culture/DateTime.h"
#include "report/SessionEvent.h"
#include "report/SessionEventList.h"
#include "report/json/JsonEncodedText.h"
#include "report/json/JsonMetadataServices.h"
#include "report/json/JsonParameterInfo.h"
#include "report/json/JsonPropertyInfo.h"
#include "report/json/JsonSerializerContext.h"
#include "report/json/JsonSerializerOptions.h"
#include "report/json/JsonTypeInfo.h"
#include "report/json/Utf8JsonWriter.h"

namespace zandrel {

// The tool's JSON contract: the descriptions of the row list and of the types reachable from
// it (the row, date-time, 32-bit integer, optional 32-bit integer, text), with fast handlers
// that write the rows straight from their members.
//
// Every creator builds a new description; the options keep the first one of each type. The
// descriptions refer to this contract and to its options and must not outlive them.
class AppJsonSerializerContext final : public JsonSerializerContext {
 public:
  // The shared contract over a frozen copy of the default settings. The first call makes it,
  // the settings the fast handlers assume and the encoded member names, once per process.
  static AppJsonSerializerContext& Default();

  // A contract over other options, which must not be frozen yet.
  explicit AppJsonSerializerContext(std::unique_ptr<JsonSerializerOptions> options);

  // The description of one of the six types, built for the options; nullptr for any other.
  std::shared_ptr<JsonTypeInfo> GetTypeInfo(std::type_index type,
                                            const JsonSerializerOptions& options) override;
  const JsonSerializerOptions* GeneratedSerializerOptions() const override;

  // The options' description of the row list, obtained at the first call and kept.
  std::shared_ptr<JsonTypeInfoOf<SessionEventList>> ListSessionEvent();
  // The options' description of the optional 32-bit integer, obtained at the first call and
  // kept.
  std::shared_ptr<JsonTypeInfoOf<std::optional<int32_t>>> NullableInt32();

  // The creators of the six entries. Each first lets a converter of the options take over
  // its type, and marks what it returns as originating from this contract.
  std::shared_ptr<JsonTypeInfoOf<SessionEvent>> Create_SessionEvent(
      const JsonSerializerOptions& options);
  std::shared_ptr<JsonTypeInfoOf<SessionEventList>> Create_ListSessionEvent(
      const JsonSerializerOptions& options);
  std::shared_ptr<JsonTypeInfoOf<DateTime>> Create_DateTime(const JsonSerializerOptions& options);
  std::shared_ptr<JsonTypeInfoOf<int32_t>> Create_Int32(const JsonSerializerOptions& options);
  std::shared_ptr<JsonTypeInfoOf<std::optional<int32_t>>> Create_NullableInt32(
      const JsonSerializerOptions& options);
  std::shared_ptr<JsonTypeInfoOf<std::u16string>> Create_String(
      const JsonSerializerOptions& options);

  // The row's four members "Time", "Action", "UserName", "DurationMinutes", in this order.
  static JsonTypeInfo::PropertyList SessionEventPropInit(const JsonSerializerOptions& options);
  // The row constructor's four parameters, in position order.
  static std::vector<JsonParameterInfo> SessionEventCtorParamInit();

  // The custom-converter check: when a converter of the options accepts T, a description of
  // T that writes through it.
  template <class T>
  static bool TryGetTypeInfoForRuntimeCustomConverter(
      const JsonSerializerOptions& options, std::shared_ptr<JsonTypeInfoOf<T>>& typeInfo) {
    typeInfo = nullptr;
    const auto converter = GetRuntimeConverterForType(typeid(T), options);
    if (!converter) return false;
    auto typed = std::dynamic_pointer_cast<JsonConverterOf<T>>(converter);
    if (!typed) {
      throw InvalidOperationError(std::string("The converter does not write the type ") +
                                  typeid(T).name());
    }
    typeInfo = JsonMetadataServices::CreateValueInfo<T>(options, std::move(typed));
    return true;
  }
  // The first converter of the options' list that accepts the type; absent entries are
  // skipped.
  static std::shared_ptr<JsonConverter> GetRuntimeConverterForType(
      std::type_index type, const JsonSerializerOptions& options);
  static std::shared_ptr<JsonConverter> ExpandConverter(std::type_index type,
                                                        std::shared_ptr<JsonConverter> converter,
                                                        const JsonSerializerOptions& options);

  // The fast handlers; an absent list or row is written as null.
  void ListSessionEventSerializeHandler(Utf8JsonWriter& writer, const SessionEventList* rows);
  void SessionEventSerializeHandler(Utf8JsonWriter& writer, const SessionEvent* row);

 private:
  struct StaticState;
  static StaticState& State();

  AppJsonSerializerContext(std::unique_ptr<JsonSerializerOptions> options,
                           const JsonSerializerOptions& referenceOptions);

  const JsonSerializerOptions& referenceOptions_;
  std::mutex slotsLock_;
  std::shared_ptr<JsonTypeInfoOf<SessionEventList>> listSessionEvent_;
  std::shared_ptr<JsonTypeInfoOf<std::optional<int32_t>>> nullableInt32_;
};

}  // namespace zandrel
