#include "console/screen.h"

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
  // One blank cell, copied onto the cells after it in blocks of doubling
  // size: eleven block copies in place of 2,000 single stores, each of
  // which AddressSanitizer checks on its own.
  cells_[0] = Cell{kSpace, attribute_};
  for (std::size_t blank = 1; blank < cells_.size(); blank *= 2) {
    std::memcpy(&cells_[blank], &cells_[0], sizeof(Cell) * std::min(blank, cells_.size() - blank));
  }
  column_ = 1;
  row_ = 1;
  Note(ScreenEvent::Kind::kClearScreen);
}

void Screen::ClearToLineEnd() {
  for (int c = column_; c <= kColumns; ++c) at(c, row_) = Cell{kSpace, attribute_};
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
  // Row by row, each a copy between cells that do not overlap:
  // AddressSanitizer copies those at full speed, where it would move the
  // overlapping block of all rows byte by byte.
  for (int row = 1; row < kRows; ++row) {
    std::memcpy(&at(1, row), &at(1, row + 1), sizeof(Cell) * kColumns);
  }
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{kSpace, attribute_});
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

}  // namespace console
