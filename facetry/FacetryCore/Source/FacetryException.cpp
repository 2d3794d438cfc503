/*
 * Builds the whole message during construction, so what() allocates nothing and can keep its
 * noexcept promise.
 */
#include "FacetryException.h"

namespace Facetry {

// The empty file name still goes through the common format, so the text starts with ": 0: " and
// then funcName.
Exception::Exception(const std::string &description, const std::string &funcName)
    : Exception(description, funcName, std::string(), 0)
{ }

Exception::Exception(const std::string &description, const std::string &funcName,
    const std::string &fileName, std::int64_t line)
    : m_line(line)
    , m_description(description)
    , m_funcName(funcName)
    , m_fileName(fileName)
    , m_what(fileName + ": " + std::to_string(line) + ": " + funcName + "\n" + description)
{ }

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    return m_what.c_str();
}

// The reference is into this object and must not outlive it.
const std::string &Exception::description() const
{
    return m_description;
}

const std::string &Exception::funcName() const
{
    return m_funcName;
}

const std::string &Exception::fileName() const
{
    return m_fileName;
}

std::int64_t Exception::line() const
{
    return m_line;
}

} // namespace Facetry
