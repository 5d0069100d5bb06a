// Arbitrary bytes as the text of a board list: the reader ends; either it
// reports errors and gives no records, or it gives whole records whose
// length bytes fit their rooms, with zeros after each field's characters,
// and the text written back from them reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "bbslist/list_text.h"
#include "board/bbs_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bbslist::ParsedList parsed = bbslist::ParseListText(text);
  if (!parsed.errors.empty()) {
    if (!parsed.records.empty()) std::abort();
    for (const bbslist::TextError& e : parsed.errors) {
      if (e.line == 0 || e.reason.empty()) std::abort();
    }
    return 0;
  }
  const std::string& records = parsed.records;
  if (records.size() % board::kRecordSize != 0) std::abort();
  std::string again = bbslist::HeaderLine() + "\n";
  board::BbsRecord record;
  for (std::size_t at = 0; at < records.size(); at += board::kRecordSize) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data() + at);
    for (const board::FieldLayout& f : board::kFieldLayouts) {
      const std::size_t length = bytes[f.offset];
      if (length > f.capacity()) std::abort();
      for (std::size_t i = 1 + length; i < f.room; ++i) {
        if (bytes[f.offset + i] != 0) std::abort();
      }
    }
    record.Assign(std::span<const std::uint8_t, board::kRecordSize>(bytes, board::kRecordSize));
    bbslist::AppendRecordLine(record, again);
  }
  const bbslist::ParsedList reread = bbslist::ParseListText(again);
  if (!reread.errors.empty() || reread.records != records) std::abort();
  return 0;
}
