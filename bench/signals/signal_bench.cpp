// Signals against both programs on a pseudo-terminal of their own.
//
//   signal_bench measure [RUNS]   time from a SIGTERM or SIGHUP to the
//       program's end, and the bytes it wrote after the signal, at each
//       point: at the menu's prompt, mid-fade, during the exit screen
//       (after Q), in a blocked FIFO open, in an endless header; and
//       whether the terminal's modes were as at start afterwards.
//   signal_bench trials [COUNT] [SEED]   randomised trials: INT, QUIT,
//       TERM, HUP, TSTP then CONT, WINCH, or (as often as those together)
//       a signal that ends the program by its default action (USR1, ALRM,
//       XCPU, SEGV, ABRT, a real-time signal and the others), at a random
//       moment of a random run (quickkeys at its menu or fades, quickkeys
//       with a tool running, bbslistc on a long list or waiting for its
//       header), the run ended by a SIGTERM afterwards if it goes on;
//       counts the runs that left the modes changed, a process of the run
//       alive a second after its end, or a wrong exit code (for an ending
//       signal: any but a death by that signal). Exit status 1 when any
//       did; a ctest entry runs a few trials as a stress test.
//   signal_bench link [RUNS]   the link dropped (the terminal's other
//       side closed) at quickkeys' menu, and while a tool runs with
//       quickkeys the job of a shell that does not pass the hang-up on (in
//       screen and in line mode): the time from the drop to the tool's
//       end, from the tool's end to the last process of the session gone,
//       quickkeys' write calls and waits after the drop, its exit code.
//
// Run by hand: build/bench/signals/signal_bench measure
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/board_dir.h"
#include "tests/support/launcher_test_support.h"
#include "tests/support/proc_stat.h"
#include "tests/support/program_runs.h"
#include "tests/support/pty_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::ProcessOptions;
using test_support::PtyProcess;
using test_support::VtermScreen;

using exit_test::kLongWait;
using exit_test::MenuShown;

// The menu's last row drawn (a hidden cursor is not placed during a fade).
bool MenuDrawn(const VtermScreen& s) { return s.RowText(13) == "     Any key!! [U] :"; }
bool Fading(const VtermScreen& s) {
  const test_support::Rgb c = s.Cell(6, 13).foreground;
  return MenuDrawn(s) && !(c == test_support::kVgaColoursAnsiOrder[0]) &&
         !(c == test_support::kVgaColoursAnsiOrder[4]);
}
bool CreditsFading(const VtermScreen& s) {
  const test_support::Rgb c = s.Cell(18, 3).foreground;
  return s.RowText(7).find("Comments") != std::string::npos &&
         !(c == test_support::kVgaColoursAnsiOrder[0]) &&
         !(c == test_support::kVgaColoursAnsiOrder[15]);
}

bool SameModes(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag)
    return false;
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

// A descriptor that becomes readable when process pid has ended (it is not
// reaped by this).
int PidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool Ended(int pidfd, int timeout_ms) {
  pollfd p{pidfd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) > 0;
}

// The processes of the session the program leads (it, and every process
// it started that has not left the session), zombies left out.
std::vector<int> SessionProcesses(int session) {
  std::vector<int> found;
  for (const test_support::ProcStat& p : test_support::AllProcesses()) {
    if (p.session == session && p.state != 'Z') found.push_back(p.pid);
  }
  return found;
}

