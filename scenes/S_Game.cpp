// The dive's set-up and rules, one Update a frame. Drawing is in S_GameDraw.cpp.
#include "scenes/S_Game.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "input/InputQueries.h"
#include "platform/Platform.h"
#include "scenes/HowToPlay.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/SoundEffects.h"
#include "scenes/StageLayout.h"
#include "scenes/SceneFiles.h"

namespace {

constexpr int DiverRadius = 32;
constexpr int SwimSpeed = 10;
constexpr int FullOxygen = 3600;    // a minute of breathing at rest
constexpr int SwimmingCost = 4;     // extra oxygen a frame while any arrow key is held
constexpr int SquidBite = 600;
constexpr int SubmarineCrash = 3600;
constexpr int BubbleAir = 600;
constexpr int InvincibleFrames = 120;
constexpr int OxygenHeldAtGoal = 500;

constexpr int CardRadius = 32;
constexpr int OrbRadius = 16;
constexpr int BubbleRadius = 32;
constexpr int CardStones = 10;
constexpr int OrbStones = 1;

constexpr int SquidRadius = 16, SquidSpeed = 2;
constexpr int SquidCycle = 360;    // frames of one bob:
constexpr int SquidDiveEnd = 180;  // down while the cycle is at 0..180, up at 181..359
constexpr int SubmarineRadius = 70, SubmarineSpeed = 5;
constexpr int SubmarineTriggerX = 480;  // the diver standing exactly here sets it moving

// Months of one dive must not overflow. The squid sinks 4 pixels a bob until it lies a billion
// pixels down, deeper than 2^31 frames of play take it (24 million) and far out of reach.
constexpr int SquidDeepest = 1'000'000'000;
// Animation counts are read in the cells' periods and in the squid's bob's.
// At the largest int a count steps back by a multiple of all three, so every value up to there,
// and every cell and bob after it, is what an endless count would give.
constexpr int CountCycle = std::lcm(std::lcm(S_Game::TwoCellPeriod, S_Game::FourCellPeriod), SquidCycle);
constexpr int CountRewind = std::numeric_limits<int>::max() / CountCycle * CountCycle;

int NextCount(int count) {
  return count < std::numeric_limits<int>::max() ? count + 1 : count - CountRewind + 1;
}

constexpr int ContinueCost = 5;
constexpr int ContinueTop = 316, ContinueBottom = 358;  // window pixels, bounds inclusive
constexpr int LeftButtonLeft = 340, LeftButtonRight = 450;
constexpr int RightButtonLeft = 504, RightButtonRight = 615;

bool AnyArrowHeld() {
  return IsKeyDown(KeyUp) > 0 || IsKeyDown(KeyDown) > 0 || IsKeyDown(KeyRight) > 0 ||
         IsKeyDown(KeyLeft) > 0;
}

bool Within(int value, int low, int high) { return low <= value && value <= high; }

template <std::size_t Count>
void Place(std::array<Pickup, Count>& pickups, const stage_layout::Point (&points)[Count],
           int radius) {
  for (std::size_t i = 0; i < Count; ++i) pickups[i] = {points[i].x, points[i].y, radius, false};
}

}  // namespace

S_Game::S_Game(ISceneChanger* changer) : BaseScene(changer) {
  worldWidth = stage_layout::Width;
  worldHeight = stage_layout::Height;
  squid = {stage_layout::SquidStart.x, stage_layout::SquidStart.y, SquidRadius, SquidSpeed, 0};
  submarine = {stage_layout::SubmarineStart.x, stage_layout::SubmarineStart.y, SubmarineRadius,
               SubmarineSpeed, 0};
}

bool S_Game::CircleHit(int x1, int y1, int x2, int y2, int r1, int r2) {
  // 64-bit: the submarine drifts far enough that the square overflows an int. A side already as
  // long as the reach cannot touch, and leaving early keeps even the farthest squares in range.
  const std::int64_t dx = std::int64_t{x1} - x2;
  const std::int64_t dy = std::int64_t{y1} - y2;
  const std::int64_t reach = std::int64_t{r1} + r2;
  if (std::abs(dx) >= reach || std::abs(dy) >= reach) return false;
  return dx * dx + dy * dy < reach * reach;
}

