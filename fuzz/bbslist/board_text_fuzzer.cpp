// Arbitrary bytes as a header or footer for the board check (the first
// byte chooses the ANSI or the plain listing): the scan ends; its
// findings name lines in order, each past its limit and within reach; and
// the text fed in two pieces, split where the second byte says, gives the
// same findings as the text fed whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bbslist/board_text.h"

namespace {

bool SameMeasures(const std::vector<bbslist::LineMeasure>& a,
                  const std::vector<bbslist::LineMeasure>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].line != b[i].line || a[i].amount != b[i].amount) return false;
  }
  return true;
}

void CheckMeasures(const std::vector<bbslist::LineMeasure>& measures, std::size_t limit) {
  std::size_t previous = 0;
  for (const bbslist::LineMeasure& m : measures) {
    if (m.line <= previous || m.amount <= limit) std::abort();
    previous = m.line;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool ansi = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = text.empty() ? 0 : data[1] % (text.size() + 1);

  bbslist::BoardTextScan whole(ansi);
  whole.Feed(text);
  const bbslist::BoardTextFindings& a = whole.Finish();
  bbslist::BoardTextScan pieces(ansi);
  pieces.Feed(text.substr(0, split));
  pieces.Feed(text.substr(split));
  const bbslist::BoardTextFindings& b = pieces.Finish();

  CheckMeasures(a.long_lines, bbslist::BoardTextScan::kKeptCharacters);
  CheckMeasures(a.wide_lines, bbslist::BoardTextScan::kDisplayColumns);
  // A line reaches no further than its kept characters after a move to
  // the last column.
  for (const bbslist::LineMeasure& m : a.wide_lines) {
    if (m.amount >
        bbslist::BoardTextScan::kKeptCharacters + bbslist::BoardTextScan::kDisplayColumns)
      std::abort();
  }
  if (a.lf_alone != b.lf_alone || a.has_escape != b.has_escape ||
      !SameMeasures(a.long_lines, b.long_lines) || !SameMeasures(a.wide_lines, b.wide_lines))
    std::abort();
  return 0;
}
