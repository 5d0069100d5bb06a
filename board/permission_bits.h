// The read-only attribute as a file's permission bits give it, the same for
// every user. Root passes the access checks that stop other users, but a
// file that nobody may write (no write bit at all: 0444, 0555, 0400) is
// read-only for root too, and one that nobody may read (no read bit at
// all: 0000, 0200) is not readable.
#pragma once

#include <string>

namespace board {

// EACCES when path names an existing file (a symbolic link is followed)
// whose permission bits grant nobody the access the open(2) flags ask for:
// no write bit for a write, no read bit for a read. Otherwise 0, and the
// open itself decides.
int RefusedByPermissionBits(const std::string& path, int flags);

}  // namespace board
