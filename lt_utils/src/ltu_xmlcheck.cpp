#include "ltu_xmlcheck.h"

#include <QDebug>
#include <QDomDocument>
#include <QXmlStreamReader>

namespace VAZevir {

namespace {

bool nestingWithin(QXmlStreamReader &reader, int maximumDepth, QString *reason)
{
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Stopped here, before anything is expanded: a short text can declare entities that
            // grow into a huge one.
            if (!reader.entityDeclarations().isEmpty()
                || reader.text().contains(QLatin1String("<!ENTITY"))) {
                if (reason)
                    *reason = QStringLiteral("the document declares entities");
                return false;
            }
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > maximumDepth) {
                if (reason)
                    *reason = QStringLiteral("elements nested deeper than %1").arg(maximumDepth);
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (reason)
            *reason = QStringLiteral("not well-formed XML (line %1, column %2): %3")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber() + 1)
                          .arg(reader.errorString());
        return false;
    }
    return true;
}

// The document reader's part of readOutsideXml, for either form of the text.
template<typename Text>
bool readChecked(QDomDocument &document, const Text &text, const QString &source,
    QString *reason, int maximumDepth)
{
    QString why;
    if (xmlNestingWithin(text, maximumDepth, &why)) {
        QDomDocument parsed;
        QString message;
        int line = 0;
        int column = 0;
        if (parsed.setContent(text, &message, &line, &column)) {
            document = parsed;
            return true;
        }
        why = QStringLiteral("not well-formed XML (line %1, column %2): %3")
                  .arg(line)
                  .arg(column)
                  .arg(message);
    }
    if (reason)
        *reason = why;
    else
        qWarning().noquote() << QStringLiteral("Not reading %1: %2").arg(source, why);
    return false;
}

} // namespace

bool xmlNestingWithin(const QByteArray &bytes, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(bytes);
    return nestingWithin(reader, maximumDepth, reason);
}

bool xmlNestingWithin(const QString &text, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(text);
    return nestingWithin(reader, maximumDepth, reason);
}

bool readOutsideXml(QDomDocument &document, const QByteArray &bytes, const QString &source,
    QString *reason, int maximumDepth)
{
    return readChecked(document, bytes, source, reason, maximumDepth);
}

bool readOutsideXml(QDomDocument &document, const QString &text, const QString &source,
    QString *reason, int maximumDepth)
{
    return readChecked(document, text, source, reason, maximumDepth);
}

} // namespace VAZevir
