// The gacha screen read back pixel by pixel, with plain-coloured stand-in cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "scenes/RunTally.h"
#include "scenes/S_Result.h"
#include "support/SceneFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr std::uint32_t BackdropRgb = 0xE0F0FF, SsrRgb = 0xFFD700, SrRgb = 0x0000FF,
                        RRgb = 0x00A000;

// The pictures are written once for the whole suite, while each test loads and finalizes its own
// gacha from them.
class GachaDrawing : public SceneFixture {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<TestFolder>();
    folder->WritePng("Graph/gacha.png", 960, 540, Filled(960, 540, {0xE0, 0xF0, 0xFF, 255}));
    folder->WritePng("Graph/SSR.png", 560, 760, Filled(560, 760, {0xFF, 0xD7, 0x00, 255}));
    folder->WriteBmp("Graph/SR.bmp", 64, 90, Filled(64, 90, {0, 0, 255, 255}));
    // The R card: green inside a pure black border, which must be left out.
    std::vector<Rgba> r = Filled(64, 90, {0, 0, 0, 255});
    // The green spans x 4 to 59 and y 4 to 85, so the border is 4 pixels wide on each side, and a
    // card cut to the green is 56 wide instead of 64.
    for (int y = 4; y < 86; ++y) {
      for (int x = 4; x < 60; ++x) r[y * 64 + x] = {0, 0xA0, 0, 255};
    }
    folder->WriteBmp("Graph/R.bmp", 64, 90, r);
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    SceneFixture::SetUp();
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder->Path());
    // Set before Initialize, so that the scene starts with exactly one ten-draw and no remainder.
    StoneCount = 10;
    gacha.Initialize();
    std::filesystem::current_path(previous);
    SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1);
    SetTextSize(48);
  }
  void TearDown() override {
    gacha.Finalize();
    SceneFixture::TearDown();
  }

  platform_control::Pixels Drawn() {
    ClearDrawTarget();
    gacha.Draw();
    return BackBufferPixels();
  }
  // Two rows of five, 150 apart: slot 7 is column 2 of the lower row, so its centre is (484, 364).
  static std::pair<int, int> SlotCentre(int slot) {
    return {184 + 150 * (slot % 5), slot < 5 ? 176 : 364};
  }
  // dx moves the sample sideways from the centre, which lets a test probe just inside and just
  // outside a card's edge.
  std::uint32_t AtSlot(const platform_control::Pixels& read, int slot, int dx = 0) {
    const auto [x, y] = SlotCentre(slot);
    return read.At(x + dx, y);
  }

  // Static, because SetUpTestSuite runs before any fixture object exists; it is released in
  // TearDownTestSuite.
  static inline std::unique_ptr<TestFolder> folder;
  S_Result gacha{&changer};
};

TEST_F(GachaDrawing, BeforeTheFirstDrawOnlyTheBackdropAndTheCount) {
  const auto read = Drawn();
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(AtSlot(read, slot), BackdropRgb) << slot;
  // The backdrop has no black in it, so each pure black pixel here comes from the text.
  int black = 0;
  for (int y = 10; y < 60; ++y) {
    for (int x = 750; x < 960; ++x) black += read.At(x, y) == 0;
  }
  EXPECT_GT(black, 100) << "残り10回 in black at the top right";
  // The bounds start at the opposite ends, so the first black pixel found sets both of them.
  int prompt = 0, promptLeft = 960, promptRight = 0;
  for (int y = 14; y < 68; ++y) {
    for (int x = 270; x < 622; ++x) {
      if (read.At(x, y) != 0) continue;
      prompt += 1;
      promptLeft = std::min(promptLeft, x);
      promptRight = std::max(promptRight, x);
    }
  }
  EXPECT_GT(prompt, 100) << "Enter: draw 10, in black on the plate beside the count";
  // 446 is the middle of the searched span, (270 + 622) / 2. The 4 pixels of slack allow for
  // uneven space around the glyphs.
  EXPECT_NEAR((promptLeft + promptRight) / 2, 446, 4) << "centred on the plate";
}

TEST_F(GachaDrawing, CardPictureAndScaleFollowTheResult) {
  // Both sides of each boundary are here: 0 is SSR, 1 and 14 are SR, 15 and 99 are R.
  gacha.results = {0, 14, 15, 99, 1, S_Result::EmptySlot, 0, 0, 0, 0};
  // The tenth card appears at 405, so at 450 a bare slot is due to its result and not to the
  // timing.
  gacha.revealTimer = 450;
  const auto read = Drawn();
  EXPECT_EQ(AtSlot(read, 0), SsrRgb);
  EXPECT_EQ(AtSlot(read, 0, 60), SsrRgb) << "560 x 760 at 0.237 is about 133 wide";
  // Half of 133 is about 66, so 60 from the centre is still card and 70 is already backdrop.
  EXPECT_EQ(AtSlot(read, 0, 70), BackdropRgb);
  EXPECT_EQ(AtSlot(read, 1), SrRgb) << "14 is SR";
  EXPECT_EQ(AtSlot(read, 1, 60), SrRgb) << "64 wide at 2.0";
  EXPECT_EQ(AtSlot(read, 1, 66), BackdropRgb);
  EXPECT_EQ(AtSlot(read, 2), RRgb) << "15 is R";
  // At 2.0 the green reaches 56 from the centre and the border would fill 56 to 64, so a card
  // drawn whole would read black here.
  EXPECT_EQ(AtSlot(read, 2, 60), BackdropRgb) << "the black border is left out";
  EXPECT_EQ(AtSlot(read, 3), RRgb);
  EXPECT_EQ(AtSlot(read, 4), SrRgb);
  EXPECT_EQ(AtSlot(read, 5), BackdropRgb) << "an empty slot shows nothing";
}

TEST_F(GachaDrawing, CardsAppearOneEvery45Frames) {
  gacha.results.fill(50);
  struct Case {
    int timer;
    int cardsShown;
  };
  // The expected count is timer / 45 + 1 in whole numbers: 44 gives 1, 45 gives 2, 404 gives 9 and
  // 405 gives 10. Each pair straddles the frame on which a card appears.
  for (const Case& c : {Case{1, 1}, Case{44, 1}, Case{45, 2}, Case{404, 9}, Case{405, 10}}) {
    gacha.revealTimer = c.timer;
    const auto read = Drawn();
    for (int slot = 0; slot < 10; ++slot) {
      EXPECT_EQ(AtSlot(read, slot), slot < c.cardsShown ? RRgb : BackdropRgb)
          << "timer " << c.timer << ", slot " << slot;
    }
  }
}

TEST_F(GachaDrawing, CutShortWithARemainderShowsOnlyTheRemaindersCards) {
  // All ten slots hold a result, so slots 3 to 9 can stay bare only because the drawing limits
  // itself to singleDraws.
  gacha.results.fill(50);
  gacha.singleDraws = 3;
  gacha.revealTimer = 450;
  gacha.revealSkipped = true;
  auto read = Drawn();
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(AtSlot(read, slot), slot < 3 ? RRgb : BackdropRgb) << slot;
  }
  // revealSkipped stays set: with no remainder and finished true, the same cut-short reveal shows
  // all ten cards.
  gacha.singleDraws = 0;
  gacha.finished = true;
  read = Drawn();
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(AtSlot(read, slot), RRgb) << slot;
}

}  // namespace
