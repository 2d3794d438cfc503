// The element work modes: the status and its "SRM parameters" container, the work mode set and
// put back, the subscription and the container's callback, and the selection: every select kind
// on a sheet of quads (what changes, which steps are pushed, how often the host redraws and is
// told, where the pivot goes and what "move" shows), for both values of
// "Tools::ClearSelectionByClick", the strokes and areas of several events, and events with too
// few points.

#include "lton_editelementstool.h"

#include "meshedit.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>
#include <vector>

using LTOVNodes::EditElementsTool;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::SelectEvent;
using MeshToolTest::EditorObject;
using MeshToolTest::FakeDispatcher;
using MeshToolTest::FakeHost;
using MeshToolTest::sharedOf;
using VAZevir::Point;

namespace {

using Flags = QFlags<IEventSubscriber::ViewFlag>;

const Point EndMark(1000000.0f, 1000000.0f, 1000000.0f);

// A click or brush point over (x, y) of the sheet, looking down, 0.1 across the ray.
std::vector<Point> pickAt(float x, float y)
{
    return {Point(x, y, 5.0f), Point(x, y, 4.0f), Point(x + 0.1f, y, 4.0f)};
}

// A rectangle from (x0, y0) to (x1, y1) seen from straight above in a parallel view.
std::vector<Point> areaOf(float x0, float y0, float x1, float y1)
{
    const Point eye((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 10.0f);
    return {eye, Point(x0, y0, 5.0f), Point(x1, y0, 5.0f), Point(x1, y1, 5.0f), Point(x0, y1, 5.0f),
        Point(eye.x(), eye.y(), 9.0f), EndMark};
}

QList<const OVNodeGraph *> constList(const QList<OVNodeGraph *> &graphs)
{
    return QList<const OVNodeGraph *>(graphs.begin(), graphs.end());
}

void expectPoint(const Point &actual, const Point &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-5f) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-5f) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-5f) << what;
}

// A sheet of 4 x 4 unit quads in z = 0 (face j * 4 + i covers [i, i + 1] x [j, j + 1], vertex
// (i, j) is j * 5 + i, normals up), a work-mode tool on it with the status's container, a host and
// a dispatcher, and the program's settings in a sandbox.
class EditElementsToolTest : public ::testing::Test
{
protected:
    EditElementsToolTest()
        : object(MeshEditorTest::makeSheet(4))
    { }

    template<typename ToolT>
    std::unique_ptr<ToolT> makeTool()
    {
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(EditElementsTool::status(constList({object.graph}), &out), 2);
        params.reset(out);
        return std::make_unique<ToolT>(
            QList<OVNodeGraph *> {object.graph}, &dispatcher, &host, params.get());
    }

    void setClearByClick(bool on)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Tools::ClearSelectionByClick"), on);
    }

    LTTracer::Selection &selection() { return sharedOf(object.editor)->selection; }

    Point moveValue() const { return Point(params->getFloatGroupParam(QStringLiteral("move"))); }

    MeshToolTest::SettingsSandbox settings;
    EditorObject object;
    FakeHost host;
    FakeDispatcher dispatcher;
    std::unique_ptr<VAZevir::IParameterContainer> params;
};

} // namespace

