// Files decoded once: a file loaded again unchanged, or prepared ahead, is not read or decoded
// again, while every handle stays its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/PlatformControl.h"
#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

// Drives the platform's loading, preparing, drawing and sound calls on files written into a
// temporary folder, and judges them by counters. Each test notes the decode count first and
// compares later counts with it, so a repeated load passes only if the difference has not grown.
// Pixels read from the back buffer show that a picture served without decoding still has the right
// content. Preparing moves on as frames are presented, so tests that need it finished present
// frames until the platform reports ready. The fixtures set platform-wide switches around the base
// fixture's start and stop, and put them back afterwards.
constexpr std::uint32_t RedRgb = 0xFF0000, BlueRgb = 0x0000FF;

// Colours are computed from the position alone, so an expected pixel needs no stored copy of the
// picture. The casts keep the low eight bits, so large coordinates wrap: (2, 0) gives 74, 2, 13,
// while x = 10 gives red 370 + y, stored as 114 + y for small y. Neighbouring pixels differ, which
// exposes a shifted or swapped tile.
Rgba NoiseAt(int x, int y) {
  return {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(y * 91 + x),
          static_cast<std::uint8_t>(x * y + 13), 255};
}

// Row by row from the top, so pixel (x, y) sits at index y * width + x.
std::vector<Rgba> Noise(int width, int height) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(NoiseAt(x, y));
  }
  return pixels;
}

// Packs to 0xRRGGBB, the form in which read pixels are compared, and drops alpha: {255, 0, 0, 255}
// becomes 0xFF0000.
std::uint32_t RgbOf(Rgba p) { return std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b; }

// The pixel at (x, y) of the picture drawn alone at the top left of the back buffer.
std::uint32_t DrawnAlone(int picture, int x, int y) {
  // Clearing first keeps an earlier drawing from supplying the pixel that is read.
  ClearDrawTarget();
  DrawGraphic(0, 0, picture, 0);
  return platform_control::ReadPixels(BackBuffer).At(x, y);
}

// Every pixel of a noise picture drawn at the top left of the back buffer.
void ExpectNoiseDrawn(int picture, int width, int height) {
  ClearDrawTarget();
  // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
  ASSERT_EQ(DrawGraphic(0, 0, picture, 0), 0);
  const auto read = platform_control::ReadPixels(BackBuffer);
  // Mismatches are counted and checked once, so a broken 900 by 300 picture gives one failure
  // rather than up to 270000.
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      wrong += read.At(x, y) != RgbOf(NoiseAt(x, y));
    }
  }
  EXPECT_EQ(wrong, 0);
}

class FileCache : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    // Set after the base SetUp. The tests write a file and load it at once, and their counts need
    // such a fresh file to be served from what was kept.
    platform_control::SetFileSettleTime(0);  // these tests never rewrite a file
  }
  void TearDown() override {
    // The setting belongs to the platform, not to the fixture, so it is put back for tests that
    // follow.
    platform_control::SetFileSettleTime(2000);
    HeadlessPlatform::TearDown();
  }
  // Readiness is asked before each frame, so nothing is presented when all is prepared already.
  static void PresentUntilPrepared() {
    while (!platform_control::PreparedFilesReady()) PresentFrame();
  }

  // GoogleTest builds a new fixture object for each test, so file names used in one test do not
  // meet those of another.
  TestFolder folder;
};

