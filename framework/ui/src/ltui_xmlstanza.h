#pragma once

#include <QList>
#include <QString>

class QXmlStreamAttributes;
class QXmlStreamWriter;

// The element tree the skin description reader builds: plain value types, copied by value (Qt's
// implicit sharing keeps copies cheap). Names are kept as written in the document (qualified
// names, a namespace prefix included).

// One attribute: a name and its text.
class XmlAttribute
{
public:
    XmlAttribute() = default;
    XmlAttribute(const QString &name, const QString &value);

    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }

    // Compares the name only.
    bool operator==(const QString &name) const { return m_name == name; }

private:
    QString m_name;
    QString m_value;
};

// The attributes of one element, in document order; names may repeat (the first counts).
class XmlAttributes
{
public:
    using List = QList<XmlAttribute>;

    // Whether some attribute has that name (exact, case-sensitive).
    bool has(const QString &name) const;
    // The first attribute of that name; when there is none, an attribute with empty name and
    // value, so that a missing attribute reads as empty text.
    const XmlAttribute &attr(const QString &name) const;
    // As above, writable. A missing name gives a blank attribute held by this list (not one of
    // its entries), blanked again at each such call.
    XmlAttribute &attr(const QString &name);

    void append(const XmlAttribute &attribute) { m_list.append(attribute); }
    void clear() { m_list.clear(); }
    int count() const { return m_list.count(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    const XmlAttribute &at(int index) const { return m_list.at(index); }
    const List &list() const { return m_list; }

    List::const_iterator begin() const { return m_list.constBegin(); }
    List::const_iterator end() const { return m_list.constEnd(); }
    List::iterator begin() { return m_list.begin(); }
    List::iterator end() { return m_list.end(); }

private:
    List m_list;
    XmlAttribute m_blank;
};

// An element's own part: its name, text, attributes and namespace URI.
class XmlTag
{
public:
    XmlTag() = default;
    // The URI stays empty.
    XmlTag(const QString &name, const QString &text, const XmlAttributes &attributes);

    const QString &name() const { return m_name; }
    const QString &text() const { return m_text; }
    const QString &uri() const { return m_uri; }
    const XmlAttributes &attrs() const { return m_attributes; }
    XmlAttributes &attrs() { return m_attributes; }

    void setName(const QString &name) { m_name = name; }
    void setText(const QString &text) { m_text = text; }
    // Appends to the text.
    void addText(const QString &text) { m_text += text; }
    void setUri(const QString &uri) { m_uri = uri; }
    // Appends; an attribute of the same name already there stays (and is the one read).
    void addAttribute(const QString &name, const QString &value);
    // Replaces the attributes by those of a stream reader: local name and value, in order.
    void setAtts(const QXmlStreamAttributes &attributes);
    // Empties the name, text, URI and attributes.
    void clear();

private:
    QString m_name;
    QString m_text;
    XmlAttributes m_attributes;
    QString m_uri;
};

// One element with its child elements in document order; the document element owns the tree.
class XmlStanza
{
public:
    XmlStanza() = default;
    explicit XmlStanza(const XmlTag &tag);
    XmlStanza(const XmlStanza &) = default;
    XmlStanza &operator=(const XmlStanza &) = default;
    virtual ~XmlStanza();

    const XmlTag &tag() const { return m_tag; }
    XmlTag &tag() { return m_tag; }
    void setTag(const XmlTag &tag) { m_tag = tag; }

    const QList<XmlStanza> &childs() const { return m_childs; }
    QList<XmlStanza> &childs() { return m_childs; }
    // The child at index, which must lie in 0..childs().count()-1.
    const XmlStanza &child(int index) const { return m_childs.at(index); }
    XmlStanza &child(int index) { return m_childs[index]; }

    // Appends a copy of child and returns the appended one.
    XmlStanza &addChild(const XmlStanza &child);
    // Empties the tag and drops every child.
    void clear();

    // Writes the subtree as XML: the element, a default-namespace declaration when the URI is
    // not empty, the attributes in order, the text when not empty, then the children.
    void toXml(QXmlStreamWriter *writer) const;

private:
    XmlTag m_tag;
    QList<XmlStanza> m_childs;
};
