// How long decoding the dive's pictures takes on the decoding thread, as it does while the title
// shows: each file's bytes are read once, then decoded whole (header and checksum checks, stb_image,
// the game's transparency), in CPU time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "scenes/SceneFiles.h"

namespace {

std::vector<std::vector<std::uint8_t>> DivePictureBytes() {
  std::vector<std::string> paths;
  for (const PictureFile& file : dive_files::Pictures) paths.emplace_back(file.path);
  for (const CellsFile& file : dive_files::Cells) paths.emplace_back(file.path);
  std::vector<std::vector<std::uint8_t>> files;
  for (const std::string& path : paths) {
    std::ifstream in(std::string(GACHADIVE_BUILD) + "/" + path, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

void DecodeDivePictures(benchmark::State& state) {
  const auto files = DivePictureBytes();
  std::size_t bytes = 0;
  for (const auto& file : files) bytes += file.size();
  for (auto _ : state) {
    for (const auto& file : files) {
      const platform_internal::DecodedPicture decoded = platform_internal::DecodePicture(file);
      if (!decoded.problem.empty()) state.SkipWithError(decoded.problem.c_str());
      benchmark::DoNotOptimize(decoded.pixels.get());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(files.size());
}

}  // namespace

BENCHMARK(DecodeDivePictures)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3.0);

BENCHMARK_MAIN();
