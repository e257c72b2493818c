/*
 * Tests the stack-bound query and EnsureSufficientExecutionStack, which throws
 * InsufficientStackError when too little stack remains. Each check runs on a thread of known
 * stack, either at a chosen depth through RunWithStackLeft or on a small stack. With 144 KiB and
 * 112 KiB left, the runs fall either side of the 128 KiB named in the tests.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/os/StackBounds.h"
#include "platform/runtime/Failures.h"
#include "platform/runtime/StackGuard.h"
#include "platform/runtime/ThreadWithStack.h"

namespace zandrel {
namespace {

using testing::CurrentThreadStackSize;
using testing::RunOnThreadWithStack;
using testing::RunWithStackLeft;

constexpr std::size_t KiB = 1024;

TEST(StackBoundsTest, LowerEndLiesJustBelowTheCurrentPosition) {
  RunOnThreadWithStack(1024 * KiB, [] {
    volatile char marker = 0;
    const auto position = reinterpret_cast<uintptr_t>(&marker);
    const uintptr_t lower = CurrentThreadStackLowerEnd();
    const std::size_t size = CurrentThreadStackSize();
    // A system may grant more than asked, so only a lower bound holds.
    EXPECT_GE(size, 1024 * KiB);
    EXPECT_LT(lower, position);
    EXPECT_LT(position - lower, size);
    // On a fresh thread the marker lies near the top of the stack, so less than 64 KiB is already
    // used above it.
    EXPECT_GT(position - lower, size - 64 * KiB);
  });
}

TEST(StackGuardTest, PassesWithRoomToSpare) {
  EXPECT_NO_THROW(EnsureSufficientExecutionStack());
  EXPECT_NO_THROW(RunWithStackLeft(144 * KiB, [] { EnsureSufficientExecutionStack(); }));
}

TEST(StackGuardTest, FailsOnceLessThan128KiBRemainBelowTheCurrentPosition) {
  EXPECT_THROW(RunWithStackLeft(112 * KiB, [] { EnsureSufficientExecutionStack(); }),
               InsufficientStackError);
}

TEST(StackGuardTest, AlwaysFailsOnAThreadWithAStackOf128KiBOrLess) {
  for (std::size_t size : {64 * KiB, 128 * KiB}) {
    SCOPED_TRACE(size);
    std::size_t granted = 0;
    bool threw = false;
    RunOnThreadWithStack(size, [&] {
      granted = CurrentThreadStackSize();
      try {
        EnsureSufficientExecutionStack();
      } catch (const InsufficientStackError&) {
        threw = true;
      }
    });
    // A larger stack than asked could rightly pass the check, so the test is skipped.
    if (granted > size) {
      GTEST_SKIP() << "this system gave a thread " << granted / KiB << " KiB of stack when "
                   << size / KiB << " KiB were asked for";
    }
    EXPECT_TRUE(threw);
  }
}

}  // namespace
}  // namespace zandrel
