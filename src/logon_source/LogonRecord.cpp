/*
 * Gives LogonRecord its text form and value equality. ToString wraps the output of PrintMembers in
 * "LogonRecord { ... }", and PrintMembers formats the time and the identifier through the given
 * culture. GetHashCode and the typed Equals both start from EqualityContract, so two records match
 * only when their exact types agree and all three fields are equal.
 */
#include "logon_source/LogonRecord.h"

#include <utility>

#include "platform/runtime/RecordHash.h"
#include "platform/runtime/StackGuard.h"
#include "platform/runtime/TextHash.h"

namespace zandrel {

LogonRecord::LogonRecord(DateTime time, int32_t eventId, std::optional<std::u16string> userName)
    : time_(time), eventId_(eventId), userName_(std::move(userName)) {}

std::u16string LogonRecord::ToString(const CultureInfo& culture) const {
  std::u16string builder = u"LogonRecord";
  builder += u" { ";
  // PrintMembers here always returns true, so a space always comes before the closing brace.
  if (PrintMembers(builder, culture)) builder += u' ';
  builder += u'}';
  return builder;
}

bool LogonRecord::PrintMembers(std::u16string& builder, const CultureInfo& culture) const {
  EnsureSufficientExecutionStack();
  builder += u"Time = ";
  builder += culture.FormatGeneral(time_);
  builder += u", EventId = ";
  builder += culture.FormatInteger(eventId_);
  builder += u", UserName = ";
  // An absent user name prints nothing after "UserName = ".
  if (userName_) builder += *userName_;
  return true;
}

int32_t LogonRecord::GetHashCode() const {
  RecordHash hash(EqualityContract());
  hash.Add(time_);
  hash.Add(eventId_);
  hash.Add(OptionalTextHash(userName_));
  return hash.Value();
}

bool LogonRecord::Equals(const Object* value) const {
  // dynamic_cast yields nullptr for an object that is not a LogonRecord, and the typed overload
  // answers false for that.
  return Equals(dynamic_cast<const LogonRecord*>(value));
}

bool LogonRecord::Equals(const LogonRecord* other) const {
  if (this == other) return true;
  if (other == nullptr) return false;
  if (EqualityContract() != other->EqualityContract()) return false;
  return time_ == other->time_ && eventId_ == other->eventId_ && userName_ == other->userName_;
}

}  // namespace zandrel
