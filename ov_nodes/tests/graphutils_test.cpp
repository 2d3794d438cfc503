#include "ovtestnodes.h"

#include "lton_graphutils.h"

#include <gtest/gtest.h>

using namespace OVNodesTest;
using LTOVNodes::GraphUtils::findMaterialDispatcher;
using LTOVNodes::GraphUtils::takeSharedData;

namespace {

// A node class with a type record of its own, as the line-edited objects have.
class EditedObject : public TestNode
{
public:
    static const OVNodeDescriptor m_descriptor;

    EditedObject()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
    {
        type = &m_descriptor;
    }
};

const OVNodeDescriptor EditedObject::m_descriptor(QStringLiteral("test.edited"),
    QUuid(QStringLiteral("{0c0c0c0c-1111-2222-3333-444444444444}")), QStringLiteral("Edited"),
    QString(), nullptr, nullptr, nullptr);

class EditedShared : public LTOVNodes::DrawerSharedDataInstance
{ };

} // namespace

TEST(GraphUtils, TheDispatcherIsFoundAmongTheGraphsOwnNodes)
{
    QStringList calls;
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    OVNodeGraph *inner = object->addSubGraph(-1);
    EXPECT_EQ(findMaterialDispatcher(object), nullptr);
    EXPECT_EQ(findMaterialDispatcher(nullptr), nullptr);

    auto *dispatcher = new FakeDispatcher(&calls);
    inner->addNode(dispatcher, -1);
    EXPECT_EQ(findMaterialDispatcher(inner), dispatcher);
    EXPECT_EQ(findMaterialDispatcher(object), nullptr);

    // A node of the dispatcher type that does not implement the interface is no dispatcher.
    auto *impostor = new TestNode(QStringLiteral("impostor"));
    impostor->type = &dispatcherType();
    object->addNode(impostor, -1);
    EXPECT_EQ(findMaterialDispatcher(object), nullptr);
}

TEST(GraphUtils, SharedDataOfTheEditedObjectInTheGraph)
{
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(object).data()), nullptr);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(nullptr).data()), nullptr);

    // Only inside a sub-graph: not found.
    OVNodeGraph *inner = object->addSubGraph(-1);
    inner->addNode(new EditedObject(), -1);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(object).data()), nullptr);

    // A node that carries the type but is another class: not taken.
    auto *lookalike = new TestNode();
    lookalike->type = &EditedObject::m_descriptor;
    object->addNode(lookalike, -1);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(object).data()), nullptr);
    EXPECT_EQ(lookalike->sharedDrawerData(), nullptr);

    OVNodeGraph *other = root.addSubGraph(-1);
    auto *edited = new EditedObject();
    other->addNode(edited, -1);
    auto handle = takeSharedData<EditedObject, EditedShared>(other);
    ASSERT_NE(handle.data(), nullptr);
    EXPECT_EQ(edited->sharedDrawerData(), handle.data());
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(other).data()), handle.data());
}
