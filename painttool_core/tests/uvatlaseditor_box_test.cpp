// The UV atlas editor on the real atlas of a mesh editor box: the layout the atlas builds lands on
// the document's pixels with its vertex indices, comes back unchanged when nothing was edited,
// and a dragged corner reaches the mesh's UVs through the atlas. Through the real editor facade,
// on a 512 x 512 texture document: three corners picked with a rubber band in "UV Edit" are
// scaled by the free transform group (its action, its size fields, "Apply"), which reports the
// change once with the document's id, and the pointer over the canvas reports the faces under it
// with that id, leaving the canvas included.

#include "facadedouble.h"
#include "resourcestestsupport.h"

#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "canvas/scrollcanvas.h"
#include "options/sizeoption.h"
#include "transform/transformtool.h"
#include "transform/transformtoolgroup.h"
#include "document/undostack.h"
#include "uv/uvatlaseditor.h"

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_uvpainter.h"
#include "mesheditortestsupport.h"
#include "tracertypes.h"

#include "khv_path.h"
#include "vector/khv_shape.h"

#include "FacetryMesh.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// The island of face f: a 3 x 2 grid of UV cells, each cell's corners given to the face's
// corners in order (lower left, lower right, upper right, upper left), so that no two faces
// share a UV point. Face 0 has the corner (0, 0), face 5 the corner (1, 1).
QPointF islandCorner(int face, int corner)
{
    const double u0 = (face % 3) / 3.0;
    const double v0 = (face / 3) * 0.5;
    const double du = corner == 1 || corner == 2 ? 1 / 3.0 : 0.0;
    const double dv = corner >= 2 ? 0.5 : 0.0;
    return QPointF(u0 + du, v0 + dv);
}

// Where a UV point lands on a 512 x 512 document.
QPointF onTexture(const QPointF &uv)
{
    return QPointF(uv.x() * 510 + 1, (1 - uv.y()) * 510 + 1);
}

PaintMouseEvent mouse(QEvent::Type type, const QPointF &pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    return PaintMouseEvent(QMouseEvent(type, pos, button, buttons, Qt::NoModifier));
}

// The editor's point at the corner of the face (found by its vertex: the atlas may begin a face's
// loop at another corner).
QSharedPointer<kh_vector::Point> pointAt(
    const UvAtlasEditor &editor, const MeshPtr &mesh, int face, int corner)
{
    const int vertex = mesh->face(face).v(corner).idx();
    const kh_vector::Graph layout = editor.items().first().graph();
    for (const kh_vector::Path &path : layout.pathes()) {
        if (path.faceIdx() != face)
            continue;
        for (const kh_vector::Curve &curve : path.path()) {
            if (curve.start()->vertexIdx() == vertex)
                return curve.start();
        }
    }
    return {};
}

// A mesh editor node holding a cube whose six faces each have an island of their own.
class BoxAtlas : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    BoxAtlas()
        : root(nullptr, nullptr)
    {
        graph = root.addSubGraph(-1);
        node = static_cast<LTOVNodes::NodeMeshEditor *>(*static_cast<LTOVNodes::OVNode *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1)));
        mesh = MeshEditorTest::makeCube();
        for (int f = 0; f < mesh->faceCount(); ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(f);
            for (int j = 0; j < corners.vertexCount(); ++j) {
                const QPointF uv = islandCorner(f, j);
                mesh->setVertexTexCoord(
                    corners.v(j).idx(), f, Facetry::Vec3(float(uv.x()), float(uv.y()), 0.0f));
            }
        }
        node->setMesh(mesh);
        atlas.setMeshNode(node);
    }

    Facetry::Vec3 uvAt(int face, int corner) const
    {
        return mesh->vertexTexCoord(mesh->face(face).v(corner).idx(), face);
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *node = nullptr;
    MeshPtr mesh;
    LTOVNodes::UvAtlas atlas;
};

