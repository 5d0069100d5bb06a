/*
 * Turns records into lines of tab-separated text, and such text back into records. Writing takes
 * each field through AppendFieldText, the guard and the quoting; reading undoes these in reverse
 * order, so a change on one side needs its counterpart on the other. ParseListText cuts the text
 * at line ends before quotes are looked at, so a quoted field can hold a tab but no line end.
 * Faults are gathered as TextError entries across lines, and a single one leaves the parsed list
 * without records.
 */
#include "bbslist/list_text.h"

#include "bbslist/field_text.h"
#include "bbslist/formula_guard.h"

namespace bbslist {

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';
constexpr char kDosLineEnd = '\r';
constexpr char kQuote = '"';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field of a line as the text has it, split off at the next tab outside
// quotes.
struct SplitResult {
  std::size_t count = 0;           // fields found
  std::optional<TextError> error;  // a quoting fault (line left 0)
};

// Splits line at its tabs into fields; a field that starts with a double
// quote runs to the closing quote, with "" inside standing for one quote,
// and a tab inside it is part of it. The first kFieldCount fields go to
// fields, quotes taken off.
SplitResult SplitFields(std::string_view line,
                        std::array<std::string, board::kFieldCount>& fields) {
  SplitResult result;
  std::size_t i = 0;
  for (;;) {
    // Fields past the fifth are still scanned and counted, with nowhere to store them, so that the
    // caller can report how many there were.
    std::string* field = result.count < fields.size() ? &fields[result.count] : nullptr;
    const std::string_view name = result.count < board::kFieldNames.size()
                                      ? board::kFieldNames[result.count]
                                      : std::string_view();
    ++result.count;
    if (field != nullptr) field->clear();
    // Only a quote in first place opens a quoted field: "a""b" gives a"b, while a"b without outer
    // quotes is taken as it stands.
    if (i < line.size() && line[i] == kQuote) {
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        if (line[i] != kQuote) {
          if (field != nullptr) *field += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == kQuote) {
          if (field != nullptr) *field += kQuote;
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) {
        result.error = {0, name,
                        "no closing quote (a field that starts with \" ends at the next lone \")"};
        return result;
      }
      if (i < line.size() && line[i] != kFieldSeparator) {
        result.error = {0, name,
                        "text after the closing quote (in a field that starts with \", "
                        "write each \" inside as \"\")"};
        return result;
      }
    } else {
      const std::size_t tab = line.find(kFieldSeparator, i);
      const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
      if (field != nullptr) field->assign(line.substr(i, end - i));
      i = end;
    }
    // A tab at the very end still opens one more, empty field: the letter a and a tab count as 2
    // fields, and an empty line counts as 1.
    if (i == line.size()) return result;
    ++i;  // the tab
  }
}

// A quote is the only thing that brings on quoting, so text has to come without bare tabs or line
// ends, which would split the line. The text say "hi" becomes "say ""hi""".
void AppendQuotedWhereNeeded(std::string_view text, std::string& out) {
  if (text.find(kQuote) == std::string_view::npos) {
    out += text;
    return;
  }
  out += kQuote;
  for (char c : text) {
    if (c == kQuote) out += kQuote;
    out += c;
  }
  out += kQuote;
}

}  // namespace

std::string HeaderLine() {
  std::string line;
  for (std::string_view name : board::kFieldNames) {
    if (!line.empty()) line += kFieldSeparator;
    line += name;
  }
  return line;
}

void AppendRecordLine(const board::BbsRecord& record, std::string& out) {
  std::string text;
  std::string guarded;
  for (std::size_t i = 0; i < board::kFieldCount; ++i) {
    if (i > 0) out += kFieldSeparator;
    text.clear();
    guarded.clear();
    AppendFieldText(record.field(board::kFieldLayouts[i].id), text);
    AppendGuarded(text, guarded);
    AppendQuotedWhereNeeded(guarded, out);
  }
  out += kLineEnd;
}

std::optional<TextError> CheckHeaderLine(std::string_view line) {
  if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  if (line == HeaderLine()) return std::nullopt;
  return TextError{
      1,
      {},
      "not the header line (the five field names separated by tabs: " +
          std::string(board::kFieldNames[0]) + ", " + std::string(board::kFieldNames[1]) + ", " +
          std::string(board::kFieldNames[2]) + ", " + std::string(board::kFieldNames[3]) + ", " +
          std::string(board::kFieldNames[4]) + ")"};
}

// Reports the faults of all five fields in one pass, but a fault in the quoting or in the number
// of fields ends the line at once. What record holds is usable only after true.
bool RecordLineReader::Read(std::string_view line, std::size_t number, std::string& record,
                            std::vector<TextError>& errors) {
  const SplitResult split = SplitFields(line, fields_);
  if (split.error) {
    errors.push_back(*split.error);
    errors.back().line = number;
    return false;
  }
  if (split.count != board::kFieldCount) {
    errors.push_back({number,
                      {},
                      std::to_string(split.count) + (split.count == 1 ? " field" : " fields") +
                          ", 5 expected (separated by tabs)"});
    return false;
  }
  const std::size_t errors_before = errors.size();
  record.assign(board::kRecordSize, '\0');
  for (std::size_t i = 0; i < board::kFieldCount; ++i) {
    const board::FieldLayout& layout = board::kFieldLayouts[i];
    DecodedField field = DecodeFieldText(Unguarded(fields_[i]));
    for (std::string& problem : field.problems) {
      errors.push_back({number, board::kFieldNames[i], std::move(problem)});
    }
    if (!field.problems.empty()) continue;
    if (field.bytes.size() > layout.capacity()) {
      errors.push_back({number, board::kFieldNames[i],
                        std::to_string(field.bytes.size()) + " bytes, room for " +
                            std::to_string(layout.capacity())});
      continue;
    }
    // The room was checked above, so the text cannot run into the next field. ABC is stored as the
    // length byte 3 with its three bytes after it, and the rest of the field keeps the zeros from
    // assign.
    record[layout.offset] = static_cast<char>(field.bytes.size());
    record.replace(layout.offset + 1, field.bytes.size(), field.bytes);
  }
  // errors may already hold entries of earlier lines, so only its growth tells whether this line
  // failed.
  return errors.size() == errors_before;
}

ParsedList ParseListText(std::string_view text) {
  ParsedList list;
  RecordLineReader reader;
  std::string record;
  std::size_t number = 0;
  std::size_t start = 0;
  // The test of number lets an empty text pass once, as an empty first line, so that its missing
  // header is reported. A line end at the very end of the text starts no further line.
  while (start < text.size() || number == 0) {
    const std::size_t end = text.find(kLineEnd, start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (line.ends_with(kDosLineEnd)) line.remove_suffix(1);
    ++number;
    if (number == 1) {
      // A wrong header does not stop the reading: the lines after it are still checked, so that
      // their faults are reported too.
      if (auto error = CheckHeaderLine(line)) list.errors.push_back(std::move(*error));
      continue;
    }
    if (reader.Read(line, number, record, list.errors)) list.records += record;
  }
  if (!list.errors.empty()) list.records.clear();
  return list;
}

}  // namespace bbslist
