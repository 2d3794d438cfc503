#pragma once

// Conversions between the description fields of the template editors and the template's stored
// values that more than one editor shares: the era completion of the two time-range texts and
// the instantiation choice, which the template keeps as three properties.

#include <QString>

class LTTemplate;

namespace OVTemplateFields {

// The start of a time range as stored: "AD" appended, without a space, unless the text is empty
// or ends with "AD" or "BC" in any letter case ("1200" gives "1200AD"; "44 bc" stays).
QString completeEraStart(const QString &text);
// The end of a time range: as completeEraStart, and a text ending with "Now" (exactly that case)
// also stays as it is ("Now" stays, "now" gives "nowAD").
QString completeEraEnd(const QString &text);

// The instantiation choices, in the order the editors list them.
enum Instantiation {
    FromNodeGraph = 0,
    FromHouseBuilder = 1,
    FromScript = 2,
    FromText = 3,
    FromNodeGraphModifiedByScript = 4,
    FromNodeGraphModifiedByText = 5,
};
constexpr int instantiationCount = 6;

// The choice the template's properties stand for, first match wins: the house builder flag,
// then the script mode (create, modify), then the text mode (create, modify), else the node
// graph. A null template gives FromNodeGraph.
int instantiationIndex(const LTTemplate *templ);
// Writes the three properties of choice index into templ (every one of them, so that the choice
// reads back as index). False, with nothing written, for a null template or an index outside
// 0 to 5.
bool setInstantiationIndex(LTTemplate *templ, int index);

} // namespace OVTemplateFields
