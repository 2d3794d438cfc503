// SCAFFOLD: replaced by the extension record.
#include "ovnlpextension.h"
#include <QTreeWidgetItem>
#include <QUuid>
OVNLPExtension::OVNLPExtension() : m_uuid(QUuid::createUuid().toString()), m_version(QStringLiteral("00.000")) { }
OVNLPExtension::OVNLPExtension(const QString &uuid) : m_uuid(uuid) { }
OVNLPExtension::~OVNLPExtension() { delete m_treeWidgetItem; }
void OVNLPExtension::setName(const QString &v) { m_name = v; m_isChanged = true; }
void OVNLPExtension::setClassName(const QString &v) { m_className = v; m_isChanged = true; }
void OVNLPExtension::setVersion(const QString &v) { m_version = v; m_isChanged = true; }
void OVNLPExtension::setDescription(const QString &v) { m_description = v; m_isChanged = true; }
void OVNLPExtension::setCode(const QString &v) { m_code = v; m_isChanged = true; }
void OVNLPExtension::setType(ExtensionType v) { m_type = v; m_isChanged = true; }
void OVNLPExtension::setSupportedLanguage(const QStringList &v) { m_supportedLanguage = v; m_isChanged = true; }
QStringList OVNLPExtension::supportedLanguage(bool) const { return m_supportedLanguage; }
void OVNLPExtension::addLanguageText(const QString &p) { m_supportedLanguage.append(p); m_isChanged = true; }
void OVNLPExtension::removeLanguageText(const QString &p) { m_supportedLanguage.removeOne(p); m_isChanged = true; }
void OVNLPExtension::replaceLanguageText(const QString &, const QString &) { m_isChanged = true; }
QString OVNLPExtension::extensionTypeName(ExtensionType) { return QString(); }
