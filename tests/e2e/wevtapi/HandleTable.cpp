/*
 * Keeps every open handle as an owned entry keyed by its own address. Each entry holds its object
 * and a log name numbered per kind. Add makes the entry, Find and Name look handles up, Close
 * erases them, and OpenCounts tallies what remains by kind.
 */
#include "HandleTable.h"

#include <cstdio>

namespace zandrel::wevtapi {

namespace {

constexpr const char* KindNames[] = {"query", "event", "context"};
// The names are indexed by the variant's alternative index, so they must stay in the same order as
// Object's alternatives.
static_assert(std::size(KindNames) == std::variant_size_v<HandleTable::Object>);

}  // namespace

EVT_HANDLE HandleTable::Add(Object object) {
  const size_t kind = object.index();
  auto entry = std::make_unique<Entry>(
      Entry{std::move(object), KindNames[kind] + ("#" + std::to_string(++opened_[kind]))});
  // The handle is the entry's heap address, unique among open entries. The unique_ptr keeps it
  // fixed when the map rehashes.
  EVT_HANDLE handle = entry.get();
  entries_.emplace(handle, std::move(entry));
  return handle;
}

bool HandleTable::Close(EVT_HANDLE handle) {
  return entries_.erase(handle) != 0;
}

std::string HandleTable::Name(EVT_HANDLE handle) const {
  if (handle == nullptr) return "NULL";
  const auto found = entries_.find(handle);
  if (found != entries_.end()) return found->second->name;
  // A handle that is not open is shown by its hexadecimal value, for example "0x1A2B".
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
  return text;
}

std::array<size_t, std::variant_size_v<HandleTable::Object>> HandleTable::OpenCounts() const {
  std::array<size_t, std::variant_size_v<Object>> counts{};
  for (const auto& [handle, entry] : entries_) ++counts[entry->object.index()];
  return counts;
}

}  // namespace zandrel::wevtapi