TEST_F(EditElementsToolTest, StatusHandsOutTheTransformParameters)
{
    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(EditElementsTool::status(constList({object.graph}), &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("SRM parameters"));
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("Edit Vertices, Edges and Faces"));
    struct List
    {
        const char *name;
        const char *parameter;
        float minimum;
        float maximum;
        float value;
    };
    const List lists[] = {
        {"SRM Move Parameters", "move", -10.0f, 10.0f, 0.0f},
        {"SRM Rotate Parameters", "rotate", -360.0f, 360.0f, 0.0f},
        {"SRM Scale Parameters", "scale", -10.0f, 10.0f, 1.0f},
        {"SRM Pivot Move Parameters", "pivot_move", -10.0f, 10.0f, 0.0f},
    };
    ASSERT_EQ(container->paramLists().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const VAZevir::ParameterList &list = container->paramLists()[i];
        EXPECT_EQ(list.name, QLatin1String(lists[i].name));
        EXPECT_FALSE(list.active) << lists[i].name;
        ASSERT_EQ(list.parameters.size(), 2) << lists[i].name;
        EXPECT_EQ(list.parameters[0]->type(), VAZevir::ParamGroupBox) << lists[i].name;
        const QString name = QLatin1String(lists[i].parameter);
        const float *values = container->getFloatGroupParam(name);
        ASSERT_NE(values, nullptr) << lists[i].name;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(values[k], lists[i].value) << lists[i].name;
        // The range holds its ends and refuses beyond them.
        const float top[3] = {lists[i].maximum, lists[i].maximum, lists[i].maximum};
        const float beyond[3] = {lists[i].maximum + 1.0f, 0.0f, 0.0f};
        EXPECT_GT(container->setFloatGroupParam(name, top), 0) << lists[i].name;
        EXPECT_LT(container->setFloatGroupParam(name, beyond), 0) << lists[i].name;
    }

    // Without an editor of its own, or subdivided, the object is offered nothing.
    OVNodeGraph *plain = object.root.addSubGraph(-1);
    out = reinterpret_cast<VAZevir::IParameterContainer *>(1);
    EXPECT_EQ(EditElementsTool::status(constList({plain}), &out), 0);
    EXPECT_EQ(out, nullptr);
    object.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(EditElementsTool::status(constList({object.graph}), nullptr), 0);
    object.editor->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
}

TEST_F(EditElementsToolTest, WorkModesSetTheModeAndLeaveTheLists)
{
    selection().vertices = {1, 2};
    selection().edges = {3};
    {
        auto vertices = makeTool<LTOVNodes::EditVerticesTool>();
        EXPECT_EQ(selection().mode, 1);
        EXPECT_EQ(dispatcher.subscribed, static_cast<IEventSubscriber *>(vertices.get()));
        EXPECT_EQ(dispatcher.subscribedFlags, 31);
        EXPECT_EQ(vertices->activeStatus(nullptr, false), 1);
        QList<OVNodeGraph *> graphs;
        vertices->activeStatus(&graphs, false);
        EXPECT_EQ(graphs, QList<OVNodeGraph *>({object.graph}));
        EXPECT_EQ(params->paramCallbacks().size(), 1);
        EXPECT_EQ(vertices->srmState.move.offset,
            reinterpret_cast<const VAZevir::Vector *>(vertices->pivot.data()));
        EXPECT_EQ(vertices->srmState.transform, &vertices->objectTransform);

        // Switching modes: the old tool goes (mode 0) before the new one comes.
        vertices.reset();
        EXPECT_EQ(selection().mode, 0);
        EXPECT_TRUE(params->paramCallbacks().isEmpty());
    }
    auto edges = makeTool<LTOVNodes::EditEdgesTool>();
    EXPECT_EQ(selection().mode, 2);
    EXPECT_EQ(selection().vertices, QList<int>({1, 2}));
    EXPECT_EQ(selection().edges, QList<int>({3}));
    edges.reset();
    EXPECT_EQ(selection().mode, 0);
    EXPECT_EQ(selection().edges, QList<int>({3}));
    EXPECT_EQ(dispatcher.unsubscribes, 2);

    auto faces = makeTool<LTOVNodes::EditFacesTool>();
    EXPECT_EQ(selection().mode, 3);
}

