#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace zandrel {

// Every test starts with none of the locale variables and no TZ, and gets the environment
// back as it was.
class LocaleEnvironmentTest : public ::testing::Test {
 protected:
  static constexpr std::array kVariables = {"LC_ALL", "LC_TIME",  "LC_MESSAGES",
                                            "LANG",   "LANGUAGE", "TZ"};

  void SetUp() override {
    for (size_t i = 0; i < kVariables.size(); ++i) {
      const char* value = std::getenv(kVariables[i]);
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(kVariables[i]);
    }
  }

  void TearDown() override {
    for (size_t i = 0; i < kVariables.size(); ++i) {
      if (saved_[i]) {
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kVariables[i]);
      }
    }
    tzset();
  }

 private:
  std::array<std::optional<std::string>, kVariables.size()> saved_;
};

}  // namespace zandrel
