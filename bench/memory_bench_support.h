#pragma once

// What the benchmarks that print memory share: the process's resident sizes as /proc/self/status
// states them, and the reset of its peak.

#include <fstream>
#include <string>

namespace BenchSupport {

// A value in kB from /proc/self/status ("VmRSS", "VmHWM"), -1 when missing.
inline long statusKilobytes(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

// The resident size (VmRSS) in bytes, 0 when missing.
inline double residentBytes()
{
    const long kilobytes = statusKilobytes("VmRSS");
    return kilobytes < 0 ? 0.0 : double(kilobytes) * 1024.0;
}

// Resets the peak resident size to the present one; false when the kernel does not allow it.
inline bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

} // namespace BenchSupport
