// Recorded scripts replayed on the game's own built pictures, their traces and screenshots
// compared with the expected ones kept here, as a diff. After a deliberate change to what the game
// shows or traces, tools/update-goldens records them afresh (GACHADIVE_UPDATE_GOLDENS=1).
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "support/ReplayRun.h"
#include "tools/replay/Script.h"

namespace {

namespace fs = std::filesystem;

const fs::path Here = fs::path(GACHADIVE_TESTS) / "golden";

// A short run keeps its whole trace; a long one the frames of its shots and its last frame.
constexpr std::size_t WholeTraceUpTo = 10;

bool Updating() { return std::getenv("GACHADIVE_UPDATE_GOLDENS") != nullptr; }

std::string Read(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

struct Shot {
  std::string name;
  int frame;  // the frame drawn last when it was taken
};

std::vector<Shot> ShotsOf(const std::string& script) {
  std::vector<Shot> shots;
  int frames = 0;
  for (const replay::Directive& directive : DirectivesOf(script)) {
    if (const auto* run = std::get_if<replay::RunFrames>(&directive)) frames += run->count;
    if (const auto* shot = std::get_if<replay::TakeShot>(&directive)) {
      shots.push_back({shot->name, frames - 1});
    }
  }
  return shots;
}

std::set<int> KeptFrames(const std::vector<nlohmann::json>& trace, const std::vector<Shot>& shots) {
  std::set<int> kept;
  if (trace.size() <= WholeTraceUpTo) {
    for (std::size_t frame = 0; frame < trace.size(); ++frame) kept.insert(static_cast<int>(frame));
    return kept;
  }
  for (const Shot& shot : shots) kept.insert(shot.frame);
  kept.insert(static_cast<int>(trace.size()) - 1);
  return kept;
}

struct Image {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> rgb{nullptr, stbi_image_free};
};

Image Load(const fs::path& path) {
  Image image;
  int channels = 0;
  image.rgb.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 3));
  return image;
}

// The software renderer draws the same pixels on every run, so pictures must match exactly.
void ExpectSamePicture(const fs::path& expected, const fs::path& actual) {
  const Image want = Load(expected), got = Load(actual);
  ASSERT_TRUE(want.rgb && got.rgb) << expected << " or " << actual << " cannot be read";
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int differing = 0, left = want.width, top = want.height, right = -1, bottom = -1;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * want.width + x) * 3;
      if (std::equal(want.rgb.get() + at, want.rgb.get() + at + 3, got.rgb.get() + at)) continue;
      ++differing;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (differing == 0) return;
  const fs::path kept = fs::path(GACHADIVE_BUILD) / "golden-actual" / actual.filename();
  fs::create_directories(kept.parent_path());
  fs::copy_file(actual, kept, fs::copy_options::overwrite_existing);
  ADD_FAILURE() << expected.filename() << ": " << differing << " pixels differ within x " << left
                << ".." << right << ", y " << top << ".." << bottom << "; this run drew " << kept;
}

class Golden : public ::testing::TestWithParam<const char*> {};

// The recorded script replayed with the runner's extra arguments, against its trace and shots.
void ExpectSameAsRecorded(const std::string& name, const std::string& extraArguments) {
  const std::string script = Read(Here / (name + ".txt"));
  TestFolder folder;
  for (const char* files : {"Graph", "img", "music"}) {
    fs::create_directory_symlink(fs::path(GACHADIVE_BUILD) / files, folder.Path() / files);
  }
  fs::create_directory(folder.Path() / "shots");
  const ReplayResult run = RunReplay(folder, script, "--shots shots " + extraArguments);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<Shot> shots = ShotsOf(script);
  const fs::path expectedTrace = Here / (name + ".jsonl");

  if (Updating()) {
    std::ofstream out(expectedTrace);
    for (int frame : KeptFrames(run.trace, shots)) out << run.trace[frame].dump() << '\n';
    for (const Shot& shot : shots) {
      fs::copy_file(folder.Path() / "shots" / (shot.name + ".png"), Here / (shot.name + ".png"),
                    fs::copy_options::overwrite_existing);
    }
    GTEST_SKIP() << "recorded " << name;
  }

  std::ifstream expected(expectedTrace);
  ASSERT_TRUE(expected) << expectedTrace << " is missing: run tools/update-goldens";
  int lastFrame = -1;
  for (std::string text; std::getline(expected, text);) {
    const nlohmann::json want = nlohmann::json::parse(text);
    const int frame = want["frame"];
    lastFrame = frame;
    ASSERT_LT(frame, static_cast<int>(run.trace.size())) << name << " ends early";
    EXPECT_EQ(run.trace[frame], want)
        << name << ", frame " << frame << ": " << nlohmann::json::diff(want, run.trace[frame]);
  }
  EXPECT_EQ(static_cast<int>(run.trace.size()) - 1, lastFrame) << name << ": frames run";
  for (const Shot& shot : shots) {
    ExpectSamePicture(Here / (shot.name + ".png"), folder.Path() / "shots" / (shot.name + ".png"));
  }
}

TEST_P(Golden, TraceAndScreenshotsMatchTheRecordedOnes) { ExpectSameAsRecorded(GetParam(), ""); }

// Without a thread to decode ahead on, every file is decoded as it is loaded: the game must play
// and draw exactly the same.
TEST_P(Golden, DecodedWhenLoadedTheyMatchTooAsWithoutThreads) {
  if (Updating()) GTEST_SKIP() << "recorded with decoding ahead";
  ExpectSameAsRecorded(GetParam(), "--decode-when-loaded");
}

INSTANTIATE_TEST_SUITE_P(Recorded, Golden,
                         ::testing::Values("title-to-dive", "dive-opening", "gacha-and-ending",
                                           "dive-turned-rocks", "pause-and-mute",
                                           "ending-without-stones"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
