// SCAFFOLD: replaced by the set commands.
#include "ovnlpset.h"
QString OVNLPSet::extractAndStoreCmds(LTCore *, QString text) { return text; }
QChar OVNLPSet::getNextChar(int &, const QString &) { return QChar(); }
void OVNLPSet::processNumParam(LTCore *, const QString &, bool, int &, const QString &) { }
void OVNLPSet::storeSetCmd(LTCore *, const QString &) { }
QString OVNLPSet::getNextStringValue(int &, const QString &) { return QString(); }
void OVNLPSet::applySetCmds(LTCore *) { }
