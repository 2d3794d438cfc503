#pragma once

// Many outside XML texts read into documents on worker threads, a few ahead of the thread that
// takes them: for a run of loads from several texts (the objects of an undone deletion, the
// buffers of a paste), where the document reader's own time was about as long as the loads'.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QDomDocument;

namespace VAZevir {

// Reads each text through readOutsideXml (the same checks, the same document, the warning naming
// source when a text is refused). The texts are read in their order by up to workers threads,
// never more than ahead texts past the last one taken, so that only a few documents wait at a
// time; a text that no worker has started when it is taken is read by the taking thread itself.
// Each text is taken at most once, in any order. The texts are shared, not copied.
//
// The documents read are handed over to the taking thread whole: QDomDocument is reentrant, and
// a document is only ever used by one thread at a time. One thread takes; the object is not
// itself shared between threads.
class OutsideXmlReadAhead
{
public:
    // workers: the most worker threads, -1 for one less than the usable processors and the
    // texts, and no more than 8 (none for a single text, nor on a single processor); ahead: the
    // most texts read past the last taken, -1 for twice the workers.
    OutsideXmlReadAhead(
        const QList<QByteArray> &texts, const QString &source, int workers = -1, int ahead = -1);
    // Waits for the reads under way; documents not taken are dropped.
    ~OutsideXmlReadAhead();
    OutsideXmlReadAhead(const OutsideXmlReadAhead &) = delete;
    OutsideXmlReadAhead &operator=(const OutsideXmlReadAhead &) = delete;

    // The number of worker threads started.
    int workerCount() const;

    // Text index's document, as readOutsideXml(document, text, source) leaves it: true with
    // document holding the text, else false with document as it was (and the warning given).
    // False for an index out of range or taken before, document as it was.
    bool take(int index, QDomDocument &document);

private:
    class Shared;
    std::unique_ptr<Shared> m_shared;
};

} // namespace VAZevir
