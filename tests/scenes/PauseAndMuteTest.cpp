// P (or the pad's Back) holds the game and every sound, and goes on; M mutes and unmutes. Both
// are the frame loop's, above the scenes: scripted runs read them from the trace.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "support/GameFiles.h"
#include "support/RecordedMix.h"
#include "support/ReplayRun.h"

namespace {

// The frame's trace line without its number and the pause and mute marks: what the scene holds.
nlohmann::json SceneState(nlohmann::json line) {
  for (const char* field : {"frame", "paused", "soundsPaused", "muted"}) line.erase(field);
  return line;
}

bool Marked(const nlohmann::json& line, const char* field) {
  return line.contains(field) && line[field] == true;
}

class PauseAndMute : public ::testing::Test {
 protected:
  void SetUp() override { WriteStandInGameFiles(folder); }
  TestFolder folder;
};

TEST_F(PauseAndMute, PHoldsTheDiveAndItsSoundsAndTheSameKeyGoesOn) {
  // Frames 2-11 swim; P at 12 pauses; 13-42 hold Right while paused; P at 43 goes on.
  const ReplayResult run =
      RunReplay(folder, "1\n1 Enter\n10 Right\n1 P Right\n30 Right\n1 P Right\n10 Right\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 54u);
  const nlohmann::json& beforePause = run.trace[11];
  ASSERT_EQ(beforePause["scene"], "S_Game");
  for (int frame = 0; frame < 12; ++frame) {
    EXPECT_FALSE(run.trace[frame].contains("paused")) << "frame " << frame;
    EXPECT_FALSE(run.trace[frame].contains("soundsPaused")) << "frame " << frame;
  }
  for (int frame = 12; frame <= 42; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_TRUE(Marked(run.trace[frame], "paused"));
    EXPECT_TRUE(Marked(run.trace[frame], "soundsPaused")) << "the dive's music holds";
    EXPECT_EQ(SceneState(run.trace[frame]), SceneState(beforePause))
        << "nothing moves, no air drains";
  }
  const nlohmann::json& goneOn = run.trace[43];
  EXPECT_FALSE(goneOn.contains("paused"));
  EXPECT_FALSE(goneOn.contains("soundsPaused")) << "the music goes on";
  EXPECT_GT(goneOn["diver"]["x"], beforePause["diver"]["x"]) << "she swims on at once";
  EXPECT_LT(goneOn["diver"]["oxygen"], beforePause["diver"]["oxygen"]);
  EXPECT_GT(run.trace.back()["diver"]["x"], goneOn["diver"]["x"]);
}

TEST_F(PauseAndMute, PausedOnTheTitleEnterDoesNotStartTheDive) {
  const ReplayResult run = RunReplay(folder, "1\n1 P\n5 Enter\n1 P\n1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 9u);
  for (int frame = 1; frame <= 6; ++frame) {
    EXPECT_EQ(run.trace[frame]["pendingScene"], "None") << "frame " << frame;
  }
  EXPECT_EQ(run.trace.back()["scene"], "S_Start") << "an Enter let go while paused is no press";
}

TEST_F(PauseAndMute, MSilencesEverySoundWhileTheGamePlaysOnAndMAgainRestoresIt) {
  // Frames 2-11 swim; M at 12 mutes; 13-32 swim muted; M at 33 restores.
  const ReplayResult run =
      RunReplay(folder, "1\n1 Enter\n10 Right\n1 M Right\n20 Right\n1 M Right\n5 Right\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 39u);
  for (int frame = 0; frame < 39; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const bool muted = frame >= 12 && frame <= 32;
    EXPECT_EQ(Marked(run.trace[frame], "muted"), muted);
    EXPECT_EQ(run.trace[frame].contains("muted"), muted) << "marked only while set";
    EXPECT_FALSE(run.trace[frame].contains("paused")) << "muting holds nothing";
    if (frame > 12) {
      EXPECT_GT(run.trace[frame]["diver"]["x"], run.trace[frame - 1]["diver"]["x"]);
    }
  }
}

// What a player hears, recorded from the mixer at the game's own pace: muted, neither the dive's
// music nor the title's Enter effect may be heard; unmuted, each of them is. The title plays no
// music here, so nothing sounds before M, pressed in the first frame, has muted the mix.
TEST_F(PauseAndMute, MutedTheMixIsSilentWhileMusicAndAnEffectPlay) {
  std::filesystem::remove(folder.Path() / "music/title.wav");
  struct Case {
    const char* name;
    const char* script;
    bool music;
    bool effect;
    bool heard;
  };
  const Case cases[] = {
      {"muted, music and effect", "1 M\n10\n1 Enter\n40\n", true, true, false},
      {"the music alone", "1\n10\n1 Enter\n40\n", true, false, true},
      {"the effect alone", "1\n10\n1 Enter\n40\n", false, true, true},
      {"muted, then unmuted", "1 M\n5\n1 M\n4\n1 Enter\n40\n", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.Path() / "music/underwater.wav");
    std::filesystem::remove(folder.Path() / "sfx/title-enter.wav");
    // The music long enough to be streamed, as the game's own is; the effect still playing at the end.
    if (c.music) folder.WriteWav("music/underwater.wav", 11.0);
    if (c.effect) folder.WriteWav("sfx/title-enter.wav", 2.0);
    const std::string played = folder.File("played.raw");
    const ReplayResult run = RunReplay(folder, c.script, "--record-sound '" + played + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.trace.back()["scene"], "S_Game") << "Enter started the dive and its music";
    const RecordedMix mix = MeasureRecording(played);
    ASSERT_GT(mix.samples, 44100u) << "the recording covers the run";
    if (c.heard) {
      EXPECT_GT(mix.peak, 32768 / 50);
    } else {
      EXPECT_EQ(mix.peak, 0) << "a sample of the mix was heard while muted";
    }
  }
}

struct Picture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> rgba{nullptr, stbi_image_free};
  const unsigned char* At(int x, int y) const { return rgba.get() + 4 * (y * width + x); }
};

Picture Read(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  picture.rgba.reset(stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4));
  return picture;
}

// Where the camera keeps her at the window's centre, and where the stage's ends let her swim to
// either side of it: paused, every pixel of her cell is the playing frame's, only dimmed, and the
// sign's white words are there beside her.
TEST(PauseSign, DimsTheFrameAndItsBandLeavesTheDiverInViewWhereverSheIs) {
  TestFolder folder;
  for (const char* files : {"Graph", "img", "music"}) {
    std::filesystem::create_directory_symlink(std::filesystem::path(GACHADIVE_BUILD) / files,
                                              folder.Path() / files);
  }
  std::filesystem::create_directory(folder.Path() / "shots");
  struct Moment {
    const char* name;
    const char* swim;  // frames and keys, from the last moment on
    int frames;
  };
  // The floor's bubbles keep her breathing all the way: she nears the goal at x 9520.
  const Moment moments[] = {{"start", "Down", 20}, {"middle", "Right", 340}, {"end", "Right", 600}};
  std::string script = "1\n1 Enter\n";
  std::vector<int> pausedFrames;
  int frame = 2;
  for (const Moment& moment : moments) {
    script += std::to_string(moment.frames) + " " + moment.swim + "\nshot " + moment.name +
              "-playing\n1 P\nshot " + moment.name + "-paused\n1\n1 P\n1\n";
    frame += moment.frames;
    pausedFrames.push_back(frame);
    frame += 4;
  }
  const ReplayResult run = RunReplay(folder, script, "--shots shots");
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // The dimming, the same wherever the band is not: the pause picture's corner.
  const Picture pause = Read(folder.Path() / "Graph/pause.png");
  ASSERT_TRUE(pause.rgba);
  const unsigned char* dim = pause.At(0, 0);
  ASSERT_GT(dim[3], 64) << "the frame is dimmed";
  auto dimmed = [&](int channel, int playing) {
    return (playing * (255 - dim[3]) + dim[channel] * dim[3]) / 255;
  };

  std::set<std::string> sides;
  for (std::size_t i = 0; i < std::size(moments); ++i) {
    const nlohmann::json& paused = run.trace[pausedFrames[i]];
    SCOPED_TRACE(moments[i].name);
    ASSERT_TRUE(paused.contains("paused"));
    const int stageX = paused["diver"]["x"], y = paused["diver"]["y"];
    const int x = stageX - std::clamp(stageX - 480, 0, 9600 - 960);
    sides.insert(x < 480 ? "left" : x == 480 ? "centre" : "right");
    const std::filesystem::path shots = folder.Path() / "shots";
    const Picture playing = Read(shots / (std::string(moments[i].name) + "-playing.png"));
    const Picture shown = Read(shots / (std::string(moments[i].name) + "-paused.png"));
    ASSERT_TRUE(playing.rgba && shown.rgba);
    int covered = 0;
    for (int row = std::max(y - 32, 0); row < std::min(y + 32, 540); ++row) {
      for (int column = std::max(x - 32, 0); column < std::min(x + 32, 960); ++column) {
        for (int channel = 0; channel < 3; ++channel) {
          const int want = dimmed(channel, playing.At(column, row)[channel]);
          covered += std::abs(shown.At(column, row)[channel] - want) > 2;
        }
      }
    }
    EXPECT_EQ(covered, 0) << "the diver at (" << x << ", " << y << ") is only dimmed";
    // The words in white, on the other side of the window's centre from her.
    const int bandLeft = x < 480 ? 552 : 88;
    int white = 0;
    for (int row = 236; row < 340; ++row) {
      for (int column = bandLeft; column < bandLeft + 320; ++column) {
        const unsigned char* p = shown.At(column, row);
        white += p[0] == 255 && p[1] == 255 && p[2] == 255;
      }
    }
    EXPECT_GT(white, 500) << "PAUSED and P / Back to go on";
  }
  EXPECT_EQ(sides, (std::set<std::string>{"left", "centre", "right"}));
}

}  // namespace
