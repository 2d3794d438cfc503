#include "ltu_xmlcheck.h"

#include <QXmlStreamReader>

namespace VAZevir {

bool xmlNestingWithin(const QByteArray &bytes, int maximumDepth, QString *reason)
{
    QXmlStreamReader reader(bytes);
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

} // namespace VAZevir
