/*
 * Writes the credits as coded text, each line centred first and then given its line-end code.
 */
#include "quickkeys/launcher/exit_screen.h"

#include "console/model/short_string.h"
#include "quickkeys/coded_text/centring.h"

namespace quickkeys::launcher {

namespace {

const console::ShortString kNewLineCode("`\\");

console::ShortString CentredLine(std::size_t index) {
  return coded_text::CenterCoded(console::ShortString(kCreditLines[index]), kCreditWidth) +
         kNewLineCode;
}

}  // namespace

void DrawExitScreen(coded_text::CodedWriter& writer) {
  writer.WriteCoded(kNewLineCode + kNewLineCode + CentredLine(0));
  writer.WriteCoded(CentredLine(1));
  writer.WriteCoded(CentredLine(2));
  writer.WriteCoded(CentredLine(3));
  // The fifth line stands on row 7; its own code, this call's line end and the empty line below
  // take the cursor to rows 8, 9 and 10.
  writer.WriteCodedLn(CentredLine(4));
  writer.WriteCodedLn(console::ShortString());
}

}  // namespace quickkeys::launcher
