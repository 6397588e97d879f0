#pragma once

#include <array>
#include <optional>

#include "scene/BaseScene.h"
#include "scenes/StageCanvas.h"

struct Pickup {
  int x = 0;
  int y = 0;
  int radius = 0;
  bool taken = false;  // a taken pickup is neither drawn nor touched again
};

struct Rock {
  int x = 0;
  int y = 0;
  double scale = 0;
  double radius = 0;
  double angle = 0;
};

struct Diver {
  int x = 0;
  int y = 0;
  int radius = 0;
  int speed = 0;   // pixels a frame for each arrow key held
  int oxygen = 0;  // full is 3600; a touch can take it below 0
  bool invincible = false;
  int frame = 0;   // animation count of the diver and the bubbles
  int invincibleTimer = 0;
};

struct Enemy {
  int x = 0;
  int y = 0;
  int radius = 0;
  int speed = 0;
  int counter = 0;  // drives the squid's bobbing and animation
};

// The window's top-left corner on the stage: the diver centred, clamped to the stage's ends.
struct Camera {
  int x = 0;
  int y = 0;
};

struct CellsFile;

// The dive: steer the diver across the stage, collect stones, keep breathing, reach the goal.
class S_Game : public BaseScene {
 public:
  explicit S_Game(ISceneChanger* changer);
  ~S_Game() override {}
  void Initialize() override;
  void Update() override;
  void Draw() override;
  std::optional<int> PlayerWindowX() const override;  // the diver's centre
  bool PlayerSteers() const override;                 // with air left, short of the goal

  // The cells' animation periods: two cells of 10 frames each (the diver and the squid), four of
  // 12 (the bubble around the diver).
  static constexpr int TwoCellPeriod = 20;
  static constexpr int FourCellPeriod = 48;

  // True when the circles overlap; circles exactly r1 + r2 apart do not touch.
  static bool CircleHit(int x1, int y1, int x2, int y2, int r1, int r2);

  int worldWidth = 0;
  int worldHeight = 0;
  int stageSurface = 0;
  StageCanvas stageCanvas;  // what the stage surface holds: drawing's own state, not play's
  int googleplaycardPicture = 0;
  int itunecardPicture = 0;
  int orbPicture = 0;
  std::array<Pickup, 3> itunecards{};
  std::array<Pickup, 2> googleplaycards{};
  std::array<Pickup, 20> orbs{};
  std::array<Rock, 20> rocks{};
  int rockPicture = 0;
  Diver diver;
  Enemy squid;
  Enemy submarine;
  std::array<Pickup, 6> bubbles{};
  std::array<int, 2> diverPictures{};
  int submarinePicture = 0;
  std::array<int, 2> squidPictures{};
  std::array<int, 2> octopusPictures{};
  int enemyPicture = 0;
  int gameoverPicture = 0;
  std::array<int, 4> bubblePictures{};
  int backgroundPicture = 0;
  int gaugePicture = 0;
  int music = 0;
  bool submarineStarted = false;
  bool pointerCentred = false;  // the pointer was moved to the window's centre once already
  bool cleared = false;         // the diver reached the goal
  int mouseX = 0;
  int mouseY = 0;

  // Every field above, in order: a new field goes into this list and, unless it is a handle or
  // the drawing's own state, into the trace.
  static constexpr SceneField Fields[] = {
      {"worldWidth", true},             {"worldHeight", true},
      {"stageSurface", false},          {"stageCanvas", false},
      {"googleplaycardPicture", false}, {"itunecardPicture", false},
      {"orbPicture", false},            {"itunecards", true},
      {"googleplaycards", true},        {"orbs", true},
      {"rocks", true},                  {"rockPicture", false},
      {"diver", true},                  {"squid", true},
      {"submarine", true},              {"bubbles", true},
      {"diverPictures", false},         {"submarinePicture", false},
      {"squidPictures", false},         {"octopusPictures", false},
      {"enemyPicture", false},          {"gameoverPicture", false},
      {"bubblePictures", false},        {"backgroundPicture", false},
      {"gaugePicture", false},          {"music", false},
      {"submarineStarted", true},       {"pointerCentred", true},
      {"cleared", true},                {"mouseX", true},
      {"mouseY", true}};

 private:
  void LoadFiles();
  void LoadCells(const CellsFile& file, int* handles);
  void PlaceStage();

  void HoldOxygenAtGoal();
  void Swim();
  void SinkAndStayInside();
  void BreatheAndMeetCreatures();
  void CollectStones();
  void CatchBubbles();
  void MoveSquid();
  void MoveSubmarine();
  void UpdateGoal();
  void UpdateOutOfOxygen();
  void Revive();
};

Camera CameraOn(const Diver& diver, int worldWidth, int worldHeight);

// The top row of the green oxygen bar: every started 10 units of oxygen fill one row.
int GaugeTop(int oxygen);
