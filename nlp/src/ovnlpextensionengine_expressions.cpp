// SCAFFOLD: replaced by the expression lookups.
#include "ovnlpextensionengine.h"
QList<OVNLPExpression *> OVNLPExtensionEngine::findExtensionExpressionsOfType(OVNLPExtension::ExtensionType, OVNLPInstance *, int, int &) { return {}; }
bool OVNLPExtensionEngine::testForExtensionExpressionsOfType(OVNLPExtension::ExtensionType, OVNLPInstance *, int) { return false; }
void OVNLPExtensionEngine::addRightNounToExpression(OVNLPNoun *, OVNLPExpression *) { }
OVNLPExtension *findExtension(OVNLPExpression *, OVNLPExtensionEngine *) { return nullptr; }
