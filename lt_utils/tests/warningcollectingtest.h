#pragma once

// A test fixture that collects the Qt warnings logged while a test runs, in place of the handler
// that was installed before.

#include <QStringList>
#include <QtGlobal>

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
        if (type == QtWarningMsg)
            warnings().append(text);
    }

    QtMessageHandler m_previousHandler = nullptr;
};