TEST_F(EditElementsToolTest, EverySelectKindOnTheSheet)
{
    // Pivots, from the box of the selected faces' corners: face 0 (0.5, 0.5), face 6 (2.5, 1.5),
    // faces 0 and 6 together (1.5, 1); nothing selected (0, 0, 0). The pivot before each event is
    // (7, 8, 9), and "move" shows (-1, -1, -1) until the closing steps write it.
    const Point unmoved(7.0f, 8.0f, 9.0f);
    const Point none(0.0f, 0.0f, 0.0f);
    const Point face0(0.5f, 0.5f, 0.0f);
    const Point face6(2.5f, 1.5f, 0.0f);
    const Point both(1.5f, 1.0f, 0.0f);
    enum Where { NoPoints, OnFace0, OnFace6, Beside, Around6, Inside6, Around0, Inside0 };
    struct Case
    {
        const char *what;
        int kind;
        QList<int> start;
        Where where;
        bool answer;
        QList<int> faces;
        bool step; // one "Selection" pushed
        int redraws;
        int changes; // notifyChange without a step
        bool closes; // the closing steps ran ("move" written)
        Point pivot;
        // The same stroke start beside the object with the setting true.
        bool clearing = false;
    };
    const Case cases[] = {
        {"activate", 0, {0}, NoPoints, true, {0}, false, 0, 0, false, unmoved},
        {"clear", 1, {0}, NoPoints, true, {}, true, 2, 1, true, none},
        {"clear nothing", 1, {}, NoPoints, true, {}, false, 0, 0, false, unmoved},
        {"click", 2, {0}, OnFace6, true, {6}, false, 1, 1, true, face6},
        {"click beside", 2, {0}, Beside, true, {}, false, 1, 1, true, none},
        {"click add", 3, {0}, OnFace6, true, {0, 6}, false, 1, 1, true, both},
        {"click add selected", 3, {0}, OnFace0, true, {0}, false, 0, 0, false, unmoved},
        {"click subtract", 4, {0}, OnFace0, true, {}, false, 1, 1, true, none},
        {"click subtract unselected", 4, {0}, OnFace6, true, {0}, false, 0, 0, false, unmoved},
        {"brush start", 5, {0}, OnFace6, true, {6}, false, 1, 0, true, unmoved},
        {"brush start beside", 5, {0}, Beside, true, {0}, false, 0, 0, false, unmoved, true},
        {"brush start add", 6, {0}, OnFace6, true, {0, 6}, false, 1, 0, true, unmoved},
        {"brush start add selected", 6, {0}, OnFace0, true, {0}, false, 0, 0, false, unmoved},
        {"brush start subtract", 7, {0}, OnFace0, true, {}, false, 1, 0, true, unmoved},
        {"brush add", 8, {0}, OnFace6, true, {0, 6}, false, 1, 0, true, unmoved},
        {"brush subtract", 9, {0}, OnFace0, true, {}, false, 1, 0, true, unmoved},
        {"brush end", 10, {0}, OnFace6, true, {0}, true, 2, 1, true, face0},
        {"window", 11, {0}, Around6, true, {6}, true, 2, 1, true, face6},
        {"crossing", 12, {0}, Inside6, true, {6}, true, 2, 1, true, face6},
        {"window add", 13, {0}, Around6, true, {0, 6}, true, 2, 1, true, both},
        {"crossing add", 14, {0}, Inside6, true, {0, 6}, true, 2, 1, true, both},
        {"window subtract", 15, {0}, Around0, true, {}, true, 2, 1, true, none},
        {"crossing subtract", 16, {0}, Inside0, true, {}, true, 2, 1, true, none},
        {"deactivate", 17, {0}, NoPoints, true, {0}, false, 0, 0, false, unmoved},
        {"unknown kind", 18, {0}, OnFace6, false, {0}, false, 0, 0, false, unmoved},
    };

    for (const bool clearByClick : {false, true}) {
        setClearByClick(clearByClick);
        for (const Case &c : cases) {
            const std::string what
                = std::string(c.what) + (clearByClick ? " (clearing)" : " (keeping)");
            auto tool = makeTool<LTOVNodes::EditFacesTool>();
            tool->meshEdit->unselect();
            tool->meshEdit->select(c.start);
            tool->pivot = unmoved;
            // A marker, not a typed move: written as the tool's own.
            const float blank[3] = {-1.0f, -1.0f, -1.0f};
            tool->updatingParams = true;
            params->setFloatGroupParam(QStringLiteral("move"), blank);
            tool->updatingParams = false;
            host.stack.clear();
            host.resetCounts();

            std::vector<Point> points;
            Flags flags;
            switch (c.where) {
            case NoPoints:
                break;
            case OnFace0:
                points = pickAt(0.5f, 0.5f);
                break;
            case OnFace6:
                points = pickAt(2.5f, 1.5f);
                break;
            case Beside:
                points = pickAt(10.0f, 10.0f);
                break;
            case Around6:
                points = areaOf(1.9f, 0.9f, 3.1f, 2.1f);
                break;
            case Inside6:
                points = areaOf(2.2f, 1.2f, 2.8f, 1.8f);
                break;
            case Around0:
                points = areaOf(-0.1f, -0.1f, 1.1f, 1.1f);
                break;
            case Inside0:
                points = areaOf(0.2f, 0.2f, 0.8f, 0.8f);
                break;
            }
            if (c.where >= Around6)
                flags |= IEventSubscriber::OrthographicView;

            const bool answer = tool->selectEvent(
                SelectEvent(c.kind), points.empty() ? nullptr : points.data(), flags);
            // With the setting on, a plain stroke started beside the object clears.
            const bool clears = c.clearing && clearByClick;
            EXPECT_EQ(answer, c.answer) << what;
            EXPECT_EQ(selection().faces, clears ? QList<int>() : c.faces) << what;
            EXPECT_EQ(
                host.pushed, c.step ? QStringList({QStringLiteral("Selection")}) : QStringList())
                << what;
            EXPECT_EQ(host.redraws, clears ? 1 : c.redraws) << what;
            EXPECT_EQ(host.changes, c.changes) << what;
            expectPoint(tool->pivot, c.pivot, what.c_str());
            expectPoint(moveValue(), c.closes || clears ? c.pivot : Point(-1.0f, -1.0f, -1.0f),
                what.c_str());
            if (c.step) {
                // The step swaps back to the selection from before the gesture: for a stroke's
                // end the copy its start took, none with this fresh tool.
                host.stack.undo();
                EXPECT_EQ(selection().faces, c.kind == 10 ? QList<int>() : c.start) << what;
                host.stack.redo();
                EXPECT_EQ(selection().faces, c.faces) << what;
            }
        }
    }
}

