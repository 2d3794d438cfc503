/*
 * Fills two registries, one for node types and one for tools, by pairing a QUuid with the
 * addresses of functions. A node type is given a create function and either a drawer's create
 * function or nullptr when it has no drawer; a tool is given a create function and a status
 * function. The body is one straight run of calls with no branches, local state or checked
 * results, so supporting another class here means adding an entry. Node entries and tool entries
 * are separate even when they concern the same class, as the two instancers show.
 */
#include "tracertypes.h"

#include "basegeometricdrawer.h"
#include "cameratool.h"
#include "circleinstancer.h"
#include "grouptool.h"
#include "instancingtool.h"
#include "materialdispatcher.h"
#include "materialdispatcherdrawer.h"
#include "materialgenerators.h"
#include "materialoperators.h"
#include "nodecamera.h"
#include "nodecameradrawer.h"
#include "nodearrayinstancer.h"
#include "nodegeometricprimitive.h"
#include "nodeground.h"
#include "nodematerial.h"
#include "nodepointlight.h"
#include "nodetransform.h"
#include "objecttransformtool.h"

#include "lton_nodetypes.h"
#include "lton_tooltables.h"

namespace LTTracer {

// The ids come from three kinds of source: literals spelled out here, functions such as typeId(),
// and the m_descriptor members of the material nodes. Where a function or descriptor supplies the
// id, a change made there reaches this registration without an edit.
void registerTracerTypes()
{
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeTypes::camera(), &NodeCamera::create, &NodeCameraDrawer::create);
    // QUuid parses its text at run time and yields a null id for malformed text without raising an
    // error, so a damaged literal in any of these entries still compiles.
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("cbc94bac-4f70-4177-8d3f-c6db9a41e46a")), &CameraTool::create,
        &CameraTool::status);
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("dc819caa-fa29-45ae-882f-011057dce526")), &ObjectTransformTool::create,
        &ObjectTransformTool::status);
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("15e17092-8e3e-438c-98a8-f958d75102d1")), &GroupTool::create,
        &GroupTool::status);
    // Grouping and ungrouping are two independent tools, each with its own id, create and status
    // functions; neither entry refers to the other.
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("a3783d96-3e67-4f16-a701-282b49bbb39a")), &UngroupTool::create,
        &UngroupTool::status);
    // The instancing tool is a template over the node class, so each instantiation has its own
    // create and status functions. That is why one implementation can be registered twice, under
    // two ids.
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("fa2281c4-4d05-4a35-8ac8-f8b61ed51b1e")),
        &InstancingTool<NodeArrayInstancer>::create, &InstancingTool<NodeArrayInstancer>::status);
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("a1c13086-57dd-4cca-9a0b-998e7c55305b")),
        &InstancingTool<NodeCircleInstancer>::create, &InstancingTool<NodeCircleInstancer>::status);
    // The transform node draws nothing itself.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941")), &NodeTransform::create,
        nullptr);
    // This type and the next two, the point light and the ground, share
    // BaseGeometricDrawer::create, so a change to that drawer affects all three.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6")),
        &NodeGeometricPrimitive::create, &BaseGeometricDrawer::create);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        NodePointLight::typeId(), &NodePointLight::create, &BaseGeometricDrawer::create);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        NodeGround::typeId(), &NodeGround::create, &BaseGeometricDrawer::create);
    // The instancers draw nothing themselves: the viewport draws their instances' paths.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("21fbcdd1-fc48-4ca2-a993-3253244732d0")), &NodeArrayInstancer::create,
        nullptr);
    // This is the id of the node type, distinct from the id of the instancing tool above for the
    // same class. Tool and node are tied by the template argument, not by their ids.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("a5f323a3-c0c6-448c-8ab2-cadb1d151f45")),
        &NodeCircleInstancer::create, nullptr);
    // The material generators and operators draw nothing in the viewport.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeNoise::m_descriptor.uuid, &LTOVNodes::NodeNoise::create, nullptr);
    // From NodeNoise down to NodeMaterialTrans the id is read from a static member of the node
    // class, so no node has to exist to register its type. The value is read when this function
    // runs, which therefore belongs after static initialisation.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeConst::m_descriptor.uuid, &LTOVNodes::NodeConst::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(LTOVNodes::NodeWeightedMix::m_descriptor.uuid,
        &LTOVNodes::NodeWeightedMix::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeSin::m_descriptor.uuid, &LTOVNodes::NodeSin::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodePulse::m_descriptor.uuid, &LTOVNodes::NodePulse::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeTriangle::m_descriptor.uuid, &LTOVNodes::NodeTriangle::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(LTOVNodes::NodeArithmeticMix::m_descriptor.uuid,
        &LTOVNodes::NodeArithmeticMix::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeFractal::m_descriptor.uuid, &LTOVNodes::NodeFractal::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeStretch::m_descriptor.uuid, &LTOVNodes::NodeStretch::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeJoin::m_descriptor.uuid, &LTOVNodes::NodeJoin::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeSplit::m_descriptor.uuid, &LTOVNodes::NodeSplit::create, nullptr);
    // Each of these entries names its class twice, once for the id and once for the create
    // function, and the two must agree. A copied entry with only one of them changed would still
    // compile, but would tie one class's id to another class's nodes.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeLuma::m_descriptor.uuid, &LTOVNodes::NodeLuma::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeClip::m_descriptor.uuid, &LTOVNodes::NodeClip::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeThreshold::m_descriptor.uuid, &LTOVNodes::NodeThreshold::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeAbs::m_descriptor.uuid, &LTOVNodes::NodeAbs::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodePolynomial::m_descriptor.uuid, &LTOVNodes::NodePolynomial::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodePower::m_descriptor.uuid, &LTOVNodes::NodePower::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodePoster::m_descriptor.uuid, &LTOVNodes::NodePoster::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeScramble::m_descriptor.uuid, &LTOVNodes::NodeScramble::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeDeform::m_descriptor.uuid, &LTOVNodes::NodeDeform::create, nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(LTOVNodes::NodeMaterialTrans::m_descriptor.uuid,
        &LTOVNodes::NodeMaterialTrans::create, nullptr);
    // The material node draws nothing itself.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28")), &NodeMaterial::create,
        nullptr);
    // Unlike the material node and the generators and operators above, the dispatcher has a
    // drawer, so its third argument is a function and not nullptr.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4")),
        &NodeMaterialDispatcher::create, &MaterialDispatcherDrawer::create);
}

} // namespace LTTracer
