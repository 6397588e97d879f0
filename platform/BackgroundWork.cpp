#include "platform/BackgroundWork.h"

#include "platform/PlatformControl.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform_internal {
namespace {

std::int64_t settleNs = 2'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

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

}  // namespace

std::optional<FileStamp> SettledStampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t lastChange = std::max(Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim));
  if (Nanoseconds(now) - lastChange < settleNs) return std::nullopt;
  return FileStamp{path,
                   static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size),
                   Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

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

}  // namespace platform_internal

namespace platform_control {

void SetFileSettleTime(int milliseconds) {
  platform_internal::settleNs = static_cast<std::int64_t>(std::max(milliseconds, 0)) * 1'000'000;
}

}  // namespace platform_control
