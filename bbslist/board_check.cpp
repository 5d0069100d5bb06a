/*
 * Finds the header and footer beside a list and turns what is wrong with them into finished lines
 * of text, one per finding. CheckBoardFiles takes the directory from the list's path and tests
 * which of the two texts exist. It then settles once whether ANSI.FLG is there, since that decides
 * how the widths of both are measured. Each text present goes through CheckText, which feeds it
 * block by block to a BoardTextScan and words the result; a failed fstat on an opened text is
 * thrown as FileProblem instead of becoming a finding.
 */
#include "bbslist/board_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "bbslist/board_text.h"
#include "bbslist/list_files.h"
#include "board/file_names.h"

namespace bbslist {

namespace {

// The scan keeps its state from one block to the next, so this size changes the number of reads
// but not the findings.
constexpr std::size_t kReadBlock = std::size_t{16} * 1024;

// The directory part of the list's path, its slash included ("" for a
// list in the current directory).
std::string BoardDirectoryOf(const std::string& list_path) {
  // "boards/BBSLIST.DAT" gives "boards/" and "/BBSLIST.DAT" gives "/".
  const std::size_t slash = list_path.rfind('/');
  return slash == std::string::npos ? std::string() : list_path.substr(0, slash + 1);
}

// Opened for reading as the compiler opens it; a FIFO is not waited for.
int OpenForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Only ENOENT counts as absent, which includes a symbolic link whose target is gone. After any
// other failure the text counts as present, so that CheckText tries to open it and can report the
// real reason instead of "missing".
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// ANSI.FLG counts when it can be opened for reading and is no directory,
// as the compiler judges it.
bool HasAnsiFlag(const std::string& directory) {
  const Descriptor fd(OpenForReading(board::FindEntry(directory, board::kAnsiFlagName)));
  struct stat st {};
  return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The findings of one header or footer at path, read as the compiler
// reads it; a FIFO or a device is not read (its bytes are the
// compiler's).
void CheckText(const std::string& path, bool ansi, std::vector<std::string>& lines) {
  const Descriptor fd(OpenForReading(path));
  // A text that cannot be opened is a finding and not an exception, so the other text is still
  // checked.
  if (fd.get() < 0) {
    lines.push_back(path + ": " + std::strerror(errno) +
                    "; bbslistc stops without it: make it readable\n");
    return;
  }
  // Asked of the open descriptor, so the answer is about the very file that is read below. A
  // directory opens for reading without an error and has to be caught here.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileProblem(path + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) {
    lines.push_back(path + ": a directory; bbslistc stops without the file: put a text there\n");
    return;
  }
  if (!S_ISREG(st.st_mode)) return;

  BoardTextScan scan(ansi);
  std::string block(kReadBlock, '\0');
  for (;;) {
    const std::size_t n = ReadSome(fd.get(), block, path);
    if (n == 0) break;
    // Only the first n bytes come from this read; what follows them in the block may be left from
    // an earlier one.
    scan.Feed(std::string_view(block).substr(0, n));
  }
  // Finish has to follow the last Feed, since it closes a last line that has no line end.
  const BoardTextFindings& found = scan.Finish();
  if (found.lf_alone > 0) {
    lines.push_back(path + ": " + std::to_string(found.lf_alone) +
                    (found.lf_alone == 1 ? " line ends" : " lines end") +
                    " in LF alone; bbslistc ends a line only at CR and runs them into one line "
                    "cut at 255 characters: save it with CR LF line ends (unix2dos " +
                    path + ")\n");
  }
  for (const LineMeasure& m : found.long_lines) {
    lines.push_back(path + ": line " + std::to_string(m.line) + ": " + std::to_string(m.amount) +
                    " characters; bbslistc keeps the first 255: split the line\n");
  }
  const std::string listing = ansi ? "ANSI listing" : "plain listing";
  for (const LineMeasure& m : found.wide_lines) {
    std::string line = path;
    line += ": line ";
    line += std::to_string(m.line);
    line += ": ";
    line += std::to_string(m.amount);
    line += " columns wide on the ";
    line += listing;
    line += ", more than 80; the display wraps it: shorten the line\n";
    lines.push_back(std::move(line));
  }
  if (found.has_escape && !ansi) {
    lines.push_back(path +
                    ": escape sequences, but no ANSI.FLG; bbslistc writes the plain listing, "
                    "where they show as text: create ANSI.FLG (an empty file will do)\n");
  }
}

}  // namespace

std::vector<std::string> BoardTextPaths(const std::string& list_path) {
  const std::string directory = BoardDirectoryOf(list_path);
  // The order matters: CheckBoardFiles takes the header as element 0 and the footer as element 1.
  return {board::FindEntry(directory, board::kHeaderName),
          board::FindEntry(directory, board::kFooterName)};
}

std::vector<std::string> CheckBoardFiles(const std::string& list_path) {
  const std::string directory = BoardDirectoryOf(list_path);
  const std::vector<std::string> texts_found = BoardTextPaths(list_path);
  const std::string& header = texts_found[0];
  const std::string& footer = texts_found[1];
  const bool has_header = Exists(header);
  const bool has_footer = Exists(footer);
  std::vector<std::string> lines;
  if (!has_header && !has_footer) return lines;
  const bool ansi = HasAnsiFlag(directory);
  const std::pair<std::string, bool> texts[] = {{header, has_header}, {footer, has_footer}};
  for (const auto& [path, present] : texts) {
    if (present) {
      CheckText(path, ansi, lines);
    } else {
      lines.push_back(path +
                      ": missing; bbslistc stops without it: create it (an empty file will do)\n");
    }
  }
  return lines;
}

}  // namespace bbslist
