#include "ovapplication.h"

#include "ltu_exception.h"
#include "ovmainwindow.h"

#include <QDebug>
#include <QFileOpenEvent>

OVApplication::OVApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

OVApplication::~OVApplication() = default;

void OVApplication::setMainWindowRef(OVMainWindow *window)
{
    mainWindowRef = window;
    if (window)
        m_fileOpenHandler = [window](const QString &path) { window->openAndSetupProject(path); };
    else
        m_fileOpenHandler = nullptr;
}

void OVApplication::setFileOpenHandler(std::function<void(const QString &)> handler)
{
    m_fileOpenHandler = std::move(handler);
}

bool OVApplication::event(QEvent *event)
{
    if (event->type() != QEvent::FileOpen)
        return QApplication::event(event);
    const QString path = static_cast<QFileOpenEvent *>(event)->file();
    if (m_fileOpenHandler)
        m_fileOpenHandler(path);
    else
        pendingOpenFile = path;
    return true;
}

bool OVApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const VAZevir::LTException &exception) {
        // The error ends the program: say why in the log and end the loop with a failure
        // status, so that neither the user's terminal nor a calling script takes it for a
        // normal end.
        const QString text = exception.message().isEmpty()
            ? QStringLiteral("The program stopped on an error (code %1).").arg(exception.code())
            : exception.message();
        qCritical().noquote() << text;
        QCoreApplication::exit(1);
        return false;
    }
}
