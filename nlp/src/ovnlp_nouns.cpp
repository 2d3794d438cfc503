// SCAFFOLD: replaced by the noun search.
#include "ovnlp.h"
OVNLPNoun *OVNLP::searchForNoun(OVNLPInstance *, int, int) { return nullptr; }
LTTemplate *OVNLP::chooseNounTemplateFromName(OVNLPInstance *, QString, OVNLPNoun *) { return nullptr; }
LTTemplate *OVNLP::chooseMaterialTemplateFromName(OVNLPInstance *, QString) { return nullptr; }
OVNLPNoun *OVNLP::chooseReferencedNoun(QList<OVNLPNoun *>, OVNLPNoun *) { return nullptr; }
bool OVNLP::searchForIndefiniteArticleLeftOfPossibleNoun(OVNLPInstance *, int &, bool, bool &) { return false; }
bool OVNLP::verifyTokenRangeAsAdjectiveOf(OVNLPInstance *, QString, int, int, QString, OVNLPNoun *) { return false; }
