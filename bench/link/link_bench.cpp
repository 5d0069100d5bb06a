// Benchmark of quickkeys as a user on a slow line sees it: the real program
// on a pseudo-terminal of its own, whose output this process reads at most
// 230 bytes every 20 ms (a 115200-baud line: 11,520 bytes a second), or as
// fast as it comes. Reported per run:
//
// - menu complete: from the start to the last byte of the menu's faded-in
//   picture (the output then stays idle, the program waits for a key);
// - Q to exit: from the key Q to the program's end (the exit screen
//   faded in), and to the last byte of its output;
// - the menu's fade-in: its bytes, per step on average (64 steps) and in
//   the largest burst (a full-speed run reads each step as one burst),
//   and at full speed its time from the menu's first byte to the cursor's
//   placement for the key read.
//
// Where tmux is installed the same runs are made with the program inside
// tmux (status line off, RGB colour on), the reader on tmux's output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/pty_child/pty_child.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kBytesPerTick = 230;  // 115200 baud, 10 bits a byte
constexpr auto kTick = 20ms;
constexpr auto kIdle = 600ms;               // the menu is complete when this long idle
constexpr std::size_t kMenuAtLeast = 1000;  // bytes before the output can count as the menu
constexpr auto kBurstGap = 8ms;             // reads closer than this are one step's burst
constexpr auto kGiveUp = 30s;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
  bool ok = false;
  double menu_complete = 0;       // s from the start
  double first_fade_in = 0;       // s, the menu's first byte to its last
  double q_to_exit = 0;           // s
  double q_to_output_done = 0;    // s
  std::size_t menu_bytes = 0;     // from the menu's first byte to its last
  std::size_t largest_burst = 0;  // of the menu's bytes
  std::size_t exit_bytes = 0;     // after Q
};

struct Read {
  Clock::time_point at;
  std::size_t bytes;
};

// Runs argv on a new 80x25 pseudo-terminal with env added; throttled: the
// 115200-baud reader, else as fast as the output comes.
Figures Run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            bool throttled) {
  Figures f;
  const Clock::time_point start = Clock::now();
  const test_support::PtyChild child = test_support::StartOnPty(80, 25, [&] {
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    return 127;
  });
  if (child.pid < 0) return f;
  const int master = child.master;
  const pid_t pid = child.pid;
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  std::vector<Read> menu_reads;
  std::size_t total = 0;
  Clock::time_point last_byte = start;
  Clock::time_point q_sent{};
  Clock::time_point next_tick = start + kTick;
  bool q = false;
  char buffer[65536];
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now - start > kGiveUp) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      close(master);
      return f;
    }
    if (throttled) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - now);
      if (wait.count() > 0) poll(nullptr, 0, static_cast<int>(wait.count()));
      next_tick += kTick;
    } else {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, 2);
    }
    std::size_t room = throttled ? kBytesPerTick : sizeof buffer;
    while (room > 0) {
      const ssize_t got = read(master, buffer, room);
      if (got <= 0) break;
      const Clock::time_point at = Clock::now();
      total += static_cast<std::size_t>(got);
      last_byte = at;
      if (!q) {
        menu_reads.push_back({at, static_cast<std::size_t>(got)});
      } else {
        f.exit_bytes += static_cast<std::size_t>(got);
      }
      room -= static_cast<std::size_t>(got);
      if (!throttled) break;
    }
    if (!q && total >= kMenuAtLeast && Clock::now() - last_byte >= kIdle) {
      f.menu_complete = Seconds(last_byte - start);
      q = true;
      q_sent = Clock::now();
      if (write(master, "q", 1) != 1) break;
    }
    int status = 0;
    if (q && waitpid(pid, &status, WNOHANG) == pid) {
      const Clock::time_point exited = Clock::now();
      // What is still on its way is read at the same pace.
      for (;;) {
        if (throttled) poll(nullptr, 0, static_cast<int>(kTick.count()));
        const ssize_t got = read(master, buffer, throttled ? kBytesPerTick : sizeof buffer);
        if (got <= 0) break;
        f.exit_bytes += static_cast<std::size_t>(got);
        last_byte = Clock::now();
      }
      f.q_to_exit = Seconds(exited - q_sent);
      f.q_to_output_done = Seconds(std::max(last_byte, exited) - q_sent);
      f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      break;
    }
  }
  close(master);
  // The menu's bytes: from the last long pause before it (the fade-out at
  // the start sends nothing) to its end.
  std::size_t first = 0;
  for (std::size_t i = 1; i < menu_reads.size(); ++i) {
    if (menu_reads[i].at - menu_reads[i - 1].at > 500ms) first = i;
  }
  std::size_t burst = 0;
  for (std::size_t i = first; i < menu_reads.size(); ++i) {
    if (i > first && menu_reads[i].at - menu_reads[i - 1].at > kBurstGap) burst = 0;
    burst += menu_reads[i].bytes;
    f.largest_burst = std::max(f.largest_burst, burst);
    f.menu_bytes += menu_reads[i].bytes;
  }
  if (!menu_reads.empty()) {
    f.first_fade_in = Seconds(menu_reads.back().at - menu_reads[first].at);
  }
  return f;
}