TEST_F(EditElementsToolTest, AStrokeAndALassoAreTwoSteps)
{
    auto tool = makeTool<LTOVNodes::EditVerticesTool>();
    // Vertices 6, 7 and 8 lie at (1, 1), (2, 1) and (3, 1).
    std::vector<Point> points = pickAt(1.0f, 1.0f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushStart, points.data(), Flags()));
    points = pickAt(2.0f, 1.0f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushAdd, points.data(), Flags()));
    points = pickAt(3.0f, 1.0f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushAdd, points.data(), Flags()));
    EXPECT_EQ(host.changes, 0);
    EXPECT_TRUE(host.pushed.isEmpty());
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushEnd, points.data(), Flags()));
    // The stroke tells the host once, at its end, and moves the pivot there.
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(selection().vertices, QList<int>({6, 7, 8}));
    expectPoint(tool->pivot, Point(2.0f, 1.0f, 0.0f), "after the stroke");

    points = areaOf(1.9f, 0.9f, 3.1f, 1.1f);
    EXPECT_TRUE(tool->selectEvent(
        LTOVNodes::SelectAreaWindowSubtract, points.data(), IEventSubscriber::OrthographicView));
    EXPECT_EQ(selection().vertices, QList<int>({6}));
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Selection"), QStringLiteral("Selection")}));

    host.stack.undo();
    EXPECT_EQ(selection().vertices, QList<int>({6, 7, 8}));
    host.stack.undo();
    EXPECT_TRUE(selection().vertices.isEmpty());
}

TEST_F(EditElementsToolTest, AStrokeStartedBesideKeepsTheEarlierGesturesCopy)
{
    auto tool = makeTool<LTOVNodes::EditFacesTool>();
    std::vector<Point> points = pickAt(0.5f, 0.5f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectClick, points.data(), Flags()));
    EXPECT_EQ(selection().faces, QList<int>({0}));
    EXPECT_TRUE(host.pushed.isEmpty());

    // Beside the object: the stroke keeps the selection and takes no copy of it.
    points = pickAt(10.0f, 10.0f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushStart, points.data(), Flags()));
    EXPECT_EQ(selection().faces, QList<int>({0}));
    points = pickAt(2.5f, 1.5f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushAdd, points.data(), Flags()));
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectBrushEnd, points.data(), Flags()));
    EXPECT_EQ(selection().faces, QList<int>({0, 6}));
    // Its step goes back to the copy the click took: before the click.
    host.stack.undo();
    EXPECT_TRUE(selection().faces.isEmpty());
}

