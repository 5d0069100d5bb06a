// The list as text and back, on bytes in memory: round trips of whole
// lists (stale bytes after a field's characters become zeros), a list
// holding every byte value, the header line and line ends, and every
// reason the text is refused, with the line and field it names.
#include "bbslist/list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/board_dir.h"

namespace {

using bbslist::ParseListText;
using bbslistc_test::Fields;
using bbslistc_test::Record;

// Spelled out here instead of built from HeaderLine(), so the expected texts below stay fixed if
// the library's header changes. Unlike HeaderLine(), it carries its line end.
const std::string kHeader = "BoardName\tPlusO\tNumber\tInfo\tAddedBy\n";

// The text export writes for the list's bytes.
std::string Export(const std::string& list) {
  std::string text = bbslist::HeaderLine() + "\n";
  board::BbsRecord record;
  for (std::size_t at = 0; at + board::kRecordSize <= list.size(); at += board::kRecordSize) {
    record.Assign(std::span<const std::uint8_t, board::kRecordSize>(
        reinterpret_cast<const std::uint8_t*>(list.data() + at), board::kRecordSize));
    bbslist::AppendRecordLine(record, text);
  }
  return text;
}

// std::string(n, c) can repeat a single byte only. A box character is three bytes of UTF-8, so 40
// of them make a string of 120 bytes.
std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// Records lie back to back with nothing between them, as in the list file. The stale byte fills
// the room behind each field's characters: a visible one for input to export, zero for what import
// is expected to make.
std::string List(const std::vector<Fields>& records, char stale) {
  std::string list;
  for (const Fields& f : records) list += Record(f, stale);
  return list;
}

TEST(ListText, HeaderLineNamesTheFields) { EXPECT_EQ(bbslist::HeaderLine() + "\n", kHeader); }

TEST(ListText, RoundTrips) {
  struct Case {
    const char* name;
    std::vector<Fields> records;
    std::string text;  // what export writes
  };
  const Case cases[] = {
      {"no records", {}, kHeader},
      {"one empty record", {Fields{}}, kHeader + "\t\t\t\t\n"},
      {"plain boards",
       {{"The Amber Rose", "yes", "+1 555 0100", "14400 baud", "sysop"},
        {"Dust and Static", "", "+1 555 0177", "closed 2am-6am", "kestrel"}},
       kHeader + "The Amber Rose\tyes\t'+1 555 0100\t14400 baud\tsysop\n"
                 "Dust and Static\t\t'+1 555 0177\tclosed 2am-6am\tkestrel\n"},
      {"ANSI colours, box drawing, tabs and backslashes",
       {{"\x1B[1;36mNeon\x1B[0m", "a\tb", "C:\\BBS", "\xC4\xCD\xB0 \x82t\x82", "\r\n"}},
       kHeader +
           "\\e[1;36mNeon\\e[0m\ta\\tb\tC:\\\\BBS\t\u2500\u2550\u2591 \u00E9t\u00E9\t\\r\\n\n"},
      // Spreadsheet quoting: a field holding a double quote is quoted,
      // each quote inside doubled.
      {"double quotes",
       {{"The \"Best\" BBS", "\"", "\"\"", "say \"hi\"\t", "none"}},
       kHeader + "\"The \"\"Best\"\" BBS\"\t\"\"\"\"\t\"\"\"\"\"\"\t\"say \"\"hi\"\"\\t\"\tnone\n"},
      {"every field full",
       {{std::string(40, 'A'), std::string(36, 'B'), std::string(51, 'C'), std::string(75, 'D'),
         std::string(36, 'E')}},
       kHeader + std::string(40, 'A') + "\t" + std::string(36, 'B') + "\t" + std::string(51, 'C') +
           "\t" + std::string(75, 'D') + "\t" + std::string(36, 'E') + "\n"},
  };
  for (const Case& c : cases) {
    const std::string stale_list = List(c.records, '#');
    EXPECT_EQ(Export(stale_list), c.text) << c.name;
    const auto parsed = ParseListText(c.text);
    EXPECT_TRUE(parsed.errors.empty()) << c.name;
    // The same records, with zeros after each field's characters.
    EXPECT_EQ(parsed.records, List(c.records, '\0')) << c.name;
  }
}

// A field a spreadsheet would take for a formula is written with an
// apostrophe in front. Import reads the text as export wrote it, as a
// spreadsheet that keeps the apostrophe saves it, and as one that takes
// the apostrophe for its text mark saves it (the apostrophe gone), all
// as the field's own bytes. A field's own leading apostrophe is written
// \x27, which no spreadsheet takes off.
TEST(ListText, FormulaLikeFieldsAreGuardedAndReadBack) {
  struct Case {
    std::string bytes;
    std::string text;  // the field as export writes it
  };
  const Case cases[] = {
      {"", ""},
      {"-", "'-"},
      {"-=Dark Side=-", "'-=Dark Side=-"},
      {"+1", "'+1"},
      {"-5", "'-5"},
      {"+1 555 0100", "'+1 555 0100"},
      {"=1+2", "'=1+2"},
      {"@home", "'@home"},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"'quoted", "\\x27quoted"},
      {"'", "\\x27"},
      {"'=1+2", "\\x27=1+2"},
      {"''", "\\x27'"},
      // Only the first character counts; escaped bytes start with a
      // backslash, which no spreadsheet evaluates.
      {"a=1", "a=1"},
      {" =1", " =1"},
      {"\t=1", "\\t=1"},
      {"\r+1", "\\r+1"},
      {"\x1B[1m-", "\\e[1m-"},
  };
  for (const Case& c : cases) {
    const std::string list = Record({c.bytes, "p", "n", "i", "a"}, '\0');
    EXPECT_EQ(Export(list), kHeader + c.text + "\tp\tn\ti\ta\n") << c.bytes;
    std::string saved = c.text;  // as a spreadsheet that drops the mark saves it
    if (saved.starts_with('\'')) saved.erase(0, 1);
    if (saved.starts_with("\"'")) saved.erase(1, 1);
    for (const std::string& field : {c.text, saved}) {
      const auto parsed = ParseListText(kHeader + field + "\tp\tn\ti\ta\n");
      EXPECT_TRUE(parsed.errors.empty()) << field;
      EXPECT_EQ(parsed.records, list) << field;
    }
  }
}

