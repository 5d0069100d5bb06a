// The listing's own bytes: golden listings of both forms, and the ANSI form
// shown on an 80-column terminal emulator, which must draw the plain form's
// picture in the colours of the art.
#include "bbslistc/listing_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bbslistc/listing_templates.h"
#include "bbslistc/posix_file.h"
#include "board/bbs_record.h"
#include "tests/doubles/file_sink.h"
#include "tests/doubles/string_sink.h"
#include "tests/support/board_dir.h"
#include "tests/support/vterm_screen.h"

namespace {

using bbslistc::ListingMode;
using bbslistc::ListingWriter;
using bbslistc_test::BoardDir;
using test_doubles::FileSink;
using test_doubles::StringSink;
using test_support::Rgb;
using test_support::VtermScreen;

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The program's part of a listing: record blocks with separators, then the
// credit (no header or footer lines). The records are handed over one at a
// time.
std::string Listing(ListingMode mode, const std::vector<bbslistc_test::Fields>& records,
                    std::size_t block_size = std::size_t{128} * 1024) {
  StringSink sink;
  ListingWriter writer(sink, mode, block_size);
  for (const auto& f : records) writer.WriteBoards(Bytes(bbslistc_test::Record(f)));
  writer.WriteCredit();
  writer.Flush();
  return sink.text;
}

TEST(ListingWriter, GoldenListings) {
  struct Case {
    const char* golden;
    ListingMode mode;
    std::size_t records;
    std::size_t size;
  };
  const Case cases[] = {
      {"no_records_plain.ans", ListingMode::kPlain, 0, 84},
      {"no_records_ansi.ans", ListingMode::kAnsi, 0, 253},
      {"one_empty_record_plain.ans", ListingMode::kPlain, 1, 291},
      {"one_empty_record_ansi.ans", ListingMode::kAnsi, 1, 803},
  };
  for (const Case& c : cases) {
    const std::vector<bbslistc_test::Fields> records(c.records);
    // A block smaller than a line checks that output split across blocks
    // comes out the same.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{128} * 1024}) {
      const std::string listing = Listing(c.mode, records, block);
      EXPECT_EQ(listing.size(), c.size) << c.golden;
      EXPECT_EQ(listing, bbslistc_test::Golden(c.golden)) << c.golden << ", block " << block;
    }
  }
}

// Listings of many output blocks, with record blocks across every block
// boundary: values of every length (damaged length bytes included), the
// records handed over one, seven or all at a time, header and footer lines
// before and after. Each is compared byte for byte with the reference, and
// every write but the last is whole blocks: a single one when the block is
// larger than a record block and its separator.
TEST(ListingWriter, ListingsOfManyBlocks) {
  const std::vector<std::string> records = bbslistc_test::VariedRecords(700);
  std::string list;
  for (const std::string& r : records) list += r;
  const std::vector<std::string> header = {std::string(255, 'h'), "", "second"};
  const std::vector<std::string> footer = {"end", std::string(200, 'f')};

  BoardDir dir;
  for (ListingMode mode : {ListingMode::kPlain, ListingMode::kAnsi}) {
    const std::string expected =
        bbslistc_test::ReferenceListing(mode == ListingMode::kAnsi, records, header, footer);
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{243}, std::size_t{4096},
                              std::size_t{64} * 1024, std::size_t{128} * 1024}) {
      for (std::size_t per_call : {std::size_t{1}, std::size_t{7}, records.size()}) {
        const std::string label = std::string(mode == ListingMode::kAnsi ? "ANSI" : "plain") +
                                  ", block " + std::to_string(block) + ", " +
                                  std::to_string(per_call) + " records a call";
        FileSink sink(dir.PathOf("HS-BBSL.ANS"));
        ListingWriter writer(sink, mode, block);
        for (const std::string& line : header) writer.WriteLine(line);
        for (std::size_t at = 0; at < list.size(); at += per_call * bbslistc::kRecordSize) {
          writer.WriteBoards(Bytes(list).subspan(
              at, std::min(per_call * bbslistc::kRecordSize, list.size() - at)));
        }
        for (const std::string& line : footer) writer.WriteLine(line);
        writer.WriteCredit();
        writer.Flush();
        sink.Close();
        const std::string listing = dir.Read("HS-BBSL.ANS");
        ASSERT_EQ(listing.size(), expected.size()) << label;
        if (listing != expected) {
          const auto diff = std::mismatch(listing.begin(), listing.end(), expected.begin());
          FAIL() << label << ": first difference at byte " << (diff.first - listing.begin());
        }
        ASSERT_FALSE(sink.writes.empty()) << label;
        for (std::size_t i = 0; i + 1 < sink.writes.size(); ++i) {
          if (block >= bbslistc::BlockWriter::kSlack) {
            ASSERT_EQ(sink.writes[i], block) << label << ", write " << i;
          } else {
            ASSERT_EQ(sink.writes[i] % block, 0u) << label << ", write " << i;
          }
        }
        EXPECT_LE(sink.writes.back(), block) << label;
      }
    }
  }
}

TEST(ListingWriter, PartSizes) {
  // The record block, separator and credit of each form, as their sizes.
  const std::vector<bbslistc_test::Fields> one(1);
  EXPECT_EQ(Listing(ListingMode::kPlain, one).size() - Listing(ListingMode::kPlain, {}).size(),
            49u + 158u);
  EXPECT_EQ(Listing(ListingMode::kAnsi, one).size() - Listing(ListingMode::kAnsi, {}).size(),
            236u + 314u);
}

