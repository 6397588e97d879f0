#include "platform/PictureFiles.h"

#include <algorithm>
#include <vector>

#include "platform/FileChecks.h"

namespace platform_internal {
namespace {

// Pictures the game no longer names stay decoded up to this many bytes of pixels: the game's own
// files take about 31 MB, so every scene's pictures stay while a stray file cannot pile up.
constexpr std::size_t KeptPictureBytes = 64u << 20;
// A picture file larger than this is refused unread: the game's largest is under 2 MB.
constexpr std::uintmax_t MaxPictureFileBytes = 64u << 20;

bool InUse(const PictureCells& cells) {
  return std::any_of(cells.begin(), cells.end(),
                     [](const std::shared_ptr<Picture>& picture) { return picture.use_count() > 1; });
}

std::size_t BytesOf(const PictureCells& cells) {
  std::size_t bytes = 0;
  for (const auto& picture : cells) {
    bytes += static_cast<std::size_t>(picture->width) * picture->height * 4;
  }
  return bytes;
}

}  // namespace

PictureFiles::PictureFiles() : kept(KeptPictureBytes, InUse) {}

PictureFiles::Decoded PictureFiles::Decode(const std::string& path) {
  ++decodes;
  std::string problem;
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, MaxPictureFileBytes, problem);
  if (!problem.empty()) {
    auto failed = std::make_shared<DecodedPicture>();
    failed->problem = problem;
    return failed;
  }
  return std::make_shared<const DecodedPicture>(DecodePicture(bytes));
}

void PictureFiles::Keep(const FileStamp& file, const Cut& cut, PictureCells cells) {
  const std::size_t bytes = BytesOf(cells);
  kept.Keep({file, cut}, std::move(cells), bytes);
}

const PictureCells* PictureFiles::FindKept(const FileStamp& file, const Cut& cut) {
  return kept.Find({file, cut});
}

bool PictureFiles::Preparing(const FileStamp& file) const {
  return std::any_of(prepared.begin(), prepared.end(),
                     [&](const Prepared& each) { return each.file == file; });
}

void PictureFiles::KeepWithinBudget() { kept.KeepWithinBudget(); }

// Reports what is wrong with a prepared file once it is decoded; true if it can be used.
bool PictureFiles::Check(Prepared& file) {
  const DecodedPicture& decoded = *decodings.Wait(file.file);
  if (!file.checked) {
    file.checked = true;
    if (!decoded.problem.empty()) {
      ReportUnusableFile(file.file.path, decoded.problem);
    } else if ((file.expectedWidth > 0 && decoded.pixels->w != file.expectedWidth) ||
               (file.expectedHeight > 0 && decoded.pixels->h != file.expectedHeight)) {
      ReportUnusableFile(file.file.path, std::to_string(decoded.pixels->w) + " x " +
                                             std::to_string(decoded.pixels->h) +
                                             " pixels where the game draws " +
                                             std::to_string(file.expectedWidth) + " x " +
                                             std::to_string(file.expectedHeight));
    }
  }
  return decoded.problem.empty();
}

// Moves a prepared file's pictures on within the share; once made they are kept. Cells are small:
// they are made all at once.
void PictureFiles::Advance(Prepared& file, Share& share) {
  if (file.ready || !Check(file)) return;
  const DecodedPicture& decoded = *decodings.Wait(file.file);
  if (file.cut != Cut{}) {
    if (!share.RoomToMake()) return;
    share.used = true;
    file.ready = true;  // cells that do not fit or that the renderer refuses: a load says why
    if (!CutProblem(file.cut, decoded.pixels->w, decoded.pixels->h).empty()) return;
    PictureCells cells = MakeCut(decoded, file.cut);
    if (!cells.empty()) Keep(file.file, file.cut, std::move(cells));
    return;
  }
  const SDL_Rect area{0, 0, decoded.pixels->w, decoded.pixels->h};
  if (!file.whole) file.whole = PlannedPicture(decoded, area);
  if (!file.whole || !Fill(*file.whole, *decoded.pixels, area, file.progress, share)) {
    file.ready = true;  // the renderer refused: a load will try again and fail on its own
    file.whole.reset();
    return;
  }
  if (file.progress.Done(*file.whole)) {
    Keep(file.file, Cut{}, {file.whole});
    file.whole.reset();
    file.ready = true;
  }
}

