// The UV atlas editor on the real atlas of a mesh editor box: the layout the atlas builds lands on
// the document's pixels with its vertex indices, comes back unchanged when nothing was edited,
// and a dragged corner reaches the mesh's UVs through the atlas.

#include "facadedouble.h"

#include "paintmouseevent.h"
#include "uvatlaseditor.h"

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_uvpainter.h"
#include "mesheditortestsupport.h"
#include "tracertypes.h"

#include "khv_path.h"

#include "FacetryMesh.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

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

PaintMouseEvent mouse(QEvent::Type type, const QPointF &pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    return PaintMouseEvent(QMouseEvent(type, pos, button, buttons, Qt::NoModifier));
}

class UvAtlasEditorOnABox : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    UvAtlasEditorOnABox()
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

    void SetUp() override
    {
        facade.canvasLayer.image = QImage(512, 512, QImage::Format_ARGB32_Premultiplied);
        editor = facade.createTool<UvAtlasEditor>();
        editor->setGraph(atlas.uvGraph());
        ASSERT_EQ(editor->items().size(), 1);
    }

    Facetry::Vec3 uvAt(int face, int corner) const
    {
        return mesh->vertexTexCoord(mesh->face(face).v(corner).idx(), face);
    }

    // The editor's point at the corner of the face (found by its vertex: the atlas may begin a
    // face's loop at another corner).
    QSharedPointer<kh_vector::Point> pointAt(int face, int corner) const
    {
        const int vertex = mesh->face(face).v(corner).idx();
        const kh_vector::Graph layout = editor->items().first().graph();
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

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *node = nullptr;
    MeshPtr mesh;
    LTOVNodes::UvAtlas atlas;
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

} // namespace