// Typed by hand: an apostrophe is taken off only before what a formula
// starts with, so an apostrophe before anything else is the field's own.
TEST(ListText, AnApostropheIsTakenOffOnlyBeforeAFormulaLead) {
  const std::pair<std::string, std::string> cases[] = {
      {"'=1+2", "=1+2"}, {"'-", "-"},  {"'@home", "@home"}, {"'quoted", "'quoted"}, {"'", "'"},
      {"''=1", "''=1"},  {"''", "''"}, {"'\\t", "'\t"},     {"'\\x27", "''"},
  };
  for (const auto& [field, bytes] : cases) {
    const auto parsed = ParseListText(kHeader + field + "\tp\tn\ti\ta\n");
    EXPECT_TRUE(parsed.errors.empty()) << field;
    EXPECT_EQ(parsed.records, Record({bytes, "p", "n", "i", "a"}, '\0')) << field;
  }
}

TEST(ListText, EveryByteValueSurvives) {
  // Bytes 0-255 in order, spread over the fields of as many records as
  // they fill; after each field's characters, stale bytes.
  std::string all;
  // The counter is an int because a char type could not reach 256, and the loop would never end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::vector<Fields> records = bbslistc_test::FieldsHolding(all);
  // One record has room for 238 characters, so 256 bytes need a second one.
  ASSERT_EQ(records.size(), 2u);
  // Zero is among the values stored, so it cannot mark the end of a field: only the length byte
  // tells a zero that belongs to the text from one that is filler.
  const std::string text = Export(List(records, '\xAA'));
  const auto parsed = ParseListText(text);
  ASSERT_TRUE(parsed.errors.empty());
  EXPECT_EQ(parsed.records, List(records, '\0'));
  // The text is UTF-8 with no control character but tab and line end.
  for (char c : text) {
    // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and fail the
    // test against 0x20.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || c == '\t' || c == '\n') << static_cast<int>(b);
    // DEL lies above 0x20 and passes the check before, so it needs its own.
    EXPECT_NE(b, 0x7F);
  }
}

