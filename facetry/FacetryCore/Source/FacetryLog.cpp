#include "FacetryLog.h"

#include <QtGlobal>

#include <utility>

namespace Facetry {

LogProxy::LogProxy(Level level, const std::string &head)
    : m_level(level)
{
    m_line << head;
}

LogProxy::LogProxy(LogProxy &&other)
    : NonCopyable()
    , m_level(other.m_level)
    , m_line(std::move(other.m_line))
{
    other.m_active = false;
}

// One statement, one call into the Qt message log: the logger writes each message as a whole,
// so lines of concurrent statements do not interleave.
LogProxy::~LogProxy()
{
    if (!m_active)
        return;
    const std::string line = m_line.str();
    switch (m_level) {
    case Level::Message:
        qDebug("%s", line.c_str());
        break;
    case Level::Warning:
        qWarning("%s", line.c_str());
        break;
    case Level::Error:
        qCritical("%s", line.c_str());
        break;
    }
}

class Log::Impl
{
public:
    std::string prefix;
};

Log::Log(const std::string &, const std::string &prefix)
    : m_impl(new Impl)
{
    m_impl->prefix = prefix;
}

Log::~Log() = default;

LogProxy Log::message() const
{
    const std::string &prefix = m_impl->prefix;
    return LogProxy(LogProxy::Level::Message, prefix.empty() ? std::string() : prefix + ": ");
}

LogProxy Log::warning() const
{
    const std::string &prefix = m_impl->prefix;
    return LogProxy(LogProxy::Level::Warning, (prefix.empty() ? "" : prefix + " ") + "WARNING: ");
}

LogProxy Log::error() const
{
    const std::string &prefix = m_impl->prefix;
    return LogProxy(LogProxy::Level::Error, (prefix.empty() ? "" : prefix + " ") + "ERROR: ");
}

Log &LogProvider::log()
{
    // Made on the first call; the language makes concurrent first calls wait for one
    // construction. The file name is the one the library has always passed; nothing is written
    // to it.
    static Log instance("Facetry.log", "Facetry");
    return instance;
}

} // namespace Facetry
