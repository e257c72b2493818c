#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// One order for the calls of several fakes. A fake given a sequence appends each call it
// records there too, as "Api.Call(...)" with the text of its own list ("EventLog.EvtClose(query1)",
// "Console.WriteFile(stdout, 12)"), so that a test can check the order of calls made to
// different fakes: a handle released after the last write, say.
class CallSequence {
 public:
  void Add(std::string_view api, std::string_view call) {
    entries_.push_back(std::string(api) + "." + std::string(call));
  }
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace zandrel
