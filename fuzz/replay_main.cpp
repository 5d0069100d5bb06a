// The main of a fuzz target built without libFuzzer, with any compiler:
// runs the target once on each file given, and on each regular file of
// each directory given (in name order), so that a seed corpus replays as
// a test. Each input is handed over in a buffer of its exact size, so that
// AddressSanitizer sees a read past its end. A target that finds a fault
// aborts, and the file it was running is named on stderr just before; a
// file that cannot be read, or no input at all, fails the run too. The
// messages on stderr are for the reader of the test's log; the exit status
// tells the outcome without them, so a failed write of one is let be.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files named, a directory standing for its regular files.
bool CollectInputs(const fs::path& named, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (!fs::is_directory(named, error)) {
    inputs.push_back(named);
    return true;
  }
  std::vector<fs::path> files;
  for (fs::directory_iterator it(named, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  if (error) {
    (void)std::fprintf(stderr, "replay: cannot list %s: %s\n", named.c_str(),
                       error.message().c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  inputs.insert(inputs.end(), files.begin(), files.end());
  return true;
}

bool Replay(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    (void)std::fprintf(stderr, "replay: cannot open %s\n", path.c_str());
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  (void)std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
  // A buffer of the input's size: the heap bytes just past it are poisoned.
  const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), data.get());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = CollectInputs(argv[i], inputs) && ok;
  if (inputs.empty()) {
    (void)std::fprintf(stderr, "replay: no input (usage: %s FILE_OR_DIRECTORY...)\n", argv[0]);
    return 1;
  }
  for (const fs::path& path : inputs) ok = Replay(path) && ok;
  (void)std::fprintf(stderr, "replay: %zu inputs%s\n", inputs.size(),
                     ok ? "" : ", some unreadable");
  return ok ? 0 : 1;
}
