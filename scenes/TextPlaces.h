// Where each text the game writes lies in the 960 x 540 window: the scenes and the pause sign draw
// there, and tools/contrast/measure reads this file for the box each text falls in, so a text
// moved here is measured where it now lies. Keep each entry on one line, as written: the tool reads
// the numbers from it.
#pragma once

struct TextPlace {
  int x, y;  // where the text is drawn, as the scene anchors it: its top, and its left edge or centre
  struct Box {
    int left, top, right, bottom;  // window pixels from (x, y), right and bottom excluded
  } box;  // every pixel of the text (and its plate) in any of its wordings lies within
};

namespace text_places {

// The title's prompt, at its left edge; beside it, the hint's plate ends at x.
inline constexpr TextPlace TitlePrompt{560, 480, {0, 0, 400, 60}};
inline constexpr TextPlace TitleHint{548, 488, {-168, -2, 2, 34}};
// The how-to-play's plate, from its top left corner, on the run's first title.
inline constexpr TextPlace HowToPlay{476, 322, {0, 0, 472, 146}};

// The dive's stone count at its left edge; at the goal, "CLEAR!" and the prompt under it at their
// left edges (their line boxes overlap but their glyphs do not: "CLEAR!" ends above 290), the
// hint's plate centred under the prompt; out of air, the hint centred above the buttons.
inline constexpr TextPlace DiveStoneCount{700, 30, {0, 0, 260, 60}};
inline constexpr TextPlace GoalClear{440, 250, {0, 0, 260, 42}};
inline constexpr TextPlace GoalPrompt{400, 290, {0, 2, 560, 58}};
inline constexpr TextPlace GoalHint{546, 348, {-86, -2, 94, 34}};
inline constexpr TextPlace ContinueHint{480, 280, {-80, -2, 80, 26}};

// The gacha's pulls left at their left edge; what Enter does next, and the hint under it, centred.
inline constexpr TextPlace DrawsLeft{750, 10, {0, 0, 210, 60}};
inline constexpr TextPlace GachaPrompt{446, 25, {-176, -11, 176, 43}};
inline constexpr TextPlace GachaHint{446, 56, {-76, -2, 84, 26}};

// The ending's "yeah" from the window's centre, the line for no pulls and the hint at their left
// edges.
inline constexpr TextPlace EndingYeah{480, 270, {0, 0, 480, 60}};
inline constexpr TextPlace EndingNoDraw{400, 250, {0, 0, 560, 60}};
inline constexpr TextPlace EndingHint{690, 510, {-2, -2, 160, 28}};

// The pause sign's lines, centred in its band; the band lies as here, or mirrored about the
// window's centre when the diver swims left of it.
inline constexpr TextPlace Paused{248, 236, {-160, 0, 160, 52}};
inline constexpr TextPlace PausedGoOn{248, 300, {-160, 0, 160, 32}};

}  // namespace text_places
