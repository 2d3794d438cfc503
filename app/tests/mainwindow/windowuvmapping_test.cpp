// UV mapping and texture removal in the main window, on a cube made editable: "UV Mapping" from
// the left tool bar's mesh editor tools maps the whole box into a new texture (UVs within the
// unit square, texture id 0 on every face) and Edit > Undo gives its UVs and ids back; with the
// test program's image node standing in under the image type, the mapping links it to the
// material dispatcher, and "Remove Texture" with "textureId" 0 takes the texture and the node
// away until Edit > Undo brings both back. A picture of the textured box (uvmapping.png) is
// written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"
#include "uvimagetestnode.h"

#include "ovcore.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QAction>
#include <QDir>
#include <QMap>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QUuid UvMappingObjectRow(QStringLiteral("c7a94280-f21c-482a-91ea-07d7d1c1c4e2"));
const QUuid RemoveTextureRow(QStringLiteral("fcde7dca-82d2-4331-8f52-ffa7844f8973"));

class WindowUvMapping : public EditableCubeWindowTest
{
protected:
    // The box made editable from the Object menu; its mesh, null when that failed.
    Facetry::SharedPointer<Facetry::Mesh> editableBox()
    {
        if (!addCube(QStringLiteral("Box")))
            return Facetry::SharedPointer<Facetry::Mesh>();
        window->ui.actionMakeEditable->trigger();
        runPendingEvents();
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        EXPECT_NE(shape, nullptr);
        return shape ? shape->shape()->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
    }

    // "UV Mapping" from the left tool bar, as the user clicks it.
    void mapFromTheToolBar()
    {
        window->displayLeftToolBarTools(core->tracer()->graph());
        const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(UvMappingObjectRow);
        ASSERT_NE(row, nullptr);
        QAction *button = core->getToolActions().value(row);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(window->toolsToolBar->actions().contains(button));
        button->trigger();
        runPendingEvents();
    }

    void undoFromTheEditMenu()
    {
        ASSERT_NE(window->undoAction, nullptr);
        ASSERT_TRUE(window->undoAction->isEnabled());
        window->undoAction->trigger();
        runPendingEvents();
    }

    static std::vector<Facetry::Vec3> uvs(const Facetry::Mesh &mesh)
    {
        std::vector<Facetry::Vec3> all;
        for (int f = 0; f < mesh.faceCount(); ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
            for (int c = 0; c < corners.vertexCount(); ++c)
                all.push_back(mesh.vertexTexCoord(corners.v(c).idx(), f));
        }
        return all;
    }
    static std::vector<int> textureIds(const Facetry::Mesh &mesh)
    {
        std::vector<int> ids;
        for (int f = 0; f < mesh.faceCount(); ++f)
            ids.push_back(mesh.textureId(f));
        return ids;
    }
    QList<LTNodes::Node *> imageNodes() const
    {
        QList<LTNodes::Node *> images;
        for (LTNodes::Node *node : cube.graph->nodeList()) {
            if (LTOVNodes::NodeTypes::isOfType(node, LTOVNodes::imageTextureType()))
                images.append(node);
        }
        return images;
    }
};

} // namespace

TEST_F(WindowUvMapping, TheBoxIsMappedAndUndoGivesItsUvsBack)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editableBox();
    ASSERT_TRUE(mesh);
    QUndoStack *stack = core->undoStack();
    const int steps = stack->count();
    const std::vector<Facetry::Vec3> before = uvs(*mesh);
    const std::vector<int> idsBefore = textureIds(*mesh);

    mapFromTheToolBar();
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->text(steps), QStringLiteral("UV Mapping"));
    for (const Facetry::Vec3 &uv : uvs(*mesh)) {
        EXPECT_GE(uv[0], -1e-5f);
        EXPECT_LE(uv[0], 1.0f + 1e-5f);
        EXPECT_GE(uv[1], -1e-5f);
        EXPECT_LE(uv[1], 1.0f + 1e-5f);
    }
    EXPECT_NE(uvs(*mesh), before);
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(size_t(mesh->faceCount()), 0));
    // The program's own image texture node holds the new texture.
    EXPECT_EQ(imageNodes().size(), 1);

    undoFromTheEditMenu();
    EXPECT_EQ(stack->index(), steps);
    EXPECT_EQ(uvs(*mesh), before);
    EXPECT_EQ(textureIds(*mesh), idsBefore);
    EXPECT_TRUE(imageNodes().isEmpty());
}

TEST_F(WindowUvMapping, TheImageNodeComesAndGoesWithItsTexture)
{
    const UvImageTest::UvImageTypeScope imageType;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editableBox();
    ASSERT_TRUE(mesh);
    QUndoStack *stack = core->undoStack();
    const int nodes = cube.graph->numNodes();

    mapFromTheToolBar();
    ASSERT_EQ(imageNodes().size(), 1);
    LTNodes::Node *image = imageNodes().first();
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("tex1"))->connectedToHost(0), image);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("alpha1"))->connectedToHost(0), image);
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(size_t(mesh->faceCount()), 0));
    EXPECT_EQ(mesh->texturesNum(), 1);

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty()) {
        // The views drawn smooth and textured, so that the new texture shows on the box.
        for (LTDocumentEditor *pane : window->documentEditors()) {
            auto *document = qobject_cast<OVDocument *>(pane->document());
            auto *view = document ? qobject_cast<OVSceneView *>(document->widget()) : nullptr;
            if (view)
                view->drawModeFlagsChanged(0x080, 0x1e0);
        }
        storePicture(QDir(target).filePath(QStringLiteral("uvmapping.png")));
    }

    // Remove Texture with "textureId" 0 (its default), as the tool browser starts it.
    const LTOVNodes::ToolDescriptor *remove = LTOVNodes::BuiltinTools::find(RemoveTextureRow);
    ASSERT_NE(remove, nullptr);
    LTNGObject *object = LTNGObject::objectOf(cube.graph);
    ASSERT_NE(object, nullptr);
    const int steps = stack->count();
    core->activateTool(remove, {object}, false, nullptr);
    runPendingEvents();
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->text(steps), QStringLiteral("Remove Texture"));
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(size_t(mesh->faceCount()), -1));
    EXPECT_EQ(mesh->texturesNum(), 0);
    EXPECT_TRUE(imageNodes().isEmpty());
    EXPECT_EQ(cube.graph->numNodes(), nodes);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("tex1"))->numConnections(), 0);

    undoFromTheEditMenu();
    EXPECT_EQ(imageNodes(), QList<LTNodes::Node *> {image});
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("tex1"))->connectedToHost(0), image);
    EXPECT_EQ(dispatcher->getTerminal(QStringLiteral("alpha1"))->connectedToHost(0), image);
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(size_t(mesh->faceCount()), 0));
    EXPECT_EQ(mesh->texturesNum(), 1);
}
