/*
 * Implements the row's construction, text form, hashing and value equality. ToString wraps the
 * output of PrintMembers in "SessionEvent { ... }". The Object overload of Equals passes on to the
 * typed one, which compares the exact type from EqualityContract before the four members.
 * GetHashCode mixes that same type and those members, so equal rows hash alike.
 */
#include "report/SessionEvent.h"

#include <utility>

#include "platform/runtime/RecordHash.h"
#include "platform/runtime/StackGuard.h"
#include "platform/runtime/TextHash.h"

namespace zandrel {

SessionEvent::SessionEvent(DateTime time, std::optional<std::u16string> action,
                           std::optional<std::u16string> userName,
                           std::optional<int32_t> durationMinutes)
    : time_(time),
      action_(std::move(action)),
      userName_(std::move(userName)),
      durationMinutes_(durationMinutes) {}

// Copies the base part and all four members.
SessionEvent::SessionEvent(const SessionEvent& original)
    : Object(original),
      time_(original.time_),
      action_(original.action_),
      userName_(original.userName_),
      durationMinutes_(original.durationMinutes_) {}

std::u16string SessionEvent::ToString(const CultureInfo& culture) const {
  std::u16string builder = u"SessionEvent";
  builder += u" { ";
  // PrintMembers always returns true, so a space always comes before the closing brace.
  if (PrintMembers(builder, culture)) builder += u' ';
  builder += u'}';
  return builder;
}

bool SessionEvent::PrintMembers(std::u16string& builder, const CultureInfo& culture) const {
  EnsureSufficientExecutionStack();
  builder += u"Time = ";
  builder += culture.FormatGeneral(time_);
  builder += u", Action = ";
  // An absent action, user name or duration adds nothing after its "= ", which leaves e.g.
  // "DurationMinutes =  }".
  if (action_) builder += *action_;
  builder += u", UserName = ";
  if (userName_) builder += *userName_;
  builder += u", DurationMinutes = ";
  if (durationMinutes_) builder += culture.FormatInteger(*durationMinutes_);
  return true;
}

int32_t SessionEvent::GetHashCode() const {
  RecordHash hash(EqualityContract());
  hash.Add(time_);
  hash.Add(OptionalTextHash(action_));
  hash.Add(OptionalTextHash(userName_));
  // An absent duration hashes like a duration of 0, while Equals still tells the two apart.
  hash.Add(durationMinutes_.value_or(0));
  return hash.Value();
}

bool SessionEvent::Equals(const Object* value) const {
  // A null pointer, or an object that is not a row, casts to nullptr, which the typed overload
  // treats as unequal.
  return Equals(dynamic_cast<const SessionEvent*>(value));
}

bool SessionEvent::Equals(const SessionEvent* other) const {
  if (this == other) return true;
  if (other == nullptr) return false;
  if (EqualityContract() != other->EqualityContract()) return false;
  return time_ == other->time_ && action_ == other->action_ && userName_ == other->userName_ &&
         durationMinutes_ == other->durationMinutes_;
}

}  // namespace zandrel
