// Writes a BBSLIST.DAT of the given number of records for the benchmark:
// fields of varied lengths, each padded to its room with zero bytes.
//   make_list COUNT PATH
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds each record in one reused string, where PutField places five length-prefixed values at
// fixed offsets, and derives the values from the record's index, so the same count gives the same
// file.
constexpr std::size_t kRecordSize = 243;
constexpr std::size_t kOffsets[5] = {0, 41, 78, 130, 206};
// A room includes the length byte, so 41 holds 40 characters; each offset is the sum of the rooms
// before it, and 206 + 37 ends at 243.
constexpr std::size_t kRooms[5] = {41, 37, 52, 76, 37};

void PutField(std::string& record, int index, const std::string& value) {
  const std::size_t length = value.size() < kRooms[index] ? value.size() : kRooms[index] - 1;
  record[kOffsets[index]] = static_cast<char>(length);
  // Replaces as many bytes as it inserts, so the record keeps its size and the later offsets stay
  // right.
  record.replace(kOffsets[index] + 1, length, value.substr(0, length));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s COUNT PATH\n", argv[0]);
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::string record(kRecordSize, '\0');
  for (long i = 0; i < count; ++i) {
    // Clears the previous text: name 19 has 34 characters and name 20 only 15, which would leave a
    // tail behind.
    record.assign(kRecordSize, '\0');
    const std::string n = std::to_string(i);
    PutField(record, 0, "Board number " + n + std::string(static_cast<std::size_t>(i % 20), '*'));
    PutField(record, 1, i % 3 == 0 ? "yes" : "no");
    PutField(record, 2, "+1 555 " + std::to_string(1000 + i % 9000));
    PutField(record, 3,
             std::string("14400 baud, ") + std::to_string(1 + i % 8) +
                 " nodes, message bases, doors and files " + n);
    PutField(record, 4, "sysop " + std::to_string(i % 97));
    if (std::fwrite(record.data(), 1, kRecordSize, out) != kRecordSize) {
      std::perror(argv[2]);
      return 1;
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
