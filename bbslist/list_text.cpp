#include "bbslist/list_text.h"

#include "bbslist/field_text.h"

namespace bbslist {

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';
constexpr char kDosLineEnd = '\r';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text split at tabs.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find(kFieldSeparator, start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Checks one record line and appends its record to records.
void ParseRecordLine(std::string_view line, std::size_t number, std::string& records,
                     std::vector<TextError>& errors) {
  const std::vector<std::string_view> texts = SplitFields(line);
  if (texts.size() != board_list::kFieldCount) {
    errors.push_back({number,
                      {},
                      std::to_string(texts.size()) + (texts.size() == 1 ? " field" : " fields") +
                          ", 5 expected (separated by tabs)"});
    return;
  }
  std::string record(board_list::kRecordSize, '\0');
  for (std::size_t i = 0; i < board_list::kFieldCount; ++i) {
    const board_list::FieldLayout& layout = board_list::kFieldLayouts[i];
    DecodedField field = DecodeFieldText(texts[i]);
    for (std::string& problem : field.problems) {
      errors.push_back({number, kFieldNames[i], std::move(problem)});
    }
    if (!field.problems.empty()) continue;
    if (field.bytes.size() > layout.capacity()) {
      errors.push_back({number, kFieldNames[i],
                        std::to_string(field.bytes.size()) + " bytes, room for " +
                            std::to_string(layout.capacity())});
      continue;
    }
    record[layout.offset] = static_cast<char>(field.bytes.size());
    record.replace(layout.offset + 1, field.bytes.size(), field.bytes);
  }
  records += record;
}

}  // namespace

std::string HeaderLine() {
  std::string line;
  for (std::string_view name : kFieldNames) {
    if (!line.empty()) line += kFieldSeparator;
    line += name;
  }
  return line;
}

void AppendRecordLine(const board_list::BbsRecord& record, std::string& out) {
  for (std::size_t i = 0; i < board_list::kFieldCount; ++i) {
    if (i > 0) out += kFieldSeparator;
    AppendFieldText(record.field(board_list::kFieldLayouts[i].id), out);
  }
  out += kLineEnd;
}

ParsedList ParseListText(std::string_view text) {
  ParsedList list;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  const std::string header = HeaderLine();
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size() || number == 0) {
    const std::size_t end = text.find(kLineEnd, start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (line.ends_with(kDosLineEnd)) line.remove_suffix(1);
    ++number;
    if (number == 1) {
      if (line != header) {
        list.errors.push_back(
            {1,
             {},
             "not the header line (the five field names separated by tabs: " +
                 std::string(kFieldNames[0]) + ", " + std::string(kFieldNames[1]) + ", " +
                 std::string(kFieldNames[2]) + ", " + std::string(kFieldNames[3]) + ", " +
                 std::string(kFieldNames[4]) + ")"});
      }
      continue;
    }
    ParseRecordLine(line, number, list.records, list.errors);
  }
  if (!list.errors.empty()) list.records.clear();
  return list;
}

}  // namespace bbslist
