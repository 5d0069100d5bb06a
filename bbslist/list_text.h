// The board list as text: a first line naming the five fields, then one
// line per record, its fields in record order separated by tabs, each in
// the form of field_text.h. A field that holds a double quote is quoted as
// spreadsheets quote it in tab-separated text (CSV rules): it is written
// between double quotes, each double quote inside doubled; a field that
// a spreadsheet would take for a formula is guarded (formula_guard.h)
// inside the quotes. Reading the text back checks every line and field
// and gives the records' bytes only when nothing is wrong.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/bbs_record.h"
#include "board/field_names.h"

namespace bbslist {

// The first line of the text, without its line end.
std::string HeaderLine();

// Appends the record's line, LF included, to out. A damaged length byte
// is cut at the end of its room, as the list compiler shows it.
void AppendRecordLine(const board::BbsRecord& record, std::string& out);

// One thing wrong with the text. field is empty when the problem is the
// line's as a whole.
struct TextError {
  std::size_t line;  // counted from 1
  std::string_view field;
  std::string reason;
};

// The check of the header line (without its line end; a byte-order mark
// before it is skipped).
std::optional<TextError> CheckHeaderLine(std::string_view line);

// Checks one record line (without its line end), the line'th of the text.
// When it is sound, record holds its 243 bytes (each field's bytes after
// its characters zeros) and true comes back; otherwise its errors are
// appended to errors.
class RecordLineReader {
 public:
  bool Read(std::string_view line, std::size_t number, std::string& record,
            std::vector<TextError>& errors);

 private:
  std::array<std::string, board::kFieldCount> fields_;  // reused from line to line
};

struct ParsedList {
  std::string records;  // the bytes of BBSLIST.DAT; empty when there are errors
  std::vector<TextError> errors;
};

// Reads a whole text in memory (for small texts; the import reads its
// text line by line with the parts above). Lines end at LF; a CR before
// the LF is dropped (text saved with DOS line ends), and the last line
// needs no line end.
ParsedList ParseListText(std::string_view text);

}  // namespace bbslist