class UvAtlasEditorOnABox : public BoxAtlas
{
protected:
    void SetUp() override
    {
        facade.canvasLayer.image = QImage(512, 512, QImage::Format_ARGB32_Premultiplied);
        editor = facade.createTool<UvAtlasEditor>();
        editor->setGraph(atlas.uvGraph());
        ASSERT_EQ(editor->items().size(), 1);
    }

    QSharedPointer<kh_vector::Point> pointAt(int face, int corner) const
    {
        return ::pointAt(*editor, mesh, face, corner);
    }

    FacadeDouble facade;
    UvAtlasEditor *editor = nullptr;
};

TEST_F(UvAtlasEditorOnABox, TheLayoutLandsOnTheDocumentWithItsVertices)
{
    const QSharedPointer<kh_vector::Point> origin = pointAt(0, 0);
    const QSharedPointer<kh_vector::Point> far = pointAt(5, 2);
    ASSERT_TRUE(origin && far);
    // (0, 0) lands on (1, 511), (1, 1) on (511, 1); UVs are floats, hence the tolerance.
    EXPECT_NEAR(origin->x(), 1, 1e-4);
    EXPECT_NEAR(origin->y(), 511, 1e-4);
    EXPECT_NEAR(far->x(), 511, 1e-4);
    EXPECT_NEAR(far->y(), 1, 1e-4);
    EXPECT_EQ(origin->vertexIdx(), mesh->face(0).v(0).idx());
    EXPECT_EQ(far->vertexIdx(), mesh->face(5).v(2).idx());
    // Six faces of four corners, no UV point shared between faces.
    QList<QSharedPointer<kh_vector::Point>> points = editor->items().first().graph().points();
    points.removeAll(QSharedPointer<kh_vector::Point>());
    EXPECT_EQ(points.size(), 24);

    // Back in UV space and written to the mesh: every corner keeps its UV.
    const QVector<kh_vector::Graph> back = editor->graph();
    atlas.setUv(0, QList<kh_vector::Graph>(back.begin(), back.end()));
    for (int f = 0; f < 6; ++f) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(uvAt(f, j)[0], islandCorner(f, j).x(), 1e-5) << f << " " << j;
            EXPECT_NEAR(uvAt(f, j)[1], islandCorner(f, j).y(), 1e-5) << f << " " << j;
        }
    }
}

