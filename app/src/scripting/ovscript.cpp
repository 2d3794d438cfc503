/*
 * Holds one script's identity, descriptive data and code. Each setter stores its value and raises
 * the changed flag, even if the value is the same as before. The class name is built from the
 * type, so the type has to be set first.
 */
#include "ovscript.h"

#include <QTreeWidgetItem>
#include <QUuid>

OVScript::OVScript()
    : m_uuid(QUuid::createUuid().toString())
    , m_version(QStringLiteral("00.000"))
{ }

// For a script whose id already exists; the version stays empty until setVersion is called, unlike
// the "00.000" of a new script.
OVScript::OVScript(const QString &uuid)
    : m_uuid(uuid)
{ }

OVScript::~OVScript()
{
    // The script owns its tree item, and Qt takes a deleted item out of its tree.
    delete m_treeWidgetItem;
}

void OVScript::setName(const QString &name)
{
    m_name = name;
    m_changed = true;
}

void OVScript::setType(ScriptType type)
{
    m_type = type;
    m_changed = true;
}

void OVScript::setVersion(const QString &version)
{
    m_version = version;
    m_changed = true;
}

void OVScript::setDescription(const QString &description)
{
    m_description = description;
    m_changed = true;
}

void OVScript::setCode(const QString &code)
{
    m_code = code;
    m_changed = true;
}

void OVScript::setClassName(const QString &text)
{
    QString prefix;
    // The type is read only now; a later setType does not rebuild the name. Include gets no
    // prefix.
    switch (m_type) {
    case Generic:
        prefix = QStringLiteral("Generic_");
        break;
    case Tool:
        prefix = QStringLiteral("Tool_");
        break;
    case Component:
        prefix = QStringLiteral("Component_");
        break;
    case Include:
        break;
    }
    // The prefix is tested before simplifying: leading white space becomes "_" behind it.
    QString name = !prefix.isEmpty() && !text.startsWith(prefix) ? prefix + text : text;
    // Trims the ends and turns each run of white space into one space, so a Tool named "My  tool"
    // becomes "Tool_My tool" and then "Tool_My_tool".
    name = name.simplified();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    m_className = name;
    m_changed = true;
}

QString OVScript::scriptTypeName(ScriptType type)
{
    switch (type) {
    case Generic:
        return tr("Generic");
    case Tool:
        return tr("Tool");
    case Include:
        return tr("Include");
    case Component:
        return tr("Component");
    }
    return QString();
}
