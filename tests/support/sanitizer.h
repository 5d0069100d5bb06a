// Whether the programs under test run under AddressSanitizer, which has
// handlers of its own for SIGSEGV, SIGBUS and SIGFPE: a program that ends
// by one of them through the disposition found at its start ends by the
// sanitizer's report instead (exit status 1), after the program's own
// handler has put the terminal back.
#pragma once

#include <signal.h>

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline constexpr int kSanitizerReportExit = 1;

// True when the sanitizer's report, not the signal, ends a program that
// ends by signo.
inline bool SanitizerReports(int signo) {
  return kAddressSanitizer && (signo == SIGSEGV || signo == SIGBUS || signo == SIGFPE);
}

// The exit code (as PtyProcess gives it) of a program that ends by signo.
inline int DeathBy(int signo) {
  return SanitizerReports(signo) ? kSanitizerReportExit : 128 + signo;
}

}  // namespace test_support
