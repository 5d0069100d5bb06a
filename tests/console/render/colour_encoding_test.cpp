// Colours as exact escapes: the SGR pen changes in every depth, and the
// nearest colours of the 256- and 16-colour palettes.
#include "console/render/colour_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Each row gives a pen to leave, a pen to reach and the whole escape expected. Changed parts come
// in the order foreground, background, blink. A pen's colours are 0xRRGGBB in true colour, so
// 0xFFFF55 gives 255;255;85, but palette indices in the other depths.
TEST(AppendPenChange, ExactEscapes) {
  const Pen grey{0xAAAAAA, 0x000000, false};
  const struct {
    const char* name;
    // When false, the from pen is ignored and a null pointer is passed: the sequence then opens
    // with 0, which resets everything, so a pen without blink needs no 25.
    bool from_known;
    Pen from;
    Pen to;
    ColourDepth depth;
    std::string sgr;
  } cases[] = {
      {"unknown, true colour",
       false,
       {},
       grey,
       ColourDepth::kTrueColour,
       "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {"unchanged", true, grey, grey, ColourDepth::kTrueColour, ""},
      {"foreground",
       true,
       grey,
       {0xFFFF55, 0, false},
       ColourDepth::kTrueColour,
       "\x1b[38;2;255;255;85m"},
      {"background",
       true,
       grey,
       {0xAAAAAA, 0x0000AA, false},
       ColourDepth::kTrueColour,
       "\x1b[48;2;0;0;170m"},
      {"blink on", true, grey, {0xAAAAAA, 0, true}, ColourDepth::kTrueColour, "\x1b[5m"},
      {"blink off", true, {0xAAAAAA, 0, true}, grey, ColourDepth::kTrueColour, "\x1b[25m"},
      {"all three",
       true,
       grey,
       {0x010203, 0x040506, true},
       ColourDepth::kTrueColour,
       "\x1b[38;2;1;2;3;48;2;4;5;6;5m"},
      {"unknown, 256", false, {}, {248, 16, false}, ColourDepth::k256, "\x1b[0;38;5;248;48;5;16m"},
      {"foreground, 256",
       true,
       {248, 16, false},
       {196, 16, false},
       ColourDepth::k256,
       "\x1b[38;5;196m"},
      // PC colours: 14 yellow is ANSI bright 3, 1 blue ANSI 4.
      {"unknown, 16", false, {}, {14, 1, true}, ColourDepth::k16, "\x1b[0;93;44;5m"},
      {"foreground, 16", true, {14, 1, false}, {4, 1, false}, ColourDepth::k16, "\x1b[31m"},
      {"bright background, 16",
       true,
       {14, 1, false},
       {14, 12, false},
       ColourDepth::k16,
       "\x1b[101m"},
  };
  for (const auto& c : cases) {
    // A fresh string for each row, since the call appends to what is already there.
    std::string out;
    AppendPenChange(c.from_known ? &c.from : nullptr, c.to, c.depth, BrightForeground::kAnsi, out);
    EXPECT_EQ(out, c.sgr) << c.name;
  }
}

TEST(NearestColours, OfThe256And16ColourPalettes) {
  const struct {
    Rgb8 colour;
    // Cube entries are 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215, 255: 170,85,0 takes
    // levels 3, 1, 0, hence 130. Black is expected as 16, not 0.
    int xterm;
    // PC order, not ANSI. 47,47,47 gives 8 because 85 is 38 away and black 47.
    int pc;
  } cases[] = {
      {{0, 0, 0}, 16, 0},        {{255, 255, 255}, 231, 15},
      {{170, 170, 170}, 248, 7},                          // grey ramp 168 beats cube 175
      {{85, 85, 85}, 240, 8},                             // grey ramp 88
      {{0, 0, 170}, 19, 1},      {{170, 85, 0}, 130, 6},  // brown
      {{255, 85, 85}, 203, 12},  {{255, 255, 85}, 227, 14},
      {{47, 47, 47}, 236, 8},  // cube level 0 is nearer than 95, the grey ramp nearer still
      {{0, 0, 200}, 20, 1},    // cube 215 is nearer than 175
      {{100, 100, 100}, 241, 8},
  };
  for (const auto& c : cases) {
    // The int casts make a failure print numbers, not characters.
    EXPECT_EQ(Nearest256(c.colour), c.xterm)
        << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
    EXPECT_EQ(Nearest16(c.colour), c.pc)
        << int{c.colour.red} << "," << int{c.colour.green} << "," << int{c.colour.blue};
  }
}

}  // namespace
}  // namespace console
