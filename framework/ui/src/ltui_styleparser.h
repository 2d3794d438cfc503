#pragma once

#include "ltui_xmlstanza.h"

#include <QMap>
#include <QStack>
#include <QString>
#include <QStringList>

class LTStyleConfig;
class LTTagParser;
class QXmlStreamReader;

// Reads a skin description ("styles.xml" and the descriptions it includes) into a skin value
// store. The file is first read into a tree of XmlStanza elements, then walked in document
// order: every element below the document element is a link (a non-empty "defined" attribute),
// an include, a value element (one of the nine value tags, turned into a value by its tag
// parser) or a group whose children extend its key. Keys join the nested "id" attributes with
// dots; a link names a complete key that must already be defined; an include reads only the
// last path component of its "filepath" from the current folder, keyed from the top level, with
// the same tolerant setting. A later definition of a key replaces the earlier one.
//
// Loading stops at the first error, whose text errorText() then gives; values stored before it
// stay in the store. Tolerant loading forgives only an include without "filepath" and a value
// element whose value is null. A description that includes itself, directly or through others,
// fails the load (the parsers of one load share the list of descriptions being read).
//
// Owns its tag parsers (made on the first well-formed load, kept for later loads). Interface
// thread only; no locks.
class LTStyleParser
{
public:
    // The name of the document element; the reader does not check it.
    static const QString TAG_ROOT;

    LTStyleParser();
    ~LTStyleParser();
    LTStyleParser(const LTStyleParser &) = delete;
    LTStyleParser &operator=(const LTStyleParser &) = delete;

    // Reads the description named by the last path component of file, from the current folder,
    // into config. False when the file does not open, is not well-formed XML, or its walk fails.
    bool load(const QString &file, LTStyleConfig &config, bool tolerant);
    // Processes the children of stanza with enclosing key key; false at the first error.
    bool parse(const XmlStanza &stanza, const QString &key, LTStyleConfig &config);

    // The text of the last error; empty when the description file did not open.
    const QString &errorText() const { return m_errorText; }
    // 0 after construction, 1 while a document is read, 2 after one ended cleanly.
    int readingState() const { return m_readingState; }
    // The document element of the last description read, owning its tree.
    const XmlStanza &root() const { return m_root; }

    // Makes one tag parser per value tag: prefix, size, font, color, pen, linear_gradient,
    // image, connect_line, bool.
    void createSubParsers();
    void destroySubParsers();

    // Elements nested deeper than this fail the read: the walk recurses per level, so a hostile
    // description must not nest without bound.
    static const int MAX_NESTING = 512;

private:
    // A parser for an include, sharing the list of descriptions being read with its includer.
    explicit LTStyleParser(QStringList *openDescriptions);

    // The tree-building steps, called as the XML reader meets each event; false stops reading.
    bool readDocument(QXmlStreamReader &reader);
    bool startDocument();
    bool endDocument();
    bool startElement(const QXmlStreamReader &reader);
    bool endElement();
    bool fatalError(qint64 line, qint64 column, const QString &message);

    int m_readingState = 0;
    QString m_errorText;
    bool m_tolerant = false;
    QMap<QString, LTTagParser *> m_tagParsers;
    QStack<XmlStanza *> m_openElements;
    XmlStanza m_root;

    // Canonical paths of the descriptions being read by this load and its includers; points at
    // m_ownOpenDescriptions for a parser that is not reading an include.
    QStringList m_ownOpenDescriptions;
    QStringList *m_openDescriptions;
};
