// The files each scene loads, named once: the scenes load them from here, and the game hands the
// same lists to the platform as it starts, so that the later scenes' files are decoded while the
// title is shown. A picture carries the size the scene draws it at; a file cut into cells, the cut.
#pragma once

#include <array>

#include "platform/Platform.h"
#include "scenes/StageLayout.h"

namespace title_files {
inline constexpr PictureFile Title{"./Graph/title.png", 960, 540};
inline constexpr const char* Music = "./music/title.wav";
}  // namespace title_files

namespace dive_files {
inline constexpr PictureFile Backdrop{"./Graph/back.png", 9600, 540};
inline constexpr PictureFile Enemy{"./img/enemy.png", 64, 64};
inline constexpr PictureFile Gameover{"./Graph/gameover.png", 560, 320};
inline constexpr PictureFile Submarine{"./Graph/submarin.png", 240, 140};
inline constexpr PictureFile Gauge{"./Graph/o2bar.png", 80, 420};
inline constexpr PictureFile Rock{"./Graph/rock.png", 100, 100};
inline constexpr PictureFile Googleplaycard{"./Graph/googleplaycard.png", 64, 64};
inline constexpr PictureFile Itunecard{"./Graph/itunecard.png", 64, 64};
inline constexpr PictureFile Orb{"./Graph/orb.png", 64, 64};
inline constexpr CellsFile Diver{"./Graph/bikini.png", 2, 2, 1, 64, 64};
inline constexpr CellsFile Bubble{"./Graph/awa.png", 4, 4, 1, 64, 64};
inline constexpr CellsFile Squid{"./Graph/squ.png", 2, 2, 1, 64, 64};
inline constexpr CellsFile Octopus{"./Graph/oct.png", 2, 2, 1, 64, 64};
inline constexpr const char* Music = "./music/underwater.wav";

inline constexpr std::array Pictures{Backdrop, Enemy,          Gameover,  Submarine, Gauge,
                                     Rock,     Googleplaycard, Itunecard, Orb};
inline constexpr std::array Cells{Diver, Bubble, Squid, Octopus};
inline constexpr std::array Sounds{Music};
// The stage the dive draws its backdrop and rocks into.
inline constexpr std::array Surfaces{SurfaceSize{stage_layout::Width, stage_layout::Height}};

inline constexpr SceneFilesToPrepare ToPrepare{Pictures, Cells, Sounds, Surfaces};
}  // namespace dive_files

namespace gacha_files {
inline constexpr PictureFile Ssr{"./Graph/SSR.png", 560, 760};
inline constexpr PictureFile Sr{"./Graph/SR.bmp", 64, 90};
inline constexpr PictureFile R{"./Graph/R.bmp", 64, 90};
inline constexpr PictureFile Back{"./Graph/gacha.png", 960, 540};
inline constexpr const char* Music = "./music/result.wav";

inline constexpr std::array Pictures{Ssr, Sr, R, Back};
inline constexpr std::array Sounds{Music};

inline constexpr SceneFilesToPrepare ToPrepare{Pictures, {}, Sounds};
}  // namespace gacha_files

namespace ending_files {
inline constexpr PictureFile GotSsr{"./Graph/SSR@.png", 960, 540};
inline constexpr PictureFile NoSsr{"./Graph/SSR_no.png", 960, 540};
inline constexpr PictureFile NoStones{"./Graph/no_stones.png", 960, 540};

inline constexpr std::array Pictures{GotSsr, NoSsr, NoStones};

inline constexpr SceneFilesToPrepare ToPrepare{Pictures, {}, {}};
}  // namespace ending_files

// What the game prepares as it starts: every scene after the title, in the order they come.
inline constexpr std::array LaterScenesFiles{dive_files::ToPrepare, gacha_files::ToPrepare,
                                             ending_files::ToPrepare};
