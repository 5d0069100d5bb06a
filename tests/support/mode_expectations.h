// Expectations on a terminal's modes, as a PtyProcess reads them before and
// after the program (InitialModes, SlaveModes).
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

namespace test_support {

// The input, output, control and local flags are the same.
inline void ExpectSameModeFlags(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
}

// The flags and every control character are the same.
inline void ExpectSameModes(const termios& a, const termios& b) {
  ExpectSameModeFlags(a, b);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(a.c_cc[i], b.c_cc[i]) << "c_cc[" << i << "]";
}

}  // namespace test_support
