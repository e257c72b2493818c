#pragma once

#include <memory>

#include "Program.h"

namespace zandrel {

// The operating system's own implementations of every interface the run uses: the real
// Windows calls in the Windows program, the stand-in in the Linux one.
class SystemPlatform {
 public:
  SystemPlatform();
  ~SystemPlatform();
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  const PlatformApis& Apis() const;

 private:
  // The implementations themselves, which Apis() hands out.
  struct Implementations;
  std::unique_ptr<Implementations> implementations_;
};

}  // namespace zandrel
