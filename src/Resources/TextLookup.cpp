/*
 * Maps culture names to text sets and finds texts by walking CultureInfo::Chain. SetFor resolves a
 * name by trying each chain name against the cache and then the probe, and caches the result under
 * every name it passed. GetString tries the last successful set, then the cached set for the
 * culture, then each chain name through SetFor. Two mutexes guard the cache and the last-hit pair
 * separately.
 */
#include "Resources/TextLookup.h"

#include <memory>
#include <vector>

#include "platform/culture/CultureInfo.h"

namespace zandrel {

TextLookup::TextLookup(SetProbe probe) : probe_(std::move(probe)) {}

const TextSet* TextLookup::SetFor(std::u16string_view culture) {
  std::lock_guard lock(setsMutex_);
  if (auto it = sets_.find(culture); it != sets_.end()) return it->second;
  std::vector<std::u16string> passed;
  const TextSet* found = nullptr;
  // With chain A then B, where only B is cached or known to the probe, the walk stops at B, and A
  // and the culture are both cached to B's set.
  for (const std::u16string& name : CultureInfo::Chain(culture)) {
    if (auto it = sets_.find(name); it != sets_.end()) {
      found = it->second;
      break;
    }
    passed.push_back(name);
    if ((found = probe_(name)) != nullptr) break;
  }
  // Nothing is cached when no set is found, so a later call probes the same names again.
  if (found != nullptr) {
    for (const std::u16string& name : passed) sets_.emplace(name, found);
    sets_.emplace(std::u16string(culture), found);
  }
  return found;
}

std::optional<std::u16string> TextLookup::GetString(std::u16string_view key,
                                                    std::u16string_view culture) {
  const TextSet* tried = nullptr;
  {
    std::lock_guard lock(quickMutex_);
    if (lastSet_ != nullptr && lastCulture_ == culture) tried = lastSet_;
  }
  if (tried == nullptr) {
    // This lock is released before the chain walk, because SetFor takes the same mutex.
    std::lock_guard lock(setsMutex_);
    if (auto it = sets_.find(culture); it != sets_.end()) tried = it->second;
  }
  // A set from the quick paths that lacks the key falls through to the chain walk, which skips
  // that same set.
  if (tried != nullptr) {
    if (auto text = tried->Find(key)) {
      std::lock_guard lock(quickMutex_);
      lastCulture_ = culture;
      lastSet_ = tried;
      return text;
    }
  }
  for (const std::u16string& name : CultureInfo::Chain(culture)) {
    const TextSet* set = SetFor(name);
    // Consecutive chain names may resolve to the same set, so a set just tried is not searched
    // twice.
    if (set == nullptr || set == tried) continue;
    tried = set;
    if (auto text = set->Find(key)) {
      std::lock_guard lock(quickMutex_);
      lastCulture_ = culture;
      lastSet_ = set;
      return text;
    }
  }
  // No set on the chain holds the key; Get turns this into an empty string.
  return std::nullopt;
}

TextLookup& TextLookup::Program() {
  // The probe knows only the empty name and "ja"; every other name yields no set of its own.
  static TextLookup lookup([](std::u16string_view culture) -> const TextSet* {
    if (culture.empty()) return &NeutralTextSet();
    if (culture == u"ja") return &JapaneseTextSet();
    return nullptr;
  });
  return lookup;
}

}  // namespace zandrel
