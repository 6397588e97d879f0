// Picture files decoded once and kept, and prepared ahead: a prepared file is decoded on the
// background thread and its textures filled a strip at a time after each present, so that no
// frame waits for it when it is loaded. A file keeps its textures after the last handle naming
// them is released, and a later load of the unchanged file shares them (within a memory budget).
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <utility>

#include "platform/BackgroundWork.h"
#include "platform/FileCache.h"
#include "platform/PictureTextures.h"

namespace platform_internal {

class PictureFiles {
 public:
  PictureFiles();

  // The pictures the file gives when cut as asked: kept ones, a prepared decoding, or a fresh one.
  // Empty (with the reason named on standard error) when the file cannot be used.
  PictureCells Load(const char* path, const Cut& cut);
  // Has the file decoded ahead and its pictures made over the next frames. width and height: the
  // size the game draws it at (0: any). 0, or -1 for a missing file.
  int Prepare(const char* path, const Cut& cut, int width, int height);
  // Moves the prepared files on within a frame's share.
  void Advance(Share& share);
  bool Ready() const;  // every prepared file's pictures are made and kept

  // The file's kept pictures as cut, now the latest used; null when none are kept.
  const PictureCells* FindKept(const FileStamp& file, const Cut& cut);
  bool Preparing(const FileStamp& file) const;
  void KeepWithinBudget();  // after a handle was released
  void Forget();            // stops the decoding and forgets everything
  int Decodes() const { return decodes; }

 private:
  struct Prepared {
    FileStamp file;
    Cut cut;  // cells it is cut into, or the whole file
    int expectedWidth = 0;
    int expectedHeight = 0;
    std::shared_ptr<Picture> whole;  // its textures while they fill
    FillProgress progress;
    bool checked = false;  // its problems, if any, are reported
    bool ready = false;    // its pictures are kept
  };
  using Decoded = std::shared_ptr<const DecodedPicture>;

  Decoded Decode(const std::string& path);
  bool Check(Prepared& prepared);
  void Advance(Prepared& prepared, Share& share);
  Decoded TakePrepared(const FileStamp& file, const Cut& cut);
  void Keep(const FileStamp& file, const Cut& cut, PictureCells cells);

  KeptFiles<std::pair<FileStamp, Cut>, PictureCells> kept;
  DecodingsAhead<Decoded> decodings;
  std::deque<Prepared> prepared;
  std::atomic<int> decodes = 0;  // counted on the background thread too
};

}  // namespace platform_internal
