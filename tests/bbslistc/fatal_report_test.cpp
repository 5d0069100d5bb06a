// The fatal error report's text, and where it goes: standard output, or
// the screen at the cursor where standard output is the console.
#include "bbslistc/fatal_report.h"

#include <gtest/gtest.h>

#include "console/posix/posix_signal_flags.h"
#include "tests/doubles/fake_terminal.h"

namespace bbslistc {
namespace {

using test_doubles::FakeTerminal;

class FatalReportTest : public ::testing::Test {
 protected:
  static console::RenderOptions Plain() {
    console::RenderOptions o;
    o.escapes = false;
    return o;
  }
  FatalReportTest() { terminal.is_terminal = false; }
  FakeTerminal terminal;
  console::PosixSignalFlags signal_flags;
  console::Console console{terminal, Plain(), signal_flags, &terminal};
};

TEST_F(FatalReportTest, TextAndStandardOutput) {
  EXPECT_EQ(FatalErrorReport(2, {1, 3}), "Runtime error 002 at 0001:0003.\r\n");
  EXPECT_EQ(FatalErrorReport(162, {0xABCD, 0x00EF}), "Runtime error 162 at ABCD:00EF.\r\n");
  terminal.standard_output_is_console = false;
  EXPECT_EQ(ReportFatalError(console, 101, {0x0002, 0x0004}), 101);
  EXPECT_EQ(terminal.standard_output, "Runtime error 101 at 0002:0004.\r\n");
}

TEST_F(FatalReportTest, AtTheCursorWhenStandardOutputIsTheScreen) {
  console.PutText("x");
  EXPECT_EQ(ReportFatalError(console, 2, {1, 3}), 2);
  EXPECT_EQ(console.screen().cell(2, 1).ch, 'R');
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_TRUE(terminal.standard_output.empty());
}

}  // namespace
}  // namespace bbslistc