TEST_F(EditElementsToolTest, AnotherTransformCentreKeepsThePivot)
{
    dispatcher.centre = LTOVNodes::PivotCenter;
    auto tool = makeTool<LTOVNodes::EditFacesTool>();
    tool->pivot = Point(1.0f, 2.0f, 3.0f);
    std::vector<Point> points = pickAt(2.5f, 1.5f);
    EXPECT_TRUE(tool->selectEvent(LTOVNodes::SelectClick, points.data(), Flags()));
    EXPECT_EQ(selection().faces, QList<int>({6}));
    expectPoint(tool->pivot, Point(1.0f, 2.0f, 3.0f), "pivot");
    expectPoint(moveValue(), Point(1.0f, 2.0f, 3.0f), "move");
}

TEST_F(EditElementsToolTest, EventsWithoutTheirPointsChangeNothing)
{
    auto tool = makeTool<LTOVNodes::EditFacesTool>();
    tool->meshEdit->select(QList<int>({0}));
    const std::vector<Point> shortArea
        = {Point(0.0f, 0.0f, 10.0f), Point(0.0f, 0.0f, 5.0f), Point(0.0f, 0.0f, 9.0f), EndMark};
    const std::vector<Point> pickWithMark = {Point(2.5f, 1.5f, 5.0f), EndMark, EndMark};
    struct Case
    {
        const char *what;
        int kind;
        const std::vector<Point> *points;
    };
    const Case cases[] = {
        {"click", 2, nullptr},
        {"click add", 3, nullptr},
        {"brush start", 5, nullptr},
        {"brush subtract", 9, nullptr},
        {"brush end", 10, nullptr},
        {"window", 11, nullptr},
        {"crossing subtract", 16, nullptr},
        {"window of one corner", 11, &shortArea},
        {"click on an area's list", 2, &pickWithMark},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(tool->selectEvent(SelectEvent(c.kind), c.points ? c.points->data() : nullptr,
            IEventSubscriber::OrthographicView))
            << c.what;
        EXPECT_EQ(selection().faces, QList<int>({0})) << c.what;
    }
    EXPECT_TRUE(host.pushed.isEmpty());
    EXPECT_EQ(host.redraws, 0);
    EXPECT_EQ(host.changes, 0);
}

TEST_F(EditElementsToolTest, AToolWhoseNodeIsGoneLeavesItAlone)
{
    auto tool = makeTool<LTOVNodes::EditFacesTool>();
    object.graph->removeNode(object.editor);
    object.editor = nullptr;
    EXPECT_FALSE(tool->nodeValid());
    const std::vector<Point> points = pickAt(2.5f, 1.5f);
    EXPECT_FALSE(tool->selectEvent(LTOVNodes::SelectClick, points.data(), Flags()));
    EXPECT_FALSE(tool->selectEvent(LTOVNodes::SelectClear, nullptr, Flags()));
    EXPECT_EQ(host.redraws, 0);
    // Its destructor does not reach for the node's state either.
    tool.reset();
    EXPECT_EQ(dispatcher.unsubscribes, 1);
}

TEST_F(EditElementsToolTest, AScriptRunToolWritesNoParameters)
{
    LTOVNodes::EditFacesTool tool({object.graph}, nullptr, &host, nullptr);
    EXPECT_EQ(selection().mode, 3);
    const std::vector<Point> points = pickAt(2.5f, 1.5f);
    EXPECT_TRUE(tool.selectEvent(LTOVNodes::SelectClick, points.data(), Flags()));
    EXPECT_EQ(selection().faces, QList<int>({6}));
    expectPoint(tool.pivot, Point(2.5f, 1.5f, 0.0f), "pivot");
}