TEST_F(FileCache, APictureLoadedAgainIsNotDecodedAgainAndEachHandleStaysItsOwn) {
  const std::string file = folder.WritePng("red.png", 3, 3, Filled(3, 3, {255, 0, 0, 255}));
  const int decodes = platform_control::CountPictureDecodes();
  const int first = LoadGraphic(file.c_str(), 0);
  const int second = LoadGraphic(file.c_str(), 0);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1);
  // Handles are counted, not decodings: two handles here share one decoding.
  EXPECT_EQ(platform_control::CountHeldPictures(), 2);

  ASSERT_EQ(ReleaseGraphic(first, 0), 0);
  EXPECT_EQ(DrawGraphic(0, 0, first, 0), -1) << "a released handle names nothing";
  EXPECT_EQ(DrawGraphic(0, 0, second, 0), 0);
  EXPECT_EQ(platform_control::ReadPixels(BackBuffer).At(1, 1), RedRgb);
  EXPECT_EQ(platform_control::CountHeldPictures(), 1);

  // With this the last handle is gone, so the next load can avoid decoding only if the pixels are
  // kept independently of handles.
  ReleaseGraphic(second, 0);
  const int third = LoadGraphic(file.c_str(), 0);
  // A released number is not handed out again at once, so a stale handle cannot quietly name the
  // new picture.
  EXPECT_GT(third, second);
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1) << "kept after the last release";
  EXPECT_EQ(platform_control::CountHeldPictures(), 1);
}

TEST_F(FileCache, AFileRewrittenLatelyIsDecodedAfresh) {
  // Overrides the fixture's 0, since this is the test that does rewrite a file.
  platform_control::SetFileSettleTime(2000);
  const std::string file = folder.WritePng("card.png", 3, 3, Filled(3, 3, {255, 0, 0, 255}));
  ReleaseGraphic(LoadGraphic(file.c_str(), 0), 0);
  // Same name and same dimensions, so only the content tells the two files apart. Serving the kept
  // red picture would fail the pixel check below.
  folder.WritePng("card.png", 3, 3, Filled(3, 3, {0, 0, 255, 255}));
  DrawGraphic(0, 0, LoadGraphic(file.c_str(), 0), 0);
  EXPECT_EQ(platform_control::ReadPixels(BackBuffer).At(1, 1), BlueRgb);
}

TEST_F(FileCache, CellsAndTheWholeFileAreKeptApart) {
  const std::string file = folder.WritePng("strip.png", 4, 2, Noise(4, 2));
  int cells[2] = {};
  // The numbers are cell count, columns, rows, cell width and cell height: two cells of 2 by 2
  // side by side fill the 4 by 2 file.
  ASSERT_EQ(LoadGraphicCells(file.c_str(), 2, 2, 1, 2, 2, cells, 0), 0);
  const int whole = LoadGraphic(file.c_str(), 0);
  EXPECT_EQ(platform_control::PictureSize(cells[1]), (platform_control::Size{2, 2}));
  EXPECT_EQ(platform_control::PictureSize(whole), (platform_control::Size{4, 2}));
  int again[2] = {};
  ASSERT_EQ(LoadGraphicCells(file.c_str(), 2, 2, 1, 2, 2, again, 0), 0);
  // Cell 1 starts at column 2 of the file, so its corner is file pixel (2, 0), or 0x4A020D.
  // Loading the whole file in between must not have changed what the cells show.
  EXPECT_EQ(DrawnAlone(again[1], 0, 0), RgbOf(NoiseAt(2, 0)));
}

TEST_F(FileCache, APreparedPictureLoadsWithoutDecodingAndEveryTileMatchesTheFile) {
  // At 64 pixels a side, 700 by 100 needs at least 11 columns and 2 rows of tiles, so the full
  // comparison below crosses many seams.
  platform_control::LimitTextureSize(64);  // many tiles
  const std::string file = folder.WritePng("wide.png", 700, 100, Noise(700, 100));
  const int decodes = platform_control::CountPictureDecodes();
  ASSERT_EQ(PrepareGraphic(file.c_str(), 700, 100), 0);
  EXPECT_EQ(PrepareGraphic(file.c_str(), 700, 100), 0) << "asked twice, prepared once";
  PresentUntilPrepared();
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1);
  EXPECT_EQ(platform_control::CountHeldPictures(), 0) << "preparing holds no handle";
  const int picture = LoadGraphic(file.c_str(), 0);
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1);
  ExpectNoiseDrawn(picture, 700, 100);
}

