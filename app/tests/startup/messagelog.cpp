/*
 * Hands the program's message handler a string stream before installing it, and takes the handler
 * out before that stream goes away.
 */
#include "messagelog.h"

#include "ovstartup.h"

#include <QLoggingCategory>

CapturedMessageLog::CapturedMessageLog()
{
    setMessageLogStream(&m_stream);
    installMessageLog();
}

CapturedMessageLog::~CapturedMessageLog()
{
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    setMessageLogStream(nullptr);
}

QString CapturedMessageLog::text() const
{
    return QString::fromLocal8Bit(QByteArray::fromStdString(m_stream.str()));
}
