// The prompts that name Enter, with what stands for Enter on the device used last beside them,
// and the first title's how-to-play: drawn only, so that a run's trace is the same whichever
// device played it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Fin.h"
#include "scenes/Keys.h"
#include "scenes/S_Game.h"
#include "scenes/S_Result.h"
#include "scenes/S_Start.h"
#include "scenes/TextPlaces.h"
#include "support/GameInFolder.h"
#include "support/ReplayRun.h"

namespace {

namespace fs = std::filesystem;

// Packed as Shot::At packs a pixel, red in the high byte, and matched exactly, so a pixel blended
// with its neighbour or covered by lettering doesn't count as plate.
constexpr std::uint32_t PlateColour = 0x1B2A4A;

// Half-open window pixels: the loops below take left and top in and leave right and bottom out.
// The name serves only the failure messages.
struct Box {
  const char* where;
  int left, top, right, bottom;
};
// Where each hint lies: the box tools/contrast/measure measures, from the same table.
constexpr Box BoxOf(const char* where, const TextPlace& place) {
  // The table's box is relative to the place's own point, so the point is added to each side: a
  // place at x 100 with a box from -10 to 60 covers columns 90 to 159.
  return {where, place.x + place.box.left, place.y + place.box.top, place.x + place.box.right,
          place.y + place.box.bottom};
}
constexpr Box TitleHint = BoxOf("title", text_places::TitleHint);
constexpr Box GoalHint = BoxOf("goal", text_places::GoalHint);
constexpr Box GachaHint = BoxOf("gacha", text_places::GachaHint);
constexpr Box EndingHint = BoxOf("ending", text_places::EndingHint);
constexpr Box ContinueHint = BoxOf("out of air", text_places::ContinueHint);
constexpr Box HowToPlay = BoxOf("how to play", text_places::HowToPlay);

// Holds no pixels until Load fills it, and At checks neither that nor its range, so the tests
// assert rgb before they count. stb's memory has to go back through stbi_image_free.
struct Shot {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> rgb{nullptr, stbi_image_free};
  std::uint32_t At(int x, int y) const {
    // Rows follow each other at three bytes a pixel: in a shot 960 wide, (10, 2) starts at byte (2
    // * 960 + 10) * 3 = 5790.
    const unsigned char* p = rgb.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

Shot Load(const fs::path& file) {
  Shot shot;
  int channels = 0;
  // The 3 makes stb hand out RGB whatever the file holds, which At's stride relies on; channels
  // only receives the file's own count. A file that can't be read leaves rgb null.
  shot.rgb.reset(stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3));
  return shot;
}

int PixelsDifferingIn(const Shot& a, const Shot& b, const Box& box) {
  int differing = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
  }
  return differing;
}

// Walks the first shot's size, so the second must be at least as large.
int PixelsDifferingOutside(const Shot& a, const Shot& b, const Box& box) {
  int differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // The same half-open edges as in PixelsDifferingIn, so a pixel of the shot falls under
      // exactly one of the two counts.
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      if (!inside) differing += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
  }
  return differing;
}

int PlatePixelsIn(const Shot& shot, const Box& box) {
  int plate = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) plate += shot.At(x, y) == PlateColour ? 1 : 0;
  }
  return plate;
}

// A run on the built game's files, its shots in the folder's shots/.
ReplayResult RunOnGameFiles(TestFolder& folder, const std::string& script) {
  // Links, not copies. Creating one throws if the name is already there, so each run needs a fresh
  // folder.
  for (const char* files : {"Graph", "img", "music"}) {
    fs::create_directory_symlink(fs::path(GACHADIVE_BUILD) / files, folder.Path() / files);
  }
  fs::create_directory(folder.Path() / "shots");
  // The fixed seed is what lets two runs with different devices be compared frame by frame.
  return RunReplay(folder, script, "--seed 1 --shots shots");
}

// One whole run, each Enter and each steer given by the device's words: "Enter", "Right Down"
// on the keyboard, or the touch controls; a shot at each prompt.
std::string WholeRun(bool byTouch) {
  // The touch lines take no frames of their own: a finger down, the frames, the finger up last as
  // long as the one keyboard line, which keeps both traces the same length.
  const auto press = [byTouch](const std::string& frames) {
    return byTouch ? "touch tap\n" + frames + "\ntouch\n" : frames + " Enter\n";
  };
  // Keys and stick must point the same way, as "Right Down" and "700 700" do, or the two dives
  // drift apart.
  const auto steer = [byTouch](const std::string& frames, const std::string& keys,
                               const std::string& stick) {
    return byTouch ? "touch stick " + stick + "\n" + frames + "\ntouch\n" : frames + " " + keys + "\n";
  };
  // The goal's shot comes after 1 + 1 + 1 + 30 + 920 + 1 = 954 frames. PadRun's test steps through
  // the same counts and the same second seed by hand, so a change up to the title's shot has to be
  // made there too.
  return "1\n" + press("1") + "1\n" + steer("30", "Right Down", "700 700") +
         steer("920", "Right", "1000 0") + "1\nshot goal\n" + press("1") + "2\nseed 4\n" +
         press("1") + "30\nshot gacha\n" + press("1") + "1\n" + press("1") + "30\n" + press("1") +
         "1\n" + press("1") + "30\nshot ending\n" + press("1") + "30\nshot title\n" +
         // Out of air in the next dive, the diver left to sink.
         press("1") + "3700\nshot air\n";
}

