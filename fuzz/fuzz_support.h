#pragma once

// Helpers shared by the fuzz targets: quiet logging and the conversion of the input bytes.

#include "ltu_xmlcheck.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

// Drops every message of the Qt log (the libraries' warnings about bad input would otherwise
// cost more time than the reading itself). Installed once per process.
inline void silenceQtLog()
{
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(installed)
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

// Parses the input as an XML document through the program's guarded reader; false when it is
// not well-formed or nests deeper than the program reads.
inline bool parseXml(const uint8_t *data, size_t size, QDomDocument &document)
{
    return VAZevir::readOutsideXml(document, bytesOf(data, size), QStringLiteral("the input"));
}

// A text form of element for comparing stored documents: attributes sorted by name (the DOM
// writes them in hash order), text and elements in order, except that the children of elements
// whose tag is in unorderedTags are sorted (a list whose order carries no meaning).
inline QString canonicalText(const QDomElement &element, const QStringList &unorderedTags = {})
{
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes.append(attribute.name() + QLatin1Char('=') + attribute.value());
    }
    attributes.sort();
    QStringList children;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            children.append(canonicalText(child.toElement(), unorderedTags));
        else if (child.isText())
            children.append(QLatin1Char('"') + child.toText().data() + QLatin1Char('"'));
    }
    if (unorderedTags.contains(element.tagName()))
        children.sort();
    return element.tagName() + QLatin1Char('(') + attributes.join(QLatin1Char(' '))
        + QLatin1Char(')') + QLatin1Char('{') + children.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Ends the process with a message when a property every input must keep does not hold, so that
// libFuzzer records the input like a crash.
inline void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

} // namespace FuzzSupport
