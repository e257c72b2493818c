#pragma once

#include <list>
#include <memory>
#include <optional>
#include <thread>

#include "logon_source/AccountApi.h"
#include "logon_source/LogonQuery.h"
#include "logon_source/LogonRecord.h"
#include "logon_source/RawEvent.h"

namespace zandrel {

// The lazy sequence of LogonRecord values read from a logon query, oldest first. The object
// is at once the sequence and its first enumerator:
//
//   LogonEventSequence events = GetLogonEvents(query, accounts);
//   LogonEventSequence& e = events.Begin();
//   while (e.MoveNext()) Use(*e.Current());
//   e.Dispose();  // on every way out of the loop
//
// It reads only when advanced, holds at most one event, and never releases the query.
class LogonEventSequence {
 public:
  LogonEventSequence(LogonQuery& query, AccountApi& accounts);
  LogonEventSequence(const LogonEventSequence&) = delete;
  LogonEventSequence& operator=(const LogonEventSequence&) = delete;

  // The object itself when it is not started and this is the thread that made it; otherwise
  // a new enumerator over the same query, which lives as long as this object. Either way
  // ready to read.
  LogonEventSequence& Begin();

  // Reads on to the next event that gives a record. False once the results are exhausted,
  // and at once in any state but ready or suspended. A failure that leaves it runs Dispose
  // first.
  bool MoveNext();
  // The record given last; null before the first.
  const std::shared_ptr<const LogonRecord>& Current() const { return current_; }
  // Releases the held event and returns to not started. A second call does nothing more.
  void Dispose();

 private:
  enum class State { NotStarted, Ready, Running, Holding, Suspended };

  // The record of the held event, or nothing when the event is to be skipped.
  std::optional<LogonRecord> Convert(RawEvent& event);
  void ReleaseHeld();

  LogonQuery& givenQuery_;
  LogonQuery* workingQuery_ = nullptr;
  AccountApi& accounts_;
  std::optional<RawEvent> held_;
  std::shared_ptr<const LogonRecord> current_;
  State state_ = State::NotStarted;
  std::thread::id creatingThread_;
  std::list<std::unique_ptr<LogonEventSequence>> enumerators_;
};

// The sequence over `query`, not started; it reads nothing yet.
LogonEventSequence GetLogonEvents(LogonQuery& query, AccountApi& accounts);

}  // namespace zandrel
