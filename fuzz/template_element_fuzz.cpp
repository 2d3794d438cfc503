// Fuzz target of template files (templates come from downloads): every "template" element of the
// input is read into one template with its icons, as the template store opens a file, and the
// input is also read from a file through the file entry without a graph, which must read the same
// texts and adjectives (it reads those elements alone, not the whole document). The template is
// then stored and the stored element read into a fresh template, which must get the same texts
// (the builder document too, whether the builder is on or off), the same builder switch, the same
// adjectives and the same attribute count of each.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

namespace {

QStringList texts(LTTemplate &tmpl)
{
    return {tmpl.name(), tmpl.alternativeNames(), tmpl.scientificNames(), tmpl.wikipediaLink(),
        tmpl.type(), tmpl.subType(), tmpl.style(), tmpl.tags(), tmpl.timeFrom(), tmpl.timeTo(),
        tmpl.version(), tmpl.createdBy(), tmpl.sponsoredBy(), tmpl.uuid(), tmpl.description(),
        tmpl.iconCreationText(), tmpl.instanceText(), tmpl.instanceScript(),
        tmpl.instanceBuilderXML(), tmpl.interfaces().join(QStringLiteral("|"))};
}

// An attribute read without a uuid gets a fresh one: two readings of the same element agree on
// the attributes' count (sameKeys false), a stored one read back on their uuids too.
void requireSameAdjectives(const LTTemplate &a, const LTTemplate &b, bool sameKeys = true)
{
    FuzzSupport::require(a.adjectives().size() == b.adjectives().size(),
        "a stored template reads back with its adjectives");
    for (int i = 0; i < a.adjectives().size(); ++i) {
        const LTAdjective *x = a.adjectives().at(i);
        const LTAdjective *y = b.adjectives().at(i);
        FuzzSupport::require(x->name() == y->name() && x->groupName() == y->groupName()
                && x->alternativeNames() == y->alternativeNames()
                && (sameKeys ? x->attributesMap().keys() == y->attributesMap().keys()
                             : x->attributesMap().size() == y->attributesMap().size()),
            "a stored adjective reads back with its texts and attributes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    // Icons are pixmaps, which need the application object.
    FuzzSupport::ensureGuiApplication("fuzz_template_element");
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;

    LTTemplate tmpl {QString()};
    const QDomNodeList elements
        = input.documentElement().elementsByTagName(QStringLiteral("template"));
    for (int i = 0; i < elements.count(); ++i)
        tmpl.loadContent(elements.at(i).toElement(), true);
    if (input.documentElement().tagName() == QStringLiteral("template"))
        tmpl.loadContent(input.documentElement(), true);

    // The file entry on the same bytes.
    QTemporaryFile file;
    if (file.open()) {
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
        file.close();
        LTTemplate fromFile(file.fileName());
        FuzzSupport::require(fromFile.loadNodeGraphFromFile(nullptr, true, true, false) == nullptr,
            "a file read without a graph gives no graph");
        FuzzSupport::require(
            fromFile.isValid(), "a well-formed file read without a graph is valid");
        // That entry reads the "template" elements alone, not the whole document: it must read
        // what the whole document holds (a document element of that name is not read by it).
        if (input.documentElement().tagName() != QStringLiteral("template")) {
            FuzzSupport::require(texts(fromFile) == texts(tmpl),
                "a file read without a graph gets the texts of its whole document");
            requireSameAdjectives(tmpl, fromFile, false);
        }
    }

    // Stored and read back.
    QDomDocument stored;
    QDomElement root = stored.createElement(QStringLiteral("graph"));
    stored.appendChild(root);
    tmpl.store(stored, root, 0);
    QDomDocument written;
    FuzzSupport::require(
        written.setContent(stored.toString()), "a stored template is well-formed XML");
    LTTemplate reread {QString()};
    reread.loadContent(
        written.documentElement().firstChildElement(QStringLiteral("template")), true);
    FuzzSupport::require(texts(reread) == texts(tmpl), "a stored template reads back its texts");
    FuzzSupport::require(reread.useInstanceBuilderXML() == tmpl.useInstanceBuilderXML(),
        "a stored template reads back whether its builder is used");
    requireSameAdjectives(tmpl, reread);
    FuzzSupport::require(reread.variables().keys() == tmpl.variables().keys(),
        "a stored template reads back its variables");
    return 0;
}
