// The temporary file's removal on a crash signal, in a child process of
// the test with a real file and real signals: a crash signal sent from
// outside (kill, sigqueue) removes it, a real fault of the program (a
// trap instruction, abort) leaves it as the fault found it and ends the
// child by the signal as it would without the handler.
#include "bbslist/removal_on_signal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/sanitizer.h"
#include "tests/support/scratch_dir.h"

namespace {

using bbslist::RemovalOnSignal;
using bbslist::SentFromOutside;

constexpr char kTemporary[] = ".BBSLIST.DAT.abcdef";
#ifdef TESTS_UNDER_EMULATOR
constexpr bool kUnderEmulator = true;
#else
constexpr bool kUnderEmulator = false;
#endif

TEST(RemovalOnSignal, SentFromOutsideByTheSignalsCode) {
  constexpr pid_t kSelf = 100;
  constexpr pid_t kOther = 200;
  struct Case {
    const char* name;
    int code;
    pid_t sender;
    bool sent;
  };
  const Case cases[] = {
      {"kill", SI_USER, kOther, true},
      {"sigqueue", SI_QUEUE, kOther, true},
      {"tgkill", SI_TKILL, kOther, true},
      {"kill from another pid namespace", SI_USER, 0, true},
      {"a timer's signal", SI_TIMER, kSelf, true},
      {"raise, abort", SI_TKILL, kSelf, false},
      {"kill of itself", SI_USER, kSelf, false},
      {"a bad address", SEGV_MAPERR, 0, false},
      {"an illegal instruction", ILL_ILLOPN, 0, false},
      {"the kernel's own", SI_KERNEL, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SentFromOutside(c.code, c.sender, kSelf), c.sent) << c.name;
}

enum class Ending { kSentByParent, kTrap, kAbort };

// A child that arms the removal of a real file and then ends as asked;
// returns its wait status.
int RunChild(const test_support::ScratchDir& dir, Ending ending, int signo) {
  dir.Write(kTemporary, "records");
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    RemovalOnSignal removal;
    removal.Arm(dir.PathOf(kTemporary));
    switch (ending) {
      case Ending::kSentByParent:
        if (::write(ready[1], "r", 1) != 1) ::_exit(1);
        for (;;) ::pause();
      case Ending::kTrap:
        __builtin_trap();
      case Ending::kAbort:
        std::abort();
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  if (ending == Ending::kSentByParent) {
    char byte = 0;
    if (::read(ready[0], &byte, 1) == 1) ::sigqueue(pid, signo, sigval{});
  }
  ::close(ready[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A user-mode emulator (qemu-s390x) itself now and then dies of SIGSEGV
// while it delivers a signal to the program, before the program's handler
// runs. Such an end says nothing of the program, so under an emulator the
// case runs again; a program that is wrong fails every time.
constexpr int kEmulatorAttempts = 5;

// The child's status, and the file's content if it is left.
int RunChildRetried(Ending ending, int signo, std::optional<std::string>* file_after) {
  for (int attempt = 1;; ++attempt) {
    const test_support::ScratchDir dir("removal");
    const int status = RunChild(dir, ending, signo);
    const bool emulator_died =
        kUnderEmulator && signo != SIGSEGV && WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
    if (emulator_died && attempt < kEmulatorAttempts) continue;
    *file_after = dir.Exists(kTemporary) ? std::optional(dir.Read(kTemporary)) : std::nullopt;
    return status;
  }
}

class RemovalOnCrashSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    // No core from the children.
    const rlimit no_core{0, 0};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  }
};

TEST_F(RemovalOnCrashSignal, SentFromOutsideRemovesTheFile) {
  for (int signo : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    // A user-mode emulator (qemu for the foreign builds) takes the host's
    // SIGSEGV and SIGBUS for its own memory faults first, and may pass one
    // that was sent on to the program as a fault of the program's.
    if (kUnderEmulator && (signo == SIGSEGV || signo == SIGBUS)) continue;
    std::optional<std::string> file_after;
    const int status = RunChildRetried(Ending::kSentByParent, signo, &file_after);
    if (test_support::SanitizerReports(signo)) {
      EXPECT_TRUE(WIFEXITED(status)) << strsignal(signo) << ", status " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo)
          << strsignal(signo) << ", status " << status;
    }
    EXPECT_EQ(file_after, std::nullopt) << strsignal(signo);
  }
}

TEST_F(RemovalOnCrashSignal, RealFaultKeepsTheFile) {
  struct Case {
    const char* name;
    Ending ending;
  };
  for (const Case& c : {Case{"trap instruction", Ending::kTrap}, Case{"abort", Ending::kAbort}}) {
    // Under a user-mode emulator (qemu for the foreign builds) a trap
    // reaches the program as the emulator chooses to deliver it (on s390x a
    // SIGFPE whose code reads as sent), so a processor's fault cannot be
    // made there; the abort still can.
    if (kUnderEmulator && c.ending == Ending::kTrap) continue;
    std::optional<std::string> file_after;
    const int status = RunChildRetried(c.ending, 0, &file_after);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
    const int signo = WTERMSIG(status);
    if (c.ending == Ending::kAbort) {
      EXPECT_EQ(signo, SIGABRT) << c.name;
    } else {
      // An illegal instruction on most processors, a breakpoint on some.
      EXPECT_TRUE(signo == SIGILL || signo == SIGTRAP) << c.name << ": " << strsignal(signo);
    }
    EXPECT_EQ(file_after, std::optional<std::string>("records")) << c.name;
  }
}

}  // namespace
