// The short string: 255 characters at most, cut at the end.
#include "console/model/short_string.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace console {
namespace {

TEST(ShortString, CutsAtTheEnd) {
  const std::string long_text(300, 'x');
  EXPECT_EQ(ShortString(long_text).size(), 255u);
  EXPECT_EQ(ShortString("abcdef", 3).view(), "abc");
  ShortString s("abc");
  // 3 + 260 makes 263 characters, so the last 8 are dropped and "abc" keeps its place at the
  // front.
  s += std::string(260, 'y');
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s.view().substr(0, 4), "abcy");
  s.truncate(2);
  EXPECT_EQ(s.view(), "ab");
  s.truncate(10);
  EXPECT_EQ(s.view(), "ab");
  ShortString full(std::string(255, 'z'));
  full.push_back('!');
  EXPECT_EQ(full.view().back(), 'z');
  EXPECT_EQ((ShortString(std::string(200, 'a')) + ShortString(std::string(100, 'b'))).size(), 255u);
  // The explicit length carries the NUL into the view; made from the bare literal, the view would
  // stop before it with length 1.
  EXPECT_EQ(ShortString(std::string_view("a\0b", 3)).size(), 3u);
}

}  // namespace
}  // namespace console
