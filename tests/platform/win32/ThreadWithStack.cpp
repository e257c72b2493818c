/*
 * Runs a callable on a new Windows thread whose whole stack is the requested size, waits for it,
 * and rethrows any exception it threw on the caller's thread. It also reports the current thread's
 * stack size. The body and its caught failure travel through a Job on the caller's stack, which
 * stays valid because the caller waits for the thread before returning.
 */
#include "platform/runtime/ThreadWithStack.h"

#include <windows.h>

#include <exception>
#include <stdexcept>

namespace zandrel::testing {

namespace {

struct Job {
  const std::function<void()>* body;
  std::exception_ptr failure;
};

DWORD WINAPI Run(LPVOID argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->body)();
  } catch (...) {
    // An exception cannot cross the thread boundary, so it is captured here and rethrown after the
    // wait.
    job->failure = std::current_exception();
  }
  return 0;
}

}  // namespace

void RunOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& body) {
  Job job{&body, nullptr};
  // The size is the reservation, the thread's whole stack.
  HANDLE thread =
      CreateThread(nullptr, stackBytes, Run, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) throw std::runtime_error("cannot start a thread with the requested stack");
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (job.failure) std::rethrow_exception(job.failure);
}

std::size_t CurrentThreadStackSize() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high - low;
}

}  // namespace zandrel::testing
