// The window's own keys: F11 and Alt+Enter switch full screen, Esc leaves it, and the Enter of
// Alt+Enter never reaches the game.
#include <gtest/gtest.h>

#include "input/InputQueries.h"
#include "input/InputTracker.h"
#include "scenes/Keys.h"
#include "scenes/S_Start.h"
#include "support/SceneFixture.h"

namespace {

constexpr int KeyLeftAlt = 0x38, KeyRightAlt = 0xB8, KeyF11 = 0x57, KeyEscape = 0x01,
              KeyPadEnter = 0x9C;

class WindowKeys : public SceneFixture {
 protected:
  static bool Fullscreen() { return platform_control::WindowFullscreen(); }
  // Pressed and released, each in a frame of its own; whether the game saw the key held.
  bool Tap(int key) {
    platform_control::PressKey(key, true);
    PumpMessages();
    UpdateKeyState();
    const bool seen = KeyFrames(key) == 1;
    platform_control::PressKey(key, false);
    PumpMessages();
    UpdateKeyState();
    return seen;
  }
};

TEST_F(WindowKeys, AltEnterSwitchesFullScreenAndItsEnterIsNeverSeen) {
  for (int alt : {KeyLeftAlt, KeyRightAlt}) {
    for (int enter : {KeyEnter, KeyPadEnter}) {
      ASSERT_FALSE(Fullscreen());
      Hold({alt});
      Hold({alt, enter});
      UpdateKeyState();
      EXPECT_TRUE(Fullscreen()) << alt << "+" << enter;
      EXPECT_EQ(IsKeyDown(enter), 0) << "the game does not see the Enter";
      EXPECT_EQ(KeyFrames(enter), 0);
      Hold({enter});  // Alt let go first: the Enter still held was never the game's
      UpdateKeyState();
      EXPECT_EQ(IsKeyDown(enter), 0);
      Hold({});
      Hold({alt});
      Hold({alt, enter});
      EXPECT_FALSE(Fullscreen()) << "pressed again, back to the window";
      Hold({});
    }
  }
}

TEST_F(WindowKeys, F11SwitchesAndEscapeOnlyLeavesFullScreen) {
  EXPECT_FALSE(Tap(KeyF11)) << "F11 is the window's";
  EXPECT_TRUE(Fullscreen());
  EXPECT_TRUE(Tap(KeyEscape)) << "the game may still see Esc";
  EXPECT_FALSE(Fullscreen());
  Tap(KeyEscape);
  EXPECT_FALSE(Fullscreen()) << "Esc in a window stays in the window";
  Tap(KeyF11);
  Tap(KeyF11);
  EXPECT_FALSE(Fullscreen());
}

// The title takes a fresh Enter as the start of the dive; Alt+Enter must not start it, a plain
// Enter afterwards still does.
TEST_F(WindowKeys, AltEnterOnTheTitleDoesNotStartTheDive) {
  S_Start title{&changer};
  title.Initialize();
  auto frame = [&] {
    UpdateKeyState();
    title.Update();
  };
  frame();
  Hold({KeyLeftAlt});
  frame();
  Hold({KeyLeftAlt, KeyEnter});
  for (int i = 0; i < 3; ++i) frame();
  Hold({});
  frame();
  EXPECT_TRUE(changer.requests.empty()) << "Alt+Enter started the dive";
  Hold({KeyEnter});
  frame();
  EXPECT_EQ(changer.requests, std::vector<SceneId>{SceneId::Game});
  title.Finalize();
}

}  // namespace
