#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zandrel {

// Every failure the tool raises is one of these kinds; the main flow catches them by kind.
// what() says, in English, what failed (with the Windows error code where there is one).
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure's text with the Windows error code it failed with: "what (Windows error N)".
inline std::string WithWindowsError(const std::string& what, uint32_t code) {
  return what + " (Windows error " + std::to_string(code) + ")";
}

// A console read or write failed with a Windows error code other than a closed pipe.
class IoError : public Failure {
 public:
  IoError(const std::string& what, uint32_t code)
      : Failure(WithWindowsError(what, code)), code_(code) {}
  uint32_t Code() const { return code_; }

 private:
  uint32_t code_;
};

class OutOfRangeError : public Failure {
 public:
  using Failure::Failure;
};

class InvalidOperationError : public Failure {
 public:
  using Failure::Failure;
};

class InvalidDataError : public Failure {
 public:
  using Failure::Failure;
};

class InsufficientStackError : public Failure {
 public:
  InsufficientStackError()
      : Failure("Insufficient stack to continue executing the program safely") {}
};

}  // namespace zandrel
