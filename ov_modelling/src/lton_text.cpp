/*
 * Builds a solid mesh from a line of text in a system font and offers it as a geometry node. The
 * parameters write straight into the node's members; a change while the output is linked, or a
 * newly accepted link, runs rebuildMesh. That lays the text out as a painter path, converts it to
 * outlines, triangulates them, and adds two caps and the side walls. vertexInMesh shares vertices
 * between these parts through a position map, and addOwnFace adds each face in a form the mesh
 * kernel accepts. The font is saved by family name and looked up again on loading.
 */
#include "lton_text.h"

#include "lton_text_tool.h"

#include "lton_nodetypes.h"
#include "lton_tooltables.h"

#include "ltu_statusobserver.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QUuid>

#include <algorithm>

namespace LTOVNodes {

namespace {

const char TypeName[] = "geometry.text";
const char TypeUuid[] = "cd52be4b-1163-4839-a267-137b33013e46";
// The family is stored by name because the font parameter's value is a position in the installed
// fonts' list, which differs between machines.
const char FontNameAttribute[] = "font_name";

// Display flags: 1 active, 4 among the object's crucial parameters.
const int Active = 1;
const int ActiveCrucial = 5;

// Runs during static initialisation, since m_descriptor is bound to its result, so the built-in
// type table has to be usable that early.
const OVNodeDescriptor &textType()
{
    const OVNodeDescriptor *record = BuiltinNodeTypes::find(QUuid(QLatin1String(TypeUuid)));
    Q_ASSERT(record);
    return *record;
}

// The system's font families, every writing system, in the database's order; ids are positions.
std::vector<VAZevir::ListItem> systemFonts()
{
    // Qt's font database needs a running QGuiApplication, so this must not be called from static
    // initialisation.
    const QStringList families = QFontDatabase().families();
    std::vector<VAZevir::ListItem> fonts;
    fonts.reserve(static_cast<std::size_t>(families.size()));
    for (int i = 0; i < families.size(); ++i)
        fonts.emplace_back(i, families.at(i));
    return fonts;
}

template<typename T>
VAZevir::NumGroupParameter<T> *numberParameter(VAZevir::IParameterContainer *container,
    const char *name, const QString &text, T *storage, T minimum, T maximum, T value, int flags)
{
    return new VAZevir::NumGroupParameter<T>(QLatin1String(name), text, container, storage, 1,
        minimum, maximum, value, false, flags);
}

} // namespace

const OVNodeDescriptor &NodeText::m_descriptor = textType();
const ToolDescriptor *const NodeText::m_tools_desc = BuiltinTools::table(BuiltinTools::NodeText);

LTNodes::Node *NodeText::create(int uid)
{
    return new NodeText(uid);
}

// The initial values repeat the defaults that generateParameters passes to the parameters; change
// both together.
NodeText::NodeText(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::TriangleMesh(nullptr)
    , LTTracer::BaseGeometricPrimitive(QLatin1String(TypeName), uid)
    , nodeParams(this, QLatin1String(TypeName), QString())
    , m_text(QStringLiteral("Ovaldra"))
    , m_splitFactor(1.0f)
    , m_fontSize(24)
    , m_font(0)
    , m_textHeight(2.0f)
    , m_textDepth(0.5f)
    , m_italic(0)
    , m_bold(0)
    , m_underlined(0)
    , m_fontStretch(100)
    , m_out(nullptr)
    , m_fontParameter(nullptr)
{
    m_out = addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    nodeParams.paramLists().append(VAZevir::ParameterList(QStringLiteral("Text"), true));
    generateParameters(&nodeParams, &nodeParams.paramLists().last(), this);
    // Kept so that loadStateSpecific can select a font through the parameter. A parameter of
    // another type gives null here, and the loader then writes m_font directly.
    m_fontParameter
        = dynamic_cast<VAZevir::ListParameter *>(nodeParams.getParamByName(QStringLiteral("font")));

    // The node's own parameters; the shape's smoothing parameters stay in the shape's container,
    // whose handler calls paramChanged as well.
    nodeParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeText>, this});

    // The text node's shared drawer state is made now, so that no other kind of shared state can
    // take its place in the drawer store.
    TextDrawer::shared(this);
}

NodeText::~NodeText()
{
    // The callback entry holds a raw pointer to this node, so it is taken out before the members
    // are destroyed.
    nodeParams.removeFromParamCallbacks(this);
}

