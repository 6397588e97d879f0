// Text: the face found through fontconfig (or the game's own copy of the stand-in face), drawn
// with SDL_ttf into the current draw target. Each rendered string is kept as a texture while it
// is in use, so a text that does not change is rasterised once, not every frame.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files/Files.h"
#include "platform/pictures/Pictures.h"
#include "platform/window/Window.h"

namespace platform_internal {

// As the platform starts, before the display is opened: fontconfig reads its configuration and
// its list of faces on the background thread (4 ms, and 10 ms or more on a busy machine, which the
// face's search would otherwise wait out while the title waits for its first frame).
void ReadFaceListAhead(BackgroundWork& work);

class Text {
 public:
  Text(Window& window, Pictures& pictures, Files& files);
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  int SetFace(const char* face);
  int SetSize(int pixels);
  int Size() const { return size; }
  int SetStyle(int style);
  int Width(const std::string& string);  // -1 if it cannot be drawn
  int Draw(int x, int y, unsigned colour, const std::string& string);
  void ForgetUnused();  // once a frame: free the text that was not drawn lately
  // After each present that showed a frame: draws the glyphs of one size opened before the first.
  void DrawGlyphsAhead();
  void ForgetRenderings() { rendered.clear(); }  // rendered again when next drawn
  void WipeRenderings();  // every rendered text blank, as a lost device leaves it (the tests')
  std::string FacePath();  // the font file that text is drawn with

 private:
  struct FontFile {
    std::string path;
    int index = 0;
    bool operator==(const FontFile&) const = default;
  };
  struct RenderedText {
    TextureOwner texture;
    int width = 0;
    int height = 0;
    long lastUsed = 0;
  };

  // The face chosen, opened and checked at the current size, that font given to checked if asked.
  bool OpenFace(FontOwner* checked = nullptr);
  FontOwner OpenFont(const FontFile& face, int pixels, std::string& problem);
  TTF_Font* FontOfCurrentSize();
  void DrawCommonGlyphs(TTF_Font* font, int pixels);
  const RenderedText* Render(const std::string& string);

  Window& window;
  Pictures& pictures;
  Files& files;
  bool started = false;              // SDL_ttf's own start
  std::vector<FontFile> candidates;  // the faces to try, best first
  std::vector<FontFile> passedOver;  // candidates that could not be opened or could not draw
  FontFile face;                     // the first candidate that opened and draws
  bool faceChosen = false;           // candidates were looked up
  bool faceOpened = false;
  bool toldNoFace = false;
  int size = 16;
  int style = 2;
  std::map<int, FontOwner> fontsBySize;
  std::map<std::tuple<int, int, std::string>, RenderedText> rendered;
  long frame = 0;
  bool framePresented = false;
  std::vector<int> sizesAwaitingGlyphs;  // opened before the first present
};

}  // namespace platform_internal
