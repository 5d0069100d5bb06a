// Keys typed at quickkeys' menu on a real terminal's own keyboard (xdotool
// on the terminal's X server) and the tools they start, as the stand-in
// interpreter records them: one check for every terminal that is typed on.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/launcher_test_support.h"
#include "tests/support/x_terminal.h"

namespace test_support {

// Keys by xdotool's names, typed in one go, and the command of the one
// tool they start.
struct TypedStep {
  std::vector<std::string> keys;
  const char* command;
};

// Each step typed once quickkeys (pid) waits for a key: it starts exactly
// one tool more, with the step's command, by the stand-in's record at
// record; after_start (when given) runs after each start. A fatal failure
// ends the steps (the caller looks at HasFatalFailure).
inline void TypeStepsAndCheckStarts(const std::string& display, pid_t quickkeys,
                                    const std::string& record, std::span<const TypedStep> steps,
                                    const std::function<void()>& after_start = {}) {
  std::size_t starts = launcher_test::ReadStandInRecords(record).size();
  for (const TypedStep& step : steps) {
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(Await([&] { return WaitsForAKey(quickkeys); })) << "the menu never waited";
    std::vector<std::string> typing = {"key", "--delay", "100"};
    typing.insert(typing.end(), step.keys.begin(), step.keys.end());
    Xdotool(display, typing);
    ++starts;
    ASSERT_TRUE(Await([&] { return launcher_test::ReadStandInRecords(record).size() >= starts; }))
        << "no start";
    const auto records = launcher_test::ReadStandInRecords(record);
    ASSERT_EQ(records.size(), starts);
    EXPECT_EQ(records.back().at("argv[2]"), step.command);
    if (after_start) after_start();
  }
}

}  // namespace test_support
