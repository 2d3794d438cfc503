#pragma once

// What the benchmarks that print memory share: the process's resident sizes as /proc/self/status
// states them, the reset of its peak, and sessions that each run as the first of a process of
// their own.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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

// The argument that runs one session alone, as the first of its process: "--session=<name>".
constexpr const char SessionArgument[] = "--session=";

// The index in names of the session a "--session=<name>" argument names, the argument taken out
// of argc and argv; -1 when there is none, and when the name is none of names (*unknown then set).
inline int takeSessionArgument(int &argc, char **argv, const std::vector<std::string> &names,
    bool *unknown)
{
    const size_t length = std::strlen(SessionArgument);
    int found = -1;
    *unknown = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SessionArgument, length) != 0)
            continue;
        found = -1;
        for (size_t n = 0; n < names.size(); ++n) {
            if (names[n] == argv[i] + length)
                found = int(n);
        }
        *unknown = found < 0;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    return found;
}

// Runs the program again once per session, one after another, each with "--session=<name>" and
// the other arguments given, so that every session is the first of a process of its own (what an
// earlier one left in the heap and the allocator's arenas is no part of its figures); each
// process's lines go to the same output. 0 when every process ended with status 0; a process that
// did not is said, with the label of its session.
inline int runEachSessionAlone(int argc, char **argv, const std::vector<std::string> &names,
    const std::vector<std::string> &labels)
{
    int failed = 0;
    for (size_t n = 0; n < names.size(); ++n) {
        std::vector<std::string> arguments;
        arguments.push_back(argv[0]);
        arguments.push_back(std::string(SessionArgument) + names[n]);
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i]);
        std::vector<char *> pointers;
        for (std::string &argument : arguments)
            pointers.push_back(&argument[0]);
        pointers.push_back(nullptr);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0) {
            execv("/proc/self/exe", pointers.data());
            std::fprintf(stderr, "the benchmark cannot start itself again: %s\n",
                std::strerror(errno));
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0) {
            std::printf("\nerror: the process of the %s session %s\n", labels[n].c_str(),
                child < 0 ? "could not be started"
                          : (WIFEXITED(status) ? "reported an error" : "ended abnormally"));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace BenchSupport
