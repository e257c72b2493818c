#pragma once

#include <windows.h>
#include <winevt.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/posix/LoggedEvent.h"

namespace zandrel::wevtapi {

// A query's matching events, in the order they are handed out.
struct QueryObject {
  std::vector<std::shared_ptr<const posix::LoggedEvent>> events;
  size_t position = 0;
};

struct EventObject {
  std::shared_ptr<const posix::LoggedEvent> event;
};

struct RenderContextObject {
  DWORD flags;
};

// The open handles by kind. Each has a name for the call log ("query#1", "event#3", ...),
// numbered per kind in the order they were opened.
class HandleTable {
 public:
  using Object = std::variant<QueryObject, EventObject, RenderContextObject>;

  EVT_HANDLE Add(Object object);

  // The open object of that kind behind the handle, or null.
  template <typename Kind>
  Kind* Find(EVT_HANDLE handle) {
    const auto found = entries_.find(handle);
    return found == entries_.end() ? nullptr : std::get_if<Kind>(&found->second->object);
  }

  // False when the handle is not open.
  bool Close(EVT_HANDLE handle);

  // The handle's name; NULL, or its value in hexadecimal when it is not open.
  std::string Name(EVT_HANDLE handle) const;

  // Open handles of each kind, in the order of Object's alternatives.
  std::array<size_t, std::variant_size_v<Object>> OpenCounts() const;

 private:
  struct Entry {
    Object object;
    std::string name;
  };

  std::unordered_map<EVT_HANDLE, std::unique_ptr<Entry>> entries_;
  std::array<uint64_t, std::variant_size_v<Object>> opened_{};
};

}  // namespace zandrel::wevtapi
