// Fuzz target of the records the text-to-scene engine keeps in the aux data of scene graphs, which
// come with scenes and downloaded templates: an object's variables record ("variables", read back
// when the object is rebuilt), a built component's "builderAttributes" (read when it is rebuilt)
// and the stored "set" commands of the root graph ("::SET" and a number). The input, as UTF-8, is
// read as each of the three. Each is written back from what was read and must read the same
// again: the variables entries in their order, and the map of them in key order as the parser
// writes it (for names and values that the unescaped format can carry at any place); the builder
// attributes (the same proviso); the command's name, type, count and values.

#include "fuzz_support.h"

#include "ovnlp.h"
#include "ovnlpextensionengine.h"
#include "ovnlpset.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace {

using Pairs = QList<QPair<QString, QString>>;

QString joined(const Pairs &pairs)
{
    QStringList items;
    for (const QPair<QString, QString> &pair : pairs)
        items.append(pair.first + QLatin1Char('=') + pair.second);
    return items.join(QStringLiteral("::"));
}

void checkVariablesRecord(const QString &text)
{
    const Pairs pairs = OVNLP::readVariablesRecord(text);
    for (const QPair<QString, QString> &pair : pairs)
        FuzzSupport::require(!pair.first.contains(QLatin1Char('='))
                && !pair.second.contains(QLatin1Char('='))
                && !pair.first.contains(QLatin1String("::"))
                && !pair.second.contains(QLatin1String("::")),
            "a variables entry holds no separator");
    FuzzSupport::require(OVNLP::readVariablesRecord(joined(pairs)) == pairs,
        "the variables entries read the same once written back");

    // The parser's own writing: the last value of a name, in key order. A value ending in ':' or
    // a name starting with one would run into the separator once it stands elsewhere.
    QMap<QString, QVariant> items;
    bool placeable = true;
    for (const QPair<QString, QString> &pair : pairs) {
        items.insert(pair.first, pair.second);
        placeable = placeable && !pair.first.startsWith(QLatin1Char(':'))
            && !pair.second.endsWith(QLatin1Char(':'));
    }
    if (!placeable)
        return;
    Pairs expected;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        expected.append(qMakePair(it.key(), it.value().toString()));
    FuzzSupport::require(OVNLP::readVariablesRecord(OVNLP::variablesRecord(items)) == expected,
        "the variables record the parser writes reads back as its map");
}

void checkBuilderAttributes(const QString &text)
{
    const Pairs attributes = OVNLPExtensionEngine::builderAttributeItems(text);
    // An item's empty parts are skipped ("a==b:=" is a and b:), so a value may end in ':' before
    // another item; written back it would run into the separator.
    bool placeable = true;
    for (const QPair<QString, QString> &pair : attributes) {
        FuzzSupport::require(!pair.first.isEmpty() && !pair.second.isEmpty()
                && !pair.first.contains(QLatin1Char('=')) && !pair.second.contains(QLatin1Char('='))
                && !pair.first.contains(QLatin1String("::"))
                && !pair.second.contains(QLatin1String("::")),
            "a builder attribute has a name and a value without separator");
        placeable = placeable && !pair.first.startsWith(QLatin1Char(':'))
            && !pair.second.endsWith(QLatin1Char(':'));
    }
    if (placeable)
        FuzzSupport::require(
            OVNLPExtensionEngine::builderAttributeItems(joined(attributes)) == attributes,
            "the builder attributes read the same once written back");
}

void checkSetCommand(const QString &text)
{
    const OVNLPSet::Command command = OVNLPSet::readSetCmd(text);
    FuzzSupport::require(command.values.size() <= qMax(command.count, 0),
        "a command holds no more values than its count");
    const OVNLPSet::Command again = OVNLPSet::readSetCmd(OVNLPSet::writeSetCmd(command));
    FuzzSupport::require(again.name == command.name && again.type == command.type
            && again.count == command.count && again.values == command.values,
        "the command reads the same once written back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));
    checkVariablesRecord(text);
    checkBuilderAttributes(text);
    checkSetCommand(text);
    return 0;
}