// The page's later files arrive while the title plays: what is prepared before they are in is
// neither reported missing nor lost, but prepared once they have come.
TEST_F(FileCache, AFilePreparedBeforeItArrivesIsPreparedOnceTheLaterFilesAreIn) {
  const std::string later = (folder.Path() / "later.png").string();
  const PictureFile pictures[] = {{later.c_str(), 4, 2}};
  const SceneFilesToPrepare scene{pictures, {}, {}};
  // Must come before the preparing call, while the file does not exist yet; it is what makes its
  // absence acceptable.
  platform_control::LaterFilesComing(true);
  testing::internal::CaptureStderr();
  EXPECT_EQ(PrepareSceneFiles({&scene, 1}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a file on its way is not missing";
  EXPECT_TRUE(platform_control::LaterFilesAreComing());

  folder.WritePng("later.png", 4, 2, Noise(4, 2));
  // Noted before the later files are declared in, because decoding may begin from that call on.
  const int decodes = platform_control::CountPictureDecodes();
  platform_control::LaterFilesComing(false);
  PresentUntilPrepared();
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1) << "prepared on arrival";
  const int picture = LoadGraphic(later.c_str(), 0);
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1) << "loaded as prepared";
  ExpectNoiseDrawn(picture, 4, 2);
}

// A file prepared whole and cut into cells is decoded once, and loading or drawing it afterwards
// does not decode it again.
TEST_F(FileCache, AFilePreparedWholeAndCutIsDecodedOnce) {
  std::vector<Rgba> pixels = Noise(8, 4);
  // Pixels 0, 3, 6 and so on up to 30 become translucent, 11 of the 32.
  for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i].a = 100;  // blended when drawn
  const std::string file = folder.WritePng("cells.png", 8, 4, pixels);
  const int decodes = platform_control::CountPictureDecodes();
  ASSERT_EQ(PrepareGraphic(file.c_str(), 8, 4), 0);
  ASSERT_EQ(PrepareGraphicCells(file.c_str(), 2, 2, 1, 4, 4), 0);
  // Three cells cannot come from 2 columns by 1 row. The refused request must add no decoding to
  // the count below.
  EXPECT_EQ(PrepareGraphicCells(file.c_str(), 3, 2, 1, 4, 4), -1) << "more cells than the grid";
  PresentUntilPrepared();
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1);

  int cells[2] = {};
  ASSERT_EQ(LoadGraphicCells(file.c_str(), 2, 2, 1, 4, 4, cells, 0), 0);
  // Cell 1 starts at column 4, so this is file pixel (4, 1), index 12, one of the translucent
  // ones. Drawn with a last argument of 0 it still shows its full colour, 149, 95, 17.
  EXPECT_EQ(DrawnAlone(cells[1], 0, 1), RgbOf(NoiseAt(4, 1)));
  DrawGraphicCentred(100, 100, 2.5, 0.0, LoadGraphic(file.c_str(), 0), 1, 0);
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1);
}

TEST_F(FileCache, LoadingAPictureStillBeingPreparedFinishesIt) {
  const std::string file = folder.WritePng("stage.png", 900, 300, Noise(900, 300));
  const int decodes = platform_control::CountPictureDecodes();
  // A size of 0 by 0 is accepted, so the caller need not know the picture's dimensions.
  ASSERT_EQ(PrepareGraphic(file.c_str(), 0, 0), 0);
  // A single frame, not a wait until ready, so the load may meet the preparation at any stage. It
  // must neither decode a second time nor return a partly filled picture.
  PresentFrame();
  const int picture = LoadGraphic(file.c_str(), 0);
  EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1);
  ExpectNoiseDrawn(picture, 900, 300);
  EXPECT_TRUE(platform_control::PreparedFilesReady());
}

