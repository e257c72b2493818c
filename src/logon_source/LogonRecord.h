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

// One Winlogon notification as the reader hands it over: creation time (local), event
// identifier (7001 logon, 7002 logoff) and user name. Immutable, with value equality.
class LogonRecord : public Object {
 public:
  LogonRecord(DateTime time, int32_t eventId, std::optional<std::u16string> userName);

  const DateTime& Time() const { return time_; }
  int32_t EventId() const { return eventId_; }
  const std::optional<std::u16string>& UserName() const { return userName_; }

  std::u16string ToString(const CultureInfo& culture) const override;
  bool Equals(const Object* value) const override;
  int32_t GetHashCode() const override;
  // nullptr is "none".
  virtual bool Equals(const LogonRecord* other) const;

  friend bool operator==(const LogonRecord& a, const LogonRecord& b) { return a.Equals(&b); }

 protected:
  // The exact type of the value; values of different types are never equal.
  virtual std::type_index EqualityContract() const { return typeid(*this); }
  // Throws InsufficientStackError when the thread's stack runs low.
  virtual bool PrintMembers(std::u16string& builder, const CultureInfo& culture) const;

 private:
  DateTime time_;
  int32_t eventId_;
  std::optional<std::u16string> userName_;
};

}  // namespace zandrel

template <>
struct std::hash<zandrel::LogonRecord> {
  std::size_t operator()(const zandrel::LogonRecord& value) const noexcept {
    return static_cast<uint32_t>(value.GetHashCode());
  }
};
