// The atomic replacement of a list, where a list's data can be lost: the
// new list is written beside the old one and takes its place in one
// rename, or not at all.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "bbslist/list_files.h"
#include "bbslist/removal_on_signal.h"

namespace bbslist {

// The new content of a list, written into a hidden temporary file beside
// the list (".NAME.XXXXXX") and renamed over it by Commit, so that a
// failure or an interruption at any point leaves the old list whole and
// no temporary file behind (removed by the destructor, or by the signal
// handler when a signal ends the program).
//
// The list replaced is the file the user means: a symbolic link is
// followed to its target, which is replaced in its own directory (the
// link stays); a list with other hard links is refused (a new file would
// part them); so is a read-only list (no write permission bit, for root
// too, or no write access for the user), a directory and anything but a
// regular file. The new file gets the old one's permission bits (a list
// that did not exist yet: read and write for all, less the umask), and
// its owner and group as far as the user may give them, and its access
// control list and user attributes (kept_attributes.h).
class ListReplacement {
 public:
  // Examines the list at path and creates the temporary file; throws
  // FileProblem when the list may not be replaced or the file cannot be
  // made.
  explicit ListReplacement(const std::string& path);
  ~ListReplacement();
  ListReplacement(const ListReplacement&) = delete;
  ListReplacement& operator=(const ListReplacement&) = delete;

  // The list that is replaced, when it exists.
  const std::optional<FileId>& target_id() const { return target_id_; }

  void Write(std::string_view bytes);
  // The new list takes the old one's place.
  void Commit();

 private:
  void Discard();

  std::string target_;     // the regular file replaced (links followed)
  std::string directory_;  // the target's
  std::string temporary_;
  bool target_exists_ = false;
  std::optional<FileId> target_id_;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  RemovalOnSignal removal_;
  int fd_ = -1;
  std::optional<BlockWriter> out_;  // onto fd_, once the file is made
};

}  // namespace bbslist
