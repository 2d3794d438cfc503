#include "ltu_processors.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <thread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace VAZevir {

int usableProcessorCount()
{
#ifdef Q_OS_LINUX
    // The mask is asked for in a set of CPU_SETSIZE processors first; a kernel configured for
    // more refuses that size (EINVAL), so the set doubles until the mask fits.
    for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 2) {
        cpu_set_t *set = CPU_ALLOC(processors);
        if (!set)
            break;
        const size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        const bool read = sched_getaffinity(0, size, set) == 0;
        const int error = errno;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read && count > 0)
            return count;
        if (read || error != EINVAL)
            break;
    }
#endif
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace VAZevir
