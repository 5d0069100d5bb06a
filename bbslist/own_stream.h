// A command's standard output or error that is a file the command reads
// or replaces: the list itself (">> BBSLIST.DAT", also through a symbolic
// or a hard link), or the board's header and footer that check reads.
// What the command wrote there would go into that file, so it is refused
// before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bbslist/list_files.h"

namespace bbslist {

// The refusal is said on standard error unless that is the list too;
// then nothing can be said without damage, and only the exit status
// tells. A list found empty that is standard output, not opened to
// append, was emptied by the shell's ">" before the program ran: that is
// said too, since the list is lost. Standard output counts only for a
// command that writes there. The exit status when refused.
std::optional<int> RefusedAsOwnStream(const FileId& list, std::uint64_t list_size,
                                      const std::string& path, bool writes_output);

// The same for the board's header and footer beside the list, which check
// reads: its findings written there would go into the listing's text.
std::optional<int> RefusedAsBoardTextStream(const std::string& list_path);

// The text an import reads, open on text_fd: refused as standard error
// (its error lines would be appended to the text while it is read, and
// read back as more lines), silently since nothing can be said there; and
// refused as the list the import would replace (the new list would take
// the text's place), said on standard error. list is the list replaced,
// when it exists. The exit status when refused.
std::optional<int> RefusedAsImportTextStream(int text_fd);
std::optional<int> RefusedAsImportTarget(int text_fd, const std::optional<FileId>& list,
                                         const std::string& text_name, const std::string& output);

}  // namespace bbslist
