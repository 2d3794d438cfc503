#pragma once

// Puts back what the system clipboard held when a test case began: the cases that copy, cut or
// paste leave the clipboard as they found it.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

class ClipboardKeeper
{
public:
    ClipboardKeeper()
    {
        if (const QMimeData *held = QGuiApplication::clipboard()->mimeData()) {
            for (const QString &format : held->formats())
                m_saved.setData(format, held->data(format));
        }
    }
    ~ClipboardKeeper()
    {
        auto *restored = new QMimeData;
        for (const QString &format : m_saved.formats())
            restored->setData(format, m_saved.data(format));
        QGuiApplication::clipboard()->setMimeData(restored);
    }

private:
    QMimeData m_saved;
};
