#pragma once

// Collects the warnings of the Qt log while a recorder lives, for cases that check what a unit
// reported (one recorder at a time; the previous message handler is put back at its end).

#include <QString>
#include <QStringList>
#include <QtGlobal>

class WarningRecorder
{
public:
    WarningRecorder()
    {
        warnings().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                if (type == QtWarningMsg)
                    warnings().append(message);
            });
    }
    ~WarningRecorder() { qInstallMessageHandler(m_previous); }
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    static QStringList &warnings()
    {
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler m_previous = nullptr;
};
