// libFuzzer target of the key decoder: arbitrary keyboard bytes, in both
// input encodings and from a terminal with 8-bit controls and application
// cursor keys, with Escape timeouts between them. A 0xFF byte marks a
// timeout and 0xFF 0xFF stands for the byte 0xFF itself, so that every byte
// value reaches the decoder. Checks that no bare 0 is ever delivered as a
// character (it would make the reader wait for a scan code that never
// comes), that an extended key is never scan code 0, and that the decoder
// is back at rest after the last timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/input/key_decoder.h"

namespace {

constexpr std::uint8_t kTimeoutMarker = 0xFF;

void Check(const std::vector<console::Key>& keys) {
  for (const console::Key& key : keys) {
    if (key.code == 0) std::abort();
  }
}

void Run(const std::uint8_t* data, std::size_t size, const console::KeyDecoderOptions& options) {
  console::KeyDecoder decoder(options);
  std::vector<console::Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != kTimeoutMarker) {
      decoder.Feed(data[i], keys);
    } else if (i + 1 < size && data[i + 1] == kTimeoutMarker) {
      decoder.Feed(data[++i], keys);
    } else {
      decoder.Expire(keys);
    }
    Check(keys);
    keys.clear();
  }
  decoder.Expire(keys);
  Check(keys);
  if (decoder.partial()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console::KeyDecoderOptions options;
  Run(data, size, options);
  options.encoding = console::InputEncoding::kUtf8;
  Run(data, size, options);
  // A terminal with 8-bit controls, its cursor keys in application mode.
  options.encoding = console::InputEncoding::kBytes;
  options.c1_controls = true;
  options.application_cursor_keys = true;
  Run(data, size, options);
  return 0;
}
