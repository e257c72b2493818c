#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "platform/culture/CultureInfo.h"
#include "platform/culture/DateTime.h"
#include "platform/runtime/Object.h"

namespace zandrel {

// One row of the report: a logon or a logoff, with the stay in whole minutes on a logoff
// that matched a logon. Immutable, with value equality.
class SessionEvent : public Object {
 public:
  SessionEvent(DateTime time, std::optional<std::u16string> action,
               std::optional<std::u16string> userName, std::optional<int32_t> durationMinutes);
  SessionEvent& operator=(const SessionEvent&) = delete;

  const DateTime& Time() const { return time_; }
  const std::optional<std::u16string>& Action() const { return action_; }
  const std::optional<std::u16string>& UserName() const { return userName_; }
  const std::optional<int32_t>& DurationMinutes() const { return durationMinutes_; }

  std::u16string ToString(const CultureInfo& culture) const override;
  bool Equals(const Object* value) const override;
  int32_t GetHashCode() const override;
  // nullptr is "none".
  virtual bool Equals(const SessionEvent* other) const;

  friend bool operator==(const SessionEvent& a, const SessionEvent& b) { return a.Equals(&b); }

 protected:
  SessionEvent(const SessionEvent& original);

  // The exact type of the value; values of different types are never equal.
  virtual std::type_index EqualityContract() const { return typeid(*this); }
  // Throws InsufficientStackError when the thread's stack runs low.
  virtual bool PrintMembers(std::u16string& builder, const CultureInfo& culture) const;

 private:
  DateTime time_;
  std::optional<std::u16string> action_;
  std::optional<std::u16string> userName_;
  std::optional<int32_t> durationMinutes_;
};

}  // namespace zandrel

template <>
struct std::hash<zandrel::SessionEvent> {
  std::size_t operator()(const zandrel::SessionEvent& value) const noexcept {
    return static_cast<uint32_t>(value.GetHashCode());
  }
};
