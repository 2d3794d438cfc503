#pragma once

#include <QString>

// One language extension of the text-to-scene engine: a named script class whose code the parse
// runs for the phrases its patterns match. The record as the parse and its scripts read it: name,
// script class name, code, uuid (also its file name) and type. Owned by the extension engine.
class OVNLPExtension
{
public:
    // What the extension is for; the value is also what its file stores.
    enum ExtensionType : int {
        NounNoun = 0,
        LengthUnit = 1,
        Distribution = 2,
        NounModifier = 3,
        Direction = 4,
        Interface = 5,
        Tools = 6
    };

    // An empty extension with a new uuid (braced).
    OVNLPExtension();
    // An empty extension with that uuid.
    explicit OVNLPExtension(const QString &uuid);

    QString name() const { return m_name; }
    QString className() const { return m_className; }
    QString code() const { return m_code; }
    QString uuid() const { return m_uuid; }
    ExtensionType type() const { return m_type; }

    void setName(const QString &name) { m_name = name; }
    void setClassName(const QString &className) { m_className = className; }
    void setCode(const QString &code) { m_code = code; }
    void setType(ExtensionType type) { m_type = type; }

private:
    QString m_name;
    QString m_className;
    ExtensionType m_type = NounNoun;
    QString m_uuid;
    QString m_code;
};
