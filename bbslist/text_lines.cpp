/*
 * Splits a descriptor's bytes into lines through one fixed buffer. Fill adds bytes at end_, and
 * Next takes them from begin_, gathering in carry_ a line that the buffered bytes do not complete.
 * NotAUtf8Text fills the same buffer without moving begin_, so the lines it looked at are still
 * delivered by Next afterwards.
 */
#include "bbslist/text_lines.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "bbslist/list_files.h"
#include "console/model/control_chars.h"

namespace bbslist {

namespace {

// Not larger than kLongestLineKept: a line returned straight from the buffer is then at most 65535
// bytes plus its LF, so it never needs cutting.
constexpr std::size_t kBufferBytes = 65536;
constexpr char kLineEnd = static_cast<char>(console::kLineFeed);
// The shared control characters, as the chars a string_view holds.
constexpr char kCarriageReturn = static_cast<char>(console::kCarriageReturn);
constexpr char kNul = static_cast<char>(console::kNul);
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
// A text in which at least one byte in kNulShare is NUL is taken for
// UTF-16 (ASCII in UTF-16 is every second byte NUL).
constexpr std::size_t kNulShare = 4;

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (line.ends_with(kCarriageReturn)) line.remove_suffix(1);
  return line;
}

}  // namespace

TextLines::TextLines(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(kBufferBytes) {}

bool TextLines::Fill() {
  if (at_end_) return false;
  // Room is regained only once every byte is taken; Next empties the buffer before it calls here,
  // so it always gets a real read.
  if (begin_ == end_) begin_ = end_ = 0;
  if (end_ == buffer_.size()) return true;  // full: take lines first
  const std::size_t n =
      ReadSome(fd_, std::span<char>(buffer_.data() + end_, buffer_.size() - end_), name_);
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  end_ += n;
  return true;
}

std::optional<std::string> TextLines::NotAUtf8Text() {
  // The start: up to the first line end, a full buffer or the end.
  while (end_ < buffer_.size() && std::memchr(buffer_.data(), kLineEnd, end_) == nullptr &&
         Fill()) {
  }
  const std::string_view start(buffer_.data(), end_);
  if (start.starts_with(kUtf16LittleEndianMark) || start.starts_with(kUtf16BigEndianMark)) {
    return name_ + ": a UTF-16 text (it starts with the byte-order mark " +
           (start.starts_with(kUtf16LittleEndianMark) ? "FF FE" : "FE FF") +
           "); save it as UTF-8, or convert it: iconv -f UTF-16 -t UTF-8";
  }
  const auto nuls = static_cast<std::size_t>(std::count(start.begin(), start.end(), kNul));
  // The test for zero lets an empty text pass, as 0 >= 0 would refuse it. Of 8 bytes, 2 NULs are
  // refused (2 * 4 >= 8) and 1 is not.
  if (nuls != 0 && nuls * kNulShare >= start.size()) {
    return name_ + ": not a UTF-8 text: " + std::to_string(nuls) + " of its first " +
           std::to_string(start.size()) +
           " bytes are NUL (UTF-16 without a byte-order mark, or no text at all)";
  }
  if (start.find(kLineEnd) == std::string_view::npos &&
      start.find(kCarriageReturn) != std::string_view::npos) {
    return name_ +
           ": its lines end with CR alone (old Mac line ends); give them LF line ends, for "
           "example: tr '\\r' '\\n'";
  }
  return std::nullopt;
}

bool TextLines::Next(TextLine& line) {
  carry_.clear();
  std::uint64_t length = 0;
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !Fill()) {
      // Nothing was taken for this line, so a text ending in LF gives no extra empty line; "a LF
      // b" still gives b.
      if (!any) return false;
      break;
    }
    any = true;
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* found = std::memchr(start, kLineEnd, available);
    const std::size_t n = found == nullptr
                              ? available
                              : static_cast<std::size_t>(static_cast<const char*>(found) - start);
    length += n;
    // The whole line lies in the buffer, so the view points there uncopied and holds only until
    // the next call. For "ab CR LF" the text is 2 bytes and length 3.
    if (found != nullptr && carry_.empty() && length == n) {
      begin_ += n + 1;
      line = {WithoutCarriageReturn({start, n}), length};
      return true;
    }
    // Keeps only what still fits while length counts on: with 65000 bytes carried and 1000 more,
    // 536 are added and length becomes 66000, so cut() is true.
    carry_.append(start, std::min(n, kLongestLineKept - std::min(kLongestLineKept, carry_.size())));
    begin_ += n;
    if (found != nullptr) {
      ++begin_;
      break;
    }
  }
  line = {WithoutCarriageReturn(carry_), length};
  return true;
}

}  // namespace bbslist
