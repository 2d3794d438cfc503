#include "loftertestsupport.h"

#include "lton_loftercommands.h"

#include "FacetryMesh.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace LofterTest;
using LTOVNodes::NodeLofter;
using Faces = std::vector<std::vector<int>>;

namespace {

// A closed unit square at height z, starting and ending at (0, 0, z): a face whose first polyline
// is closed is the loop of that polyline, so faces over such lines always close.
Polyline closedSquare(float z)
{
    return line({Facetry::Vec3(0, 0, z), Facetry::Vec3(1, 0, z), Facetry::Vec3(1, 1, z),
        Facetry::Vec3(0, 1, z), Facetry::Vec3(0, 0, z)});
}

// Seven closed lines A..G (heights 0 to 6) with the flags 1 0 1 1 0 1 0 and faces that use
// them in several ways; every face closes.
struct SevenLines
{
    SevenLines()
    {
        NodeLofter &node = *scene.lofter;
        for (int i = 0; i < 7; ++i)
            node.polylines.push_back(closedSquare(float(i)));
        node.creaseFlags = {1, 0, 1, 1, 0, 1, 0};
        node.faces = {{0, 1}, {2, 3}, {3, 4}, {4, 6}, {6}, {5, 0}, {1, 4, 6}};
        node.rebuildNet();
        polylines = node.polylines;
        flags = node.creaseFlags;
        faces = node.faces;
    }

    LofterScene scene;
    StackHost host;
    std::vector<Polyline> polylines;
    std::vector<int> flags;
    Faces faces;
};

// The height of each polyline's first point: which of A..G it is.
std::vector<float> heights(const NodeLofter &node)
{
    std::vector<float> result;
    for (const Polyline &polyline : node.polylines)
        result.push_back(polyline.getPoint(0)[2]);
    return result;
}

} // namespace

TEST(LofterCommandsTest, DeleteLinesKeepsTheRestRenumbersFacesAndUndoRestoresAll)
{
    // Lines 2 and 5 (C and F) go: A B D E G stay with their flags; the faces that use 2 or 5 go,
    // references to 3, 4 and 6 become 2, 3 and 4. The order the indices come in does not matter,
    // nor does a repeat or an index past the lines.
    const std::vector<std::vector<int>> orders = {{2, 5}, {5, 2}, {5, 2, 5, 11}};
    for (const std::vector<int> &order : orders) {
        SevenLines lines;
        NodeLofter &node = *lines.scene.lofter;
        ASSERT_EQ(node.faceMeshes.size(), 7u) << "every fixture face closes";
        lines.host.notifyChange(new LTOVNodes::DeleteLineCmd(
            QStringLiteral("Delete Lines"), order, &node, &lines.host));
        EXPECT_EQ(heights(node), (std::vector<float> {0, 1, 3, 4, 6}));
        EXPECT_EQ(node.creaseFlags, (std::vector<int> {1, 0, 1, 0, 0}));
        EXPECT_EQ(node.faces, (Faces {{0, 1}, {2, 3}, {3, 4}, {4}, {1, 3, 4}}));
        EXPECT_EQ(node.faceMeshes.size(), 5u);

        lines.host.stack.undo();
        EXPECT_TRUE(samePolylines(node.polylines, lines.polylines));
        EXPECT_EQ(node.creaseFlags, lines.flags);
        EXPECT_EQ(node.faces, lines.faces);

        lines.host.stack.redo();
        EXPECT_EQ(heights(node), (std::vector<float> {0, 1, 3, 4, 6}));
        EXPECT_EQ(node.faces, (Faces {{0, 1}, {2, 3}, {3, 4}, {4}, {1, 3, 4}}));
        EXPECT_GT(lines.host.redraws, 0);
    }
}

