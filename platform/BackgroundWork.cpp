#include "platform/BackgroundWork.h"

#include "platform/PlatformControl.h"

#ifndef GACHADIVE_NO_THREADS
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#endif

namespace platform_internal {
namespace {

#ifdef GACHADIVE_NO_THREADS
constexpr bool ThreadsBuiltIn = false;
#else
constexpr bool ThreadsBuiltIn = true;
#endif

bool decodeAhead = ThreadsBuiltIn;

#ifndef GACHADIVE_NO_THREADS
struct Worker {
  std::mutex guard;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  // An SDL thread, not a std::thread: SDL frees what it keeps per thread (the error text the
  // decoders set) only for threads it made itself.
  SDL_Thread* thread = nullptr;
  ~Worker();  // a program that ends without EndPlatform still ends cleanly
};

Worker worker;

Worker::~Worker() { platform_internal::StopBackgroundWork(); }

int WorkUntilStopped(void*) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(worker.guard);
      worker.wake.wait(lock, [] { return worker.stopping || !worker.jobs.empty(); });
      if (worker.stopping) return 0;
      job = std::move(worker.jobs.front());
      worker.jobs.pop_front();
    }
    job();
  }
}
#endif

}  // namespace

bool DecodingAhead() { return decodeAhead; }

#ifdef GACHADIVE_NO_THREADS
void RunInBackground(std::function<void()> job) { job(); }

void StopBackgroundWork() {}
#else
void RunInBackground(std::function<void()> job) {
  {
    const std::lock_guard lock(worker.guard);
    if (worker.thread == nullptr) {
      worker.stopping = false;
      worker.thread = SDL_CreateThread(WorkUntilStopped, "gachadive decoding", nullptr);
    }
    if (worker.thread != nullptr) {
      worker.jobs.push_back(std::move(job));
      worker.wake.notify_one();
      return;
    }
  }
  job();  // no thread to be had: the work is done now instead of ahead
}

void StopBackgroundWork() {
  {
    const std::lock_guard lock(worker.guard);
    worker.jobs.clear();
    worker.stopping = true;
  }
  worker.wake.notify_one();
  if (worker.thread != nullptr) SDL_WaitThread(worker.thread, nullptr);
  worker.thread = nullptr;
}
#endif

}  // namespace platform_internal

namespace platform_control {

void DecodeAhead(bool ahead) {
  platform_internal::decodeAhead = ahead && platform_internal::ThreadsBuiltIn;
}

}  // namespace platform_control