void PictureFiles::Advance(Share& share) {
  for (Prepared& file : prepared) {
    if (share.Over()) break;
    if (!file.ready && decodings.Done(file.file)) Advance(file, share);
  }
  // Made and kept, a file needs its decoded pixels no more: holding them too would keep every
  // prepared picture in memory twice.
  std::vector<FileStamp> done;
  std::erase_if(prepared, [&](const Prepared& file) {
    if (file.ready) done.push_back(file.file);
    return file.ready;
  });
  for (const FileStamp& file : done) {
    if (!Preparing(file)) decodings.Forget(file);
  }
}

bool PictureFiles::Ready() const {
  return std::all_of(prepared.begin(), prepared.end(), [](const Prepared& file) { return file.ready; });
}

// Takes the file prepared with this cut out of the prepared files, its pictures made and kept.
// Gives back its decoding, or that of the file prepared with another cut (which stays prepared),
// after waiting for the background thread if it is still decoding. Null if the file was not
// prepared as it is now.
PictureFiles::Decoded PictureFiles::TakePrepared(const FileStamp& file, const Cut& cut) {
  if (!decodings.Contains(file)) return nullptr;
  Decoded decoded = decodings.Wait(file);
  const auto same = std::find_if(prepared.begin(), prepared.end(), [&](const Prepared& each) {
    return each.file == file && each.cut == cut;
  });
  if (same != prepared.end()) {
    Share unlimited;
    Advance(*same, unlimited);
    prepared.erase(same);
    if (!Preparing(file)) decodings.Forget(file);
  }
  return decoded;
}

void PictureFiles::Forget() {
  StopBackgroundWork();
  prepared.clear();
  decodings.Clear();
  kept.Clear();
}

PictureCells PictureFiles::Load(const char* path, const Cut& cut) {
  const GameFile file = FindGameFile(path);
  if (file.path.empty()) {
    ReportUnusableFile(path, file.problem);
    return {};
  }
  Decoded decoded;
  if (file.stamp) {
    decoded = TakePrepared(*file.stamp, cut);
    if (const PictureCells* cells = FindKept(*file.stamp, cut)) return *cells;
  }
  if (!decoded) decoded = Decode(file.path);
  if (!decoded->problem.empty()) {
    ReportUnusableFile(file.path, decoded->problem);
    return {};
  }
  const std::string problem = CutProblem(cut, decoded->pixels->w, decoded->pixels->h);
  if (!problem.empty()) {
    ReportUnusableFile(file.path, problem);
    return {};
  }
  PictureCells cells = MakeCut(*decoded, cut);
  if (file.stamp && !cells.empty()) Keep(*file.stamp, cut, cells);
  return cells;
}

int PictureFiles::Prepare(const char* path, const Cut& cut, int width, int height) {
  const GameFile file = FindGameFile(path);
  if (!file.stamp) return -1;  // missing, or still changing: it is read when loaded
  const bool known = kept.Contains({*file.stamp, cut}) ||
                     std::any_of(prepared.begin(), prepared.end(), [&](const Prepared& each) {
                       return each.file == *file.stamp && each.cut == cut;
                     });
  if (known) return 0;
  // A file prepared with several cuts is decoded once. Without decoding ahead it is decoded when
  // it is loaded.
  if (!decodings.Start(*file.stamp, [this](const std::string& found) { return Decode(found); })) {
    return 0;
  }
  prepared.push_back({*file.stamp, cut, width, height, nullptr, {}, false, false});
  return 0;
}

}  // namespace platform_internal
