// Where everything lies on the 9600 x 540 stage, in stage pixels, centres of the objects.
#pragma once

namespace stage_layout {

constexpr int Width = 9600;
constexpr int Height = 540;
constexpr int GoalX = 9550;  // the diver's centre past this has cleared the stage

struct Point {
  int x;
  int y;
};

struct RockPlacement {
  int x;
  int y;
  double scale;
  double angle;  // radians; 1.57 lays the rock on its side
};

// A rock's touch radius is 50 per unit of scale (no rule reads it: rocks are scenery).
constexpr double RockRadiusPerScale = 50.0;

inline constexpr RockPlacement Rocks[20] = {
    {700, 470, 1.4, 0},     {1040, 400, 2.8, 0},  {1720, 470, 1.4, 0},  {1980, 90, 2.8, 0},
    {2420, 140, 4.2, 0},    {4960, 270, 1.8, 0},  {5280, 270, 1.8, 0},  {5600, 270, 1.8, 0},
    {5920, 270, 1.8, 0},    {7200, 400, 2.8, 0},  {7680, 330, 4.2, 0},  {8160, 400, 2.8, 0},
    {8520, 50, 1.8, 0},     {8840, 50, 1.8, 0},   {9160, 50, 1.8, 0},   {8840, 400, 2.8, 0},
    {9160, 450, 1.8, 0},    {3080, 390, 1.4, 1.57}, {4320, 60, 1.4, 1.57}, {4320, 470, 1.4, 1.57},
};

inline constexpr Point Itunecards[3] = {{3440, 120}, {6620, 320}, {8500, 490}};
inline constexpr Point Googleplaycards[2] = {{1440, 490}, {5600, 440}};

inline constexpr Point Orbs[20] = {
    {480, 100},  {740, 380},  {1200, 240}, {2200, 440}, {2700, 440}, {3080, 230}, {3440, 440},
    {3960, 270}, {4320, 270}, {4880, 90},  {4960, 90},  {6440, 200}, {6440, 440}, {6800, 200},
    {6800, 440}, {8120, 200}, {8200, 200}, {8280, 200}, {8840, 200}, {9170, 300},
};

// Three lie at y 508, the deepest a diver's centre can go (540 - 32).
inline constexpr Point Bubbles[6] = {{1940, 508}, {3840, 508}, {5600, 148},
                                     {5920, 148}, {5920, 508}, {7200, 228}};

constexpr Point DiverStart{120, 270};
constexpr Point SquidStart{480, 90};
constexpr Point SubmarineStart{1100, 270};

}  // namespace stage_layout
