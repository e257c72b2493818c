/*
 * Runs a function on a POSIX thread whose stack is a fresh anonymous mapping of the requested
 * size, and reports the calling thread's stack size. Run catches whatever the body throws into the
 * shared Job. The caller rethrows it after the join, so exceptions cross back from the thread.
 */
#include "platform/runtime/ThreadWithStack.h"

#include <pthread.h>
#include <sys/mman.h>

#include <exception>
#include <stdexcept>

namespace zandrel::testing {

namespace {

struct Job {
  const std::function<void()>* body;
  std::exception_ptr failure;
};

// Catching everything here keeps an exception from leaving the thread's start function.
void* Run(void* argument) {
  auto* job = static_cast<Job*>(argument);
  try {
    (*job->body)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void RunOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& body) {
  Job job{&body, nullptr};
  // A stack of our own: the C library would otherwise reuse a cached, larger one.
  void* stack =
      mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) throw std::runtime_error("cannot map a thread stack");
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstack(&attr, stack, stackBytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, Run, &job);
  pthread_attr_destroy(&attr);
  // The thread is joined before munmap, because the mapping is its stack.
  if (rc == 0) pthread_join(thread, nullptr);
  munmap(stack, stackBytes);
  // Errors from setting the stack or creating the thread are thrown only after the mapping is
  // released.
  if (rc != 0) throw std::runtime_error("cannot start a thread with the requested stack");
  if (job.failure) std::rethrow_exception(job.failure);
}

std::size_t CurrentThreadStackSize() {
  pthread_attr_t attr;
  // pthread_getattr_np reports the running thread's real stack; a failure gives 0.
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* address = nullptr;
  std::size_t size = 0;
  pthread_attr_getstack(&attr, &address, &size);
  pthread_attr_destroy(&attr);
  return size;
}

}  // namespace zandrel::testing
