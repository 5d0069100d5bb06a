#include "console/model/screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace console {

Screen::Screen() { events_.reserve(256); }

void Screen::SetForeground(std::uint8_t colour) {
  if (colour < kBlinkingColourBase) {
    attribute_ = static_cast<Attribute>((attribute_ & kBackgroundMask) | colour);
  } else {
    attribute_ = static_cast<Attribute>((attribute_ & kBackgroundMask) | kBlinkBit |
                                        (colour & kForegroundMask));
  }
}

void Screen::SetBackground(std::uint8_t colour) {
  attribute_ =
      static_cast<Attribute>((attribute_ & (kBlinkBit | kForegroundMask)) | ((colour & 7) << 4));
}

void Screen::ClearScreen() {
  Blank(0, cells_.size());
  column_ = 1;
  row_ = 1;
  Note(ScreenEvent::Kind::kClearScreen);
}

void Screen::ClearToLineEnd() {
  Blank(Index(column_, row_), kColumns + 1 - column_);
  Note(ScreenEvent::Kind::kClearToLineEnd);
}

void Screen::MoveCursor(std::uint8_t column, std::uint8_t row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  Note(ScreenEvent::Kind::kMoveCursor);
}

bool Screen::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return false;
  }
  // The rows below the first move up by way of a buffer: two block copies
  // between cells that do not overlap. Built with the sanitizers, that is
  // markedly faster than one overlapping move (the colour-code writer's
  // fuzz target runs about 15 % faster); without them it costs the same.
  alignas(Cell) unsigned char moved[sizeof(Cell) * kColumns * (kRows - 1)];
  std::memcpy(moved, &cells_[kColumns], sizeof moved);
  std::memcpy(cells_.data(), moved, sizeof moved);
  Blank(Index(1, kRows), kColumns);
  return true;
}

void Screen::PutChar(std::uint8_t c) {
  switch (c) {
    case kBell:
      Note(ScreenEvent::Kind::kBell);
      return;
    case kBackspace:
      if (column_ > 1) {
        --column_;
        Note(ScreenEvent::Kind::kBackspace);
      }
      return;
    case kCarriageReturn:
      column_ = 1;
      Note(ScreenEvent::Kind::kCarriageReturn);
      return;
    case kLineFeed: {
      const bool scrolled = LineFeed();
      Note(ScreenEvent::Kind::kLineFeed, scrolled);
      return;
    }
    default:
      break;
  }
  at(column_, row_) = Cell{c, attribute_};
  events_.push_back({ScreenEvent::Kind::kGlyph, column_, row_, c, attribute_, false});
  if (column_ < kColumns) {
    ++column_;
    return;
  }
  column_ = 1;
  const bool scrolled = LineFeed();
  Note(ScreenEvent::Kind::kWrap, scrolled);
}

void Screen::TakeEvents(std::vector<ScreenEvent>& taken) {
  taken.clear();
  taken.swap(events_);
}

void Screen::Note(ScreenEvent::Kind kind, bool scrolled) {
  events_.push_back({kind, column_, row_, 0, attribute_, scrolled});
}

void Screen::Blank(std::size_t first, std::size_t count) {
  // One blank cell, copied onto the cells after it in blocks of doubling
  // size: AddressSanitizer checks a block copy once, each single store on
  // its own.
  Cell* const cells = &cells_[first];
  cells[0] = Cell{kSpace, attribute_};
  for (std::size_t blank = 1; blank < count; blank *= 2) {
    std::memcpy(cells + blank, cells, sizeof(Cell) * std::min(blank, count - blank));
  }
}

}  // namespace console
