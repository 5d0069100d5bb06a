/*
 * Carries the access control list and the user attributes of a named file over to an open
 * descriptor. The names are read as one block, then each kept attribute is read and set in turn
 * through one reused buffer. Both reads ask for the size first and start again if the data outgrew
 * the buffer in between.
 */
#include "bbslist/kept_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "bbslist/list_files.h"

namespace bbslist {

namespace {

constexpr std::string_view kAccessList = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

// The access list must match in full, so the default list of a directory is left out, as are the
// other system and security attributes.
bool IsKept(std::string_view name) { return name == kAccessList || name.starts_with(kUserPrefix); }

// A file system without extended attributes counts as a file that has none, not as a failure.
bool HasNoAttributes(int err) { return err == ENOTSUP || err == ENODATA; }

// The names of from's attributes, NUL-separated; empty when it has none.
// The size is asked first and asked again when the list grew meanwhile.
std::vector<char> AttributeNames(const std::string& from) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) {
      if (HasNoAttributes(errno)) return {};
      FailWith("cannot read the extended attributes of " + from, errno);
    }
    names.resize(static_cast<std::size_t>(size));
    // A call with size zero only asks for the size again, so going on with an empty buffer could
    // take a count for names that were never read.
    if (size == 0) return names;
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got >= 0) {
      // The list may have shrunk since it was sized; leftover zero bytes would be walked as empty
      // names.
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) FailWith("cannot read the extended attributes of " + from, errno);
  }
}

// Reads one attribute into value; false when it went away meanwhile.
bool AttributeValue(const std::string& from, const char* name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
    if (size < 0) {
      // An attribute removed since the names were listed is skipped by the caller, not treated as
      // an error.
      if (errno == ENODATA) return false;
      FailWith("cannot read the extended attribute " + std::string(name) + " of " + from, errno);
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno == ENODATA) return false;
    if (errno != ERANGE)
      FailWith("cannot read the extended attribute " + std::string(name) + " of " + from, errno);
  }
}

}  // namespace

void KeepAttributes(const std::string& from, int to) {
  const std::vector<char> names = AttributeNames(from);
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    const std::string_view name_view(name);
    // Steps over the name and its NUL before the continue below can skip the rest. For "user.a" at
    // 0 the next name starts at 7.
    at += name_view.size() + 1;
    if (!IsKept(name_view) || !AttributeValue(from, name, value)) continue;
    // Flags of 0 create the attribute or replace one that to already has.
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
      FailWith("cannot keep the extended attribute " + std::string(name_view) + " of " + from +
                   "; not replaced",
               errno);
    }
  }
}

}  // namespace bbslist
