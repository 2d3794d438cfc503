#pragma once

// Collects the warnings of the Qt log while a recorder lives, for cases that check what a unit
// reported (one recorder at a time; the previous message handler is put back at its end).
// Warnings of worker threads are recorded too, one at a time; the list is read once the workers
// are done.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class WarningRecorder
{
public:
    WarningRecorder()
    {
        warnings().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &message) {
                static std::mutex mutex;
                const std::lock_guard<std::mutex> lock(mutex);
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
