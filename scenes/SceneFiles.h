// The files each scene loads, in one place so that the title can have the next scenes' files
// decoded while it is shown. Pictures carry the size the scenes draw them at (whole files; the
// cells of a cut file are 64 x 64).
#pragma once

#include <array>

struct PictureFile {
  const char* path;
  int width;
  int height;
};

inline constexpr std::array<PictureFile, 13> DivePictureFiles{{
    {"./Graph/back.png", 9600, 540},
    {"./img/enemy.png", 64, 64},
    {"./Graph/gameover.png", 560, 320},
    {"./Graph/submarin.png", 240, 140},
    {"./Graph/o2bar.png", 80, 420},
    {"./Graph/rock.png", 100, 100},
    {"./Graph/bikini.png", 128, 64},
    {"./Graph/awa.png", 256, 64},
    {"./Graph/squ.png", 128, 64},
    {"./Graph/oct.png", 128, 64},
    {"./Graph/googleplaycard.png", 64, 64},
    {"./Graph/itunecard.png", 64, 64},
    {"./Graph/orb.png", 64, 64},
}};
inline constexpr const char* DiveMusicFile = "./music/underwater.wav";

inline constexpr std::array<PictureFile, 4> GachaPictureFiles{{
    {"./Graph/SSR.png", 560, 760},
    {"./Graph/SR.bmp", 64, 90},
    {"./Graph/R.bmp", 64, 90},
    {"./Graph/gacha.png", 960, 540},
}};
inline constexpr const char* GachaMusicFile = "./music/result.wav";

inline constexpr std::array<PictureFile, 2> EndingPictureFiles{{
    {"./Graph/SSR@.png", 960, 540},
    {"./Graph/SSR_no.png", 960, 540},
}};