TEST_F(UvAtlasEditorOnABox, ADraggedCornerReachesTheMesh)
{
    editor->activate();
    QSignalSpy changed(editor, &UvAtlasEditor::changed);
    // The upper right corner of face 4's island (u 2/3, v 1): a press far outside still makes
    // the one item current.
    PaintMouseEvent far = mouse(QEvent::MouseButtonPress, QPointF(-300, -300));
    editor->mousePressEvent(far);
    PaintMouseEvent farRelease = mouse(QEvent::MouseButtonRelease, QPointF(-300, -300));
    editor->mouseReleaseEvent(farRelease);
    ASSERT_TRUE(editor->currentItem().isValid());

    const QPointF corner = pointAt(4, 2)->position();
    for (QEvent::Type type :
        {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        const QPointF at = type == QEvent::MouseButtonPress ? corner : corner + QPointF(-51, 102);
        PaintMouseEvent event = mouse(type, at);
        if (type == QEvent::MouseButtonPress)
            editor->mousePressEvent(event);
        else if (type == QEvent::MouseMove)
            editor->mouseMovedEvent(event);
        else
            editor->mouseReleaseEvent(event);
    }
    ASSERT_EQ(changed.count(), 1);
    const QVector<kh_vector::Graph> back = editor->graph();
    atlas.setUv(0, QList<kh_vector::Graph>(back.begin(), back.end()));
    // 51 pixels left and 102 down of 510: u - 0.1, v - 0.2.
    EXPECT_NEAR(uvAt(4, 2)[0], 2 / 3.0 - 0.1, 1e-5);
    EXPECT_NEAR(uvAt(4, 2)[1], 1.0 - 0.2, 1e-5);
    // The other corners of the face stay.
    EXPECT_NEAR(uvAt(4, 1)[0], 2 / 3.0, 1e-5);
    EXPECT_NEAR(uvAt(4, 1)[1], 0.5, 1e-5);
}

// The box's atlas on a 512 x 512 texture document of the real editor facade, shown at 100 % on
// its primary canvas: a document pixel p is under the widget position p + (0.5, 0.5).
class BoxAtlasInTheFacade : public BoxAtlas
{
protected:
    void SetUp() override
    {
        TransformTool::DOUBLE_CLICK = false;
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&host);
        editor = facade->uvEditor();
        group = qobject_cast<TransformToolGroup *>(
            facade->toolsMap().value(PaintToolUuid::TransformGroup));
        ASSERT_TRUE(editor && group);
        ASSERT_TRUE(QMetaObject::invokeMethod(facade.get(), "onAllocateRequest",
            Q_ARG(QSize, QSize(512, 512)), Q_ARG(int, -1), Q_ARG(bool, false)));
        id = facade->currentDocumentId();
        ASSERT_TRUE(facade->isAllocated(id));
        facade->setUvAtlas(id, atlas.uvGraph());
        ASSERT_EQ(editor->items().size(), 1);
        facade->viewport()->scrollArea()->setScale(100);
        canvas = facade->viewport()->canvas();
        ASSERT_EQ(canvas->size(), QSize(512, 512));
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    void send(QEvent::Type type, const QPointF &document, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const QPointF local = document + QPointF(0.5, 0.5);
        QMouseEvent event(type, local, QPointF(canvas->mapToGlobal(local.toPoint())), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void hover(const QPointF &document) { send(QEvent::MouseMove, document, Qt::NoButton); }
    void drag(const QPointF &from, const QPointF &to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Every point of the layout at its position in document pixels, by face and corner.
    QMap<QPair<int, int>, QPointF> layout() const
    {
        QMap<QPair<int, int>, QPointF> positions;
        for (int f = 0; f < 6; ++f) {
            for (int j = 0; j < 4; ++j) {
                if (const QSharedPointer<kh_vector::Point> point = pointAt(*editor, mesh, f, j))
                    positions.insert({f, j}, point->position());
            }
        }
        return positions;
    }

    ScopedResources settings;
    QUndoStack host;
    std::unique_ptr<PaintTool> facade;
    UvAtlasEditor *editor = nullptr;
    TransformToolGroup *group = nullptr;
    InnerPaintCanvas *canvas = nullptr;
    int id = -1;
};

TEST_F(BoxAtlasInTheFacade, TheTransformGroupScalesThreePickedCornersAndReportsItOnce)
{
    const QMap<QPair<int, int>, QPointF> before = layout();
    ASSERT_EQ(before.size(), 24);
    editor->action()->trigger();
    ASSERT_EQ(facade->currentToolUuid(), UvAtlasEditor::UUID);

    // A rubber band from inside face 1 over the bottom edge of face 0: face 0's lower corners
    // and face 1's lower left one, which lies on face 0's lower right corner.
    drag(QPointF(190, 480), QPointF(0, 511.4));
    ASSERT_TRUE(editor->currentItem().isValid());
    const QList<QSharedPointer<kh_vector::Point>> picked
        = editor->currentItem().shape()->selectedPoints();
    ASSERT_EQ(picked.size(), 3);
    for (const QSharedPointer<kh_vector::Point> &point : picked)
        EXPECT_NEAR(point->y(), 511, 1e-3);
    const QRect frame = editor->workingRect();
    EXPECT_EQ(frame.left(), 1);
    EXPECT_EQ(frame.right(), 171);

    QSignalSpy changed(editor, &UvAtlasEditor::changed);
    QSignalSpy atlasChanged(facade.get(), &PaintTool::atlasChanged);
    group->activationAction()->trigger();
    ASSERT_EQ(facade->currentToolUuid(), TransformToolGroup::UUID);
    ASSERT_NE(group->currentMode(), nullptr);
    // Half the size about the frame's centre; the previews report nothing.
    group->sizeOption()->setValue(QSize(50, 50));
    EXPECT_EQ(changed.count(), 0);
    group->applyAction()->trigger();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(atlasChanged.count(), 1);
    EXPECT_EQ(atlasChanged.first().first().toInt(), id);
    // Nothing is left to commit: going back to "UV Edit" reports no second change.
    editor->action()->trigger();
    EXPECT_EQ(facade->currentToolUuid(), UvAtlasEditor::UUID);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(atlasChanged.count(), 1);

    // The three corners came half the way to the frame's centre along the edge; every other
    // corner stayed.
    const double centre = (1 + 171) / 2.0;
    const QMap<QPair<int, int>, QPointF> after = layout();
    ASSERT_EQ(after.size(), 24);
    const QList<QPair<int, int>> moved {{0, 0}, {0, 1}, {1, 0}};
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QPointF now = after.value(it.key());
        if (moved.contains(it.key())) {
            EXPECT_NEAR(now.x(), centre + (it.value().x() - centre) / 2, 1.0)
                << it.key().first << " " << it.key().second;
            EXPECT_NEAR(now.y(), 511, 1.0) << it.key().first << " " << it.key().second;
        } else {
            EXPECT_NEAR(now.x(), it.value().x(), 1e-3) << it.key().first << " " << it.key().second;
            EXPECT_NEAR(now.y(), it.value().y(), 1e-3) << it.key().first << " " << it.key().second;
        }
    }

    // The mesh takes the new UVs from the facade's atlas: a quarter along face 0's lower edge
    // (half of its third about the middle), the upper corners as they were.
    const QVector<kh_vector::Graph> back = facade->atlas(id);
    atlas.setUv(0, QList<kh_vector::Graph>(back.begin(), back.end()));
    EXPECT_NEAR(uvAt(0, 0)[0], 1 / 12.0, 0.003);
    EXPECT_NEAR(uvAt(0, 1)[0], 3 / 12.0, 0.003);
    EXPECT_NEAR(uvAt(1, 0)[0], 3 / 12.0, 0.003);
    EXPECT_NEAR(uvAt(0, 0)[1], 0.0, 0.003);
    EXPECT_NEAR(uvAt(0, 2)[0], 1 / 3.0, 1e-5);
    EXPECT_NEAR(uvAt(0, 2)[1], 0.5, 1e-5);
    EXPECT_NEAR(uvAt(1, 1)[0], 2 / 3.0, 1e-5);
}

TEST_F(BoxAtlasInTheFacade, ThePointerOverTheCanvasReportsTheFacesUnderItWithTheDocumentsId)
{
    QSignalSpy highlight(facade.get(), &PaintTool::uvHighLightChanged);
    const auto centreOf = [](int face) {
        return onTexture((islandCorner(face, 0) + islandCorner(face, 2)) / 2);
    };
    hover(centreOf(4));
    ASSERT_EQ(highlight.count(), 1);
    EXPECT_EQ(highlight.last().first().toInt(), id);
    EXPECT_EQ(facade->uvHighLight(), QVector<int>({4}));
    // Within the same face nothing new is reported.
    hover(centreOf(4) + QPointF(20, 20));
    EXPECT_EQ(highlight.count(), 1);
    hover(centreOf(0));
    ASSERT_EQ(highlight.count(), 2);
    EXPECT_EQ(facade->uvHighLight(), QVector<int>({0}));

    // Leaving the canvas empties the highlight, and says so again when it is empty already.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(canvas, &leave);
    ASSERT_EQ(highlight.count(), 3);
    EXPECT_EQ(highlight.last().first().toInt(), id);
    EXPECT_TRUE(facade->uvHighLight().isEmpty());
    QEvent again(QEvent::Leave);
    QCoreApplication::sendEvent(canvas, &again);
    EXPECT_EQ(highlight.count(), 4);

    // While "UV Edit" is active the hover works the same.
    editor->action()->trigger();
    hover(centreOf(5));
    ASSERT_EQ(highlight.count(), 5);
    EXPECT_EQ(facade->uvHighLight(), QVector<int>({5}));
}

} // namespace
