// The extended attributes of a list that its replacement keeps: its access
// control list (setfacl: a board user given write access that the
// permission bits do not show) and the user's own attributes (user.*).
// The other namespaces are the system's to set (security labels, trusted
// attributes) and are left as the new file gets them.
#pragma once

#include <string>

namespace bbslist {

// Copies the kept attributes of the file at from onto the open file to.
// Throws FileProblem naming from when one of them cannot be read or set,
// so that a list is never replaced by one that silently lost its access
// list. A file system without extended attributes has none to keep.
void KeepAttributes(const std::string& from, int to);

}  // namespace bbslist
