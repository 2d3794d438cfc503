#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Facetry {

// The geometry library's exception: a description of what went wrong plus the function, source
// file and line that raised it. `what` gives two lines, "<file>: <line>: <function>" and the
// description; the exception owns that text, so the pointer stays valid as long as the object.
class Exception : public std::exception
{
public:
    // No file name; the line is 0.
    Exception(const std::string &description, const std::string &funcName);
    Exception(const std::string &description, const std::string &funcName,
        const std::string &fileName, std::int64_t line);
    ~Exception() override;

    const char *what() const noexcept override;
    virtual const std::string &description() const;
    virtual const std::string &funcName() const;
    virtual const std::string &fileName() const;
    virtual std::int64_t line() const;

private:
    std::int64_t m_line;
    std::string m_description;
    std::string m_funcName;
    std::string m_fileName;
    // The text `what` returns, composed at construction.
    std::string m_what;
};

} // namespace Facetry
