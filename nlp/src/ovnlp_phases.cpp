// The phases of a parse that later parts of the parser fill. Until then each leaves the parse as
// it is, so the driver runs every step in its order.

#include "ovnlp.h"

void OVNLP::changeNounObject(OVNLPInstance *, OVNLPNoun *) { }

void OVNLP::reembedChildsOfComponent(OVNLPInstance *, OVNLPNoun *, LTNGObject *, LTNGObject *) { }

void OVNLP::placeFlatSpots(OVNLPInstance *) { }
