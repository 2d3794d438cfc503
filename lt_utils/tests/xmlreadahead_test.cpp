// Outside XML texts read on worker threads ahead of the thread that takes the documents.
#include "ltu_processors.h"
#include "ltu_xmlcheck.h"
#include "ltu_xmlreadahead.h"
#include "warningcollectingtest.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using VAZevir::OutsideXmlReadAhead;

// Texts of every verdict: read ones of different sizes among refused ones (malformed, too deep,
// entities declared, empty).
QList<QByteArray> mixedTexts()
{
    // Six kinds take turns, so each comes four times in 24 texts. Kinds 0 and 2 are readable and
    // the other four are refused, which makes 8 read and 16 refused, with a refused text next to
    // each readable one.
    QList<QByteArray> texts;
    for (int i = 0; i < 24; ++i) {
        switch (i % 6) {
        case 0:
            texts.append(QByteArray("<graph n=\"") + QByteArray::number(i) + "\"><a/></graph>");
            break;
        case 1:
            texts.append("<graph><unclosed></graph>");
            break;
        case 2: {
            QByteArray big("<graph>");
            // The count grows with i, from 202 params at i = 2 to 220 at i = 20, so these texts
            // take longer to parse than their neighbours and workers can finish out of order.
            for (int j = 0; j < 200 + i; ++j)
                big += "<param name=\"p" + QByteArray::number(j) + "\" value=\"1\"/>";
            texts.append(big + "</graph>");
            break;
        }
        case 3:
            // Opening and closing tags balance, so the text is well formed and its depth, one
            // level past the limit, is what gets it refused.
            texts.append(QByteArray("<a>").repeated(VAZevir::OutsideXmlDepth + 1)
                + QByteArray("</a>").repeated(VAZevir::OutsideXmlDepth + 1));
            break;
        case 4:
            texts.append("<!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>");
            break;
        default:
            texts.append(QByteArray());
            break;
        }
    }
    return texts;
}

// What readOutsideXml makes of text, the text of the document ("-" when refused).
QString readAlone(const QByteArray &text)
{
    // The reason goes to a local string that is dropped; the warning count in
    // EveryTextReadsAsAlone holds only if this call adds no warning of its own.
    QDomDocument document;
    QString reason;
    if (!VAZevir::readOutsideXml(document, text, QStringLiteral("a text"), &reason))
        return QStringLiteral("-");
    // Serialized XML starts with markup, so a document that was read cannot be mistaken for the
    // "-" of a refusal.
    return document.toString();
}

class OutsideXmlReadAheadTest : public WarningCollectingTest
{ };