TEST(EnterHints, ByTouchEachPromptShowsTheTapWhereTheKeyboardShowsNothingAndTheTraceIsTheSame) {
  TestFolder keyboardFolder, touchFolder;
  const ReplayResult byKeys = RunOnGameFiles(keyboardFolder, WholeRun(false));
  const ReplayResult byTouch = RunOnGameFiles(touchFolder, WholeRun(true));
  ASSERT_EQ(byKeys.exitCode, 0) << byKeys.errors;
  ASSERT_EQ(byTouch.exitCode, 0) << byTouch.errors;
  ASSERT_EQ(byKeys.trace.size(), byTouch.trace.size());
  // Compared before any picture: only when both games stood in the same state at each shot can a
  // differing pixel be put down to the hint.
  for (std::size_t frame = 0; frame < byKeys.trace.size(); ++frame) {
    // A copy, since the line is about to lose a field and the result is const.
    nlohmann::json touched = byTouch.trace[frame];
    touched.erase("touch");  // the keys a finger holds, which the keyboard's run has not
    ASSERT_EQ(byKeys.trace[frame], touched) << "frame " << frame;
  }
  ASSERT_EQ(byKeys.trace[0]["scene"], "S_Start");
  ASSERT_LE(byKeys.trace.back()["diver"]["oxygen"], 0) << "the second dive ends out of air";
  // The names are those WholeRun gives its shots. The title's is taken after the first dive, when
  // the how-to-play no longer shows.
  const struct {
    const char* shot;
    Box hint;
  } prompts[] = {{"goal", GoalHint}, {"gacha", GachaHint}, {"ending", EndingHint},
                 {"title", TitleHint}, {"air", ContinueHint}};
  for (const auto& prompt : prompts) {
    const std::string name = std::string(prompt.shot) + ".png";
    const Shot keys = Load(keyboardFolder.Path() / "shots" / name);
    const Shot touch = Load(touchFolder.Path() / "shots" / name);
    ASSERT_TRUE(keys.rgb && touch.rgb) << name;
    // The art has the plate's navy too: the plate adds to it.
    EXPECT_GT(PlatePixelsIn(touch, prompt.hint), PlatePixelsIn(keys, prompt.hint) + 200)
        << prompt.hint.where << ": the tap's plate";
    EXPECT_GT(PixelsDifferingIn(keys, touch, prompt.hint), 200) << prompt.hint.where;
    // Not one pixel may differ elsewhere, so a hint that outgrows its place in the table fails
    // here.
    EXPECT_EQ(PixelsDifferingOutside(keys, touch, prompt.hint), 0)
        << prompt.hint.where << ": the hint stays within its box";
  }
}

