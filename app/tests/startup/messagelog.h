#pragma once

#include <QString>

#include <sstream>

// Routes the Qt message log through the program's handler, set up as the program sets it up,
// into a string for the life of the object; then restores Qt's own handler, its logging rules
// and standard error.
class CapturedMessageLog
{
public:
    CapturedMessageLog();
    ~CapturedMessageLog();
    CapturedMessageLog(const CapturedMessageLog &) = delete;
    CapturedMessageLog &operator=(const CapturedMessageLog &) = delete;

    // Everything written so far, as the local 8-bit bytes decoded back.
    QString text() const;

private:
    std::ostringstream m_stream;
};
