// One background thread on which the platform decodes files ahead, and the decodings it has
// under way, by the file they read. Built with GACHADIVE_NO_THREADS (a browser has no threads)
// there is no thread: nothing is decoded ahead, and a file is decoded when it is loaded.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "platform/FileCache.h"

namespace platform_internal {

// Whether prepared files are decoded ahead (the default where there is a thread) or only when
// they are loaded.
bool DecodingAhead();

// Runs the job on the background thread, after the jobs given before it.
void RunInBackground(std::function<void()> job);

// Drops the jobs not started yet and waits for the one running; RunInBackground starts afresh.
void StopBackgroundWork();

// Files being decoded on the background thread, each once, by the file read.
template <typename Decoded>
class DecodingsAhead {
 public:
  using Decode = std::function<Decoded(const std::string& path)>;

  // Has the file decoded ahead unless it already is; false when nothing is decoded ahead.
  bool Start(const FileStamp& file, Decode decode) {
    if (!DecodingAhead()) return false;
    if (decodings.contains(file)) return true;
    auto task = std::make_shared<std::packaged_task<Decoded()>>(
        [decode = std::move(decode), path = file.path] { return decode(path); });
    decodings.emplace(file, task->get_future().share());
    RunInBackground([task] { (*task)(); });
    return true;
  }

  bool Contains(const FileStamp& file) const { return decodings.contains(file); }

  bool Done(const FileStamp& file) const {
    const auto found = decodings.find(file);
    return found != decodings.end() && IsDone(found->second);
  }

  bool AllDone() const {
    return std::all_of(decodings.begin(), decodings.end(),
                       [](const auto& decoding) { return IsDone(decoding.second); });
  }

  // The decoding, once the background thread is done with it.
  const Decoded& Wait(const FileStamp& file) const { return decodings.at(file).get(); }

  void Forget(const FileStamp& file) { decodings.erase(file); }

  // The background work must have been stopped first.
  void Clear() { decodings.clear(); }

 private:
  static bool IsDone(const std::shared_future<Decoded>& decoding) {
    return decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  std::map<FileStamp, std::shared_future<Decoded>> decodings;
};

}  // namespace platform_internal
