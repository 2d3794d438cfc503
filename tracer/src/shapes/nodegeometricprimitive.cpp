/*
 * Keeps eight shapes alive behind one scene node and hands out the one that the type parameter
 * selects. The constructor lays out the parameter lists in a fixed order, builds the shapes into
 * the same container and then runs the change handler once to choose the current shape. Later
 * changes arrive through that handler, which switches shape and lists when the type changed and
 * tells the node's subscribers. Since a list's position is computed from the type id, the order of
 * construction and the ids have to stay in step.
 */
#include "nodegeometricprimitive.h"

#include "cone.h"
#include "cube.h"
#include "disk.h"
#include "perforatedcube.h"
#include "polygon.h"
#include "sphere.h"
#include "torus.h"
#include "tube.h"

#include "lton_nodetypes.h"

#include <QUuid>

namespace LTTracer {

namespace {

// The key under which descriptor() looks up the node type, not the list parameter of the same
// name. It is parsed on the first call and reused afterwards.
const QUuid &primitiveType()
{
    static const QUuid uuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6"));
    return uuid;
}

} // namespace

LTNodes::Node *NodeGeometricPrimitive::create(int uid)
{
    return new NodeGeometricPrimitive(uid);
}

NodeGeometricPrimitive::NodeGeometricPrimitive(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricPrimitive(QStringLiteral("geometry.shape"), uid)
    , m_type(SphereType)
    , m_currentShape(nullptr)
    , m_sphere(nullptr)
    , m_polygon(nullptr)
    , m_cube(nullptr)
    , m_perforatedCube(nullptr)
    , m_tube(nullptr)
    , m_cone(nullptr)
    , m_torus(nullptr)
    , m_disk(nullptr)
{
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList general(QStringLiteral("General Settings"), true);
    general.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("typeBox"), tr("General"), params, 1, false));
    const VAZevir::ListItem types[] = {
        VAZevir::ListItem(SphereType, tr("Sphere")),
        VAZevir::ListItem(PolygonType, tr("Polygon")),
        VAZevir::ListItem(CubeType, tr("Cube")),
        VAZevir::ListItem(TubeType, tr("Tube")),
        VAZevir::ListItem(ConeType, tr("Cone")),
        VAZevir::ListItem(TorusType, tr("Torus")),
        VAZevir::ListItem(DiskType, tr("Disk")),
        VAZevir::ListItem(PerforatedCubeType, tr("PerfCube")),
    };
    // The parameter works directly on m_type, which the change handler then reads. The 8 is the
    // length of types and has to change with it.
    general.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("primitiveType"), tr("Type:"), params, &m_type, types, 8, SphereType, 5));
    // Appended before any shape is built, so that it takes index 0 and the shape lists start at 1.
    params->paramLists().append(general);

    const LTOVNodes::OVNodeDescriptor *type = descriptor();
    params->helpItem() = VAZevir::HelpItem(type ? type->caption : tr("Shape"),
        tr("The node generates a geometrical shape like a sphere, cube, etc. of unit size (i.e. "
           "it should fit into axis-aligned box defined by corner points (-0.5, -0.5, -0.5) and "
           "(0.5, 0.5, 0.5)), located at the center of the coordinate system."));

    // Each shape appends its list and its change handler to the container, so the lists sit at
    // type id + 1 and the shapes hear every change before this node does.
    m_sphere = new Sphere(params);
    m_polygon = new Polygon(params);
    m_cube = new Cube(params);
    // Holds the place of id 3. Without it the tube, id 4, would sit at index 4 instead of 5, and
    // choosing it would activate the cone's list.
    params->paramLists().append(VAZevir::ParameterList(QStringLiteral("mesh_obsolete"), false));
    m_tube = new Tube(params);
    m_cone = new Cone(params);
    m_torus = new Torus(params);
    m_disk = new Disk(params);
    m_perforatedCube = new PerforatedCube(params);

    // Registered after the shapes so that, for example, the perforated cube has marked its mesh
    // stale before subscribers hear of the change.
    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeGeometricPrimitive>, this});
    // Until this call m_currentShape is null and no list state has been matched to the type.
    paramChanged(nullptr);
}

NodeGeometricPrimitive::~NodeGeometricPrimitive()
{
    // Nothing the teardown reports may reach this node any more.
    paramContainer()->removeFromParamCallbacks(this);
    // From here on shape() returns null rather than a pointer to a deleted shape.
    m_currentShape = nullptr;
    delete m_sphere;
    delete m_polygon;
    delete m_cube;
    delete m_tube;
    delete m_cone;
    delete m_torus;
    delete m_disk;
    delete m_perforatedCube;
}

const LTOVNodes::OVNodeDescriptor *NodeGeometricPrimitive::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(primitiveType());
}

BaseShape *NodeGeometricPrimitive::shape() const
{
    return m_currentShape;
}

// The perforated cube keeps a mesh that is still valid, so starting again with unchanged holes
// builds nothing.
int NodeGeometricPrimitive::onTraceStart()
{
    // The perforated cube is traced through its mesh: build it here, on the interface thread,
    // before the render threads read it.
    if (m_type == PerforatedCubeType && m_currentShape)
        m_currentShape->mesh();
    return 0;
}

void NodeGeometricPrimitive::paramChanged(VAZevir::Parameter *p)
{
    if (!p || p->named(QStringLiteral("primitiveType"))) {
        // Set before the list states change, because activating a list re-enters this handler and
        // notifies subscribers, who must already get the new shape. The nested call carries
        // another parameter name, so it skips this branch and the recursion ends there.
        m_currentShape = shapeOfType(m_type);
        VAZevir::IParameterContainer *params = paramContainer();
        const int lists = params->paramLists().size();
        for (int i = 1; i < lists; ++i) {
            if (i - 1 != m_type)
                params->setParamListState(i, false, false);
        }
        // Activating the chosen list reports "paramListState" to every listener, this handler
        // included, which sends the first event 8 of a type change.
        params->setParamListState(m_type + 1, true, true);
    }
    // The null test comes first because p->name() needs a parameter; a null p therefore notifies
    // as well.
    if (!p || !p->name().endsWith(QStringLiteral("SqueezeUV")))
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

BaseShape *NodeGeometricPrimitive::shapeOfType(int type) const
{
    switch (type) {
    case SphereType:
        return m_sphere;
    case PolygonType:
        return m_polygon;
    case CubeType:
        return m_cube;
    case TubeType:
        return m_tube;
    case ConeType:
        return m_cone;
    case TorusType:
        return m_torus;
    case DiskType:
        return m_disk;
    case PerforatedCubeType:
        return m_perforatedCube;
    // Reached by the retired id 3 and by unknown ids. The current shape is then null, which
    // onTraceStart checks before using it.
    default:
        return nullptr;
    }
}

} // namespace LTTracer
