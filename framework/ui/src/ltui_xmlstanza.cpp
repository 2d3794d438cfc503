#include "ltui_xmlstanza.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

XmlAttribute::XmlAttribute(const QString &name, const QString &value)
    : m_name(name)
    , m_value(value)
{
}

bool XmlAttributes::has(const QString &name) const
{
    for (const XmlAttribute &attribute : m_list) {
        if (attribute == name)
            return true;
    }
    return false;
}

const XmlAttribute &XmlAttributes::attr(const QString &name) const
{
    for (const XmlAttribute &attribute : m_list) {
        if (attribute == name)
            return attribute;
    }
    // Static, so the returned reference stays valid after the call.
    static const XmlAttribute missing;
    return missing;
}

XmlAttribute &XmlAttributes::attr(const QString &name)
{
    for (XmlAttribute &attribute : m_list) {
        if (attribute == name)
            return attribute;
    }
    // Writes to the blank do not add an attribute; resetting it keeps an earlier caller's writes
    // from showing up here.
    m_blank = XmlAttribute();
    return m_blank;
}

XmlTag::XmlTag(const QString &name, const QString &text, const XmlAttributes &attributes)
    : m_name(name)
    , m_text(text)
    , m_attributes(attributes)
{
}

void XmlTag::addAttribute(const QString &name, const QString &value)
{
    m_attributes.append(XmlAttribute(name, value));
}

void XmlTag::setAtts(const QXmlStreamAttributes &attributes)
{
    m_attributes.clear();
    for (const QXmlStreamAttribute &attribute : attributes)
        addAttribute(attribute.name().toString(), attribute.value().toString());
}

void XmlTag::clear()
{
    m_attributes.clear();
    m_name.clear();
    m_uri.clear();
    m_text.clear();
}

XmlStanza::XmlStanza(const XmlTag &tag)
    : m_tag(tag)
{
}

XmlStanza::~XmlStanza() = default;

XmlStanza &XmlStanza::addChild(const XmlStanza &child)
{
    m_childs.append(child);
    // The reference points into the list, so use it before adding another sibling.
    return m_childs.last();
}

void XmlStanza::clear()
{
    m_tag.clear();
    m_childs.clear();
}

void XmlStanza::toXml(QXmlStreamWriter *writer) const
{
    // The order matters: the writer accepts namespace and attributes only while the start tag is
    // open, and text or a child closes it.
    writer->writeStartElement(m_tag.name());
    if (!m_tag.uri().isEmpty())
        writer->writeDefaultNamespace(m_tag.uri());
    for (const XmlAttribute &attribute : m_tag.attrs())
        writer->writeAttribute(attribute.name(), attribute.value());
    if (!m_tag.text().isEmpty())
        writer->writeCharacters(m_tag.text());
    for (const XmlStanza &child : m_childs)
        child.toXml(writer);
    writer->writeEndElement();
}
