// The file system side of the list tool: whole files read with a clear
// reason when they cannot be, and the atomic replacement of a list.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace bbslist {

// A file that cannot be read or written; what() names the file and the
// reason ("BBSLIST.DAT: No such file or directory").
class FileProblem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole content of the file at path. Throws FileProblem for a file
// that is missing, a directory or cannot be read.
std::string ReadWholeFile(const std::string& path);
// The whole of standard input.
std::string ReadStandardInput();
// Writes all of bytes to standard output; throws FileProblem on failure.
void WriteStandardOutput(std::string_view bytes);

// Gives the file at path the content bytes, or leaves it as it was. The
// bytes go to a new file in the same directory, which is then renamed over
// the old one: a failure or an interruption at any point leaves the old
// file whole. The new file gets the old one's permission bits (a file that
// did not exist yet: read and write for all, less the umask), and its
// owner and group as far as the user may give them. A target that
// may not be written (read-only), a directory or anything but a regular
// file is refused with FileProblem, and so is every failure on the way;
// nothing is left behind then.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace bbslist
