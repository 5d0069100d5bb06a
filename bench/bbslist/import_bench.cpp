// Peak memory and time of bbslist import on generated texts of the given
// numbers of lines: valid board lines, and blank lines (every one an
// error). The text is written to a file in the work directory first; the
// import then runs on its own, its resident set size and times taken from
// wait4(2).
//   bbslist_import_bench BBSLIST WORK_DIR LINES...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every line count from the command line is run once per entry of kKinds: WriteText builds the
// input, RunImport forks and times the import of it, and main prints one Markdown table row. The
// runs share one text path and one list path in the work directory, so they must go one after
// another. A failing import does not stop the benchmark; its exit status becomes a column of the
// row.
constexpr std::string_view kHeader = "BoardName\tPlusO\tNumber\tInfo\tAddedBy\n";
constexpr std::size_t kWriteBlock = 1 << 20;
constexpr double kKibPerMib = 1024.0;

struct Kind {
  const char* name;
  std::string (*line)(unsigned long long n);
};

// The running number gives each line of a text its own board name, so no line repeats another.
std::string ValidLine(unsigned long long n) {
  return "Board " + std::to_string(n) + "\tyes\t+1 555 0100\t14400 baud, 2 nodes\tsysop\n";
}
std::string BlankLine(unsigned long long) { return "\n"; }

const Kind kKinds[] = {{"valid", ValidLine}, {"invalid (blank lines)", BlankLine}};

// Writes the header and lines lines of the kind; false on a failure.
bool WriteText(const std::string& path, const Kind& kind, unsigned long long lines,
               unsigned long long& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  // The header shares the first block, so a count of zero still gives a text of one header line.
  std::string block(kHeader);
  bytes = 0;
  bool ok = true;
  for (unsigned long long n = 0; n < lines && ok; ++n) {
    block += kind.line(n);
    if (block.size() >= kWriteBlock) {
      ok = std::fwrite(block.data(), 1, block.size(), out) == block.size();
      bytes += block.size();
      block.clear();
    }
  }
  // The remainder may be empty: fwrite of 0 bytes returns 0, which equals the size and counts as
  // success.
  ok = ok && std::fwrite(block.data(), 1, block.size(), out) == block.size();
  bytes += block.size();
  // fclose stands first so that the file is closed even after a failed write; its result also
  // catches buffered bytes that could not be written.
  return std::fclose(out) == 0 && ok;
}

struct Run {
  // Stays -1, which no exit code can equal, when the fork or the wait fails.
  int status = -1;
  double seconds = 0;
  double cpu_seconds = 0;
  long peak_kib = 0;
};

Run RunImport(const std::string& program, const std::string& text, const std::string& list) {
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  // The child leaves by exec or _exit, neither of which flushes stdio, so table text still
  // buffered in the parent is not printed twice.
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), "import", text.c_str(), "-o", list.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A death by signal is reported as shells do it: signal 9 gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peak_kib = usage.ru_maxrss;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    // Standard error unchecked: the exit status tells it too.
    (void)std::fprintf(stderr, "usage: %s BBSLIST WORK_DIR LINES...\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const std::string work = argv[2];
  const std::string text = work + "/bench.tsv";
  const std::string list = work + "/BENCH.DAT";
  std::printf("| lines | text | kind | exit | time | CPU | peak RSS |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (int a = 3; a < argc; ++a) {
    const unsigned long long lines = std::strtoull(argv[a], nullptr, 10);
    for (const Kind& kind : kKinds) {
      unsigned long long bytes = 0;
      if (!WriteText(text, kind, lines, bytes)) {
        std::perror(text.c_str());
        return 2;
      }
      const Run run = RunImport(program, text, list);
      std::printf("| %llu | %.1f MB | %s | %d | %.3f s | %.3f s | %.1f MiB |\n", lines,
                  static_cast<double>(bytes) / 1e6, kind.name, run.status, run.seconds,
                  run.cpu_seconds, static_cast<double>(run.peak_kib) / kKibPerMib);
      (void)std::fflush(stdout);  // the row shown before the next run; the exit flushes the rest
      // Each import makes its list anew; one that failed may have made none.
      if (std::remove(list.c_str()) != 0 && errno != ENOENT) {
        std::perror(list.c_str());
        return 2;
      }
    }
  }
  if (std::remove(text.c_str()) != 0) {
    std::perror(text.c_str());
    return 2;
  }
  return 0;
}
