#pragma once

// The scratch directory of a fuzz target that hands its input to a reader as a file: one
// directory per process in the temporary folder, named after a prefix and the process id, made
// anew for this user only, emptied before every input and removed when the process ends
// normally. A run also removes the directories of ended processes (a run that is killed or times
// out never reaches its exit handler) and leaves those of running ones and names without a
// process id alone. One prefix per program.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace FuzzSupport {

// The process id in name, a directory of prefix; 0 when the name is not one.
inline pid_t scratchOwner(const std::string &name, const std::string &prefix)
{
    const std::size_t prefixLength = prefix.size();
    if (name.compare(0, prefixLength, prefix) != 0 || name.size() == prefixLength
        || name.size() > prefixLength + 9 || name[prefixLength] == '0')
        return 0;
    pid_t pid = 0;
    for (std::size_t i = prefixLength; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Removes the directories of prefix whose processes no longer run.
inline void removeAbandonedScratch(
    const std::filesystem::path &tempDirectory, const std::string &prefix)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(tempDirectory, error), end; !error && it != end;
         it.increment(error)) {
        const pid_t owner = scratchOwner(it->path().filename().string(), prefix);
        if (owner <= 0 || owner == getpid())
            continue;
        if (kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

// The directory of this process, made on the first call. The path is never destroyed: the exit
// handler is registered while the path is made, so it would run after the path's destructor.
inline const std::filesystem::path &scratchDirectory(const char *prefix)
{
    static const std::filesystem::path *const directory = [prefix] {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        removeAbandonedScratch(temp, prefix);
        const std::filesystem::path path
            = temp / (prefix + std::to_string(static_cast<long>(getpid())));
        // What has this process's name was left by an ended process of the same id. The directory
        // is made anew and only for this user, never followed through a link planted there
        // (its contents are removed on every input).
        std::error_code stale;
        std::filesystem::remove_all(path, stale);
        if (mkdir(path.c_str(), 0700) != 0) {
            std::perror(path.c_str());
            std::abort();
        }
        static const std::filesystem::path *made = nullptr;
        made = new std::filesystem::path(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*made, ignored);
        });
        return made;
    }();
    return *directory;
}

// Empties the directory, so that no input sees the files of an earlier one (a directory left by
// an earlier process of the same id included).
inline void emptyScratchDirectory(const std::filesystem::path &directory)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

} // namespace FuzzSupport
