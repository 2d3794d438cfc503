#pragma once

// The geometry library's diagnostic log. Each statement (`message()`, `warning()` or `error()`
// followed by chained values) becomes exactly one line in the Qt message log, which writes it to
// standard error unless the application installed a message handler of its own: messages as
// debug output, warnings as warnings, errors as critical messages. A statement collects its
// values in a buffer of its own and hands the finished line over in one call, so lines from
// different threads never interleave.

#include "FacetryShared.h"

#include <memory>
#include <sstream>
#include <string>

namespace Facetry {

class Log;

// One log statement in progress: collects the chained values and emits them as one line when it
// is destroyed (at the end of the statement). Moving a statement transfers the line; the
// moved-from proxy emits nothing.
class LogProxy : public NonCopyable
{
public:
    LogProxy(LogProxy &&other);
    ~LogProxy();

    // Writes the value into the line and returns the line's stream for further values.
    template<typename V>
    std::ostream &operator<<(const V &value)
    {
        return m_line << value;
    }

private:
    friend class Log;

    enum class Level { Message, Warning, Error };

    LogProxy(Level level, const std::string &head);

    Level m_level;
    bool m_active = true;
    std::ostringstream m_line;
};

// A log that puts its prefix at the head of every line. The library's one process-wide log comes
// from LogProvider::log(); its prefix is "Facetry".
class Log : public NonCopyable
{
public:
    // The file name is accepted for the callers' sake only: the lines go to the Qt message log,
    // never into a file.
    Log(const std::string &fileName, const std::string &prefix);
    ~Log();

    // "<prefix>: <values>" (no head at all with an empty prefix).
    LogProxy message() const;
    // "<prefix> WARNING: <values>" ("WARNING: <values>" with an empty prefix).
    LogProxy warning() const;
    // "<prefix> ERROR: <values>" ("ERROR: <values>" with an empty prefix).
    LogProxy error() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Owner of the process-wide log, made on first use (safe against concurrent first calls) and
// destroyed at process exit.
class LogProvider
{
public:
    static Log &log();
};

} // namespace Facetry
