#pragma once

#include <QApplication>
#include <QString>

#include <functional>

class OVMainWindow;

// The program's application object. Turns the desktop's requests to open a document (file-open
// events) into opening that file as a project: while no main window is registered the last path
// asked for is parked in pendingOpenFile, which the window's constructor opens; afterwards each
// request goes straight to the window. Ends the event loop, with status 1 and the error's text in
// the message log, when the utility library's exception escapes an event handler.
//
// Made by main on its stack, before anything else of Qt; does not own the main window.
// Interface thread only.
class OVApplication : public QApplication
{
    Q_OBJECT

public:
    OVApplication(int &argc, char **argv);
    ~OVApplication() override;

    // Registers the main window (null unregisters it); from then on file-open requests call
    // its openAndSetupProject at once.
    void setMainWindowRef(OVMainWindow *window);

    // The route of file-open requests once a window is registered; setMainWindowRef sets it to
    // the window's openAndSetupProject. An empty function parks requests in pendingOpenFile.
    void setFileOpenHandler(std::function<void(const QString &)> handler);

    bool event(QEvent *event) override;
    bool notify(QObject *receiver, QEvent *event) override;

    // The last file the desktop asked to open while no window was registered; never cleared.
    QString pendingOpenFile;
    // The registered main window, not owned; null until main registers it.
    OVMainWindow *mainWindowRef = nullptr;

private:
    std::function<void(const QString &)> m_fileOpenHandler;
};