TEST_F(OutsideXmlReadAheadTest, EveryTextReadsAsAlone)
{
    const QList<QByteArray> texts = mixedTexts();
    std::vector<int> forward(static_cast<std::size_t>(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        forward[static_cast<std::size_t>(i)] = i;
    std::vector<int> backward(forward.rbegin(), forward.rend());
    // Even indexes go up, then odd ones come down: 0, 2, ... 22, 23, 21, ... 1. This visits each
    // index once only because the number of texts is even; with an odd number the second loop
    // would start on an even index and repeat it.
    std::vector<int> interleaved;
    for (int i = 0; i < texts.size(); i += 2)
        interleaved.push_back(i);
    for (int i = texts.size() - 1; i > 0; i -= 2)
        interleaved.push_back(i);

    const struct
    {
        const char *name;
        int workers;
        int ahead;
        // A reference, so the three order vectors must outlive this table.
        const std::vector<int> &order;
    } cases[] = {
        {"no workers", 0, 0, forward},
        {"one worker, one ahead", 1, 1, forward},
        {"four workers, three ahead", 4, 3, forward},
        {"more workers than texts ahead", 6, 2, forward},
        {"taken from the last", 3, 4, backward},
        {"taken out of order", 2, 5, interleaved},
        {"the defaults", -1, -1, forward},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own warnings, so those of the case before must go first.
        warnings().clear();
        OutsideXmlReadAhead readAhead(texts, QStringLiteral("a text"), c.workers, c.ahead);
        for (int index : c.order) {
            SCOPED_TRACE(index);
            QDomDocument document;
            const bool read = readAhead.take(index, document);
            const QString expected = readAlone(texts.at(index));
            EXPECT_EQ(read, expected != QStringLiteral("-"));
            EXPECT_EQ(read ? document.toString() : QStringLiteral("-"), expected);
            // The document was fresh before the call, so a refusal has to leave it null.
            if (!read)
                EXPECT_TRUE(document.isNull());
        }
        // Each refused text warned once, naming the source.
        const int refused = static_cast<int>(std::count_if(texts.cbegin(), texts.cend(),
            [](const QByteArray &text) { return readAlone(text) == QStringLiteral("-"); }));
        EXPECT_EQ(warnings().size(), refused);
        for (const QString &warning : warnings())
            EXPECT_TRUE(warning.contains(QStringLiteral("a text"))) << warning.toStdString();
    }
}

TEST_F(OutsideXmlReadAheadTest, ATextIsTakenOnceAndARefusedOneLeavesTheDocument)
{
    // Index 1 is the refused text; index 0 is never taken, so the reader also ends with a text
    // left over.
    const QList<QByteArray> texts {"<a/>", "<a>", "<b/>"};
    OutsideXmlReadAhead readAhead(texts, QStringLiteral("a text"), 2, 2);
    EXPECT_EQ(readAhead.workerCount(), 2);

    QDomDocument kept;
    ASSERT_TRUE(VAZevir::readOutsideXml(kept, QByteArray("<kept/>"), QStringLiteral("a test")));
    EXPECT_FALSE(readAhead.take(1, kept));
    EXPECT_EQ(kept.documentElement().tagName(), QStringLiteral("kept"));

    QDomDocument document;
    EXPECT_TRUE(readAhead.take(2, document));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("b"));
    QDomDocument again;
    // The first take handed the document over, so a second one for the same index fails instead of
    // reading the text again.
    EXPECT_FALSE(readAhead.take(2, again));
    EXPECT_TRUE(again.isNull());
    // -1 and 3 lie just outside the valid indexes 0 to 2.
    EXPECT_FALSE(readAhead.take(-1, again));
    EXPECT_FALSE(readAhead.take(3, again));
    EXPECT_TRUE(again.isNull());
}

TEST_F(OutsideXmlReadAheadTest, WorkersFollowTheTextsAndTheProcessors)
{
    // Forty texts are well above the cap of 8 workers, so the processor count or the cap decides
    // the default, not the number of texts.
    QList<QByteArray> many;
    for (int i = 0; i < 40; ++i)
        many.append("<a/>");
    EXPECT_EQ(OutsideXmlReadAhead({QByteArray("<a/>")}, QStringLiteral("a text")).workerCount(), 0);
    EXPECT_EQ(OutsideXmlReadAhead({}, QStringLiteral("a text")).workerCount(), 0);
    // Workers that could never read ahead are not started.
    EXPECT_EQ(OutsideXmlReadAhead(many, QStringLiteral("a text"), 3, 0).workerCount(), 0);
    const int byDefault = OutsideXmlReadAhead(many, QStringLiteral("a text")).workerCount();
    // One processor is left for the taking thread: 4 usable processors give 3 workers, 16 give 8,
    // and a single one gives none.
    EXPECT_EQ(byDefault, std::min(VAZevir::usableProcessorCount() - 1, 8));
}

TEST_F(OutsideXmlReadAheadTest, DocumentsNotTakenGoWithTheReader)
{
    QList<QByteArray> texts;
    for (int i = 0; i < 30; ++i)
        texts.append("<graph>" + QByteArray("<p v=\"1\"/>").repeated(500) + "</graph>");
    // Takes none, then index 0, then 0 and 7, then 0, 7 and 14. The reader is destroyed at the end
    // of each round, with texts skipped, waiting or possibly still being read.
    for (int taken = 0; taken < 4; ++taken) {
        SCOPED_TRACE(taken);
        OutsideXmlReadAhead readAhead(texts, QStringLiteral("a text"), 4, 8);
        for (int i = 0; i < taken; ++i) {
            QDomDocument document;
            EXPECT_TRUE(readAhead.take(i * 7, document));
        }
    }
    // Checked after the last reader is gone: these texts are all readable, so dropping them
    // untaken must not warn.
    EXPECT_TRUE(warnings().isEmpty());
}

} // namespace
