#ifndef HEAPBYTESINUSE_H
#define HEAPBYTESINUSE_H

// The bytes the process has allocated and not freed, for tests that check that something lets go
// of its memory: the sanitizer's count under AddressSanitizer (whose allocator replaces the C
// library's), else glibc's; -1 where the allocator does not say.

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAPBYTESINUSE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAPBYTESINUSE_ASAN 1
#endif
#if defined(HEAPBYTESINUSE_ASAN)
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

inline long long heapBytesInUse()
{
#if defined(HEAPBYTESINUSE_ASAN)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    return static_cast<long long>(mallinfo2().uordblks);
#else
    return -1;
#endif
}

#endif // HEAPBYTESINUSE_H
