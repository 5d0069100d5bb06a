/*
 * Builds, grows and cuts a fixed-array string by clamping the count before any byte is copied, so
 * the length never passes 255 and fits its one-byte field.
 */
#include "console/model/short_string.h"

#include <algorithm>
#include <cstring>

namespace console {

ShortString::ShortString(std::string_view text, std::size_t capacity) {
  const std::size_t n = std::min({text.size(), capacity, kCapacity});
  std::memcpy(data_.data(), text.data(), n);
  length_ = static_cast<std::uint8_t>(n);
}

void ShortString::push_back(std::uint8_t c) {
  if (length_ < kCapacity) data_[length_++] = static_cast<char>(c);
}

void ShortString::append(std::string_view text) {
  // With 250 characters held, appending 10 copies 5; the subtraction cannot wrap because length_
  // never exceeds kCapacity.
  const std::size_t n = std::min(text.size(), kCapacity - length_);
  std::memcpy(data_.data() + length_, text.data(), n);
  length_ = static_cast<std::uint8_t>(length_ + n);
}

void ShortString::truncate(std::size_t n) {
  if (n < length_) length_ = static_cast<std::uint8_t>(n);
}

ShortString operator+(const ShortString& a, const ShortString& b) {
  ShortString result = a;
  result += b;
  return result;
}

}  // namespace console
