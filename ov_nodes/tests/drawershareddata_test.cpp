#include "ovtestnodes.h"

#include "lton_drawershareddata.h"

#include <gtest/gtest.h>

#include <QWriteLocker>

using namespace OVNodesTest;
using LTOVNodes::DrawerSharedData;
using LTOVNodes::DrawerSharedDataInstance;
using LTOVNodes::DrawerSingleton;

namespace {

// A drawer kind's shared data, and one derived from it (as the geometric drawers' data is the
// base of the mesh editor's).
class GeometricShared : public DrawerSharedDataInstance
{
public:
    bool rebuild = true;
};

class EditorShared : public GeometricShared
{
public:
    int selection = 0;
};

// Another kind, unrelated to the geometric one.
class MaterialShared : public DrawerSharedDataInstance
{ };

} // namespace

TEST(DrawerSharedData, DrawersOfOneNodeShareOneObject)
{
    TestNode node;
    DrawerSingleton &singleton = DrawerSingleton::instance();
    EXPECT_EQ(&singleton, &DrawerSingleton::instance());

    DrawerSharedData<GeometricShared> first = singleton.getSharedData<GeometricShared>(&node);
    DrawerSharedData<GeometricShared> second = singleton.getSharedData<GeometricShared>(&node);
    ASSERT_NE(first.data(), nullptr);
    EXPECT_EQ(first.data(), second.data());
    EXPECT_EQ(first.data()->sharedSetting, 0);
    EXPECT_EQ(first.lock(), first.data()->lock());

    // Copies point to the same data; dropping them leaves it in the node.
    {
        DrawerSharedData<GeometricShared> copy = first;
        copy = second;
        const DrawerSharedData<GeometricShared> &same = copy;
        copy = same;
        EXPECT_EQ(copy.data(), first.data());
    }
    EXPECT_EQ(node.sharedDrawerData(), first.data());
}

TEST(DrawerSharedData, TheFirstRequestFixesTheType)
{
    DrawerSingleton &singleton = DrawerSingleton::instance();

    // The derived drawer asks first; its base drawer then sees the same object.
    TestNode editor;
    auto derived = singleton.getSharedData<EditorShared>(&editor);
    auto base = singleton.getSharedData<GeometricShared>(&editor);
    ASSERT_NE(derived.data(), nullptr);
    EXPECT_EQ(base.data(), static_cast<GeometricShared *>(derived.data()));
    auto plain = singleton.getSharedData<DrawerSharedDataInstance>(&editor);
    EXPECT_EQ(plain.data(), static_cast<DrawerSharedDataInstance *>(derived.data()));

    // A request for a type the data is not gives an empty handle and leaves the data alone.
    auto wrong = singleton.getSharedData<MaterialShared>(&editor);
    EXPECT_EQ(wrong.data(), nullptr);
    EXPECT_EQ(wrong.lock(), nullptr);
    auto tooDerived = singleton.getSharedData<EditorShared>(&editor);
    EXPECT_EQ(tooDerived.data(), derived.data());

    TestNode shape;
    auto geometric = singleton.getSharedData<GeometricShared>(&shape);
    EXPECT_EQ(singleton.getSharedData<EditorShared>(&shape).data(), nullptr);
    EXPECT_EQ(shape.sharedDrawerData(), geometric.data());

    EXPECT_EQ(singleton.getSharedData<GeometricShared>(nullptr).data(), nullptr);
}

TEST(DrawerSharedData, TheLockGuardsARebuild)
{
    TestNode node;
    auto handle = DrawerSingleton::instance().getSharedData<GeometricShared>(&node);
    {
        QWriteLocker locker(handle.lock());
        EXPECT_FALSE(handle.lock()->tryLockForRead());
        handle.data()->rebuild = false;
    }
    EXPECT_TRUE(handle.lock()->tryLockForRead());
    handle.lock()->unlock();
    DrawerSharedData<GeometricShared> empty;
    QWriteLocker nothing(empty.lock());
    EXPECT_EQ(empty.data(), nullptr);
}