// Waits until the program has its handlers (SigCgt has SIGTERM).
// Waits until the program has its handlers, or has already ended: a short
// bbslistc run on a loaded machine may be over before the first look, and
// an ended process shows no handlers.
bool AwaitHandlers(int pid, int pidfd) {
  const auto give_up = Clock::now() + kLongWait;
  while (Clock::now() < give_up) {
    const std::string status = test_support::ReadFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("SigCgt:");
    if (at != std::string::npos &&
        ((std::stoull(status.substr(at + 7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0)
      return true;
    if (Ended(pidfd, 0)) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The programs as the exit tests start them; quickkeys' tool, when asked
// for, an interpreter with a child of its own that runs until it is ended.
class Fixture : public exit_test::ProgramRuns {
 public:
  ProcessOptions Quickkeys(bool tool_sleeps = false) const {
    ProcessOptions options = ProgramRuns::Quickkeys();
    if (tool_sleeps) options.Env("STAND_IN_SPAWN=1");
    return options;
  }
};

void MakeFifoHeader(const bbslistc_test::BoardDir& board) {
  board.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), true);
  unlink(board.PathOf("HEADER.TXT").c_str());
  mkfifo(board.PathOf("HEADER.TXT").c_str(), 0644);
}

void MakeEndlessHeader(const bbslistc_test::BoardDir& board) {
  board.WriteInputs(bbslistc_test::Record({"board", "", "", "", ""}), true);
  unlink(board.PathOf("HEADER.TXT").c_str());
  board.Symlink("HEADER.TXT", "/dev/zero");
}

struct Measure {
  double ms = 0;
  std::size_t bytes = 0;
  bool modes_back = false;
  int exit_code = -1;
};

// Sends signo once ready holds, then measures.
Measure SignalAt(PtyProcess& process, int signo, const std::function<bool(PtyProcess&)>& ready) {
  Measure m;
  const int pidfd = PidFd(process.pid());
  const auto give_up = Clock::now() + kLongWait;
  while (!ready(process) && Clock::now() < give_up) process.Pump(1ms);
  process.Pump(0ms);
  const std::size_t before = process.output().size();
  const auto sent = Clock::now();
  process.Signal(signo);
  Ended(pidfd, static_cast<int>(std::chrono::milliseconds(kLongWait).count()));
  m.ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
  close(pidfd);
  m.exit_code = process.Wait(kLongWait);
  m.bytes = process.output().size() - before;
  m.modes_back = SameModes(process.SlaveModes(), process.initial_modes());
  return m;
}

// quickkeys with a tool running (an interpreter with a child of its own):
// the time is to quickkeys' end, by which the tool's group is gone.
Measure DuringTool(Fixture& fixture, int signo, bool tool_ignores) {
  unlink(fixture.tools().Record().c_str());
  ProcessOptions options = fixture.Quickkeys(true);
  if (tool_ignores) options.Env("STAND_IN_IGNORE_TERM=1");
  PtyProcess p(options);
  bool sent = false;
  Measure m = SignalAt(p, signo, [&](PtyProcess& q) {
    if (!sent && MenuShown(q.screen())) {
      q.Send("u");
      sent = true;
    }
    return sent && q.output().find("TOOL RUNNING") != std::string::npos;
  });
  // Counted as a failure too: a process of the tool left at quickkeys' end.
  if (!SessionProcesses(p.pid()).empty()) m.modes_back = false;
  return m;
}

int RunMeasures(int runs) {
  Fixture fixture;
  struct Point {
    const char* name;
    std::function<Measure(int signo)> run;
  };
  const Point points[] = {
      {"at the prompt",
       [&](int signo) {
         PtyProcess p(fixture.Quickkeys());
         return SignalAt(p, signo, [](PtyProcess& q) { return MenuShown(q.screen()); });
       }},
      {"mid-fade (the menu's fade-in)",
       [&](int signo) {
         PtyProcess p(fixture.Quickkeys());
         return SignalAt(p, signo, [](PtyProcess& q) { return Fading(q.screen()); });
       }},
      {"after Q (the exit screen's fade-in)",
       [&](int signo) {
         PtyProcess p(fixture.Quickkeys());
         bool sent = false;
         return SignalAt(p, signo, [&](PtyProcess& q) {
           if (!sent && MenuShown(q.screen())) {
             q.Send("q");
             sent = true;
           }
           return sent && CreditsFading(q.screen());
         });
       }},
      {"while a tool runs (it ends on the signal)",
       [&](int signo) { return DuringTool(fixture, signo, false); }},
      {"while a tool runs (it ignores the signal)",
       [&](int signo) { return DuringTool(fixture, signo, true); }},
      {"bbslistc in a blocked FIFO open",
       [&](int signo) {
         const bbslistc_test::BoardDir board;
         MakeFifoHeader(board);
         PtyProcess p(fixture.Bbslistc(board));
         return SignalAt(p, signo, [&](PtyProcess&) {
           return board.Exists("HS-BBSL.ANS") && board.Read("HS-BBSL.ANS").empty();
         });
       }},
      {"bbslistc in an endless header",
       [&](int signo) {
         const bbslistc_test::BoardDir board;
         MakeEndlessHeader(board);
         PtyProcess p(fixture.Bbslistc(board));
         return SignalAt(p, signo, [&](PtyProcess&) {
           return board.Exists("HS-BBSL.ANS") && board.Read("HS-BBSL.ANS").empty();
         });
       }},
  };
  std::printf("%-44s %-7s %9s %9s %9s %11s %s\n", "point", "signal", "best ms", "median",
              "worst ms", "bytes after", "modes back, exit 255, no process left");
  for (const Point& point : points) {
    for (int signo : {SIGTERM, SIGHUP}) {
      std::vector<double> times;
      std::size_t most_bytes = 0;
      int good = 0;
      for (int i = 0; i < runs; ++i) {
        const Measure m = point.run(signo);
        times.push_back(m.ms);
        most_bytes = std::max(most_bytes, m.bytes);
        if (m.modes_back && m.exit_code == 255) ++good;
      }
      std::sort(times.begin(), times.end());
      std::printf("%-44s %-7s %9.2f %9.2f %9.2f %11zu %d/%d\n", point.name,
                  signo == SIGTERM ? "TERM" : "HUP", times.front(), times[times.size() / 2],
                  times.back(), most_bytes, good, runs);
    }
  }
  return 0;
}

struct DropMeasure {
  double tool_ms = 0;  // from the drop to the tool's end
  double last_ms = 0;  // from the tool's end (or the drop) to the last process gone
  long long writes = -1;
  long long waits = -1;
  int exit_code = -1;
};

double MsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Drops the link and waits for every process of pids (pidfds) to end;
// the time each ended.
std::vector<Clock::time_point> DropAndAwait(PtyProcess& p, const std::vector<int>& pids) {
  std::vector<int> pidfds;
  pidfds.reserve(pids.size());
  for (int pid : pids) pidfds.push_back(PidFd(pid));
  std::vector<Clock::time_point> ended(pids.size());
  std::vector<bool> done(pids.size(), false);
  p.HangUp();
  const auto dropped = Clock::now();
  std::size_t left = pids.size();
  while (left > 0 && Clock::now() < dropped + kLongWait) {
    std::vector<pollfd> fds;
    for (std::size_t i = 0; i < pids.size(); ++i) {
      fds.push_back({done[i] ? -1 : pidfds[i], POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    const auto now = Clock::now();
    for (std::size_t i = 0; i < pids.size(); ++i) {
      if (!done[i] && (fds[i].revents & POLLIN) != 0) {
        done[i] = true;
        ended[i] = now;
        --left;
      }
    }
  }
  for (int fd : pidfds) close(fd);
  ended.push_back(dropped);
  return ended;
}

// The link drops at quickkeys' menu (it leads its session and gets the
// hang-up itself), or while a tool runs, quickkeys the job of a
// non-interactive shell with job control (the kernel hangs up the tool's
// group when the shell dies, and quickkeys learns of it from its
// terminal).
DropMeasure LinkDrop(Fixture& fixture, bool tool, bool line_mode) {
  DropMeasure m;
  unlink(fixture.tools().Record().c_str());
  ProcessOptions options = fixture.Quickkeys(true);
  if (line_mode) options.Env("TERM=dumb");
  if (!tool) {
    PtyProcess p(options);
    exit_test::AwaitMenu(p);
    const auto before = test_support::ReadActivity(p.pid());
    const std::vector<Clock::time_point> ended = DropAndAwait(p, {p.pid()});
    const auto after = exit_test::ActivityAtTheEnd(p, p.pid());
    m.last_ms = MsSince(ended[1], ended[0]);
    if (before && after) {
      m.writes = after->write_calls - before->write_calls;
      m.waits = after->waits - before->waits;
    }
    m.exit_code = p.Wait(kLongWait);
    return m;
  }
  const exit_test::Adopter adopter;
  const std::string program = options.argv[0];
  PtyProcess p(exit_test::UnderJobControl(options, program + "; echo $?"));
  if (line_mode) {
    p.WaitForOutput("Any key!! [U] :", kLongWait);
    p.Send("u\r");
  }
  const launcher_test::StandInRecord record =
      line_mode ? exit_test::AwaitSpawningTool(p, fixture.tools())
                : exit_test::StartSpawningTool(p, fixture.tools());
  if (record.empty()) return m;
  const int quickkeys = exit_test::ChildOf(p.pid());
  const auto before = test_support::ReadActivity(quickkeys);
  const std::vector<Clock::time_point> ended =
      DropAndAwait(p, {std::stoi(record.at("pid")), std::stoi(record.at("grandchild")), quickkeys});
  const auto after = exit_test::ActivityAtTheEnd(p, quickkeys);
  m.tool_ms = MsSince(ended[3], ended[0]);
  m.last_ms = MsSince(ended[0], std::max({ended[0], ended[1], ended[2]}));
  if (before && after) {
    m.writes = after->write_calls - before->write_calls;
    m.waits = after->waits - before->waits;
  }
  m.exit_code = exit_test::ReapAdopted(quickkeys);
  return m;
}

int RunLinkDrops(int runs) {
  Fixture fixture;
  struct Point {
    const char* name;
    bool tool;
    bool line_mode;
  };
  const Point points[] = {
      {"at the menu", false, false},
      {"while a tool runs", true, false},
      {"while a tool runs, line mode", true, true},
  };
  std::printf("%-30s %-22s %-22s %7s %6s %s\n", "point", "drop to tool end, ms",
              "then to last gone, ms", "writes", "waits", "exit 255");
  std::printf("%-30s %-22s %-22s\n", "", "best / median / worst", "best / median / worst");
  for (const Point& point : points) {
    std::vector<double> tool_times;
    std::vector<double> last_times;
    long long writes = 0;
    long long waits = 0;
    int good = 0;
    for (int i = 0; i < runs; ++i) {
      const DropMeasure m = LinkDrop(fixture, point.tool, point.line_mode);
      tool_times.push_back(m.tool_ms);
      last_times.push_back(m.last_ms);
      writes = std::max(writes, m.writes);
      waits = std::max(waits, m.waits);
      if (m.exit_code == 255) ++good;
    }
    std::sort(tool_times.begin(), tool_times.end());
    std::sort(last_times.begin(), last_times.end());
    char tool[64];
    char last[64];
    // Three times in milliseconds, at most about 30 characters: they fit.
    (void)std::snprintf(tool, sizeof tool, "%.2f / %.2f / %.2f", tool_times.front(),
                        tool_times[tool_times.size() / 2], tool_times.back());
    (void)std::snprintf(last, sizeof last, "%.2f / %.2f / %.2f", last_times.front(),
                        last_times[last_times.size() / 2], last_times.back());
    std::printf("%-30s %-22s %-22s %7lld %6lld %d/%d\n", point.name, point.tool ? tool : "-", last,
                writes, waits, good, runs);
  }
  return 0;
}

// One randomised trial; returns a description of what went wrong, or "".
std::string Trial(Fixture& fixture, std::mt19937& random) {
  enum Kind { kQuickkeys, kQuickkeysTool, kBbslistcLong, kBbslistcFifo };
  const Kind kind = static_cast<Kind>(random() % 4);
  const int handled[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH};
  static const std::vector<exit_test::EndingSignal> ending = exit_test::EndingSignals();
  const bool ends = random() % 2 == 0;
  const int signo = ends ? ending[random() % ending.size()].signo : handled[random() % 6];
  const int delay_ms = static_cast<int>(random() % (kind <= kQuickkeysTool ? 4000 : 60));

  std::unique_ptr<bbslistc_test::BoardDir> board;
  std::unique_ptr<PtyProcess> process;
  if (kind == kQuickkeys || kind == kQuickkeysTool) {
    unlink(fixture.tools().Record().c_str());
    process = std::make_unique<PtyProcess>(fixture.Quickkeys(kind == kQuickkeysTool));
  } else {
    board = std::make_unique<bbslistc_test::BoardDir>();
    if (kind == kBbslistcFifo) {
      MakeFifoHeader(*board);
    } else {
      std::string records;
      for (int i = 0; i < 20000; ++i) records += bbslistc_test::Record({"b", "", "", "", ""});
      board->WriteInputs(records, true);
    }
    process = std::make_unique<PtyProcess>(fixture.Bbslistc(*board));
  }
  PtyProcess& p = *process;
  const int session = p.pid();
  const int pidfd = PidFd(p.pid());
  if (!AwaitHandlers(p.pid(), pidfd)) return "no handlers";
  if (kind == kQuickkeysTool) {
    const auto give_up = Clock::now() + kLongWait;
    while (!MenuShown(p.screen()) && Clock::now() < give_up) p.Pump(5ms);
    p.Send("u");
  }
  const auto at = Clock::now() + std::chrono::milliseconds(delay_ms);
  while (Clock::now() < at) p.Pump(1ms);
  const bool ended_before = Ended(pidfd, 0);
  p.Signal(signo);
  if (signo == SIGTSTP) {
    std::this_thread::sleep_for(100ms);
    p.Pump(0ms);
    p.Signal(SIGCONT);
  }
  // The run goes on after a break in the tool, a resize or a stop: it is
  // ended by a termination request.
  bool terminated = signo == SIGTERM || signo == SIGHUP;
  // An ending signal while a tool runs ends the tool's group first.
  if (!Ended(pidfd, ends ? 2000 : 300)) {
    p.Pump(0ms);
    if (!terminated && kind == kBbslistcFifo) {
      // bbslistc waits for its header: given one, it runs to its end.
      const int writer = open(board->PathOf("HEADER.TXT").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) {
        (void)!write(writer, "H\r\n", 3);
        close(writer);
      }
    } else {
      p.Signal(SIGTERM);
      terminated = true;
    }
  }
  const int code = p.Wait(kLongWait);
  close(pidfd);
  std::string wrong;
  if (!SameModes(p.SlaveModes(), p.initial_modes())) wrong += " modes changed;";
  // A second for what the run started to end.
  const auto give_up = Clock::now() + 1s;
  std::vector<int> left = SessionProcesses(session);
  while (!left.empty() && Clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
    left = SessionProcesses(session);
  }
  for (int pid : left) {
    wrong += " process " + std::to_string(pid) + " left;";
    kill(pid, SIGKILL);
  }
  bool code_right;
  if (ended_before) {
    code_right = code == 0;
  } else if (ends) {
    // The death by the signal; bbslistc may have ended by itself just
    // before it came (0).
    code_right = code == 128 + signo || (code == 0 && kind == kBbslistcLong);
  } else if (terminated || signo == SIGINT || signo == SIGQUIT) {
    // A break or a termination: 255; quickkeys ignores a break while its
    // tool runs, and then ends on the termination (255). A long bbslistc
    // run may have decided its exit code (0) just before the signal came,
    // which a loaded machine makes likely; bbslistc waiting for its header
    // can only pass its last examination point before a break.
    code_right = code == 255 ||
                 (code == 0 && (kind == kBbslistcLong || (kind == kBbslistcFifo && !terminated)));
  } else {
    code_right = code == 0 || code == 255;
  }
  if (!code_right) wrong += " exit code " + std::to_string(code) + ";";
  if (!wrong.empty()) {
    static const char* kKinds[] = {"quickkeys", "quickkeys with a tool", "bbslistc long list",
                                   "bbslistc FIFO header"};
    return std::string(kKinds[kind]) + ", signal " + std::to_string(signo) + " after " +
           std::to_string(delay_ms) + " ms:" + wrong;
  }
  return "";
}

int RunTrials(int count, unsigned seed) {
  // Several of the ending signals dump a core: none is written.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  Fixture fixture;
  std::mt19937 random(seed);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const std::string wrong = Trial(fixture, random);
    if (!wrong.empty()) {
      ++failed;
      std::printf("trial %d: %s\n", i + 1, wrong.c_str());
    }
    (void)std::fflush(stdout);  // each trial shown as it ends; the exit flushes the rest
  }
  std::printf(
      "%d trials (seed %u): %d left the modes changed, a process running or a wrong "
      "exit code\n",
      count, seed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "measure";
  if (what == "measure") return RunMeasures(argc > 2 ? std::atoi(argv[2]) : 5);
  if (what == "link") return RunLinkDrops(argc > 2 ? std::atoi(argv[2]) : 7);
  if (what == "trials") {
    return RunTrials(argc > 2 ? std::atoi(argv[2]) : 200,
                     argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
  }
  // Standard error unchecked: the exit status tells it too.
  (void)std::fprintf(stderr,
                     "usage: signal_bench measure [RUNS] | trials [COUNT] [SEED] | link [RUNS]\n");
  return 2;
}
