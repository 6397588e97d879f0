/*
 * Writes one-colour pictures and half-second sounds under the relative paths the scenes load, so
 * that scenes can start in a test folder without the real files.
 */
#include "support/GameFiles.h"

void WriteStandInGameFiles(const TestFolder& folder) {
  const Rgba blue{0, 0, 200, 255};
  for (const char* single : {"Graph/title.png", "img/enemy.png", "Graph/gameover.png",
                             "Graph/submarin.png", "Graph/back.png", "Graph/o2bar.png",
                             "Graph/rock.png", "Graph/googleplaycard.png", "Graph/itunecard.png",
                             "Graph/orb.png", "Graph/SSR.png", "Graph/gacha.png", "Graph/SSR@.png",
                             "Graph/SSR_no.png", "Graph/no_stones.png", "Graph/pause.png"}) {
    folder.WritePng(single, 8, 8, Filled(8, 8, blue));
  }
  // These four are larger than the 8 by 8 pictures above, each with its own width and height.
  folder.WritePng("Graph/bikini.png", 128, 64, Filled(128, 64, blue));
  folder.WritePng("Graph/awa.png", 256, 64, Filled(256, 64, blue));
  folder.WritePng("Graph/squ.png", 128, 64, Filled(128, 64, blue));
  folder.WritePng("Graph/oct.png", 128, 64, Filled(128, 64, blue));
  // The .bmp names go through the BMP writer, so content and extension agree.
  folder.WriteBmp("Graph/SR.bmp", 8, 8, Filled(8, 8, blue));
  folder.WriteBmp("Graph/R.bmp", 8, 8, Filled(8, 8, blue));
  for (const char* music : {"music/title.wav", "music/underwater.wav", "music/result.wav"}) {
    folder.WriteWav(music, 0.5);
  }
}
