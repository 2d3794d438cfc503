#pragma once

// What the benchmarks that print memory share: the process's resident sizes as /proc/self/status
// states them, the reset of its peak, the C library's counts of its heap, and sessions that each
// run as the first of a process of their own.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// The C library's counts of its heap in bytes, over all of its arenas (zeros where the library
// does not tell). Unlike the resident size they do not count the pages that freed memory leaves
// resident around a few live blocks.
struct HeapCounts
{
    // The blocks in use, those mapped on their own included; the blocks the library's per-thread
    // caches hold for reuse count as in use.
    double inUse = 0.0;
    // The free bytes the arenas keep.
    double freeHeld = 0.0;
};

inline HeapCounts heapCounts()
{
    HeapCounts counts;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    counts.inUse = double(info.uordblks) + double(info.hblkhd);
    counts.freeHeld = double(info.fordblks);
#endif
    return counts;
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

// A session that runs as the first of a process of its own: its name (the value of
// "--session=") and the label its lines and errors give it ("4096 x 4096").
struct SessionName
{
    std::string name;
    std::string label;
};

// The index in sessions of the session a "--session=<name>" argument names, the argument taken
// out of argc and argv; -1 when there is none, and when the name is none of the sessions'
// (*unknown then set).
inline int takeSessionArgument(
    int &argc, char **argv, const std::vector<SessionName> &sessions, bool *unknown)
{
    const size_t length = std::strlen(SessionArgument);
    int found = -1;
    *unknown = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], SessionArgument, length) != 0)
            continue;
        found = -1;
        for (size_t n = 0; n < sessions.size(); ++n) {
            if (sessions[n].name == argv[i] + length)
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
// did not is said, with its session's label.
inline int runEachSessionAlone(int argc, char **argv, const std::vector<SessionName> &sessions)
{
    int failed = 0;
    for (const SessionName &session : sessions) {
        std::vector<std::string> arguments;
        arguments.push_back(argv[0]);
        arguments.push_back(std::string(SessionArgument) + session.name);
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
            std::printf("\nerror: the process of the %s session %s\n", session.label.c_str(),
                child < 0 ? "could not be started"
                          : (WIFEXITED(status) ? "reported an error" : "ended abnormally"));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

// The session this process runs: the index of the one its "--session=" argument names (the
// argument taken out). Without one, the program is run once per session (runEachSessionAlone)
// and -1 is returned with *status its result; a name that is no session's is said, and -1 is
// returned with *status 2.
inline int sessionToRun(
    int &argc, char **argv, const std::vector<SessionName> &sessions, int *status)
{
    bool unknown = false;
    const int index = takeSessionArgument(argc, argv, sessions, &unknown);
    if (unknown) {
        std::string names;
        for (const SessionName &session : sessions)
            names += (names.empty() ? "" : ", ") + session.name;
        std::fprintf(stderr, "%s names no session: the sessions are %s\n", SessionArgument,
            names.c_str());
        *status = 2;
        return -1;
    }
    if (index < 0)
        *status = runEachSessionAlone(argc, argv, sessions);
    return index;
}

// sessionToRun for sessions of picture sizes: each of sizes has a name and a size (width() and
// height()), labelled "<width> x <height>".
template<typename SizeCase, size_t Count>
int sizeSessionToRun(int &argc, char **argv, const SizeCase (&sizes)[Count], int *status)
{
    std::vector<SessionName> sessions;
    for (const SizeCase &size : sizes) {
        sessions.push_back({size.name,
            std::to_string(size.size.width()) + " x " + std::to_string(size.size.height())});
    }
    return sessionToRun(argc, argv, sessions, status);
}

} // namespace BenchSupport
