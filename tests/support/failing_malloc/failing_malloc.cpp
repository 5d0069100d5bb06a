// A malloc that refuses every request of FAIL_MALLOC_FROM bytes or more,
// loaded into a program under test with LD_PRELOAD: a process short of
// memory, made the same way on every platform (a limit on the address
// space, RLIMIT_AS, depends on the loader and the libraries mapped). The
// C++ runtime's operator new takes its memory from malloc, so it throws
// std::bad_alloc for those requests.
#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace {

using MallocFunction = void* (*)(std::size_t);

std::size_t Refused() {
  static const std::size_t from = [] {
    const char* value = std::getenv("FAIL_MALLOC_FROM");
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10))
                            : static_cast<std::size_t>(-1);
  }();
  return from;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  static const auto real = reinterpret_cast<MallocFunction>(dlsym(RTLD_NEXT, "malloc"));
  if (size >= Refused()) {
    errno = ENOMEM;
    return nullptr;
  }
  return real(size);
}
