// Fuzz target of the text node's stored state (NodeText::loadState: its element in scenes,
// templates and the clipboard, with the parameters of the list "Text" and the attribute
// "font_name"). The input is the node's element as XML; it is read into a new node of an object
// graph, whose "out" is then connected (the mesh is built), stored, read into a second connected
// node and stored again, and that into a third.
//
// Whatever the input, every position of a built mesh is finite, every face has three or four
// distinct corners, the selected font is an entry of the node's list (or the list is empty) and
// "font_name" names the family the node builds with. From the first reopening on, the stored
// element must read back unchanged.
//
// A rebuild lays out up to 4096 characters; inputs whose laid-out text holds more than a word or
// two of visible characters are only read and stored, not built, to stay within the time-out.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "lton_modellingtypes.h"
#include "lton_text.h"

#include "lton_nodegraph.h"
#include "tracertypes.h"

#include "ltn_terminal.h"

#include "FacetryMesh.h"

#include <QDomDocument>
#include <QDomElement>

#include <cmath>
#include <cstddef>
#include <cstdint>

using LTOVNodes::NodeText;
using LTOVNodes::OVNodeGraph;

namespace {

const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
constexpr int maxVisibleCharacters = 24;

void registerOnce()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)
}

// An object graph holding a text node and a material dispatcher for its "out".
struct TextObject
{
    TextObject()
        : root(nullptr, nullptr)
    {
        OVNodeGraph *object = root.addSubGraph(-1);
        text = dynamic_cast<NodeText *>(
            object->addNode(NodeText::m_descriptor.uuid.toString(), -1));
        dispatcher = object->addNode(QLatin1String(MaterialDispatcherType), -1);
        FuzzSupport::require(text && dispatcher, "the text object's nodes are made");
    }

    void connect()
    {
        FuzzSupport::require(
            text->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")) == 0,
            "the text node's out links to the dispatcher");
    }

    OVNodeGraph root;
    NodeText *text = nullptr;
    LTOVNodes::OVNode *dispatcher = nullptr;
};

bool smallEnough(const NodeText &node)
{
    const QString laidOut = node.text().left(NodeText::MaximumBuiltLength);
    int visible = 0;
    for (const QChar character : laidOut)
        visible += character.isSpace() ? 0 : 1;
    return visible <= maxVisibleCharacters;
}

void requireSound(const NodeText &node)
{
    if (!node.fontList().empty()) {
        FuzzSupport::require(
            node.font() >= 0 && static_cast<std::size_t>(node.font()) < node.fontList().size(),
            "the selected font is an entry of the list");
    }
    const Facetry::Mesh &mesh = *node.mesh();
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh.vertex(i);
        FuzzSupport::require(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
            "every mesh position is finite");
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const auto face = mesh.face(f);
        const int n = face.vertexCount();
        FuzzSupport::require(n == 3 || n == 4, "faces are cap triangles or wall quads");
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < i; ++j)
                FuzzSupport::require(face.v(i) != face.v(j), "no face repeats a corner");
        }
    }
}

QDomElement storedElement(const NodeText &node, QDomDocument &document)
{
    QDomElement parent = document.createElement(QStringLiteral("nodes"));
    document.appendChild(parent);
    FuzzSupport::require(node.storeState(document, parent, false, false) == 0, "the node stores");
    const QDomElement element = parent.firstChildElement();
    FuzzSupport::require(element.attribute(QStringLiteral("font_name")) == node.fontFamily(),
        "font_name names the family the node builds with");
    return element;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureGuiApplication("fuzz_text_node_state");
    FuzzSupport::silenceQtLog();
    registerOnce();

    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement element = input.documentElement();

    TextObject first;
    first.text->loadState(element);
    FuzzSupport::require(first.text->mesh()->faceCount() == 0, "loading does not build");
    const bool build = smallEnough(*first.text);
    if (build)
        first.connect();
    requireSound(*first.text);

    QDomDocument firstStored;
    const QDomElement firstElement = storedElement(*first.text, firstStored);
    TextObject second;
    FuzzSupport::require(second.text->loadState(firstElement) == 0, "a stored node reads back");
    FuzzSupport::require(second.text->text() == first.text->text()
            && second.text->fontFamily() == first.text->fontFamily(),
        "the text and the family read back as stored");
    if (build) {
        second.connect();
        requireSound(*second.text);
        FuzzSupport::require(
            second.text->mesh()->faceCount() == first.text->mesh()->faceCount(),
            "the stored node builds the same mesh");
    }

    QDomDocument secondStored;
    const QDomElement secondElement = storedElement(*second.text, secondStored);
    TextObject third;
    FuzzSupport::require(third.text->loadState(secondElement) == 0, "a stored node reads again");
    QDomDocument thirdStored;
    const QDomElement thirdElement = storedElement(*third.text, thirdStored);
    FuzzSupport::require(
        FuzzSupport::canonicalText(thirdElement) == FuzzSupport::canonicalText(secondElement),
        "the stored element is stable after one round");
    return 0;
}
