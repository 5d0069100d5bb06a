// A list text read line by line from a descriptor in blocks, so that
// memory stays flat whatever its size, with a first look at its start for
// the texts that are no UTF-8 text with LF line ends at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bbslist {

// The most bytes of a line that are kept; a longer line is cut there
// (no record line comes near it: at most 4 bytes of text for each of a
// record's 238 characters).
inline constexpr std::size_t kLongestLineKept = 65536;

struct TextLine {
  std::string_view text;  // without its LF and a CR before it; cut when too long
  std::uint64_t length;   // bytes of the whole line, without the LF
  bool cut() const { return length > kLongestLineKept; }
};

class TextLines {
 public:
  // name stands for the text in messages ("list.tsv", "standard input").
  TextLines(int fd, std::string name);

  // One line saying what the text is when it is plainly no UTF-8 text
  // with LF line ends: UTF-16 (a byte-order mark, or NUL bytes in a good
  // part of it), or CR alone as line end. Looks at the text's start only,
  // before the first line is taken.
  std::optional<std::string> NotAUtf8Text();

  // The next line; false at the end of the text. Throws FileProblem when
  // the text cannot be read.
  bool Next(TextLine& line);

 private:
  // Reads more after what the buffer holds; false at the end.
  bool Fill();

  int fd_;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // of the bytes not yet taken
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::string carry_;  // a line that runs over the end of the buffer
};

}  // namespace bbslist
