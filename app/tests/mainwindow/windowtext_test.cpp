// The text tool in the main window: "Text Tool" on the left tool bar makes a "Text" object
// showing "Ovaldra" in the scene views, one undo removes it and redo brings it back, and a change
// of its text rebuilds the mesh. A picture of the window with the object (textobject.png) is
// written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_text.h"
#include "lton_text_tool.h"
#include "lton_tooltables.h"
#include "lton_visibilityflags.h"

#include "FacetryMesh.h"

#include <QAction>
#include <QDir>
#include <QToolBar>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QUuid TextToolRow(QStringLiteral("8e569bf1-f695-4964-ae76-f44b8922d3f8"));

// The object graphs directly under root named "Text".
QList<LTOVNodes::OVNodeGraph *> textObjects(const LTOVNodes::OVNodeGraph *root)
{
    QList<LTOVNodes::OVNodeGraph *> found;
    for (LTNodes::Node *node : root->nodeList()) {
        auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(node);
        if (graph && graph->name() == QLatin1String("Text"))
            found.append(graph);
    }
    return found;
}

LTOVNodes::NodeText *textNodeOf(const LTOVNodes::OVNodeGraph *graph)
{
    return graph ? dynamic_cast<LTOVNodes::NodeText *>(
                       graph->findFirstNode(LTOVNodes::NodeText::m_descriptor.uuid, false))
                 : nullptr;
}

} // namespace

using WindowText = EditableCubeWindowTest;

TEST_F(WindowText, TheTextToolMakesATextObjectThatUndoRemovesAndRedoBringsBack)
{
    // Nothing selected: the tools apply to the scene's root.
    core->projectAccessor()->setSelectedObjects({});
    runPendingEvents();
    LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
    ASSERT_NE(root, nullptr);
    window->displayLeftToolBarTools(root);
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(TextToolRow);
    ASSERT_NE(row, nullptr);
    QAction *button = core->getToolActions().value(row);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(window->toolsToolBar->actions().contains(button));
    EXPECT_EQ(button->text(), QStringLiteral("Text Tool"));

    button->trigger();
    runPendingEvents();

    QUndoStack *stack = core->undoStack();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Text"));
    ASSERT_EQ(textObjects(root).size(), 1);
    LTOVNodes::OVNodeGraph *object = textObjects(root).first();
    LTOVNodes::NodeText *text = textNodeOf(object);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Ovaldra"));
    const int faces = text->mesh()->faceCount();
    EXPECT_GT(faces, 0);
    EXPECT_NE(LTNGObject::objectOf(object), nullptr);
    // The one-step tool has ended.
    EXPECT_NE(core->currentToolDescriptor(), row);

    // Shown in the scene views: drawn once, the text drawer's shared state has its mesh drawer.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    storePicture(target.isEmpty() ? QDir::temp().filePath(QStringLiteral("ovaldra-textobject.png"))
                                  : QDir(target).filePath(QStringLiteral("textobject.png")));
    // Shown in the scene views: an object of the core's list, visible there, whose geometric node
    // is the text node with its mesh (the picture shows it drawn).
    LTNGObject *sceneObject = LTNGObject::objectOf(object);
    EXPECT_TRUE(core->objectList().contains(sceneObject));
    EXPECT_TRUE(object->visibilityFlags() & LTOVNodes::VisibleInSceneViews);
    EXPECT_NE(LTOVNodes::TextDrawer::shared(text), nullptr);
    if (target.isEmpty())
        QFile::remove(QDir::temp().filePath(QStringLiteral("ovaldra-textobject.png")));

    // A change of its text rebuilds the mesh at once.
    text->paramContainer()->setStringParam(QStringLiteral("text"), QStringLiteral("Ovaldra Text"));
    runPendingEvents();
    EXPECT_GT(text->mesh()->faceCount(), faces);

    // One undo removes the object, redo brings it back with its text.
    stack->undo();
    runPendingEvents();
    EXPECT_TRUE(textObjects(root).isEmpty());
    stack->redo();
    runPendingEvents();
    ASSERT_EQ(textObjects(root).size(), 1);
    LTOVNodes::NodeText *back = textNodeOf(textObjects(root).first());
    ASSERT_NE(back, nullptr);
    EXPECT_GT(back->mesh()->faceCount(), 0);
    EXPECT_NE(LTNGObject::objectOf(textObjects(root).first()), nullptr);
}