TEST_F(FileCache, ASoundLoadedAgainOrPreparedIsNotDecodedAgainAndPlaysOnItsOwn) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  const std::string file = folder.WriteWav("tone.wav", 2.0);
  const int decodes = platform_control::CountSoundDecodes();
  const int first = LoadSoundFile(file.c_str(), 3, -1);
  const int second = LoadSoundFile(file.c_str(), 3, -1);
  EXPECT_EQ(platform_control::CountSoundDecodes(), decodes + 1);
  PlaySoundHandle(first, 3, 1);
  PlaySoundHandle(second, 3, 1);
  ReleaseSound(first);
  EXPECT_TRUE(platform_control::SoundIsPlaying(second)) << "the shared samples outlive a release";
  EXPECT_EQ(platform_control::CountHeldSounds(), 1);

  const std::string other = folder.WriteWav("other.wav", 0.5);
  ASSERT_EQ(PrepareSoundFile(other.c_str()), 0);
  PresentUntilPrepared();
  // One decoding for each of the two files; the second load of the first file added none.
  EXPECT_EQ(platform_control::CountSoundDecodes(), decodes + 2);
  const int prepared = LoadSoundFile(other.c_str(), 3, -1);
  EXPECT_EQ(platform_control::CountSoundDecodes(), decodes + 2);
  EXPECT_EQ(PlaySoundHandle(prepared, 1, 1), 0);
  EXPECT_TRUE(platform_control::SoundIsPlaying(prepared));
}

// Whatever name reaches the file, it is decoded once: the cache is keyed by the file read.
TEST_F(FileCache, EveryNameOfOneFileSharesOneDecoding) {
  const std::string file = folder.WritePng("card.png", 3, 3, Filled(3, 3, {255, 0, 0, 255}));
  std::filesystem::create_symlink(file, folder.File("linked.png"));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The bare and dotted names resolve only from here. The working folder is shared by the whole
  // process, hence the restore at the end.
  std::filesystem::current_path(folder.Path());
  const int decodes = platform_control::CountPictureDecodes();
  const std::string names[] = {
      file, "card.png", "./card.png", folder.File("linked.png"),
      (folder.Path() / ".." / folder.Path().filename() / "card.png").string()};
  for (const std::string& name : names) {
    const int picture = LoadGraphic(name.c_str(), 0);
    EXPECT_EQ(DrawnAlone(picture, 1, 1), RedRgb) << name;
    // Released before the next name is tried, so no live handle is there to share; the count stays
    // one above the start through all five names.
    ReleaseGraphic(picture, 0);
    EXPECT_EQ(platform_control::CountPictureDecodes(), decodes + 1) << name;
  }
  std::filesystem::current_path(previous);
}

// Started away from its files, the game finds them through the data lookup: what it prepares and
// keeps is the file found there, so loading it later decodes nothing.
TEST_F(FileCache, AFileFoundBeyondTheWorkingFolderIsPreparedAndKept) {
  TestFolder data;
  data.WritePng("Graph/stage.png", 300, 20, Noise(300, 20));
  data.WriteWav("music/tune.wav", 0.2);
  const std::filesystem::path previous = std::filesystem::current_path();
  // The fixture's own folder holds neither file, so the relative names can be found only through
  // the data folder.
  std::filesystem::current_path(folder.Path());
  setenv("GACHADIVE_DATA_DIR", data.Path().c_str(), 1);
  platform_control::SearchBeyondWorkingFolder(true);
  const int pictureDecodes = platform_control::CountPictureDecodes();
  const int soundDecodes = platform_control::CountSoundDecodes();
  ASSERT_EQ(PrepareGraphic("./Graph/stage.png", 300, 20), 0);
  ASSERT_EQ(PrepareSoundFile("./music/tune.wav"), 0);
  PresentUntilPrepared();
  EXPECT_EQ(platform_control::CountPictureDecodes(), pictureDecodes + 1);
  EXPECT_EQ(platform_control::CountSoundDecodes(), soundDecodes + 1);
  // The first visit uses what was prepared, the second what was kept after both handles were
  // released.
  for (int visit = 0; visit < 2; ++visit) {
    const int picture = LoadGraphic("./Graph/stage.png", 0);
    const int sound = LoadSoundFile("./music/tune.wav", 3, -1);
    ExpectNoiseDrawn(picture, 300, 20);
    EXPECT_GT(sound, 0);
    ReleaseGraphic(picture, 0);
    ReleaseSound(sound);
    EXPECT_EQ(platform_control::CountPictureDecodes(), pictureDecodes + 1) << "visit " << visit;
    EXPECT_EQ(platform_control::CountSoundDecodes(), soundDecodes + 1) << "visit " << visit;
  }
  platform_control::SearchBeyondWorkingFolder(false);
  unsetenv("GACHADIVE_DATA_DIR");
  std::filesystem::current_path(previous);
}