void Report(const char* title, const Figures& full, const Figures& slow) {
  if (!full.ok || !slow.ok) {
    std::printf("%-34s  (a run failed)\n", title);
    return;
  }
  std::printf("%-34s %6zu %6zu %7.2f | %7.2f %7.2f %7.2f | %6zu %6.2f\n", title,
              full.menu_bytes / 64, full.largest_burst, full.first_fade_in, slow.menu_complete,
              slow.q_to_exit, slow.q_to_output_done, slow.menu_bytes,
              static_cast<double>(slow.menu_bytes) / 64.0);
}

bool Installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Another build of the program may be given to compare with.
  const std::string program = argc > 1 ? argv[1] : QUICKKEYS_PATH;
  struct Depth {
    const char* name;
    std::vector<std::string> env;
  };
  const Depth depths[] = {
      {"true colour", {"TERM=xterm-256color", "COLORTERM=truecolor"}},
      {"256 colours", {"TERM=xterm-256color", "COLORTERM="}},
  };
  const std::vector<std::string> common = {"LC_ALL=C.UTF-8", "COMSPEC=/bin/true"};
  std::printf("%s on an 80x25 pseudo-terminal; the slow reader takes %zu bytes every %lld ms\n",
              program.c_str(), kBytesPerTick, static_cast<long long>(kTick.count()));
  std::printf("%-34s %6s %6s %7s | %7s %7s %7s | %6s %6s\n", "", "B/step", "max B", "fade s",
              "menu s", "Q-exit", "Q-quiet", "menu B", "B/step");
  std::printf("%-34s %-22s | %-38s\n", "", "full speed, fade-in", "115200 baud");
  const bool tmux = Installed("tmux");
  for (const Depth& depth : depths) {
    std::vector<std::string> env = common;
    env.insert(env.end(), depth.env.begin(), depth.env.end());
    const std::vector<std::string> direct = {program};
    const Figures full = Run(direct, env, false);
    const Figures slow = Run(direct, env, true);
    Report((std::string("quickkeys, ") + depth.name).c_str(), full, slow);
    if (!tmux) continue;
    // tmux with its own server and no configuration but these lines; the
    // program inside gets the same colour settings. Named by the process,
    // as the server's socket is, so that two runs at once do not share it.
    const std::string conf = "/tmp/link_bench_tmux_" + std::to_string(getpid()) + ".conf";
    FILE* c = std::fopen(conf.c_str(), "w");
    if (c == nullptr) {
      std::perror(conf.c_str());
      return 1;
    }
    const bool written =
        std::fputs("set -g status off\nset -as terminal-features ',xterm-256color:RGB'\n", c) >= 0;
    if (std::fclose(c) != 0 || !written) {
      std::perror(conf.c_str());
      return 1;
    }
    std::string inner = "env";
    for (const std::string& e : env) inner += " '" + e + "'";
    inner += " '" + program + "'";
    const std::string socket = "link_bench_" + std::to_string(getpid());
    const std::vector<std::string> in_tmux = {"/usr/bin/env", "tmux", "-L", socket, "-f", conf,
                                              "new-session",  "-x",   "80", "-y",   "25", inner};
    const Figures tfull = Run(in_tmux, env, false);
    const Figures tslow = Run(in_tmux, env, true);
    if (std::remove(conf.c_str()) != 0) {
      std::perror(conf.c_str());
      return 1;
    }
    Report((std::string("tmux around it, ") + depth.name).c_str(), tfull, tslow);
  }
  return 0;
}
