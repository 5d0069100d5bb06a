// Runs a command several times and reports the fastest wall-clock time, the
// largest peak resident set size of the child and its smallest CPU time,
// user and system together (wait4's rusage). On a machine shared with
// others the CPU time varies less than the wall-clock time.
//   measure RUNS DIR STDOUT_FILE -- COMMAND ARGS...
// DIR is the child's working directory; STDOUT_FILE (or "-" for
// /dev/null) receives its standard output, created anew for each run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    // Standard error unchecked: the exit status tells it too.
    (void)std::fprintf(stderr, "usage: %s RUNS DIR STDOUT_FILE -- COMMAND ARGS...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const char* dir = argv[2];
  const char* out_path = argv[3];
  double best = 1e30;
  long max_rss_kib = 0;
  double best_cpu = 1e30;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      if (chdir(dir) != 0) _exit(126);
      const char* target = std::strcmp(out_path, "-") == 0 ? "/dev/null" : out_path;
      const int fd = open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(126);
      dup2(fd, STDOUT_FILENO);
      close(fd);
      execvp(argv[5], argv + 5);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      // Standard error unchecked: the exit status tells it too.
      (void)std::fprintf(stderr, "%s failed (status %d)\n", argv[5], status);
      return 1;
    }
    if (seconds < best) best = seconds;
    if (usage.ru_maxrss > max_rss_kib) max_rss_kib = usage.ru_maxrss;
    const auto seconds_of = [](const timeval& t) {
      return std::chrono::duration<double>(std::chrono::seconds(t.tv_sec) +
                                           std::chrono::microseconds(t.tv_usec))
          .count();
    };
    const double cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    if (cpu < best_cpu) best_cpu = cpu;
  }
  std::printf("%.6f %ld %.6f\n", best, max_rss_kib, best_cpu);
  return 0;
}
