// Writes a BBSLIST.DAT of the given number of records for the benchmark:
// fields of varied lengths, each padded to its room with zero bytes; with
// --random, every field of a random length up to its room, of random
// printable bytes (the same list on every run: a fixed seed).
//   make_list [--random] COUNT PATH
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A field of random length (0 to its room) of printable ASCII bytes, from
// a 32-bit linear congruential generator, so that the list is the same on
// every platform and run.
class RandomFields {
 public:
  std::string Next(std::size_t room) {
    std::string value(Draw() % room, ' ');
    for (char& c : value) c = static_cast<char>(' ' + Draw() % 95);
    return value;
  }

 private:
  std::uint32_t Draw() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint32_t state_ = 20270104u;
};

}  // namespace

int main(int argc, char** argv) {
  const bool random = argc == 4 && std::strcmp(argv[1], "--random") == 0;
  if (random) ++argv, --argc;
  if (argc != 3) {
    // Standard error unchecked: the exit status tells it too.
    (void)std::fprintf(stderr, "usage: %s [--random] COUNT PATH\n", argv[0]);
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::string record(kRecordSize, '\0');
  RandomFields fields;
  for (long i = 0; i < count; ++i) {
    record.assign(kRecordSize, '\0');
    if (random) {
      for (int f = 0; f < 5; ++f) PutField(record, f, fields.Next(kRooms[f]));
      if (std::fwrite(record.data(), 1, kRecordSize, out) != kRecordSize) {
        std::perror(argv[2]);
        return 1;
      }
      continue;
    }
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
