/*
 * Implements the lazy logon-record sequence over a LogonQuery. MoveNext pulls raw events one at a
 * time and keeps the current one in held_ while Convert turns it into a LogonRecord. The event is
 * released before the next read, and state_ records the step so Dispose knows whether an event is
 * still held. Begin hands out the object itself or a fresh enumerator kept in enumerators_.
 */
#include "logon_source/GetLogonEvents.h"

#include <string>
#include <utility>
#include <vector>

#include "logon_source/AccountLookupFailure.h"
#include "logon_source/EventValue.h"
#include "logon_source/ResolveAccountName.h"

namespace zandrel {

LogonEventSequence::LogonEventSequence(LogonQuery& query, AccountApi& accounts)
    : givenQuery_(query), accounts_(accounts), creatingThread_(std::this_thread::get_id()) {}

LogonEventSequence GetLogonEvents(LogonQuery& query, AccountApi& accounts) {
  return LogonEventSequence(query, accounts);
}

LogonEventSequence& LogonEventSequence::Begin() {
  LogonEventSequence* enumerator = this;
  // A started object, or a call from another thread, gets its own enumerator, so two loops never
  // share held_ or state_.
  if (state_ != State::NotStarted || std::this_thread::get_id() != creatingThread_) {
    enumerators_.push_back(std::make_unique<LogonEventSequence>(givenQuery_, accounts_));
    enumerator = enumerators_.back().get();
  }
  enumerator->workingQuery_ = &givenQuery_;
  enumerator->state_ = State::Ready;
  return *enumerator;
}

bool LogonEventSequence::MoveNext() {
  switch (state_) {
    case State::Ready:
      state_ = State::Running;
      break;
    case State::Suspended:
      state_ = State::Running;
      // The event behind the last record stays held until the caller advances; it is released only
      // now.
      ReleaseHeld();
      break;
    default:
      return false;
  }
  try {
    for (;;) {
      std::optional<RawEvent> next = workingQuery_->NextEvent();
      if (!next) return false;
      held_ = std::move(next);
      state_ = State::Holding;
      std::optional<LogonRecord> record = Convert(*held_);
      if (record) {
        current_ = std::make_shared<const LogonRecord>(std::move(*record));
        state_ = State::Suspended;
        return true;
      }
      // A skipped event is released at once, so at most one event is held at any time.
      state_ = State::Running;
      ReleaseHeld();
    }
  } catch (...) {
    Dispose();
    throw;
  }
}

std::optional<LogonRecord> LogonEventSequence::Convert(RawEvent& event) {
  const std::optional<DateTime> time = event.CreationTime();
  if (!time) return std::nullopt;
  const std::vector<EventValue> values = event.UserValues();
  // Events lacking a creation time, or a non-empty second user value (the account identifier), are
  // skipped rather than failed.
  if (values.size() < 2 || values[1].IsNone()) return std::nullopt;
  const std::u16string text = values[1].ToText();
  if (text.empty()) return std::nullopt;

  std::u16string userName = text;
  try {
    userName = ResolveAccountName(accounts_, text);
  } catch (const AccountLookupFailure&) {
    // The identifier's own text stands for an account LSA cannot name.
  }
  return LogonRecord(*time, int32_t{event.EventId().value_or(0)}, std::move(userName));
}

void LogonEventSequence::Dispose() {
  if (state_ == State::Holding || state_ == State::Suspended) {
    state_ = State::Running;
    ReleaseHeld();
  }
  held_.reset();
  state_ = State::NotStarted;
}

void LogonEventSequence::ReleaseHeld() {
  if (held_) held_->Release();
  held_.reset();
}

}  // namespace zandrel
