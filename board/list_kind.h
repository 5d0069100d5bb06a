// What kind of file may be a board list: a regular file only. The records
// are counted from the file's size, which only a regular file has; a
// directory is refused as such, and anything else (a FIFO, a terminal, a
// device) as no list at all. Each program says the refusal its own way.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace board {

enum class ListKind { kList, kDirectory, kNotAFile };

// The kind of a file of the stat(2) mode mode.
constexpr ListKind KindOfList(mode_t mode) {
  if (S_ISREG(mode)) return ListKind::kList;
  if (S_ISDIR(mode)) return ListKind::kDirectory;
  return ListKind::kNotAFile;
}

}  // namespace board
