#pragma once

// A test fixture that collects the Qt warnings logged while a test runs, in place of the handler
// that was installed before. Warnings of worker threads are collected too, one at a time; the
// list is read once the workers are done.

#include <QStringList>
#include <QtGlobal>

#include <mutex>

#include <gtest/gtest.h>

class WarningCollectingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        warnings().clear();
        m_previousHandler = qInstallMessageHandler(&collect);
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    // The warnings of the running test, in the order they came.
    static QStringList &warnings()
    {
        static QStringList list;
        return list;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        static std::mutex mutex;
        const std::lock_guard<std::mutex> lock(mutex);
        if (type == QtWarningMsg)
            warnings().append(text);
    }

    QtMessageHandler m_previousHandler = nullptr;
};
