// The short string: at most 255 single-byte characters (code page 437).
// Anything that would make it longer is cut off at the end, and a
// variable of smaller capacity cuts to that capacity when assigned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

class ShortString {
 public:
  static constexpr std::size_t kCapacity = 255;

  ShortString() = default;
  // Takes the first min(text.size(), capacity, 255) bytes of text.
  ShortString(std::string_view text, std::size_t capacity = kCapacity);   // NOLINT: implicit
  ShortString(const char* text) : ShortString(std::string_view(text)) {}  // NOLINT: implicit

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  // Zero-based access; position must be below size().
  std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(data_[i]); }
  std::string_view view() const { return {data_.data(), length_}; }
  std::string str() const { return std::string(view()); }

  // Appending past the capacity drops what does not fit.
  void push_back(std::uint8_t c);
  void append(std::string_view text);
  ShortString& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  ShortString& operator+=(const ShortString& text) { return *this += text.view(); }
  // Cuts to at most n characters (a smaller declared capacity).
  void truncate(std::size_t n);
  void clear() { length_ = 0; }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }

 private:
  std::array<char, kCapacity> data_{};
  std::uint8_t length_ = 0;
};

ShortString operator+(const ShortString& a, const ShortString& b);

}  // namespace console
