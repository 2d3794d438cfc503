/*
 * Checks that registering the tracer's types makes its camera reachable through the shared node
 * and tool tables. One test follows the node type from its descriptor to a node built by the
 * factory, one lets a graph create cameras from text keys, and one reads the tool table. Each test
 * registers the types itself, so none depends on another having run first.
 */
#include "cameratool.h"
#include "nodecamera.h"
#include "nodecameradrawer.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_tooltables.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LTTracer;

TEST(TracerTypesTest, CameraTypeCreatesCameraNodes)
{
    registerTracerTypes();
    // Registering again changes nothing.
    registerTracerTypes();

    const LTOVNodes::OVNodeDescriptor *type
        = LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::NodeTypes::camera());
    // A fatal check, since the lines below dereference the pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->path, QStringLiteral("aux.camera"));
    ASSERT_NE(type->create, nullptr);
    EXPECT_EQ(type->drawerFactory, &NodeCameraDrawer::create);

    // The factory makes a camera node with the uid asked for, whose type is the registered one.
    std::unique_ptr<LTNodes::Node> node(type->create(12));
    // Only borrowed: the unique_ptr above keeps ownership. The cast yields null if the factory
    // built another class.
    auto *camera = dynamic_cast<NodeCamera *>(node.get());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->graphUid(), 12);
    // Compares addresses, so an equal copy of the descriptor would fail.
    EXPECT_EQ(camera->descriptor(), type);
    EXPECT_TRUE(LTOVNodes::NodeTypes::isOfType(camera, LTOVNodes::NodeTypes::camera()));
}

TEST(TracerTypesTest, GraphsCreateCamerasByTypeNameAndUuid)
{
    registerTracerTypes();
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNode *byName = root.addNode(QStringLiteral("aux.camera"), -1);
    // The uuid travels as text through the same parameter as the type name.
    LTOVNodes::OVNode *byUuid = root.addNode(LTOVNodes::NodeTypes::camera().toString(), -1);
    EXPECT_NE(dynamic_cast<NodeCamera *>(byName), nullptr);
    EXPECT_NE(dynamic_cast<NodeCamera *>(byUuid), nullptr);
    EXPECT_NE(byName, byUuid);
    // The scene graph reaches it as a geometric primitive, and as its scene camera.
    EXPECT_NE(static_cast<BaseGeometricPrimitive *>(*byName), nullptr);
    EXPECT_NE(dynamic_cast<LTOVNodes::ISceneCamera *>(byName), nullptr);
}

TEST(TracerTypesTest, CameraTableOffersTheCameraTool)
{
    registerTracerTypes();
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(
        QUuid(QStringLiteral("cbc94bac-4f70-4177-8d3f-c6db9a41e46a")));
    ASSERT_NE(row, nullptr);
    // The row found must be the table's first, which is what lets row[1] below mean its second.
    EXPECT_EQ(row, LTOVNodes::BuiltinTools::table(LTOVNodes::BuiltinTools::NodeCamera));
    EXPECT_EQ(row->name, QStringLiteral("Camera Tool"));
    EXPECT_EQ(row->category, QStringLiteral("Tool.Camera"));
    EXPECT_EQ(row->autoActivate, 1);
    EXPECT_EQ(row->create, &CameraTool::create);
    EXPECT_EQ(row->status, &CameraTool::status);
    // The second row ends the table.
    EXPECT_EQ(row[1].create, nullptr);
}