// A null node is allowed: the parameters then get no member to store into, and the text parameter
// is given its default explicitly.
void NodeText::generateParameters(
    VAZevir::IParameterContainer *container, VAZevir::ParameterList *list, NodeText *node)
{
    list->parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("textBox"), tr("Text"), container, Active, false));

    auto *text = new VAZevir::StringParameter(QStringLiteral("text"), tr("Text:"), container,
        node ? &node->m_text : nullptr, QStringLiteral("Ovaldra"), false, ActiveCrucial);
    if (!node)
        text->setValue(QStringLiteral("Ovaldra"), true);
    list->parameters.append(text);

    list->parameters.append(numberParameter<float>(container, "split_factor", tr("Split Factor:"),
        node ? &node->m_splitFactor : nullptr, 0.01f, 100.0f, 1.0f, Active));
    list->parameters.append(numberParameter<int>(container, "font_size", tr("Font Size:"),
        node ? &node->m_fontSize : nullptr, 8, 200, 24, Active));

    // With a node the families stay in its m_fontList, which fontFamily and loadStateSpecific read
    // later; without one a local list serves for this call.
    std::vector<VAZevir::ListItem> ownFonts;
    std::vector<VAZevir::ListItem> &fonts = node ? node->m_fontList : ownFonts;
    fonts = systemFonts();
    list->parameters.append(new VAZevir::ListParameter(QStringLiteral("font"), tr("Font:"),
        container, node ? &node->m_font : nullptr, fonts.data(), static_cast<int>(fonts.size()),
        0, ActiveCrucial));

    list->parameters.append(numberParameter<float>(container, "text_height", tr("Text Height:"),
        node ? &node->m_textHeight : nullptr, 0.0f, 1000.0f, 2.0f, ActiveCrucial));
    list->parameters.append(numberParameter<float>(container, "text_depth", tr("Text Depth:"),
        node ? &node->m_textDepth : nullptr, 0.0f, 1000.0f, 0.5f, ActiveCrucial));
    list->parameters.append(numberParameter<int>(
        container, "italic", tr("Italic:"), node ? &node->m_italic : nullptr, 0, 1, 0, Active));
    list->parameters.append(numberParameter<int>(
        container, "bold", tr("Bold:"), node ? &node->m_bold : nullptr, 0, 1, 0, Active));
    list->parameters.append(numberParameter<int>(container, "underlined", tr("Underlined:"),
        node ? &node->m_underlined : nullptr, 0, 1, 0, Active));
    list->parameters.append(numberParameter<int>(container, "font_stretch", tr("Stretch:"),
        node ? &node->m_fontStretch : nullptr, 1, 4000, 100, Active));
}

// With ten families, an index of 12 or -1 falls back to the first one. The negative test comes
// before the cast, which would turn -1 into a huge unsigned number. An empty result makes
// rebuildMesh skip the layout.
QString NodeText::fontFamily() const
{
    if (m_fontList.empty())
        return QString();
    if (m_font < 0 || static_cast<std::size_t>(m_font) >= m_fontList.size())
        return m_fontList.front().name;
    return m_fontList[static_cast<std::size_t>(m_font)].name;
}

bool NodeText::outConnected() const
{
    return m_out && m_out->numConnections() > 0;
}

