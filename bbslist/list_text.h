// The board list as text: a first line naming the five fields, then one
// line per record, its fields in record order separated by tabs, each in
// the form of field_text.h. Reading the text back checks every line and
// field and gives the records' bytes only when nothing is wrong.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "board_list/bbs_record.h"

namespace bbslist {

// The names of the fields in the header line, in record order.
inline constexpr std::array<std::string_view, board_list::kFieldCount> kFieldNames = {
    "BoardName", "PlusO", "Number", "Info", "AddedBy"};

// The first line of the text, without its line end.
std::string HeaderLine();

// Appends the record's line, LF included, to out. A damaged length byte
// is cut at the end of its room, as the list compiler shows it.
void AppendRecordLine(const board_list::BbsRecord& record, std::string& out);

// One thing wrong with the text. field is empty when the problem is the
// line's as a whole.
struct TextError {
  std::size_t line;  // counted from 1
  std::string_view field;
  std::string reason;
};

struct ParsedList {
  std::string records;  // the bytes of BBSLIST.DAT; empty when there are errors
  std::vector<TextError> errors;
};

// Reads the whole text. Lines end at LF; a CR before the LF is dropped
// (text saved with DOS line ends), and the last line needs no line end. A
// byte-order mark before the header line is skipped. Each record's bytes
// after a field's characters are zeros.
ParsedList ParseListText(std::string_view text);

}  // namespace bbslist