void S_Game::Initialize() {
  diver.x = stage_layout::DiverStart.x;
  diver.y = stage_layout::DiverStart.y;
  diver.radius = DiverRadius;
  diver.speed = SwimSpeed;
  diver.oxygen = FullOxygen;
  diver.invincible = false;
  diver.invincibleTimer = 0;
  LoadFiles();
  PlaySoundHandle(music, PlayLooping, FromTheStart);
  SsrCount = 0;
  StoneCount = 0;
  PlaceStage();
  how_to_play::DiveBegun();
}

void S_Game::LoadFiles() {
  enemyPicture = LoadPicture(dive_files::Enemy);
  gameoverPicture = LoadPicture(dive_files::Gameover);
  submarinePicture = LoadPicture(dive_files::Submarine);
  backgroundPicture = LoadPicture(dive_files::Backdrop);
  gaugePicture = LoadPicture(dive_files::Gauge);
  rockPicture = LoadPicture(dive_files::Rock);
  LoadCells(dive_files::Diver, diverPictures.data());
  LoadCells(dive_files::Bubble, bubblePictures.data());
  LoadCells(dive_files::Squid, squidPictures.data());
  LoadCells(dive_files::Octopus, octopusPictures.data());
  googleplaycardPicture = LoadPicture(dive_files::Googleplaycard);
  itunecardPicture = LoadPicture(dive_files::Itunecard);
  orbPicture = LoadPicture(dive_files::Orb);
  music = LoadSound(dive_files::Music);
  // Gone with the rest when the dive is left: each visit makes it afresh, and it alone is 20 MB.
  stageSurface = MakeSurface(worldWidth, worldHeight);
}

void S_Game::LoadCells(const CellsFile& file, int* handles) {
  LoadPictureCells(file.path, file.total, file.columns, file.rows, file.cellWidth, file.cellHeight,
                   handles);
}

void S_Game::PlaceStage() {
  for (std::size_t i = 0; i < rocks.size(); ++i) {
    const auto& placement = stage_layout::Rocks[i];
    rocks[i] = {placement.x, placement.y, placement.scale,
                stage_layout::RockRadiusPerScale * placement.scale, placement.angle};
  }
  Place(itunecards, stage_layout::Itunecards, CardRadius);
  Place(googleplaycards, stage_layout::Googleplaycards, CardRadius);
  Place(orbs, stage_layout::Orbs, OrbRadius);
  Place(bubbles, stage_layout::Bubbles, BubbleRadius);
}

void S_Game::Update() {
  HoldOxygenAtGoal();
  if (diver.oxygen <= 0) {
    diver.speed = 0;
    UpdateOutOfOxygen();
  }
  Swim();
  SinkAndStayInside();
  BreatheAndMeetCreatures();
  CollectStones();
  CatchBubbles();
  MoveSquid();
  MoveSubmarine();
  if (diver.x > stage_layout::GoalX) {
    if (!cleared) sound_effects::Play(SoundEffect::Goal);
    cleared = true;
    diver.speed = 0;
    UpdateGoal();
  }
}

bool S_Game::PlayerSteers() const { return !cleared && diver.oxygen > 0; }

void S_Game::HoldOxygenAtGoal() {
  if (cleared) diver.oxygen = OxygenHeldAtGoal;
}

void S_Game::Swim() {
  if (IsKeyDown(KeyUp) > 0) diver.y -= diver.speed;
  if (IsKeyDown(KeyDown) > 0) diver.y += diver.speed;
  if (IsKeyDown(KeyRight) > 0) diver.x += diver.speed;
  if (IsKeyDown(KeyLeft) > 0) diver.x -= diver.speed;
}

void S_Game::SinkAndStayInside() {
  diver.y += 1;
  diver.x = std::max(diver.radius, std::min(diver.x, worldWidth - diver.radius));
  diver.y = std::max(diver.radius, std::min(diver.y, worldHeight - diver.radius));
}

