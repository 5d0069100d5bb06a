// Reads a text file (HEADER.TXT, FOOTER.TXT) one line at a time through a
// block buffer, by the DOS text rules:
//   - a CR ends a line; an LF directly after that CR belongs to the same
//     line end; an LF anywhere else is an ordinary character;
//   - a Ctrl-Z ends the file: nothing from it on is read;
//   - a line is taken up to 255 characters, the rest of it is skipped up to
//     its line end;
//   - the last line needs no line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bbslistc/byte_stream.h"
#include "console/model/short_string.h"

namespace bbslistc {

inline constexpr std::uint8_t kEndOfFileMark = 0x1A;  // Ctrl-Z

class LineReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = 16 * 1024;

  explicit LineReader(ByteSource& source, std::size_t block_size = kDefaultBlockSize);

  // True when no byte is left or the next one is a Ctrl-Z.
  bool AtEnd();
  // The next line, without its line end.
  void ReadLine(console::ShortString& line);

 private:
  // The next byte without taking it, or kNoByte at the end of the source.
  int Peek();
  static constexpr int kNoByte = -1;

  ByteSource& source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool source_ended_ = false;
};

}  // namespace bbslistc