TEST(LofterCommandsTest, CopyAppendsCopiesWithTheirFlagsAndUndoRemovesExactlyThem)
{
    struct Case
    {
        std::vector<int> indices;
        std::vector<float> heightsAfter;
        std::vector<int> flagsAfter;
    };
    const Case cases[] = {
        {{4}, {0, 1, 2, 3, 4, 5, 6, 4}, {1, 0, 1, 1, 0, 1, 0, 0}},
        {{5, 1, 2}, {0, 1, 2, 3, 4, 5, 6, 5, 1, 2}, {1, 0, 1, 1, 0, 1, 0, 1, 0, 1}},
        // A stale index is not copied, and undo removes only the copies made.
        {{9, 0}, {0, 1, 2, 3, 4, 5, 6, 0}, {1, 0, 1, 1, 0, 1, 0, 1}},
    };
    for (const Case &c : cases) {
        SevenLines lines;
        NodeLofter &node = *lines.scene.lofter;
        lines.host.notifyChange(new LTOVNodes::CopyLineCmd(
            QStringLiteral("Copy Lines"), c.indices, &node, &lines.host));
        EXPECT_EQ(heights(node), c.heightsAfter);
        EXPECT_EQ(node.creaseFlags, c.flagsAfter);
        EXPECT_EQ(node.faces, lines.faces);

        lines.host.stack.undo();
        EXPECT_TRUE(samePolylines(node.polylines, lines.polylines));
        EXPECT_EQ(node.creaseFlags, lines.flags);
        EXPECT_EQ(node.faces, lines.faces);
    }
}

