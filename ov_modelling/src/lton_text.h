#pragma once

// The scene node of a text object, "geometry.text": a line of text laid out in one of the
// system's font families, its glyph outlines triangulated into a front and a back cap and joined
// by side walls into a closed solid.

#include "lton_textoutline.h"

#include "trianglemesh.h"

#include "lton_descriptors.h"
#include "lton_geometricnode.h"

#include "ltn_node.h"

#include "ltu_params.h"

#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <vector>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace VAZevir {
class ListParameter;
class StatusObserver;
} // namespace VAZevir

namespace LTOVNodes {

// The node is at once the tracer's triangle-mesh shape (the text mesh, which the viewports draw
// and the tracer renders) and a geometric primitive with one geometry output "out". The mesh is
// built only while "out" is connected: connecting builds it, and while connected every change of
// a parameter (the node's list "Text" or the shape's own smoothing parameters, which stay in the
// shape's container "TriangleMeshParams") rebuilds it at once; after a disconnection the last mesh
// stays. Loading does not rebuild.
//
// The text lies upright in the x-z plane (the outline's downward y becomes -z), as high as
// "text_height", extruded along y by "text_depth" and centred on y = 0; "font_size" and
// "split_factor" only set how finely curves are sampled. Texts longer than MaximumBuiltLength
// characters build their first MaximumBuiltLength with a warning; the parameter keeps the whole.
// A system without font families builds an empty mesh; a font index outside the list builds with
// the first family.
//
// Stored in the node-graph XML by the container, plus the attribute "font_name" of the node's
// element: the name of the selected family, by which loading selects the same family on a system
// whose font list differs.
//
// Ownership: the node owns its container, its font list, its converter and its triangulator, and
// shares its mesh with the drawers. Its shared drawer state (TextDrawer::TextShared) is made with
// the node and dies with it. The graph owns the node. Threads: interface thread only; a rebuild
// replaces the mesh in place, so it must not happen during a render.
class NodeText : public LTTracer::TriangleMesh, public LTTracer::BaseGeometricPrimitive
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeText)

public:
    // The most characters of the text that a rebuild lays out.
    static constexpr int MaximumBuiltLength = 4096;

    // The built-in record of "geometry.text" (uuid cd52be4b-1163-4839-a267-137b33013e46).
    static const OVNodeDescriptor &m_descriptor;
    // The text node's tool table: "Text Tool" and the closing row.
    static const ToolDescriptor *const m_tools_desc;

    // The node factory of the type: a new node with that uid.
    static LTNodes::Node *create(int uid);

    // The output "out", the list "Text" with its eleven parameters (the font list taken from the
    // system now) and the change handler; the mesh stays empty until "out" is connected.
    explicit NodeText(int uid);
    ~NodeText() override;

    NodeText(const NodeText &) = delete;
    NodeText &operator=(const NodeText &) = delete;

    // Appends the eleven parameters of the list "Text" to list, in order, each bound to node's
    // member of its role; with a null node each parameter keeps its own value (the text starts as
    // "Ovaldra"), for a container that stands alone. The font list is taken from the system's font
    // database (every writing system, in its order, ids 0, 1, ...) just before the font parameter,
    // into node's list when there is a node.
    static void generateParameters(
        VAZevir::IParameterContainer *container, VAZevir::ParameterList *list, NodeText *node);

    // Rebuilds the mesh from the parameters; observer may be null. Ends with the normals, the
    // shape's face tree and event 8, also when nothing was built.
    void rebuildMesh(VAZevir::StatusObserver *observer);
    // The mesh vertex at exactly that position, added first when there is none yet.
    Facetry::VertexHandle vertexInMesh(const Facetry::Vec3 &position);
    // Adds a face on distinct corners, always: in the given winding, or (unless keepWinding, as
    // for the caps, whose winding is their facing) reversed to fit its neighbours, or else on new
    // vertices at the corners' places where the mesh takes no further face on the shared ones.
    // corners is left as the face was added.
    void addOwnFace(std::vector<Facetry::VertexHandle> &corners, bool keepWinding);
    // Puts the three handles into the orientation of the front cap (front) or the back cap.
    void fixTriangle(std::vector<Facetry::VertexHandle> &triangle, bool front) const;

    LTNodes::NodeParameterContainer *paramContainer() override { return &nodeParams; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &nodeParams; }
    // The node itself, as its triangle-mesh shape.
    LTTracer::BaseShape *shape() const override;
    // A null parameter, "edgeSmoothingAngle" or "smoothShading" hands the shape's edge angle to
    // the mesh; then, for any parameter, a rebuild while "out" is connected.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // The geometric node's link handling; a rebuild when it accepts the link. Its result.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }

    // Adds "font_name" (see the class comment). embed is not used. 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Selects the first family of this system's list named exactly as "font_name"; otherwise the
    // font stays as the parameters loaded it. Never rebuilds. 0.
    int loadStateSpecific(const QDomElement &element) override;

    // The parameter values, as the parameters hold them.
    const QString &text() const { return m_text; }
    float splitFactor() const { return m_splitFactor; }
    int fontSize() const { return m_fontSize; }
    int font() const { return m_font; }
    float textHeight() const { return m_textHeight; }
    float textDepth() const { return m_textDepth; }
    // This node's copy of the system's font families; an entry's id is its position.
    const std::vector<VAZevir::ListItem> &fontList() const { return m_fontList; }
    // The family a rebuild uses: the selected entry, the first one when the selection lies
    // outside the list, empty when the list is empty.
    QString fontFamily() const;
    // Whether "out" is connected.
    bool outConnected() const;

private:
    LTNodes::NodeParameterContainer nodeParams;
    QMap<Facetry::Vec3, Facetry::VertexHandle> m_vertexMap;
    QString m_text;
    float m_splitFactor;
    int m_fontSize;
    std::vector<VAZevir::ListItem> m_fontList;
    int m_font;
    float m_textHeight;
    float m_textDepth;
    int m_italic;
    int m_bold;
    int m_underlined;
    int m_fontStretch;
    PainterPathConverter m_converter;
    PolygonTriangulation m_triangulator;
    LTNodes::Terminal *m_out;
    VAZevir::ListParameter *m_fontParameter;
};

} // namespace LTOVNodes
