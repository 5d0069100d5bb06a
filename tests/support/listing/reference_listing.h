// The listing written out plainly, line by line: the reference version of
// the listing writer's record flow (bbslistc/listing_writer.h), for the
// tests of listings larger than the golden ones and for the writer's fuzz
// target. Each record is read through BbsRecord, and each line is taken
// from the literals of listing_templates.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbslistc/listing_templates.h"
#include "board/bbs_record.h"

namespace bbslistc_test {

// The listing of the given header lines, records (243 bytes each) and
// footer lines.
inline std::string ReferenceListing(bool ansi, const std::vector<std::string>& records,
                                    const std::vector<std::string>& header,
                                    const std::vector<std::string>& footer) {
  const bbslistc::ListingMode mode =
      ansi ? bbslistc::ListingMode::kAnsi : bbslistc::ListingMode::kPlain;
  const auto lines = [](std::span<const std::string_view> text) {
    std::string joined;
    for (std::string_view line : text) joined += std::string(line) + "\r\n";
    return joined;
  };
  std::string out;
  for (const std::string& line : header) out += line + "\r\n";
  board::BbsRecord record;
  for (const std::string& bytes : records) {
    record.Assign(std::span<const std::uint8_t, board::kRecordSize>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), board::kRecordSize));
    for (std::size_t i = 0; i < board::kFieldCount; ++i) {
      out += bbslistc::Label(mode, i);
      out += record.field(board::kFieldLayouts[i].id);
      out += bbslistc::ValueEnd(mode);
      out += "\r\n";
    }
    out += lines(bbslistc::SeparatorLines(mode));
  }
  for (const std::string& line : footer) out += line + "\r\n";
  return out + lines(bbslistc::CreditLines(mode));
}

}  // namespace bbslistc_test
