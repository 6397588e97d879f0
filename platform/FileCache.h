// Decoded files kept by the file that was read: a game path is resolved once through the data
// lookup, and what it decodes to is remembered under the file found there (its stamp), so two
// names for one file share a decoding and one name never stands for two files. Pictures and
// sounds keep theirs the same way, within a byte budget each.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace platform_internal {

// The file as it is now: which file (device and inode) and which contents (size and times).
// Stamps compare by those alone, so every name of one file gives the same stamp; its path is
// where it was found, to read it and to name it.
struct FileStamp {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  auto Identity() const { return std::tie(device, inode, size, modifiedNs, changedNs); }
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.Identity() == b.Identity();
  }
  // Ordered for the maps keyed by it; not by <=>, which the web build's libc++ lacks for tuples.
  friend bool operator<(const FileStamp& a, const FileStamp& b) {
    return a.Identity() < b.Identity();
  }
};

// A game file ("./Graph/title.png") where the data lookup found it. A file changed in the last two
// seconds (the settle time) has no stamp yet: file times tick coarsely (4 ms on many systems), so
// a same-sized rewrite within one tick would keep its stamp, and such a file is read afresh every
// time until it settles.
struct GameFile {
  std::string path;                // the file to read; empty when there is none to read
  std::optional<FileStamp> stamp;  // none while it still changes: read afresh and not kept
  std::string problem;             // why there is none: found nowhere, or not a regular file
};
GameFile FindGameFile(const char* gamePath);

// What is kept of decoded files, by key, within a budget of bytes: a new entry pushes out the
// least lately used entries that nothing uses any more until the rest fit. inUse tells whether a
// value is still shared with something that holds it (a handle, a playing sound).
template <typename Key, typename Value>
class KeptFiles {
 public:
  using InUse = bool (*)(const Value&);
  KeptFiles(std::size_t budgetBytes, InUse inUse) : budget(budgetBytes), inUse(inUse) {}

  // The kept value, now the latest used; null when none is kept.
  const Value* Find(const Key& key) {
    const auto found = entries.find(key);
    if (found == entries.end()) return nullptr;
    found->second.lastUse = ++useCounter;
    return &found->second.value;
  }
  bool Contains(const Key& key) const { return entries.contains(key); }

  void Keep(const Key& key, Value value, std::size_t bytes) {
    entries.insert_or_assign(key, Entry{std::move(value), bytes, ++useCounter});
    KeepWithinBudget();
  }

  // Also after something let go of a value: it may be forgotten now.
  void KeepWithinBudget() {
    std::size_t total = Bytes();
    while (total > budget) {
      auto oldest = entries.end();
      for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (!inUse(entry->second.value) &&
            (oldest == entries.end() || entry->second.lastUse < oldest->second.lastUse)) {
          oldest = entry;
        }
      }
      if (oldest == entries.end()) return;
      total -= oldest->second.bytes;
      entries.erase(oldest);
    }
  }

  void Clear() { entries.clear(); }

  // Forgets every entry whose key the test picks, in use or not.
  template <typename Test>
  void ForgetWhere(Test test) {
    std::erase_if(entries, [&](const auto& entry) { return test(entry.first); });
  }

  std::size_t Count() const { return entries.size(); }
  std::size_t Bytes() const {
    std::size_t total = 0;
    for (const auto& [key, entry] : entries) total += entry.bytes;
    return total;
  }

 private:
  struct Entry {
    Value value;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };
  std::map<Key, Entry> entries;
  std::size_t budget;
  InUse inUse;
  std::uint64_t useCounter = 0;
};

}  // namespace platform_internal