TEST(ListText, LineEndsAndByteOrderMark) {
  const std::string one = Record({"b", "p", "n", "i", "a"}, '\0');
  struct Case {
    const char* name;
    std::string text;
    std::string records;
  };
  // A line end closes a line and does not open an empty one after it, which would be refused as a
  // line of one field. In the case with doubled quotes the outer pair is dropped and each inner
  // pair becomes one, so \"\"\"b\"\"\" is read as \"b\". A quote has this meaning only at the
  // start of a field.
  const Case cases[] = {
      {"LF", kHeader + "b\tp\tn\ti\ta\n", one},
      {"no line end after the last line", kHeader + "b\tp\tn\ti\ta", one},
      {"CR LF", "BoardName\tPlusO\tNumber\tInfo\tAddedBy\r\nb\tp\tn\ti\ta\r\n", one},
      {"byte-order mark", "\xEF\xBB\xBF" + kHeader + "b\tp\tn\ti\ta\n", one},
      {"header alone without a line end", "BoardName\tPlusO\tNumber\tInfo\tAddedBy", ""},
      // Quoted as spreadsheets write tab-separated text, and unquoted.
      {"quoted fields", kHeader + "\"b\"\t\"p\"\t\"n\"\t\"i\"\t\"a\"\n", one},
      {"quotes doubled inside", kHeader + "\"\"\"b\"\"\"\tp\tn\ti\ta\n",
       Record({"\"b\"", "p", "n", "i", "a"}, '\0')},
      {"an empty quoted field", kHeader + "\"\"\tp\tn\ti\ta\n",
       Record({"", "p", "n", "i", "a"}, '\0')},
      {"a quote inside an unquoted field stays", kHeader + "The \"B\" x\tp\tn\ti\ta\n",
       Record({"The \"B\" x", "p", "n", "i", "a"}, '\0')},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseListText(c.text);
    // Needed beside the comparison of records: a refused text gives no records either, so for the
    // header alone only the empty error list shows that it was accepted.
    EXPECT_TRUE(parsed.errors.empty()) << c.name;
    EXPECT_EQ(parsed.records, c.records) << c.name;
  }
}