TEST(LofterCommandsTest, SwitchSmoothnessTogglesThroughTheBuilder)
{
    SevenLines lines;
    NodeLofter &node = *lines.scene.lofter;
    // 0 and 1 toggle, 3 is listed twice and stays, 40 and -1 name no line.
    lines.host.notifyChange(new LTOVNodes::SwitchSmoothFlagCmd(
        QStringLiteral("Swith Smoothness"), {0, 1, 3, 3, 40, -1}, &node, &lines.host));
    EXPECT_EQ(node.creaseFlags, (std::vector<int> {0, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(node.networkBuilder->creasedPolylines(), node.creaseFlags);
    lines.host.stack.undo();
    EXPECT_EQ(node.creaseFlags, lines.flags);

    // A node without a builder yet gets one first.
    LofterScene scene;
    StackHost host;
    scene.lofter->polylines = {closedSquare(0), closedSquare(1)};
    ASSERT_FALSE(scene.lofter->networkBuilder);
    host.notifyChange(new LTOVNodes::SwitchSmoothFlagCmd(
        QStringLiteral("Swith Smoothness"), {1}, scene.lofter, &host));
    EXPECT_EQ(scene.lofter->creaseFlags, (std::vector<int> {0, 1}));
}

TEST(LofterCommandsTest, AddFaceLeavesTheToolsFaceAndUndoesTheFaceItAdded)
{
    SevenLines lines;
    NodeLofter &node = *lines.scene.lofter;
    // The tool has appended the face already: the first redo adds nothing.
    node.faces.push_back({2, 0});
    node.rebuildNet();
    lines.host.notifyChange(
        new LTOVNodes::AddFaceCmd(QStringLiteral("Add Face"), {2, 0}, &node, &lines.host));
    ASSERT_EQ(node.faces.size(), 8u);

    // Another face has come last since: undo removes the face equal to its own (as a set).
    node.faces.push_back({6, 5});
    node.rebuildNet();
    lines.host.stack.undo();
    Faces expected = lines.faces;
    expected.push_back({6, 5});
    EXPECT_EQ(node.faces, expected);
    EXPECT_EQ(node.faceMeshes.size(), 8u);

    // Redo appends the face again at the end.
    lines.host.stack.redo();
    expected.push_back({2, 0});
    EXPECT_EQ(node.faces, expected);

    // With no equal face left, undo removes nothing.
    node.faces = lines.faces;
    node.rebuildNet();
    lines.host.stack.undo();
    EXPECT_EQ(node.faces, lines.faces);
}

TEST(LofterCommandsTest, SplitLineCutsAtThePointDropsFacesAndUndoJoinsAgain)
{
    SevenLines lines;
    NodeLofter &node = *lines.scene.lofter;
    const Polyline four = line({Facetry::Vec3(0, 9, 0), Facetry::Vec3(1, 9, 0),
        Facetry::Vec3(2, 9, 0), Facetry::Vec3(3, 9, 0)});
    node.polylines.push_back(four);
    node.creaseFlags.push_back(1);
    node.rebuildNet();
    const std::vector<Polyline> before = node.polylines;
    lines.scene.shared().selectedPolylines = {7};
    lines.scene.shared().selectedPoints.resize(1);

    lines.host.notifyChange(
        new LTOVNodes::SplitLineCmd(QStringLiteral("Split Line"), &node, 7, 2, &lines.host));
    ASSERT_EQ(node.polylines.size(), 9u);
    EXPECT_TRUE(samePolyline(node.polylines[7],
        line({Facetry::Vec3(0, 9, 0), Facetry::Vec3(1, 9, 0), Facetry::Vec3(2, 9, 0)})));
    EXPECT_TRUE(
        samePolyline(node.polylines[8], line({Facetry::Vec3(2, 9, 0), Facetry::Vec3(3, 9, 0)})));
    EXPECT_EQ(node.creaseFlags.back(), 1);
    EXPECT_EQ(node.creaseFlags.size(), 9u);
    EXPECT_TRUE(node.faces.empty());
    EXPECT_TRUE(lines.scene.shared().selectedPolylines.empty());
    EXPECT_TRUE(lines.scene.shared().selectedPoints.empty());

    lines.host.stack.undo();
    EXPECT_TRUE(samePolylines(node.polylines, before));
    EXPECT_EQ(node.creaseFlags.size(), 8u);
    EXPECT_EQ(node.faces, lines.faces);

    // A split that cannot be made (one point, a point it does not have) changes nothing, and its
    // undo joins nothing.
    node.polylines.push_back(marked(11.0f, 1));
    const std::vector<Polyline> unsplit = node.polylines;
    for (const std::pair<int, int> &at : {std::make_pair(8, 0), std::make_pair(7, 4)}) {
        lines.host.notifyChange(new LTOVNodes::SplitLineCmd(
            QStringLiteral("Split Line"), &node, at.first, at.second, &lines.host));
        lines.host.stack.undo();
        EXPECT_TRUE(samePolylines(node.polylines, unsplit));
    }
}

TEST(LofterCommandsTest, StoreFacesPutsTheFacesFromBeforeAnEditBack)
{
    SevenLines lines;
    NodeLofter &node = *lines.scene.lofter;
    // An edit of points dropped faces without a command of its own.
    node.faces = {{0, 1}};
    lines.host.notifyChange(new LTOVNodes::StoreFacesCmd(&node, &lines.host, lines.faces));
    EXPECT_EQ(node.faces, (Faces {{0, 1}}));
    lines.host.stack.undo();
    EXPECT_EQ(node.faces, lines.faces);
    EXPECT_EQ(node.faceMeshes.size(), lines.faces.size());
}

TEST(LofterCommandsTest, ReplacePolylinesSwapsTheWholeLineState)
{
    SevenLines lines;
    NodeLofter &node = *lines.scene.lofter;
    lines.host.notifyChange(new LTOVNodes::ReplacePolylinesCmd(QStringLiteral("Split Lines"), &node,
        &lines.host, {closedSquare(20), closedSquare(21)}, {1, 1}, {{1}, {0, 5}}));
    EXPECT_EQ(lines.host.stack.undoText(), QStringLiteral("Split Lines"));
    EXPECT_EQ(heights(node), (std::vector<float> {20, 21}));
    EXPECT_EQ(node.creaseFlags, (std::vector<int> {1, 1}));
    // The face over a line the state does not have goes with the rebuild.
    EXPECT_EQ(node.faces, (Faces {{1}}));
    lines.host.stack.undo();
    EXPECT_TRUE(samePolylines(node.polylines, lines.polylines));
    EXPECT_EQ(node.creaseFlags, lines.flags);
    EXPECT_EQ(node.faces, lines.faces);
}

TEST(LofterCommandsTest, CreateObjectLoftsAndItsUndoShowsTheLinesAgain)
{
    LofterScene scene;
    StackHost host;
    NodeLofter &node = *scene.lofter;
    node.polylines = squareSides();
    node.faces = {{0, 1, 2, 3}};
    // No builder yet: the command rebuilds first.
    ASSERT_FALSE(node.networkBuilder);
    scene.shared().lineShared.drawingMode = LTOVNodes::Edit;
    scene.shared().dirty = false;
    node.paramContainer()->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 25.0f);

    host.notifyChange(
        new LTOVNodes::CreateObjectCmd(QStringLiteral("Create Object"), 1, false, &node, &host));
    ASSERT_TRUE(node.loftingObject);
    EXPECT_EQ(node.loftingObject->subdivInterCount(), 1u);
    EXPECT_FALSE(node.loftingObject->flipNormals());
    const Facetry::SharedPointer<Facetry::Mesh> lofted = node.mesh();
    EXPECT_EQ(lofted.ptr(), node.loftingObject->loftedMesh().ptr());
    EXPECT_GT(lofted->faceCount(), 0);
    EXPECT_TRUE(scene.shared().dirty);
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Normal);
    EXPECT_EQ(host.progressTitles, QStringList {QStringLiteral("Lofing")});
    EXPECT_EQ(host.completedRuns, 1);

    host.stack.undo();
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Edit);
    EXPECT_EQ(node.mesh().ptr(), lofted.ptr());

    // Redo lofts afresh from the lines as they are then.
    host.stack.redo();
    EXPECT_NE(node.mesh().ptr(), lofted.ptr());
    EXPECT_EQ(node.mesh()->faceCount(), lofted->faceCount());
    EXPECT_EQ(scene.shared().lineShared.drawingMode, LTOVNodes::Normal);
}