// Breathing, and the squid's and the submarine's touches: only while there is air.
void S_Game::BreatheAndMeetCreatures() {
  if (diver.oxygen <= 0) return;
  if (AnyArrowHeld()) diver.oxygen -= SwimmingCost;
  if (!diver.invincible &&
      CircleHit(squid.x, squid.y, diver.x, diver.y, squid.radius, diver.radius)) {
    diver.oxygen -= SquidBite;
    diver.invincible = true;
    sound_effects::Play(SoundEffect::SquidTouch);
  }
  // The submarine takes all the air but grants no invincibility; its timer still starts at 1.
  if (!diver.invincible &&
      CircleHit(submarine.x, submarine.y, diver.x, diver.y, submarine.radius, diver.radius)) {
    diver.oxygen -= SubmarineCrash;
    diver.invincibleTimer = 1;
    sound_effects::Play(SoundEffect::SubmarineCrash);
  }
  if (diver.invincibleTimer == InvincibleFrames) {
    diver.invincible = false;
    diver.invincibleTimer = 0;
  }
  diver.frame = NextCount(diver.frame);
  if (diver.invincible) diver.invincibleTimer += 1;
  diver.oxygen -= 1;
  if (diver.oxygen <= 0) sound_effects::Play(SoundEffect::OutOfAir);  // there was air on entry
}

void S_Game::CollectStones() {
  auto collect = [this](auto& pickups, int stones) {
    for (Pickup& pickup : pickups) {
      if (pickup.taken) continue;
      if (CircleHit(diver.x, diver.y, pickup.x, pickup.y, diver.radius, pickup.radius)) {
        pickup.taken = true;
        StoneCount += stones;
        sound_effects::Play(stones == OrbStones ? SoundEffect::OrbStone : SoundEffect::CardStone);
      }
    }
  };
  collect(itunecards, CardStones);
  collect(orbs, OrbStones);
  collect(googleplaycards, CardStones);
}

void S_Game::CatchBubbles() {
  for (Pickup& bubble : bubbles) {
    if (bubble.taken) continue;
    if (CircleHit(diver.x, diver.y, bubble.x, bubble.y, diver.radius, bubble.radius)) {
      diver.oxygen = std::min(diver.oxygen + BubbleAir, FullOxygen);
      bubble.taken = true;
      sound_effects::Play(SoundEffect::Bubble);
    }
  }
}

// Down for 181 frames, up for 179: each bob ends 4 pixels deeper than it began, until the squid
// reaches the deepest point and bobs just above it.
void S_Game::MoveSquid() {
  const int phase = squid.counter % SquidCycle;
  if (phase <= SquidDiveEnd) squid.y = std::min(squid.y, SquidDeepest - squid.speed) + squid.speed;
  if (phase > SquidDiveEnd) squid.y -= squid.speed;
  squid.counter = NextCount(squid.counter);
}

// Once started the submarine heads left for good, some 83 days of play out, until one more step
// would leave the range of an int: there it stops.
void S_Game::MoveSubmarine() {
  if (diver.x == SubmarineTriggerX) submarineStarted = true;
  if (submarineStarted && submarine.x >= std::numeric_limits<int>::min() + submarine.speed) {
    submarine.x -= submarine.speed;
  }
}

// Enter is read as held: an Enter already down when the goal is reached leaves at once.
void S_Game::UpdateGoal() {
  if (IsKeyDown(KeyEnter) <= 0) return;
  StopSoundHandle(music);
  changer->ChangeScene(StoneCount > 0 ? SceneId::Result : SceneId::Fin);
}

// Out of air: the game-over picture is up and a click on either button buys a continue, as does
// a fresh Enter press (a pad's A or Start is Enter too), for players without a mouse.
void S_Game::UpdateOutOfOxygen() {
  ShowMouseCursor(1);
  if (!pointerCentred) {
    SetMousePosition(WindowCentreX, WindowCentreY);
    pointerCentred = true;
  }
  GetMousePosition(&mouseX, &mouseY);
  const bool onButton = (Within(mouseX, LeftButtonLeft, LeftButtonRight) ||
                         Within(mouseX, RightButtonLeft, RightButtonRight)) &&
                        Within(mouseY, ContinueTop, ContinueBottom);
  const bool clicked = onButton && (GetMouseButtons() & LeftMouseButton) != 0;
  if (clicked || IsKeyPressed(KeyEnter)) {
    StoneCount -= ContinueCost;  // taken whatever is held: the count may go below 0
    Revive();
    sound_effects::Play(SoundEffect::ContinueBought);
  }
}

// Back in play where the diver sank; the invincibility timer runs on from where it stood.
void S_Game::Revive() {
  diver.oxygen = FullOxygen;
  diver.speed = SwimSpeed;
  diver.invincible = true;
}
