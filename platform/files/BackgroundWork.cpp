#include "platform/files/Files.h"

#ifndef GACHADIVE_NO_THREADS
#include <condition_variable>
#include <deque>
#include <mutex>
#endif

namespace platform_internal {

#ifdef GACHADIVE_NO_THREADS
struct BackgroundWork::Worker {};

BackgroundWork::BackgroundWork(bool) : decodeAhead(false) {}
void BackgroundWork::DecodeAhead(bool) {}
BackgroundWork::~BackgroundWork() = default;
void BackgroundWork::Run(std::function<void()> job) { job(); }
#else
struct BackgroundWork::Worker {
  std::mutex guard;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  // An SDL thread, not a std::thread: SDL frees what it keeps per thread (the error text the
  // decoders set) only for threads it made itself.
  SDL_Thread* thread = nullptr;

  static int WorkUntilStopped(void* self) {
    Worker& worker = *static_cast<Worker*>(self);
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(worker.guard);
        worker.wake.wait(lock, [&] { return worker.stopping || !worker.jobs.empty(); });
        if (worker.stopping) return 0;
        job = std::move(worker.jobs.front());
        worker.jobs.pop_front();
      }
      job();
    }
  }
};

BackgroundWork::BackgroundWork(bool ahead) : decodeAhead(ahead), worker(std::make_unique<Worker>()) {}

void BackgroundWork::DecodeAhead(bool ahead) { decodeAhead = ahead; }

BackgroundWork::~BackgroundWork() {
  {
    const std::lock_guard lock(worker->guard);
    worker->jobs.clear();
    worker->stopping = true;
  }
  worker->wake.notify_one();
  if (worker->thread != nullptr) SDL_WaitThread(worker->thread, nullptr);
}

void BackgroundWork::Run(std::function<void()> job) {
  {
    const std::lock_guard lock(worker->guard);
    if (worker->thread == nullptr) {
      worker->thread = SDL_CreateThread(Worker::WorkUntilStopped, "gachadive decoding", worker.get());
    }
    if (worker->thread != nullptr) {
      worker->jobs.push_back(std::move(job));
      worker->wake.notify_one();
      return;
    }
  }
  job();  // no thread to be had: the work is done now instead of ahead
}
#endif

}  // namespace platform_internal
