// An import cut short by a real signal while it reads its text from a
// FIFO (the test holds it mid-stream): the hidden temporary file is gone,
// the old list is whole, and the program ended by the signal's default
// action, so its exit status still names the signal. A crash signal sent
// by another process (kill) is no fault of the program's and removes the
// file too. A signal ignored at the start (nohup) stays ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/bbslist/tool_run.h"
#include "tests/support/board_dir.h"
#include "tests/support/pty_process.h"
#include "tests/support/sanitizer.h"

namespace {

using bbslist_test::kHeader;
using bbslistc_test::BoardDir;
using bbslistc_test::Record;
using test_support::ProcessOptions;
using test_support::PtyProcess;

const std::string kOld = Record({"the old list", "", "", "", ""});
constexpr char kFifo[] = "text.fifo";
constexpr auto kPatience = std::chrono::seconds(10);

// More records than one block of the new list, so that the temporary
// file already holds some when the signal comes.
std::string ManyRecordLines() {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "Board " + std::to_string(i) + "\tyes\t1\tinfo\tsysop\n";
  return lines;
}

bool HasTemporaryFile(const BoardDir& dir) {
  for (const std::string& name : dir.Entries()) {
    if (name.starts_with(".BBSLIST.DAT.")) return true;
  }
  return false;
}

// Waits until the import has made its temporary file; false on timeout.
bool WaitForTemporaryFile(const BoardDir& dir) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!HasTemporaryFile(dir)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The FIFO's writing end, opened once the import opens its reading end.
class FifoWriter {
 public:
  explicit FifoWriter(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY)) {}
  ~FifoWriter() { Close(); }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;
  bool Write(const std::string& bytes) const {
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

TEST(BbsListInterruptedImport, SignalRemovesTheTemporaryFile) {
  // The crash signals dump a core by their default action: none is
  // written by the tests.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  // The handled ones, one of each other kind, a real-time signal, and
  // every crash signal as kill sends it.
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE, SIGPWR, SIGRTMIN, SIGSEGV,
                    SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    BoardDir dir;
    dir.Write("BBSLIST.DAT", kOld);
    ASSERT_EQ(::mkfifo(dir.PathOf(kFifo).c_str(), 0600), 0);
    PtyProcess import(ProcessOptions({BBSLIST_PATH, "import", kFifo}).Directory(dir.path()));
    FifoWriter fifo(dir.PathOf(kFifo));
    ASSERT_TRUE(fifo.ok());
    ASSERT_TRUE(fifo.Write(kHeader + ManyRecordLines()));
    ASSERT_TRUE(WaitForTemporaryFile(dir)) << strsignal(signo);
    import.Signal(signo);
    EXPECT_EQ(import.Wait(), test_support::DeathBy(signo)) << strsignal(signo);
    fifo.Close();
    EXPECT_EQ(dir.Read("BBSLIST.DAT"), kOld) << strsignal(signo);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", kFifo})) << strsignal(signo);
  }
}

TEST(BbsListInterruptedImport, SignalIgnoredAtStartStaysIgnored) {
  BoardDir dir;
  dir.Write("BBSLIST.DAT", kOld);
  ASSERT_EQ(::mkfifo(dir.PathOf(kFifo).c_str(), 0600), 0);
  PtyProcess import(ProcessOptions({"/bin/sh", "-c",
                                    "trap '' HUP; exec \"$BBSLIST\" import " + std::string(kFifo)})
                        .Directory(dir.path())
                        .Env(std::string("BBSLIST=") + BBSLIST_PATH));
  FifoWriter fifo(dir.PathOf(kFifo));
  ASSERT_TRUE(fifo.ok());
  ASSERT_TRUE(fifo.Write(kHeader + ManyRecordLines()));
  ASSERT_TRUE(WaitForTemporaryFile(dir));
  import.Signal(SIGHUP);
  ASSERT_TRUE(fifo.Write(ManyRecordLines()));
  fifo.Close();
  EXPECT_EQ(import.Wait(), 0);
  EXPECT_EQ(dir.Read("BBSLIST.DAT").size(), 2000u * 243u);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"BBSLIST.DAT", kFifo}));
}

}  // namespace
