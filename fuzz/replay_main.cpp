// Runs a fuzz target over saved inputs without libFuzzer: every file named, and every file in
// every folder named, once, in name order. Arguments that start with '-' (libFuzzer's
// options) are ignored, so the same command line serves both builds. The first path is the
// corpus: missing or empty, the replay fails, since it would check nothing. A later path that
// does not exist (a target without crash reproducers has no folder for them) holds no input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  // A copy of exactly the input's size, so that a read past its end is caught; like libFuzzer,
  // never a null pointer, even for an empty input.
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  static const std::uint8_t kNoBytes = 0;
  LLVMFuzzerTestOneInput(input.empty() ? &kNoBytes : input.data(), input.size());
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::filesystem::path> files;
  bool corpus = true;
  for (int index = 1; index < argc; ++index) {
    const std::filesystem::path path = argv[index];
    if (argv[index][0] == '-') {
      continue;
    }
    const std::size_t before = files.size();
    if (!std::filesystem::exists(path)) {
      std::printf("%s: none there\n", argv[index]);
    } else if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> inFolder;
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
          inFolder.push_back(entry.path());
        }
      }
      std::sort(inFolder.begin(), inFolder.end());
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else {
      files.push_back(path);
    }
    if (corpus && files.size() == before) {
      std::fprintf(stderr, "%s: the corpus holds no input\n", argv[index]);
      return 1;
    }
    corpus = false;
  }
  if (corpus) {
    std::fprintf(stderr, "no corpus named\n");
    return 1;
  }
  std::size_t replayed = 0;
  for (const auto& file : files) {
    if (!replay(file)) {
      return 1;
    }
    ++replayed;
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
