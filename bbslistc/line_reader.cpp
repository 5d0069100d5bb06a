/*
 * Cuts a block-buffered source into lines, with Peek as the one place that refills the buffer; a
 * byte is taken by advancing next_ after a Peek that found one. An empty read is remembered, so
 * the source is not asked again.
 */
#include "bbslistc/line_reader.h"

#include <algorithm>

#include "console/model/control_chars.h"

namespace bbslistc {

LineReader::LineReader(ByteSource& source, std::size_t block_size)
    : source_(source), buffer_(std::max<std::size_t>(block_size, 1)) {}

int LineReader::Peek() {
  if (next_ == end_) {
    if (source_ended_) return kNoByte;
    next_ = 0;
    end_ = source_.Read(buffer_);
    if (end_ == 0) {
      source_ended_ = true;
      return kNoByte;
    }
  }
  return buffer_[next_];
}

bool LineReader::AtEnd() {
  const int c = Peek();
  return c == kNoByte || c == kEndOfFileMark;
}

void LineReader::ReadLine(console::ShortString& line) {
  line.clear();
  while (line.size() < console::ShortString::kCapacity) {
    const int c = Peek();
    if (c == kNoByte || c == console::kCarriageReturn || c == kEndOfFileMark) break;
    line.push_back(static_cast<std::uint8_t>(c));
    ++next_;
  }
  // Skip the rest of the line and its end; a Ctrl-Z stays unread.
  for (;;) {
    const int c = Peek();
    if (c == kNoByte || c == kEndOfFileMark) return;
    ++next_;
    if (c == console::kCarriageReturn) {
      // This Peek may refill the buffer, so a CR LF pair split between two blocks still counts as
      // one line end.
      if (Peek() == console::kLineFeed) ++next_;
      return;
    }
  }
}

}  // namespace bbslistc