// Where there is no thread to decode on, preparing decodes nothing: each file is decoded when it
// is first loaded, and kept as ever.
class FileCacheWithoutDecodingAhead : public FileCache {
 protected:
  void SetUp() override {
    // Switched off before the base SetUp, so the platform is set up with it in force; TearDown
    // mirrors the order and switches it on last.
    platform_control::DecodeAhead(false);
    FileCache::SetUp();
  }
  void TearDown() override {
    FileCache::TearDown();
    platform_control::DecodeAhead(true);
  }
};

TEST_F(FileCacheWithoutDecodingAhead, EachPreparedFileIsDecodedOnceWhenFirstLoaded) {
  ASSERT_TRUE(platform_control::AudioDeviceOpen());
  const std::string wide = folder.WritePng("wide.png", 300, 20, Noise(300, 20));
  const std::string strip = folder.WritePng("strip.png", 4, 2, Noise(4, 2));
  const std::string tune = folder.WriteWav("tune.wav", 0.2);
  const int pictureDecodes = platform_control::CountPictureDecodes();
  const int soundDecodes = platform_control::CountSoundDecodes();
  // Preparing still reports success here, so callers need no separate path for platforms without
  // decoding ahead.
  ASSERT_EQ(PrepareGraphic(wide.c_str(), 300, 20), 0);
  ASSERT_EQ(PrepareGraphicCells(strip.c_str(), 2, 2, 1, 2, 2), 0);
  ASSERT_EQ(PrepareSoundFile(tune.c_str()), 0);
  PresentFrame();
  EXPECT_TRUE(platform_control::PreparedFilesReady()) << "nothing is waited for";
  EXPECT_EQ(platform_control::CountPictureDecodes(), pictureDecodes);
  EXPECT_EQ(platform_control::CountSoundDecodes(), soundDecodes);

  for (int visit = 0; visit < 2; ++visit) {
    const int picture = LoadGraphic(wide.c_str(), 0);
    int cells[2] = {};
    ASSERT_EQ(LoadGraphicCells(strip.c_str(), 2, 2, 1, 2, 2, cells, 0), 0);
    const int sound = LoadSoundFile(tune.c_str(), 3, -1);
    ExpectNoiseDrawn(picture, 300, 20);
    // Cell 1 pixel (1, 1) is file pixel (3, 1): 112, 94, 16.
    EXPECT_EQ(DrawnAlone(cells[1], 1, 1), RgbOf(NoiseAt(3, 1)));
    EXPECT_EQ(PlaySoundHandle(sound, 1, 1), 0);
    for (int handle : {picture, cells[0], cells[1]}) ReleaseGraphic(handle, 0);
    ReleaseSound(sound);
    // Two pictures and one sound are decoded on the first visit; the second visit must leave the
    // totals as they are, although all handles were released in between.
    EXPECT_EQ(platform_control::CountPictureDecodes(), pictureDecodes + 2) << "visit " << visit;
    EXPECT_EQ(platform_control::CountSoundDecodes(), soundDecodes + 1) << "visit " << visit;
  }
}

}  // namespace
