/*
 * Compares files by identity, not by path, to refuse a run whose output or import would damage a
 * file it uses. Each function returns the exit status to stop with, or nothing when the run may go
 * on. Where standard error is itself that file the refusal is silent, since Complain would write
 * into it.
 */
#include "bbslist/own_stream.h"

#include <unistd.h>

#include "bbslist/board_check.h"
#include "bbslist/cli.h"

namespace bbslist {

std::optional<int> RefusedAsOwnStream(const FileId& list, std::uint64_t list_size,
                                      const std::string& path, bool writes_output) {
  if (RegularFileId(STDERR_FILENO) == list) return kExitTrouble;
  if (!writes_output || RegularFileId(STDOUT_FILENO) != list) return std::nullopt;
  std::string message = path + ": standard output is the list itself; nothing written";
  // Size 0 alone does not show that the shell emptied the list: opened with '>>', it was empty
  // before.
  if (list_size == 0 && !Appends(STDOUT_FILENO)) {
    message +=
        ". The shell opened the list for the output ('>') and so emptied it before"
        " bbslist ran: the list is now empty (0 records); make it again from a copy or"
        " its text, and send the text to another file";
  }
  Complain(message);
  return kExitTrouble;
}

std::optional<int> RefusedAsBoardTextStream(const std::string& list_path) {
  for (const std::string& text : BoardTextPaths(list_path)) {
    const std::optional<FileId> id = RegularFileIdOf(text);
    // Skipping a text without an id also keeps two empty ids from comparing equal below.
    if (!id) continue;
    if (RegularFileId(STDERR_FILENO) == id) return kExitTrouble;
    if (RegularFileId(STDOUT_FILENO) == id) {
      Complain(text + ": standard output is this board text, which check reads; nothing written");
      return kExitTrouble;
    }
  }
  return std::nullopt;
}

std::optional<int> RefusedAsImportTextStream(int text_fd) {
  const std::optional<FileId> text = RegularFileId(text_fd);
  if (text && RegularFileId(STDERR_FILENO) == text) return kExitTrouble;
  return std::nullopt;
}

std::optional<int> RefusedAsImportTarget(int text_fd, const std::optional<FileId>& list,
                                         const std::string& text_name, const std::string& output) {
  const std::optional<FileId> text = RegularFileId(text_fd);
  // Without the first test, a text with no id and a list that does not exist would compare equal
  // and the import be refused.
  if (!text || text != list) return std::nullopt;
  Complain(text_name + ": the text is the list it would replace (" + output +
           "); nothing written. Name another file with -o");
  return kExitTrouble;
}

}  // namespace bbslist
