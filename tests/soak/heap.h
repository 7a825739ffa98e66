// The bytes the program has allocated and not yet freed: from the address
// sanitizer's allocator in a sanitized build, from glibc's otherwise.
#pragma once

#include <cstddef>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime (g++ ships no header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vl::test {

// Nothing where neither allocator can tell.
inline std::optional<std::size_t> heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return std::nullopt;
#endif
}

}  // namespace vl::test
