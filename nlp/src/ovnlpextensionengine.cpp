// SCAFFOLD: replaced by the extension store.
#include "ovnlpextensionengine.h"
OVNLPExtensionEngine::OVNLPExtensionEngine(const QString &storageRoot) : m_storageRoot(storageRoot) { }
OVNLPExtensionEngine::~OVNLPExtensionEngine() { qDeleteAll(m_extensions); qDeleteAll(m_retired); }
bool OVNLPExtensionEngine::isExtensionUuid(const QString &) { return false; }
QString OVNLPExtensionEngine::getStorageLocation() const { return m_storageRoot; }
QString OVNLPExtensionEngine::extensionFolder() const { return getStorageLocation() + QStringLiteral("/nlpextensions_v2/"); }
void OVNLPExtensionEngine::addExtension(OVNLPExtension *e) { if (e) m_extensions.append(e); }
QList<OVNLPExtension *> OVNLPExtensionEngine::getExtensionListOfType(OVNLPExtension::ExtensionType) const { return {}; }
QStringList OVNLPExtensionEngine::getExtensionLanguageOfType(OVNLPExtension::ExtensionType) const { return {}; }
OVNLPExtension *OVNLPExtensionEngine::getExtensionFromUuid(const QString &) const { return nullptr; }
void OVNLPExtensionEngine::loadExtensionFromFile(OVNLPExtension *, const QString &) { }
bool OVNLPExtensionEngine::saveExtensionToFile(OVNLPExtension *) { return false; }
void OVNLPExtensionEngine::deleteExtension(OVNLPExtension *) { }
void OVNLPExtensionEngine::addUpdatedExtension(const QString &, const QString &) { }
void OVNLPExtensionEngine::clear() { }
void OVNLPExtensionEngine::beginParse() { ++m_parseDepth; }
void OVNLPExtensionEngine::endParse() { --m_parseDepth; }
void OVNLPExtensionEngine::loadExtensions() { }
void OVNLPExtensionEngine::retire(OVNLPExtension *) { }
void OVNLPExtensionEngine::applyNounRelationships(OVNLPInstance *, OVNLPStatus *) { }
void OVNLPExtensionEngine::applyNounModifiers(OVNLPInstance *) { }
void OVNLPExtensionEngine::applyInsidePlacements(OVNLPInstance *) { }
void OVNLPExtensionEngine::rebuildComponent(OVNLPInstance *, LTNodes::NodeGraph *) { }