TEST(ListingWriter, PlainArtLineLengths) {
  const std::string listing = Listing(ListingMode::kPlain, std::vector<bbslistc_test::Fields>(1));
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = listing.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lengths.push_back(end - start);
    start = end + 2;
  }
  // Five labels, the separator (empty, 78, 72, empty), the credit (empty, 80).
  EXPECT_EQ(lengths, (std::vector<std::size_t>{12, 3, 8, 6, 10, 0, 78, 72, 0, 0, 80}));
  EXPECT_EQ(listing.find('\x1B'), std::string::npos);
}

TEST(ListingWriter, ValuesWrittenUnchanged) {
  const std::string raw("\x1B[5m\x00\x07\xFF", 7);
  for (ListingMode mode : {ListingMode::kPlain, ListingMode::kAnsi}) {
    const std::string listing = Listing(mode, {{raw, "", "", "", ""}});
    const std::string label = mode == ListingMode::kPlain
                                  ? "board name: "
                                  : "\x1B[1mb\x1B[0mo\x1B[36ma\x1B[1;30mrd\x1B[37m \x1B[30mname"
                                    "\x1B[0m:\x1B[1m \x1B[36m";
    const std::string end = mode == ListingMode::kPlain ? "\r\n" : "\x1B[0m\r\n";
    EXPECT_EQ(listing.substr(0, label.size() + raw.size() + end.size()), label + raw + end);
  }
}

// What a VGA-coloured terminal shows: the PC colour number of a cell, with
// bold making the eight dark colours bright (as the ANSI art expects).
int PcColourOf(const test_support::CellView& cell) {
  static constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (std::size_t i = 0; i < test_support::kVgaColoursAnsiOrder.size(); ++i) {
    if (cell.foreground == test_support::kVgaColoursAnsiOrder[i]) {
      const int pc = kAnsiToPc[i % 8] + (i >= 8 ? 8 : 0);
      return cell.bold && pc < 8 ? pc + 8 : pc;
    }
  }
  return -1;
}

constexpr int kDarkGrey = 8, kLightGrey = 7, kWhite = 15, kCyan = 3, kLightCyan = 11;

std::unique_ptr<VtermScreen> Show(const std::string& bytes) {
  auto screen = std::make_unique<VtermScreen>(80, 25);
  screen->SetAnsiPalette(test_support::kVgaColoursAnsiOrder);
  screen->SetDefaultColours(test_support::kVgaColoursAnsiOrder[7],
                            test_support::kVgaColoursAnsiOrder[0]);
  // The pen takes the new default colours at its next reset.
  screen->Feed("\x1B[0m");
  screen->Feed(bytes);
  return screen;
}

// The art's colour rule: punctuation dark grey, "+" light grey, and in each
// word the first letter bright white, the second light grey, the rest dark
// grey.
void ExpectArtColours(const VtermScreen& screen, int row) {
  const std::string text = screen.RowText(row);
  int letter = 0;
  int column = 0;
  for (const char c : text) {
    ++column;
    const int colour = PcColourOf(screen.Cell(column, row));
    if (c == ' ') {
      letter = 0;
      continue;
    }
    int expected;
    if (c == '+') {
      expected = kLightGrey;
    } else if (c >= 'a' && c <= 'z') {
      expected = letter == 0 ? kWhite : letter == 1 ? kLightGrey : kDarkGrey;
      ++letter;
    } else {
      expected = kDarkGrey;
    }
    EXPECT_EQ(colour, expected) << "row " << row << " column " << column << " '" << c << "'";
  }
}

TEST(ListingWriter, AnsiFormDrawsThePlainPicture) {
  const std::vector<bbslistc_test::Fields> records = {{"Amber Rose", "yes", "555", "info", "me"}};
  const auto plain = Show(Listing(ListingMode::kPlain, records));
  const auto ansi = Show(Listing(ListingMode::kAnsi, records));
  EXPECT_EQ(ansi->Text(), plain->Text());
  // The separator ends with a line holding only the reset, the plain one
  // with an empty line: the cursor stands on the same row after both.
  EXPECT_EQ(ansi->CursorRow(), plain->CursorRow());

  // Rows: 1-5 the block, 6 empty, 7-8 art, 9 empty (in the ANSI form the
  // reset line), 10 empty, 11 the credit.
  ASSERT_EQ(plain->RowText(11).size(), 80u);
  for (int row : {7, 8, 11}) ExpectArtColours(*ansi, row);
}

TEST(ListingWriter, AnsiLabelColours) {
  const auto ansi = Show(Listing(ListingMode::kAnsi, {{"Amber", "yes", "555", "info", "me"}}));
  for (int row = 1; row <= 5; ++row) {
    const std::string text = ansi->RowText(row);
    const std::size_t colon = text.find(':') == std::string::npos ? 1 : text.find(':');
    const std::size_t value = text.find(' ', row == 2 ? 0 : colon) + 1;  // "+o " has no colon
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == ' ') continue;
      const int colour = PcColourOf(ansi->Cell(static_cast<int>(i) + 1, row));
      int expected;
      if (i >= value) {
        expected = kLightCyan;
      } else if (c == ':') {
        expected = kLightGrey;
      } else {
        expected = i == 0 ? kWhite : i == 1 ? kLightGrey : i == 2 ? kCyan : kDarkGrey;
      }
      EXPECT_EQ(colour, expected) << "row " << row << " column " << i + 1 << " '" << c << "' "
                                  << test_support::ToString(
                                         ansi->Cell(static_cast<int>(i) + 1, row).foreground);
    }
  }
  // After the value the normal colours are back: the next text is light grey.
  EXPECT_TRUE(ansi->Cell(1, 6).default_foreground || ansi->RowText(6).empty());
}

}  // namespace