TEST(HowToPlay, ShowsOnTheTitleBeforeTheFirstDiveAndNotAfterIt) {
  TestFolder folder;
  const ReplayResult run = RunOnGameFiles(folder, "1\nshot first\n" + RecordedScript("full-cycle.txt") +
                                                      "1\nshot second\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.back()["scene"], "S_Start") << "the cycle ends on the title";
  const Shot first = Load(folder.Path() / "shots" / "first.png");
  const Shot second = Load(folder.Path() / "shots" / "second.png");
  ASSERT_TRUE(first.rgb && second.rgb);
  EXPECT_GT(PlatePixelsIn(first, HowToPlay), PlatePixelsIn(second, HowToPlay) + 30000)
      << "the panel on the first title, the title alone once a dive has begun";
  EXPECT_GT(PixelsDifferingIn(first, second, HowToPlay), 30000);
  // This also needs the rest of the title to look the same in both shots, however many frames lie
  // between them.
  EXPECT_EQ(PixelsDifferingOutside(first, second, HowToPlay), 0) << "the panel within its box";
}

// A whole run by pad on the game's files, as the keyboard's and the touch's runs above: the pad's
// A or Start beside each prompt.
class PadRun : public GameInFolder {
 protected:
  void SetUp() override {
    GameInFolder::SetUp();
    for (const char* files : {"Graph", "img", "music"}) {
      fs::create_directory_symlink(fs::path(GACHADIVE_BUILD) / files, folder.Path() / files);
    }
    SetTextStyle(AntiAliasedText);
    SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1);
    SetTextSize(20);
    // The same seed as RunOnGameFiles passes, since the plates are compared with that run's shots.
    platform_control::SeedRandom(1);
    pad = platform_control::PlugVirtualPad();
    ASSERT_GE(pad, 0);
    PumpMessages();
  }
  void TearDown() override {
    platform_control::UnplugVirtualPad(pad);
    PumpMessages();
    GameInFolder::TearDown();
  }
  void Frames(SceneMgr& manager, int count) {
    for (int i = 0; i < count; ++i) Frame(manager);
  }
  // Controls not named keep their state, so one direction can be let go while another stays held.
  void Hold(std::initializer_list<platform_control::PadControl> controls, bool held) {
    for (const auto control : controls) platform_control::SetVirtualPad(pad, control, held ? 1 : 0);
  }
  // A held for one frame, as the other runs hold Enter or the tap.
  void PressA(SceneMgr& manager) {
    Hold({platform_control::PadControl::A}, true);
    Frame(manager);
    // The release is first seen by the next frame, so a frame must pass between two presses;
    // without it A would be down for two frames on end.
    Hold({platform_control::PadControl::A}, false);
  }
  // PlatePixelsIn for the frame just drawn, read from the back buffer because this run plays
  // inside the test and saves no shots.
  static int PlatePixelsNow(const Box& box) {
    const platform_control::Pixels read = platform_control::ReadPixels(BackBuffer);
    int plate = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) plate += read.At(x, y) == PlateColour ? 1 : 0;
    }
    return plate;
  }
  // Below zero until SetUp has plugged the pad in.
  int pad = -1;
};

TEST_F(PadRun, EachPromptShowsThePadsButtons) {
  TestFolder keyboardFolder;
  const ReplayResult byKeys = RunOnGameFiles(keyboardFolder, WholeRun(false));
  ASSERT_EQ(byKeys.exitCode, 0) << byKeys.errors;
  const auto keyboardPlate = [&](const char* shot, const Box& box) {
    return PlatePixelsIn(Load(keyboardFolder.Path() / "shots" / (std::string(shot) + ".png")), box);
  };
  using platform_control::PadControl;
  SceneMgr manager(GameScenes());
  manager.Initialize();
  Frame(manager);
  // With no pad input yet, the title may show no more navy than the keyboard's.
  EXPECT_LE(PlatePixelsNow(TitleHint), keyboardPlate("title", TitleHint)) << "before the pad is used";
  PressA(manager);
  Frame(manager);
  Hold({PadControl::Right, PadControl::Down}, true);
  Frames(manager, 30);
  Hold({PadControl::Down}, false);
  Frames(manager, 920);
  Hold({PadControl::Right}, false);
  Frame(manager);
  // Null in any other scene, so a dive that went astray fails here and not as a missing plate.
  const auto* dive = dynamic_cast<const S_Game*>(&manager.CurrentScene());
  ASSERT_TRUE(dive != nullptr && dive->cleared);
  EXPECT_GT(PlatePixelsNow(GoalHint), keyboardPlate("goal", GoalHint) + 200) << "at the goal";
  PressA(manager);
  Frames(manager, 2);
  // Where WholeRun has "seed 4", before the press that leads to the gacha's shot.
  platform_control::SeedRandom(4);
  PressA(manager);
  Frames(manager, 30);
  ASSERT_NE(dynamic_cast<const S_Result*>(&manager.CurrentScene()), nullptr);
  EXPECT_GT(PlatePixelsNow(GachaHint), keyboardPlate("gacha", GachaHint) + 200) << "in the gacha";
  // WholeRun's four presses from the gacha to the ending: the first and third are followed by 1
  // frame, the second and fourth by 30.
  for (int press = 0; press < 4; ++press) {
    PressA(manager);
    Frames(manager, press % 2 == 0 ? 1 : 30);
  }
  ASSERT_NE(dynamic_cast<const Fin*>(&manager.CurrentScene()), nullptr);
  EXPECT_GT(PlatePixelsNow(EndingHint), keyboardPlate("ending", EndingHint) + 200) << "at the end";
  PressA(manager);
  Frames(manager, 30);
  ASSERT_NE(dynamic_cast<const S_Start*>(&manager.CurrentScene()), nullptr);
  EXPECT_GT(PlatePixelsNow(TitleHint), keyboardPlate("title", TitleHint) + 200) << "the title again";
}

}  // namespace
