/*
 * Turns colours into the numbers a terminal understands and spells pen changes as SGR sequences.
 * EncodeColour reduces an RGB value to a ColourCode for the chosen depth, TextColourCodes keeps
 * sixteen such codes, and AppendPenChange compares a pen made from them with the pen in force. A
 * ColourCode does not record its depth, so the codes and the later AppendPenChange call must use
 * the same ColourDepth. Output is appended after whatever the caller's string already holds.
 */
#include "console/render/colour_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/model/colour_order.h"
#include "console/render/control_sequences.h"

namespace console {

namespace {

constexpr std::string_view kSgrReset = "0";
constexpr std::string_view kSgrBlink = "5";
constexpr std::string_view kSgrNoBlink = "25";
constexpr std::string_view kSgrNoBold = "22";

constexpr int kAnsiForeground = 30;
constexpr int kAnsiBackground = 40;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBrightBackground = 100;
constexpr int kFirstBrightColour = 8;

// The xterm 256-colour palette: a 6x6x6 cube from 16, a grey ramp from 232.
constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeBase = 16;
constexpr int kGreyBase = 232;
constexpr int kGreySteps = 24;
constexpr int kGreyFirst = 8;
constexpr int kGreyStep = 10;

int Squared(int a, int b) { return (a - b) * (a - b); }

int Distance(Rgb8 a, Rgb8 b) {
  return Squared(a.red, b.red) + Squared(a.green, b.green) + Squared(a.blue, b.blue);
}

// The index in kCubeLevels of the level nearest v.
std::size_t NearestCubeLevel(int v) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kCubeLevels.size(); ++i) {
    // Strictly less, so a tie keeps the darker level: 115 lies 20 from both 95 and 135 and gives
    // index 1.
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

void AppendColour(ColourCode code, bool foreground, ColourDepth depth, std::string& out) {
  switch (depth) {
    case ColourDepth::kTrueColour:
      out += foreground ? "38;2;" : "48;2;";
      AppendNumber(static_cast<int>((code >> 16) & 0xFF), out);
      out.push_back(';');
      AppendNumber(static_cast<int>((code >> 8) & 0xFF), out);
      out.push_back(';');
      AppendNumber(static_cast<int>(code & 0xFF), out);
      return;
    case ColourDepth::k256:
      out += foreground ? "38;5;" : "48;5;";
      AppendNumber(static_cast<int>(code), out);
      return;
    case ColourDepth::k16:
      break;
  }
  // The PC colour order is not the ANSI one: PC 1 blue is ANSI 4, and so on.
  // In 16 colours a code is a colour number, 0-15.
  const int ansi = SwapColourOrder(static_cast<std::uint8_t>(code)) & 7;
  // The mask dropped the bright bit, so the base brings it back: PC 9, bright blue, is 90 + 4 = 94
  // as a foreground and 104 as a background.
  const bool bright = code >= kFirstBrightColour;
  if (foreground) {
    AppendNumber((bright ? kAnsiBrightForeground : kAnsiForeground) + ansi, out);
  } else {
    AppendNumber((bright ? kAnsiBrightBackground : kAnsiBackground) + ansi, out);
  }
}

}  // namespace

int Nearest256(Rgb8 c) {
  const std::size_t r = NearestCubeLevel(c.red);
  const std::size_t g = NearestCubeLevel(c.green);
  const std::size_t b = NearestCubeLevel(c.blue);
  const Rgb8 cube{kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
  const auto cube_index = static_cast<int>(kCubeBase + 36 * r + 6 * g + b);  // at most 231
  const int mean = (c.red + c.green + c.blue) / 3;
  // Adding half a step rounds to the nearest grey: mean 128 gives 125 / 10 = 12, level 128. Mean
  // 255 gives 25 and is clamped to 23, level 238, the last of the ramp.
  const int k = std::clamp((mean - kGreyFirst + kGreyStep / 2) / kGreyStep, 0, kGreySteps - 1);
  const auto level = static_cast<std::uint8_t>(kGreyFirst + kGreyStep * k);
  const Rgb8 grey{level, level, level};
  // A tie goes to the cube, so a colour that is exactly a cube entry keeps its cube index. (8, 8,
  // 8) is 192 from cube black and 0 from the first grey, so it gives 232.
  return Distance(c, grey) < Distance(c, cube) ? kGreyBase + k : cube_index;
}

int Nearest16(Rgb8 c) {
  int best = 0;
  int best_distance = Distance(c, ColourTable::Widen(ColourTable::DefaultValue(0)));
  for (int p = 1; p < 16; ++p) {
    const Rgb8 vga = ColourTable::Widen(
        ColourTable::DefaultValue(ColourTable::RegisterOf(static_cast<std::uint8_t>(p))));
    const int d = Distance(c, vga);
    // A tie keeps the lower colour number.
    if (d < best_distance) {
      best = p;
      best_distance = d;
    }
  }
  return best;
}

ColourCode EncodeColour(Rgb8 rgb, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kTrueColour:
      return (ColourCode{rgb.red} << 16) | (ColourCode{rgb.green} << 8) | ColourCode{rgb.blue};
    case ColourDepth::k256:
      return static_cast<ColourCode>(Nearest256(rgb));
    case ColourDepth::k16:
      break;
  }
  return static_cast<ColourCode>(Nearest16(rgb));
}

// The codes are a snapshot: a later change of the table or the depth shows in PenOf only after
// another Update.
void TextColourCodes::Update(const ColourTable& colours, ColourDepth depth) {
  for (std::size_t i = 0; i < codes_.size(); ++i) {
    codes_[i] = EncodeColour(colours.Shown(static_cast<std::uint8_t>(i)), depth);
  }
}

// The numbers stay distinct even where two table entries show one colour, which Update would give
// the same code. They suit only the 16-colour depth.
void TextColourCodes::SetColourNumbers() {
  for (std::size_t i = 0; i < codes_.size(); ++i) codes_[i] = static_cast<ColourCode>(i);
}

namespace {

// Everything off, then the colours in full: from an unknown state.
void AppendFullPen(const Pen& to, ColourDepth depth, std::string& out) {
  out += kSgrReset;
  out.push_back(';');
  AppendColour(to.foreground, true, depth, out);
  out.push_back(';');
  AppendColour(to.background, false, depth, out);
  if (to.blink) {
    out.push_back(';');
    out += kSgrBlink;
  }
}

// What changed from from to to; bright foregrounds by bold where bold is
// to be put off first.
void AppendPenDifference(const Pen& from, const Pen& to, ColourDepth depth, BrightForeground bright,
                         std::string& out) {
  bool first = true;
  auto separate = [&] {
    if (!first) out.push_back(';');
    first = false;
  };
  if (to.foreground != from.foreground) {
    separate();
    // From 12 to 7 this gives 22;37: without the 22, bold would stay on and the 7 would show
    // bright. The test against 8 has this meaning only for 16-colour codes.
    if (bright == BrightForeground::kBold && from.foreground >= kFirstBrightColour &&
        to.foreground < kFirstBrightColour) {
      out += kSgrNoBold;
      out.push_back(';');
    }
    AppendColour(to.foreground, true, depth, out);
  }
  if (to.background != from.background) {
    separate();
    AppendColour(to.background, false, depth, out);
  }
  if (to.blink != from.blink) {
    separate();
    out += to.blink ? kSgrBlink : kSgrNoBlink;
  }
}

}  // namespace

void AppendPenChange(const Pen* from, const Pen& to, ColourDepth depth, BrightForeground bright,
                     std::string& out) {
  // Returning before the CSI matters: ESC [ m with no parameters is itself a reset of the whole
  // pen.
  if (from != nullptr && *from == to) return;
  out += kCsi;
  if (from == nullptr) {
    AppendFullPen(to, depth, out);
  } else {
    const std::size_t start = out.size();
    AppendPenDifference(*from, to, depth, bright, out);
    if (bright == BrightForeground::kBold) {
      // Everything off and the pen anew may be shorter than bold off and
      // the difference.
      std::string full;
      AppendFullPen(to, depth, full);
      // From 15 on 0 to 7 on 1 the difference is 22;37;44, 8 bytes, and the full pen 0;37;44 is 7,
      // so it replaces everything after the CSI. With the background unchanged, 22;37 is shorter
      // and stays.
      if (full.size() < out.size() - start) out.replace(start, std::string::npos, full);
    }
  }
  out.push_back(kSgrEnd);
}

}  // namespace console
