/*
 * Keeps one process-wide log stream and a list of timed sections, all in static members, with a
 * non-null m_out marking the log as open. Writers fetch the stream through debug(), which falls
 * back to a shared discarding stream while the log is closed. Sections gather milliseconds between
 * open() and close(), and close() prints the totals and deletes them.
 */
#include "ovnlpdebug.h"

#include <QFile>
#include <QIODevice>
#include <QStandardPaths>
#include <QTextStream>

namespace {

constexpr qint64 millisecondsPerDay = 24 * 60 * 60 * 1000;

// Takes whatever is written and keeps nothing: the log's stand-in while it is closed.
class DiscardingDevice : public QIODevice
{
public:
    DiscardingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Reporting the full length as written keeps the text stream from entering a write-failed
    // state.
    qint64 writeData(const char *, qint64 length) override { return length; }
};

QTextStream &discardingStream()
{
    // Built before the stream, so destroyed after it: the stream may still flush into the device
    // at program exit.
    static DiscardingDevice device;
    static QTextStream stream(&device);
    return stream;
}

} // namespace

QFile *OVNLPDebug::m_file = nullptr;
QTextStream *OVNLPDebug::m_out = nullptr;
QString OVNLPDebug::m_padding;
QList<OVNLPDebugTimedSection *> OVNLPDebug::m_timedSections;
OVNLPDebug::Clock OVNLPDebug::m_clock = nullptr;

OVNLPDebugTimedSection::OVNLPDebugTimedSection(const QString &name)
    : name(name)
{ }

void OVNLPDebugTimedSection::start()
{
    clock = OVNLPDebug::now();
}

qint64 OVNLPDebugTimedSection::sinceStart() const
{
    if (!clock.isValid())
        return 0;
    qint64 since = clock.msecsTo(OVNLPDebug::now());
    // The clock holds only a time of day, so a start at 23:59:59.500 read at 00:00:00.250 gives
    // -86399250, and adding a day yields 750.
    if (since < 0)
        since += millisecondsPerDay;
    return since;
}

void OVNLPDebug::open()
{
    if (isOpen())
        close();
    const QStringList documents
        = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    // Without a documents folder the log has no file; the stream then drops what it gets.
    m_file = new QFile(documents.isEmpty() || documents.first().isEmpty()
            ? QString()
            : documents.first() + QStringLiteral("/nlp_debug.txt"));
    m_file->open(QIODevice::ReadWrite | QIODevice::Text | QIODevice::Truncate);
    m_out = m_file->isOpen() ? new QTextStream(m_file) : new QTextStream(new DiscardingDevice);
    m_out->setFieldWidth(1);
    m_out->setPadChar(QLatin1Char(' '));
    qDeleteAll(m_timedSections);
    m_timedSections.clear();
    // Must come after m_out is set, because startTimedSection ignores calls on a closed log, and
    // after the list is cleared.
    startTimedSection(QStringLiteral("Global"));
}

void OVNLPDebug::close()
{
    if (!isOpen())
        return;
    QTextStream &out = *m_out;
    out << "Timed Sections:" << Qt::endl;
    // Only this section is stopped here; others show just what their own stops have added.
    stopTimedSection(QStringLiteral("Global"));
    while (!m_timedSections.isEmpty()) {
        OVNLPDebugTimedSection *section = m_timedSections.takeFirst();
        // An elapsed value of 12345 prints as 12 secs 345 ms.
        out << "  " << section->name << ": " << section->elapsed / 1000 << " secs "
            << section->elapsed % 1000 << " ms" << Qt::endl;
        delete section;
    }
    out.flush();
    QIODevice *device = out.device();
    delete m_out;
    m_out = nullptr;
    if (device != m_file)
        delete device;
    m_file->close();
    delete m_file;
    m_file = nullptr;
}

QTextStream *OVNLPDebug::debug()
{
    return m_out ? m_out : &discardingStream();
}

void OVNLPDebug::addPadding()
{
    m_padding += QStringLiteral("  ");
}

void OVNLPDebug::removePadding()
{
    // Removes one two-space level; chopping an empty padding leaves it empty.
    m_padding.chop(2);
}

void OVNLPDebug::flush()
{
    debug()->flush();
}

OVNLPDebugTimedSection *OVNLPDebug::getTimedSection(const QString &name)
{
    for (OVNLPDebugTimedSection *section : qAsConst(m_timedSections)) {
        if (section->name == name)
            return section;
    }
    return nullptr;
}

void OVNLPDebug::startTimedSection(const QString &name)
{
    // A closed log keeps no sections: open() would forget them anyway.
    if (!isOpen())
        return;
    OVNLPDebugTimedSection *section = getTimedSection(name);
    if (!section) {
        section = new OVNLPDebugTimedSection(name);
        m_timedSections.append(section);
    }
    section->start();
}

void OVNLPDebug::stopTimedSection(const QString &name)
{
    if (OVNLPDebugTimedSection *section = getTimedSection(name))
        section->elapsed += section->sinceStart();
}

void OVNLPDebug::setClock(Clock clock)
{
    m_clock = clock;
}

QTime OVNLPDebug::now()
{
    return m_clock ? m_clock() : QTime::currentTime();
}
