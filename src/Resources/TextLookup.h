#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Resources/TextSet.h"

namespace zandrel {

// Finds a catalogue text for a culture: the culture's own set, then its parents' sets, the
// neutral set last. Each set is read once and recorded under every culture name that led to it.
class TextLookup {
 public:
  // Gives the set that a culture carries of its own, if any ("" is the neutral set).
  using SetProbe = std::function<const TextSet*(std::u16string_view culture)>;

  explicit TextLookup(SetProbe probe);

  std::optional<std::u16string> GetString(std::u16string_view key, std::u16string_view culture);

  // The lookup bound to the sets compiled into the program, created at first use.
  static TextLookup& Program();

 private:
  const TextSet* SetFor(std::u16string_view culture);

  SetProbe probe_;
  std::mutex setsMutex_;
  std::map<std::u16string, const TextSet*, std::less<>> sets_;
  std::mutex quickMutex_;
  std::u16string lastCulture_;
  const TextSet* lastSet_ = nullptr;
};

}  // namespace zandrel