void NodeText::rebuildMesh(VAZevir::StatusObserver *observer)
{
    const Facetry::SharedPointer<Facetry::Mesh> target = mesh();
    target->clear();
    // The map holds handles into the mesh just cleared; an entry left over would make vertexInMesh
    // return a vertex that no longer exists.
    m_vertexMap.clear();

    if (observer) {
        observer->started();
        observer->statusChanged(tr("Preparing Text..."));
        observer->operationStarted(1.0);
    }

    // Without a font family there is nothing to lay out: the mesh stays empty.
    QPainterPath path;
    const QString family = fontFamily();
    if (!family.isEmpty()) {
        QFont font;
        font.setFamily(family);
        // Stored values may lie outside the parameters' ranges; the font takes them within.
        font.setPixelSize(std::min(std::max(m_fontSize, 8), 200));
        font.setBold(m_bold != 0);
        font.setItalic(m_italic != 0);
        font.setUnderline(m_underlined != 0);
        font.setStretch(std::min(std::max(m_fontStretch, 1), 4000));
        QString laidOut = m_text;
        if (laidOut.size() > MaximumBuiltLength) {
            qWarning().noquote()
                << QStringLiteral("Text object: the text has %1 characters; only the first %2 "
                                  "are built")
                       .arg(laidOut.size())
                       .arg(MaximumBuiltLength);
            // Shortens the local copy; m_text keeps the whole string.
            laidOut.truncate(MaximumBuiltLength);
        }
        path.addText(QPointF(0, 0), font, laidOut);
    }

    m_converter.setMaximumHeight(m_textHeight);
    m_converter.setSplitFactor(m_splitFactor);
    if (observer)
        observer->statusChanged(tr("Convert Text to Mesh..."));
    const QList<QPolygonF> outlines = m_converter.convertPath(path);
    if (observer)
        observer->statusChanged(tr("Triangulation..."));
    const QList<QPolygonF> triangles = m_triangulator.triangulatePolygons(outlines, observer);

    // A text depth of 0.5 gives 0.25 for the front and -0.25 for the back. Depth 0 gives 0.0 and
    // -0.0, which compare equal, and that is how the loop below recognises a flat text.
    const double depths[] = {m_textDepth / 2.0, -m_textDepth / 2.0};
    if (observer)
        observer->statusChanged(tr("Build Mesh"));

    // Caps: the front in the plane y = -depth / 2, the back in y = +depth / 2.
    bool front = true;
    std::vector<Facetry::VertexHandle> corners(3);
    for (const double depth : depths) {
        // Without depth both caps lie in one plane, on the same vertices: the front cap alone
        // is the text's surface.
        if (!front && depth == depths[0])
            break;
        for (const QPolygonF &triangle : triangles) {
            if (isNullTriangle(triangle))
                continue;
            for (int i = 0; i < 3; ++i)
                corners[static_cast<std::size_t>(i)]
                    = vertexInMesh(PainterPathConverter::convertPoint(triangle.at(i), depth));
            // The winding is settled here, so addOwnFace is told to keep it. Corners at one
            // position come back as the same vertex, and such a triangle is dropped by the next
            // test.
            fixTriangle(corners, front);
            if (corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2])
                addOwnFace(corners, true);
        }
        front = !front;
    }

    // Side walls along every outline. A quad that repeats a corner (no depth, or two outline
    // points at one place) is no face.
    std::vector<Facetry::VertexHandle> quad(4);
    for (const QPolygonF &outline : outlines) {
        int count = outline.size();
        // A closed outline repeats its first point at the end. A square of five points thus counts
        // 4 and yields four walls, the last from point 3 back to point 0.
        if (count > 1 && outline.first() == outline.last())
            --count;
        if (count <= 1)
            continue;
        for (int i = 0; i < count; ++i) {
            const int j = i + 1 < count ? i + 1 : 0;
            quad[0] = vertexInMesh(PainterPathConverter::convertPoint(outline.at(j), depths[0]));
            quad[1] = vertexInMesh(PainterPathConverter::convertPoint(outline.at(i), depths[0]));
            quad[2] = vertexInMesh(PainterPathConverter::convertPoint(outline.at(i), depths[1]));
            quad[3] = vertexInMesh(PainterPathConverter::convertPoint(outline.at(j), depths[1]));
            if (quad[0] == quad[1] || quad[0] == quad[2] || quad[0] == quad[3]
                || quad[1] == quad[2] || quad[1] == quad[3] || quad[2] == quad[3])
                continue;
            // A wall may be turned round, since its winding follows the direction of the outline
            // and may not fit the faces already there.
            addOwnFace(quad, false);
        }
    }

    // Normals and the shape's own update need the finished mesh, and subscribers are told last, so
    // that they find the new content in place.
    target->updateNormals(true, true);
    LTTracer::TriangleMesh::update();
    if (observer)
        observer->completed();
    sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

