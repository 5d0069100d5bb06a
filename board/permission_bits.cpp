/*
 * Tests an open's access mode against the owner, group and other bits together: mode 0444 refuses
 * O_RDWR but not O_RDONLY.
 */
#include "board/permission_bits.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace board {

namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kAnyReadBit = S_IRUSR | S_IRGRP | S_IROTH;

}  // namespace

int RefusedByPermissionBits(const std::string& path, int flags) {
  struct stat st {};
  // A failed stat, as for a file yet to be created, refuses nothing.
  if (::stat(path.c_str(), &st) != 0) return 0;
  const int access = flags & O_ACCMODE;
  const bool writes = access == O_WRONLY || access == O_RDWR;
  const bool reads = access == O_RDONLY || access == O_RDWR;
  if (writes && (st.st_mode & kAnyWriteBit) == 0) return EACCES;
  if (reads && (st.st_mode & kAnyReadBit) == 0) return EACCES;
  return 0;
}

}  // namespace board