TEST(LofterCommandsTest, CommandsFindTheirLofterByUidAndDoNothingWithoutIt)
{
    SevenLines lines;
    NodeLofter &node = *lines.scene.lofter;
    lines.host.notifyChange(
        new LTOVNodes::DeleteLineCmd(QStringLiteral("Delete Line"), {0}, &node, &lines.host));
    ASSERT_EQ(node.polylines.size(), 6u);

    // The object graph leaves the scene (as an undone creation parks it): undo and redo of every
    // command change nothing while it is out.
    LTOVNodes::OVNodeGraph elsewhere(nullptr, nullptr);
    ASSERT_EQ(lines.scene.object->move(&elsewhere, true), 0);
    lines.host.stack.undo();
    EXPECT_EQ(node.polylines.size(), 6u);
    lines.host.stack.redo();
    EXPECT_EQ(node.polylines.size(), 6u);

    // Back under the same uids, the delete's undo finds it again.
    ASSERT_EQ(lines.scene.object->move(&lines.scene.root, true), 0);
    lines.host.stack.undo();
    EXPECT_TRUE(samePolylines(node.polylines, lines.polylines));
    EXPECT_EQ(node.faces, lines.faces);
}

TEST(LofterCommandsTest, SwitchPresenceTogglesMembership)
{
    std::vector<int> selection = {4, 1, 4};
    LTOVNodes::switch_presence(selection, 4);
    EXPECT_EQ(selection, (std::vector<int> {1, 4}));
    LTOVNodes::switch_presence(selection, 7);
    EXPECT_EQ(selection, (std::vector<int> {1, 4, 7}));
}
