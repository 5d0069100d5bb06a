/*
 * Folds platform errno values into the console's smaller error table through one switch, in which
 * the operation matters for EIO alone.
 */
#include "console/posix/error_number.h"

#include <cerrno>

namespace console {

std::uint8_t ErrorNumberFor(int err, FileOperation operation) {
  switch (err) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskWrite;
    case EROFS:
      return kErrorWriteProtected;
    case ENXIO:
    case ENODEV:
      return kErrorDriveNotReady;
    case EIO:
      // Only kRead gives 161; the other operations, kOpen and kClose included, give 160.
      return operation == FileOperation::kRead ? kErrorReadFault : kErrorWriteFault;
    default:
      // An unlisted errno, even 0, becomes 162, so the result is never zero.
      return kErrorGeneralFailure;
  }
}

}  // namespace console
