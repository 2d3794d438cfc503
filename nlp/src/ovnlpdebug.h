#pragma once

#include <QList>
#include <QString>
#include <QTime>

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QFile;
class QTextStream;
QT_END_NAMESPACE

// One named stage of a parse whose time the debug log adds up: every start restarts the clock,
// every stop adds the milliseconds since the last start to elapsed (stopping twice after one
// start adds twice). A plain record; the log owns its sections.
class OVNLPDebugTimedSection
{
public:
    explicit OVNLPDebugTimedSection(const QString &name);

    // Restarts the clock (from the log's clock, see OVNLPDebug::setClock).
    void start();
    // The milliseconds since the last start (across midnight too).
    qint64 sinceStart() const;

    QTime clock;
    QString name;
    qint64 elapsed = 0;
};

// The parse debug log: the plain text file "nlp_debug.txt" in the first documents folder of the
// platform's standard paths, into which the parser writes what it found, indented by the nesting
// of template texts, and which ends with the times of the named stages. All state is static so
// every part of the engine writes to the same log; whoever starts a parse opens the log before and
// closes it after. While the log is closed (or its file could not be opened) debug() gives a
// stream on a device that drops what it gets, so writing, padding and timing are harmless then.
// The stream is flushed by endl, flush() and close(). Interface thread only, not guarded.
class OVNLPDebug
{
public:
    // Where the sections read the time of day; the system clock unless a test sets another.
    using Clock = QTime (*)();

    OVNLPDebug() { }

    // Creates (truncating) the log file, forgets every timed section and starts "Global". An open
    // log is closed first.
    static void open();
    // Writes "Timed Sections:" and one line per section (after stopping "Global"), then closes
    // and releases the file and the stream. Nothing happens while the log is closed.
    static void close();
    static bool isOpen() { return m_out != nullptr; }

    // The stream every writer uses; never null (see the class comment).
    static QTextStream *debug();
    static QString padding() { return m_padding; }
    static void addPadding();
    static void removePadding();
    static void flush();

    // The first section of that name (exact comparison), or null; the log owns it.
    static OVNLPDebugTimedSection *getTimedSection(const QString &name);
    // Restarts the section of that name, making it at the end of the list when there is none;
    // nothing while the log is closed.
    static void startTimedSection(const QString &name);
    // Adds the time since the section's last start to it; nothing for an unknown name.
    static void stopTimedSection(const QString &name);

    // The clock of the timed sections; null puts the system clock back.
    static void setClock(Clock clock);
    static QTime now();

private:
    static QFile *m_file;
    static QTextStream *m_out;
    static QString m_padding;
    static QList<OVNLPDebugTimedSection *> m_timedSections;
    static Clock m_clock;
};