TEST(ListText, EveryErrorNamesLineFieldAndReason) {
  struct Expected {
    std::size_t line;
    // Empty when the reason concerns the whole line, such as a wrong number of fields.
    std::string field;
    std::string reason;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Expected> errors;
  };
  const std::string not_header =
      "not the header line (the five field names separated by tabs: BoardName, PlusO, Number, "
      "Info, AddedBy)";
  const Case cases[] = {
      {"empty text", "", {{1, "", not_header}}},
      {"no header line", "b\tp\tn\ti\ta\n", {{1, "", not_header}}},
      {"header of four names", "BoardName\tPlusO\tNumber\tInfo\n", {{1, "", not_header}}},
      {"too few fields",
       kHeader + "b\tp\tn\ti\n",
       {{2, "", "4 fields, 5 expected (separated by tabs)"}}},
      {"too many fields",
       kHeader + "b\tp\tn\ti\ta\tx\n",
       {{2, "", "6 fields, 5 expected (separated by tabs)"}}},
      {"an empty line", kHeader + "\n", {{2, "", "1 field, 5 expected (separated by tabs)"}}},
      {"each field one byte too long",
       kHeader + std::string(41, 'a') + "\t" + std::string(37, 'b') + "\t" + std::string(52, 'c') +
           "\t" + std::string(76, 'd') + "\t" + std::string(37, 'e') + "\n",
       {{2, "BoardName", "41 bytes, room for 40"},
        {2, "PlusO", "37 bytes, room for 36"},
        {2, "Number", "52 bytes, room for 51"},
        {2, "Info", "76 bytes, room for 75"},
        {2, "AddedBy", "37 bytes, room for 36"}}},
      // Length counts the bytes after conversion: a box character is 3
      // bytes of UTF-8 but 1 of code page 437, an escape \e 2 characters
      // of text but 1 byte. 40 box characters fit, 41 do not.
      {"length after conversion",
       kHeader + Repeat("\u2500", 40) + "\t" + Repeat("\\e", 36) + "\t\t\t\n" +
           Repeat("\u2500", 41) + "\t" + Repeat("\\e", 37) + "\t\t\t\n",
       {{3, "BoardName", "41 bytes, room for 40"}, {3, "PlusO", "37 bytes, room for 36"}}},
      {"bad escape",
       kHeader + "b\\q\tp\tn\ti\ta\n",
       {{2, "BoardName", "unknown escape \\q (the escapes are \\e \\t \\r \\n \\\\ \\xHH)"}}},
      {"character outside code page 437",
       kHeader + "b\tp\tn\t\u20AC 5\ta\n",
       {{2, "Info", "character U+20AC is not in code page 437"}}},
      {"raw ESC",
       kHeader + "b\tp\t\x1B[0m\ti\ta\n",
       {{2, "Number", "control character U+001B: write it as \\e"}}},
      {"not UTF-8", kHeader + "b\tp\tn\ti\ta\xE9\n", {{2, "AddedBy", "byte 0xE9 is not UTF-8"}}},
      {"a CR inside a line",
       kHeader + "b\rx\tp\tn\ti\ta\n",
       {{2, "BoardName", "control character U+000D: write it as \\r"}}},
      {"no closing quote",
       kHeader + "b\tp\t\"n\ti\ta\n",
       {{2, "Number", "no closing quote (a field that starts with \" ends at the next lone \")"}}},
      {"text after the closing quote",
       kHeader + "\"Best\" BBS\tp\tn\ti\ta\n",
       {{2, "BoardName",
         "text after the closing quote (in a field that starts with \", write each \" inside "
         "as \"\")"}}},
      {"a tab inside quotes is part of the field",
       kHeader + "\"b\tx\"\tp\tn\ti\ta\n",
       {{2, "BoardName", "control character U+0009: write it as \\t"}}},
      {"errors on several lines, all reported",
       "BoardName\n" + std::string("ok\t\t\t\t\nb\\\t\t\t\t\nshort\n"),
       {{1, "", not_header},
        {3, "BoardName", "a backslash at the end (write \\\\ for a backslash)"},
        {4, "", "1 field, 5 expected (separated by tabs)"}}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseListText(c.text);
    // Holds even when some lines are good, such as the \"ok\" line of the last case: one error
    // anywhere empties the whole result.
    EXPECT_EQ(parsed.records, "") << c.name;  // nothing to write on an error
    // Must stop the test on a mismatch, because the loop below indexes parsed.errors by the
    // expected count and would run past the end of a shorter list.
    ASSERT_EQ(parsed.errors.size(), c.errors.size()) << c.name;
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
      EXPECT_EQ(parsed.errors[i].line, c.errors[i].line) << c.name << " #" << i;
      EXPECT_EQ(parsed.errors[i].field, c.errors[i].field) << c.name << " #" << i;
      EXPECT_EQ(parsed.errors[i].reason, c.errors[i].reason) << c.name << " #" << i;
    }
  }
}

}  // namespace
