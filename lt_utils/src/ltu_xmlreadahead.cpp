#include "ltu_xmlreadahead.h"

#include "ltu_processors.h"
#include "ltu_xmlcheck.h"

#include <QDomDocument>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace VAZevir {

namespace {

// More readers than this gain little (the loads that take the documents are the slower part)
// and only hold more documents at once.
constexpr int mostWorkers = 8;

} // namespace

// The texts, their documents and the workers' claims on them, under one lock.
class OutsideXmlReadAhead::Shared
{
public:
    enum class State { Waiting, Reading, Read, Taken };

    struct Slot
    {
        State state = State::Waiting;
        // Null once read unless the text was refused.
        QDomDocument document;
    };

    Shared(const QList<QByteArray> &texts, const QString &source, int ahead)
        : m_texts(texts)
        , m_source(source)
        , m_slots(static_cast<std::size_t>(texts.size()))
        , m_ahead(ahead)
        , m_limit(std::min(ahead, static_cast<int>(texts.size())))
    { }

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            while (m_next < m_texts.size() && m_slots[m_next].state != State::Waiting)
                ++m_next;
            if (m_stop || m_next >= m_texts.size())
                return;
            if (m_next >= m_limit) {
                m_changed.wait(lock);
                continue;
            }
            const int index = m_next++;
            Slot &slot = m_slots[index];
            slot.state = State::Reading;
            lock.unlock();
            QDomDocument document;
            readOutsideXml(document, m_texts.at(index), m_source);
            lock.lock();
            slot.document = document;
            slot.state = State::Read;
            m_changed.notify_all();
        }
    }

    bool take(int index, QDomDocument &document)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (index < 0 || index >= m_texts.size())
            return false;
        Slot &slot = m_slots[index];
        if (slot.state == State::Taken)
            return false;
        bool read = false;
        if (slot.state == State::Waiting) {
            // No worker has started it: read here rather than wait for one.
            slot.state = State::Taken;
            lock.unlock();
            read = readOutsideXml(document, m_texts.at(index), m_source);
            lock.lock();
        } else {
            m_changed.wait(lock, [&] { return slot.state == State::Read; });
            read = !slot.document.isNull();
            if (read)
                document = slot.document;
            slot.document = QDomDocument();
            slot.state = State::Taken;
        }
        const int limit = static_cast<int>(
            std::min<qint64>(qint64(index) + 1 + m_ahead, qint64(m_texts.size())));
        if (limit > m_limit)
            m_limit = limit;
        m_changed.notify_all();
        return read;
    }

    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
    }

private:
    const QList<QByteArray> m_texts;
    const QString m_source;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;
    const int m_ahead;
    // Texts below this index may be read ahead.
    int m_limit;
    // No text below this index waits for a worker.
    int m_next = 0;
    bool m_stop = false;

public:
    // Started by the reader after the rest, joined before it goes.
    std::vector<std::thread> workers;
};

OutsideXmlReadAhead::OutsideXmlReadAhead(
    const QList<QByteArray> &texts, const QString &source, int workers, int ahead)
{
    if (workers < 0)
        workers = std::min({usableProcessorCount() - 1, int(texts.size()) - 1, mostWorkers});
    workers = std::max(workers, 0);
    if (ahead < 0)
        ahead = 2 * workers;
    m_shared = std::make_unique<Shared>(texts, source, ahead);
    if (ahead == 0)
        return;
    Shared *shared = m_shared.get();
    for (int i = 0; i < workers; ++i) {
        try {
            shared->workers.emplace_back([shared] { shared->work(); });
        } catch (const std::system_error &) {
            // Fewer workers: the taking thread reads what none of them started.
            break;
        }
    }
}

OutsideXmlReadAhead::~OutsideXmlReadAhead()
{
    m_shared->stop();
    for (std::thread &worker : m_shared->workers)
        worker.join();
}

int OutsideXmlReadAhead::workerCount() const
{
    return static_cast<int>(m_shared->workers.size());
}

bool OutsideXmlReadAhead::take(int index, QDomDocument &document)
{
    return m_shared->take(index, document);
}

} // namespace VAZevir