// In the kernel's half-edge structure each direction of an edge belongs to at most one face, so a
// face can be refused for its winding alone. The order given is tried first, then the reverse if
// the winding is free, and finally new vertices are made. The caller's vector is changed in place;
// rebuildMesh refills it for each face.
void NodeText::addOwnFace(std::vector<Facetry::VertexHandle> &corners, bool keepWinding)
{
    const Facetry::SharedPointer<Facetry::Mesh> target = mesh();
    const Facetry::MeshKernel &kernel = target->getMeshData();
    std::vector<OpenMesh::VertexHandle> kernelCorners(corners.size());
    const auto given = [&] {
        for (std::size_t i = 0; i < corners.size(); ++i)
            kernelCorners[i] = Facetry::cvt(corners[i]);
        return Facetry::kernelTakesFace(kernel, kernelCorners.data(), kernelCorners.size());
    };
    bool fits = given();
    if (!fits && !keepWinding) {
        std::reverse(corners.begin(), corners.end());
        fits = given();
    }
    // The new vertices are not entered in m_vertexMap, so later lookups at these places still find
    // the first ones.
    if (!fits) {
        // Where the triangulation overlaps itself, or outlines touch, the shared corners take no
        // further face: this one gets corners of its own at the same places.
        for (Facetry::VertexHandle &corner : corners)
            corner = target->addVertex(Facetry::Vec3(target->vertex(corner)));
    }
    target->addFace(corners);
}

// Gives one shared vertex per position, which joins walls to caps where their points coincide. The
// lookup uses constFind because it adds no entry for a missing position.
Facetry::VertexHandle NodeText::vertexInMesh(const Facetry::Vec3 &position)
{
    const auto found = m_vertexMap.constFind(position);
    if (found != m_vertexMap.constEnd())
        return found.value();
    const Facetry::VertexHandle vertex = mesh()->addVertex(position);
    m_vertexMap.insert(position, vertex);
    return vertex;
}

void NodeText::fixTriangle(std::vector<Facetry::VertexHandle> &triangle, bool front) const
{
    if (triangle.size() < 3)
        return;
    const Facetry::SharedPointer<Facetry::Mesh> source = mesh();
    const Facetry::Vec3 p0 = source->vertex(triangle[0]);
    const Facetry::Vec3 p1 = source->vertex(triangle[1]);
    const Facetry::Vec3 p2 = source->vertex(triangle[2]);
    // Cross product of two successive edges in the x-z plane; y is constant within a cap. Corners
    // (0, 0), (1, 0), (0, 1) in x and z give 1: a front triangle gets its last two corners
    // swapped, a back one stays. The two caps thus wind opposite ways, and a turn of 0 changes
    // nothing.
    const double turn = (double(p1[0]) - p0[0]) * (double(p2[2]) - p1[2])
        - (double(p1[2]) - p0[2]) * (double(p2[0]) - p1[0]);
    if ((front && turn > 0) || (!front && turn < 0))
        std::swap(triangle[1], triangle[2]);
}

LTTracer::BaseShape *NodeText::shape() const
{
    // The node is its own shape through its TriangleMesh base, so the pointer is valid just as
    // long as the node.
    return const_cast<LTTracer::TriangleMesh *>(static_cast<const LTTracer::TriangleMesh *>(this));
}

void NodeText::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter || parameter->named(QStringLiteral("edgeSmoothingAngle"))
        || parameter->named(QStringLiteral("smoothShading")))
        mesh()->setSmoothShadingAngle(edgeSmoothingAngle());
    // Without a link the change merely rests in the members; the rebuild in onConnect picks it up
    // later.
    if (outConnected())
        rebuildMesh(nullptr);
}

int NodeText::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = LTTracer::BaseGeometricPrimitive::onConnect(own, other);
    // A negative result means the base class refused the link, and the mesh stays as it was. The
    // rebuild does not ask outConnected, so it does not depend on the link being counted already.
    if (result >= 0)
        rebuildMesh(nullptr);
    return result;
}

// Saves the family that fontFamily resolves, so an index outside the list is stored as the first
// family's name.
int NodeText::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(document)
    Q_UNUSED(embed)
    element.setAttribute(QLatin1String(FontNameAttribute), fontFamily());
    return 0;
}

int NodeText::loadStateSpecific(const QDomElement &element)
{
    const QString name = element.attribute(QLatin1String(FontNameAttribute));
    if (name.isEmpty())
        return 0;
    // The name must match exactly. A family that is not installed here matches nothing: the
    // current font stays selected and the result is still 0.
    for (const VAZevir::ListItem &entry : m_fontList) {
        if (entry.name != name)
            continue;
        if (m_fontParameter)
            m_fontParameter->setValue(entry.id, true);
        else
            m_font = entry.id;
        break;
    }
    return 0;
}

} // namespace LTOVNodes
