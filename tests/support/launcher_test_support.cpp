/*
 * Prepares what a launcher test starts with and checks what it leaves behind. StandInDirectory and
 * Environment supply the files and variables for a start, ReadStandInRecords turns the record file
 * into one map per start, and the row checks compare cells of the screen model. The row checks
 * stop at the first cell that differs and name its place.
 */
#include "tests/support/launcher_test_support.h"

#include <sstream>

namespace launcher_test {

StandInDirectory::StandInDirectory() : ScratchDir("qk-test-", "/tmp") {
  Symlink("comspec", STAND_IN_INTERPRETER);
}

Environment::Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {
  // The pointers are taken after the strings have reached their final place in entries_, since
  // moving a short string would leave its pointer behind. pointer_ is set last because each
  // push_back may move the array.
  for (std::string& entry : entries_) array_.push_back(entry.data());
  array_.push_back(nullptr);
  pointer_ = array_.data();
}

std::vector<StandInRecord> ReadStandInRecords(const std::string& path) {
  std::vector<StandInRecord> records;
  std::istringstream in(test_support::ReadFile(path));
  std::string line;
  while (std::getline(in, line)) {
    // Each "start" opens a new map and "end" is merely skipped, so a start still being recorded is
    // returned with the keys it has so far. Lines before the first "start" are dropped.
    if (line == "start") {
      records.emplace_back();
    } else if (!records.empty() && line != "end") {
      // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c". A repeated key
      // keeps its last value.
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos)
        records.back()[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return records;
}

namespace {

// Takes upper-case digits only: 'C' gives 2 + 10 = 12.
int HexDigit(char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; }

}  // namespace

::testing::AssertionResult RowHolds(const console::Screen& screen, int row, int column,
                                    std::string_view text, std::string_view colours,
                                    int background) {
  // The loop indexes colours by positions in text, so the lengths must agree first.
  if (text.size() != colours.size())
    return ::testing::AssertionFailure() << "text and colours differ in length";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    const console::Cell& cell = screen.cell(at, row);
    // text holds the model's own character codes, one byte per cell, not UTF-8. The cast keeps
    // codes from 0x80 up from turning negative where char is signed.
    const auto expected_char = static_cast<std::uint8_t>(text[i]);
    if (cell.ch != expected_char) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << at << ": character 0x" << std::hex << int{cell.ch}
             << ", expected 0x" << int{expected_char};
    }
    if (colours[i] != '.' && console::ForegroundOf(cell.attr) != HexDigit(colours[i])) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << at << ": foreground "
             << int{console::ForegroundOf(cell.attr)} << ", expected " << HexDigit(colours[i]);
    }
    if (background >= 0 && console::BackgroundOf(cell.attr) != background) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << at << ": background "
             << int{console::BackgroundOf(cell.attr)} << ", expected " << background;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowIsBlank(const console::Screen& screen, int row, int background) {
  for (int column = 1; column <= console::kColumns; ++column) {
    const console::Cell& cell = screen.cell(column, row);
    if (cell.ch != console::kSpace) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " holds 0x" << std::hex << int{cell.ch};
    }
    if (background >= 0 && console::BackgroundOf(cell.attr) != background) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << ": background "
             << int{console::BackgroundOf(cell.attr)};
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace launcher_test
