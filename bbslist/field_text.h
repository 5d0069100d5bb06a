// One field of a board record as text, and back: the bytes of code page
// 437 as UTF-8, with backslash escapes for the bytes that text cannot
// carry plainly. Printable ASCII stands for itself; 0x80-0xFF become their
// code page 437 characters; ESC, tab, CR, LF and backslash are written
// \e \t \r \n \\, every other control byte (0x00-0x1F, 0x7F) \xHH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bbslist {

// Appends the text form of a field's bytes to out.
void AppendFieldText(std::string_view bytes, std::string& out);

// A field's text turned back into bytes. problems holds one reason per
// piece of text that stands for no byte (bytes is then incomplete).
struct DecodedField {
  std::string bytes;
  std::vector<std::string> problems;
};
DecodedField DecodeFieldText(std::string_view text);

}  // namespace bbslist
