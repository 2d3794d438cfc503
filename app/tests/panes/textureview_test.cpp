// The UV Paint pane's texture view over a hosted core with its real paint editor (offscreen):
// the texture list of the object shown, the choice kept or moved by activations, renaming,
// allocation offered, the tool widgets of its bar, and deleting a texture as one undo step; and
// the quick-settings strip of the pane's document, sorting tool widgets by their placements.
//
// The fixture object is a mesh editor over one square with UVs, feeding a material dispatcher
// with a plain material; its textures are allocated through the paint editor as a user would.

#include "ovtextureview.h"
#include "ovuvquicksettingscontainer.h"

#include "coretestsupport.h"
#include "ovcore.h"

#include "document/layermgr.h"
#include "painttool.h"
#include "uv/textureallocatortool.h"
#include "base/tool.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_terminal.h"
#include "lton_imagenode.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "FacetryMesh.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Facetry::Vec3;

// A paint tool whose widgets are scripted: each piece is a placement and a widget name (null: a
// null widget, which stands for a separator). Widgets are made anew at each request; those no
// host took go with the tool.
class ScriptedTool : public Tool
{
public:
    struct Piece
    {
        unsigned flags;
        const char *name;
    };

    ScriptedTool(const QString &uuid, std::vector<Piece> pieces, QObject *parent = nullptr)
        : Tool(parent)
        , m_uuid(uuid)
        , m_pieces(std::move(pieces))
    { }
    ~ScriptedTool() override
    {
        for (const QPointer<QWidget> &widget : qAsConst(m_made))
            delete widget.data();
    }

    QString toolName() const override { return m_uuid; }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return m_uuid; }
    void setup(ToolHandler *) override { }
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override
    {
        asked.append(places);
        QList<QPair<unsigned int, QWidget *>> pairs;
        for (const Piece &piece : m_pieces) {
            QWidget *widget = nullptr;
            if (piece.name) {
                widget = new QWidget;
                widget->setObjectName(QLatin1String(piece.name));
                m_made.append(widget);
            }
            pairs.append({piece.flags, widget});
        }
        return pairs;
    }

    QList<int> asked;

private:
    QString m_uuid;
    std::vector<Piece> m_pieces;
    QList<QPointer<QWidget>> m_made;
};

// A widget's name as the cases write it: its object name, "|" for a vertical separator.
QString nameOf(QWidget *widget)
{
    auto *frame = qobject_cast<QFrame *>(widget);
    if (frame && widget->objectName().isEmpty() && frame->frameShape() == QFrame::VLine)
        return QStringLiteral("|");
    return widget ? widget->objectName() : QString();
}

// A texture view that counts the activations reaching it: its slot of the same signature takes
// the place of the view's own in every connection made by name.
class CountingTextureView : public OVTextureView
{
    Q_OBJECT

public:
    using OVTextureView::OVTextureView;
    int activations = 0;

public slots:
    void onPainterActivated(int id)
    {
        ++activations;
        OVTextureView::onPainterActivated(id);
    }
};

class TextureViewTest : public ::testing::Test
{
protected:
    void SetUp() override { CoreTest::registerNodeTypes(); }
    void TearDown() override { QCoreApplication::processEvents(); }

    PaintTool *tool() const { return core.paintTool(); }
    TextureAllocatorTool *allocator() const
    {
        return qobject_cast<TextureAllocatorTool *>(
            tool()->toolsMap().value(PaintToolUuid::TextureAllocator));
    }

    // The fixture object, selected.
    void makeBox()
    {
        LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
        graph = root->addSubGraph(-1);
        graph->setName(QStringLiteral("Box"));
        mesh = Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh);
        for (const Vec3 &p : {Vec3(-1, 0, -1), Vec3(1, 0, -1), Vec3(1, 0, 1), Vec3(-1, 0, 1)})
            mesh->addVertex(p);
        std::vector<Facetry::VertexHandle> corners {Facetry::VertexHandle(0),
            Facetry::VertexHandle(1), Facetry::VertexHandle(2), Facetry::VertexHandle(3)};
        ASSERT_TRUE(mesh->addFace(corners).isValid());
        for (int v = 0; v < 4; ++v)
            mesh->setVertexTexCoord(
                v, 0, Vec3(v == 1 || v == 2 ? 1.0f : 0.0f, v >= 2 ? 1.0f : 0.0f, 0));
        mesh->setTextureId(0, 0);
        mesh->updateNormals(true, true);
        auto *editor = new LTOVNodes::NodeMeshEditor(0);
        graph->addNode(editor, -1);
        editor->setMesh(mesh);
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(dispatcher, nullptr);
        ASSERT_EQ(editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        core.updateAfterChangingGraph(nullptr);
        box = LTNGObject::objectOf(graph);
        ASSERT_NE(box, nullptr);
        core.setSelectedObject(box);
    }

    // A texture of size for the selected object, as the allocation dialog asks for it; the new
    // image node is named name.
    void allocate(const QString &name, QSize size = QSize(16, 16))
    {
        ASSERT_NE(allocator(), nullptr);
        const QList<LTOVNodes::NodeImage *> before = imageNodes();
        emit allocator()->allocate(size, -1, false);
        QCoreApplication::processEvents();
        const QList<LTOVNodes::NodeImage *> after = imageNodes();
        ASSERT_EQ(after.size(), before.size() + 1);
        for (LTOVNodes::NodeImage *node : after) {
            if (!before.contains(node))
                node->setName(name);
        }
    }

    QList<LTOVNodes::NodeImage *> imageNodes() const { return CoreTest::imageNodesOf(box); }
    QStringList imageNames() const
    {
        QStringList names;
        for (LTOVNodes::NodeImage *node : imageNodes())
            names.append(node->name());
        names.sort();
        return names;
    }
    static QStringList comboTexts(const OVTextureView &view)
    {
        QStringList texts;
        for (int i = 0; i < view.textureCombo()->count(); ++i)
            texts.append(view.textureCombo()->itemText(i));
        return texts;
    }

    CoreTest::FakeCoreHost host;
    OVCore core {&host};
    LTOVNodes::OVNodeGraph *graph = nullptr;
    Facetry::SharedPointer<Facetry::Mesh> mesh;
    LTNGObject *box = nullptr;
};

} // namespace

// Nothing shown: an empty, disabled list and the paint editor on its empty document.
TEST_F(TextureViewTest, NoObjectEmptiesTheListAndShowsTheEmptyDocument)
{
    makeBox();
    allocate(QStringLiteral("Wood"));
    OVTextureView view(nullptr, &core);
    view.adjustUI(box);
    EXPECT_EQ(comboTexts(view), QStringList {QStringLiteral("Wood")});
    EXPECT_TRUE(view.deleteButton()->isEnabled());
    EXPECT_NE(tool()->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);

    view.adjustUI(nullptr);
    EXPECT_EQ(view.textureCombo()->count(), 0);
    EXPECT_FALSE(view.deleteButton()->isEnabled());
    EXPECT_EQ(view.shownObject(), nullptr);
    EXPECT_EQ(tool()->currentDocumentId(), LayerMgr::DUMMY_DOCUMENT_ID);
}

// An object without textures: a new one is offered when its graph holds a mesh editor, not
// otherwise.
TEST_F(TextureViewTest, AllocationIsOfferedOnlyForAnObjectWithAMeshEditor)
{
    makeBox();
    CoreTest::SceneObjectGraph sphere = CoreTest::addSphereGraph(core, QStringLiteral("Sphere"));
    CoreTest::addPlainMaterial(sphere);
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *ball = LTNGObject::objectOf(sphere.graph);
    ASSERT_NE(ball, nullptr);

    OVTextureView view(nullptr, &core);
    const struct
    {
        LTNGObject *object;
        bool offered;
    } cases[] = {{box, true}, {ball, false}, {box, true}};
    for (const auto &c : cases) {
        // The empty document takes back an offer made before.
        tool()->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);
        ASSERT_FALSE(allocator()->allocationForced());
        view.adjustUI(c.object);
        EXPECT_EQ(allocator()->allocationForced(), c.offered)
            << c.object->nodeGraph()->name().toStdString();
        EXPECT_EQ(view.textureCombo()->count(), 0);
        EXPECT_FALSE(view.deleteButton()->isEnabled());
    }
}

// The same object again keeps the entry chosen, unless an active painter picks another.
TEST_F(TextureViewTest, TheSameObjectAgainKeepsTheChosenEntry)
{
    makeBox();
    allocate(QStringLiteral("First"));
    allocate(QStringLiteral("Second"));
    OVTextureView view(nullptr, &core);
    view.adjustUI(box);
    ASSERT_EQ(comboTexts(view), (QStringList {QStringLiteral("First"), QStringLiteral("Second")}));
    const QList<LTOVNodes::UvPainter *> painters = view.painters();
    ASSERT_EQ(painters.size(), 2);

    // The user picks the second entry: its document becomes the current one.
    view.textureCombo()->setCurrentIndex(1);
    EXPECT_EQ(tool()->currentDocumentId(), painters.at(1)->documentId());

    // No painter active: the chosen entry stays and is activated again.
    tool()->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    ASSERT_FALSE(painters.at(0)->isActive());
    ASSERT_FALSE(painters.at(1)->isActive());
    view.adjustUI(box);
    EXPECT_EQ(view.textureCombo()->currentIndex(), 1);
    EXPECT_EQ(tool()->currentDocumentId(), painters.at(1)->documentId());

    // The first painter active while the combo still shows the second: the active one wins.
    painters.at(0)->activate();
    {
        const QSignalBlocker blocker(view.textureCombo());
        view.textureCombo()->setCurrentIndex(1);
    }
    view.adjustUI(box);
    EXPECT_EQ(view.textureCombo()->currentIndex(), 0);
    EXPECT_EQ(tool()->currentDocumentId(), painters.at(0)->documentId());

    // Another object starts at the first entry, whatever was chosen for the one shown before.
    LTNGObject *first = box;
    makeBox();
    allocate(QStringLiteral("Third"));
    allocate(QStringLiteral("Fourth"));
    view.adjustUI(first);
    view.textureCombo()->setCurrentIndex(1);
    tool()->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    view.adjustUI(box);
    ASSERT_EQ(comboTexts(view), (QStringList {QStringLiteral("Third"), QStringLiteral("Fourth")}));
    EXPECT_EQ(view.textureCombo()->currentIndex(), 0);
}

// Typing a name renames the chosen texture's image node (keys with text only) and, as the name is
// stored with the project, marks the project modified; a painter without an image node is listed
// without a name and is never renamed.
TEST_F(TextureViewTest, TypingRenamesTheImageNode)
{
    makeBox();
    allocate(QStringLiteral("First"));
    OVTextureView view(nullptr, &core);
    view.adjustUI(box);
    QLineEdit *edit = view.textureCombo()->lineEdit();
    ASSERT_NE(edit, nullptr);

    // Shift alone carries no text: a name in the field is not taken.
    edit->setText(QStringLiteral("Other"));
    QTest::keyClick(edit, Qt::Key_Shift);
    EXPECT_EQ(imageNames(), QStringList {QStringLiteral("First")});
    EXPECT_EQ(view.textureCombo()->itemText(0), QStringLiteral("First"));

    core.setModified(false);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Wall"));
    EXPECT_EQ(imageNames(), QStringList {QStringLiteral("Wall")});
    EXPECT_EQ(comboTexts(view), QStringList {QStringLiteral("Wall")});
    EXPECT_TRUE(core.isModified());
    // Return adds no entry that no painter stands behind, and the name it sends again is no
    // change.
    core.setModified(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(comboTexts(view), QStringList {QStringLiteral("Wall")});
    EXPECT_FALSE(core.isModified());

    // The painter loses its image node.
    LTOVNodes::NodeImage *node = imageNodes().first();
    LTOVNodes::UvPainter *painter = node->uvPainter();
    painter->setOwner(nullptr);
    view.adjustUI(box);
    EXPECT_EQ(comboTexts(view), QStringList {QString()});
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Roof"));
    EXPECT_EQ(imageNames(), QStringList {QStringLiteral("Wall")});
    EXPECT_EQ(view.textureCombo()->itemText(0), QString());
    painter->setOwner(node);
}

// An activation elsewhere moves the choice to its painter's entry without activating anything;
// a document no entry paints changes nothing. However often the list is made, each painter
// reaches the view once per activation.
TEST_F(TextureViewTest, ActivationsElsewhereMoveTheChoiceOnce)
{
    makeBox();
    allocate(QStringLiteral("First"));
    allocate(QStringLiteral("Second"));
    CountingTextureView view(nullptr, &core);
    for (int i = 0; i < 3; ++i)
        view.adjustUI(box);
    const QList<LTOVNodes::UvPainter *> painters = view.painters();
    ASSERT_EQ(painters.size(), 2);
    view.textureCombo()->setCurrentIndex(1);
    QSignalSpy indexChanges(view.textureCombo(), SIGNAL(currentIndexChanged(int)));
    const int current = tool()->currentDocumentId();

    const struct
    {
        int painter;
        int documentId;
        int expectedIndex;
    } cases[] = {
        {0, 1000000, 1}, // unknown id: the choice stays
        {1, painters.at(0)->documentId(), 0}, // any painter's signal names the document
        {0, painters.at(1)->documentId(), 1},
    };
    for (const auto &c : cases) {
        auto *sender = dynamic_cast<QObject *>(painters.at(c.painter));
        ASSERT_NE(sender, nullptr);
        view.activations = 0;
        ASSERT_TRUE(QMetaObject::invokeMethod(
            sender, "activated", Qt::DirectConnection, Q_ARG(int, c.documentId)));
        EXPECT_EQ(view.activations, 1) << c.documentId;
        EXPECT_EQ(view.textureCombo()->currentIndex(), c.expectedIndex) << c.documentId;
    }
    EXPECT_EQ(indexChanges.count(), 0);
    EXPECT_EQ(tool()->currentDocumentId(), current);
}

// The strip shows the active tool's first group, the shared widgets, then its second group;
// widgets for the texture view's bar and other placements never appear.
TEST_F(TextureViewTest, QuickSettingsSortToolWidgetsByPlacement)
{
    ScriptedTool brush(QStringLiteral("{brush}"),
        {{0x4, "second"}, {0x2 | 0x4, "first"}, {0x10 | 0x4, "shared"}, {0x10 | 0x2, "barOnly"},
            {0x8, "panel"}, {0x4, nullptr}, {0x10, "viewOnly"}});
    ScriptedTool pen(QStringLiteral("{pen}"), {{0x2, "penFirst"}, {0x1, "dock"}});
    ScriptedTool idle(QStringLiteral("{idle}"), {});
    OVUvQuickSettingsContainer strip;
    strip.setupTools({&brush, &pen, &idle});
    EXPECT_EQ(brush.asked, QList<int> {0x40016});

    auto shown = [&strip] {
        QStringList names;
        for (QWidget *widget : strip.shownWidgets()) {
            EXPECT_FALSE(widget->isHidden()) << nameOf(widget).toStdString();
            names.append(nameOf(widget));
        }
        return names;
    };
    EXPECT_EQ(shown(), QStringList {QStringLiteral("shared")});

    const struct
    {
        Tool *tool;
        bool activate;
        QStringList expected;
    } cases[] = {
        {&brush, true, {"first", "shared", "second", "|"}},
        {&pen, true, {"penFirst", "shared"}},
        {&idle, true, {"shared"}},
        {&idle, false, {"shared"}},
        {&brush, true, {"first", "shared", "second", "|"}},
        {&brush, false, {"shared"}},
    };
    for (const auto &c : cases) {
        if (c.activate)
            c.tool->activate();
        else
            c.tool->deactivate();
        EXPECT_EQ(shown(), c.expected) << c.tool->uuid().toStdString() << " " << c.activate;
    }

    // A tool active before the set-up is shown at once.
    ScriptedTool active(QStringLiteral("{active}"), {{0x2 | 0x4, "activeFirst"}});
    active.activate();
    OVUvQuickSettingsContainer later;
    later.setupTools({&active, &idle});
    QStringList names;
    for (QWidget *widget : later.shownWidgets())
        names.append(nameOf(widget));
    EXPECT_EQ(names, QStringList {QStringLiteral("activeFirst")});
}

// A listed tool's bar widgets (0x2 with 0x10) stand in the reverse of the tool's order, after the
// zoom and last of the bar; nulls become separators, widgets of other placements stay out.
TEST_F(TextureViewTest, BarWidgetsOfAToolStandInReverseOrder)
{
    auto *scripted = new ScriptedTool(QStringLiteral("{scripted}"),
        {{0x12, "a"}, {0x12, "b"}, {0x12, nullptr}, {0x10, "viewOnly"}, {0x2, "barOnly"},
            {0x16, "c"}},
        tool());
    tool()->registerTool(scripted->uuid(), scripted, true);
    OVTextureView view(nullptr, &core);
    EXPECT_EQ(scripted->asked, QList<int> {0x12});

    // The bar's widgets from the tool's first one on (its pairs were a, b, null, c).
    QStringList names;
    QLayout *bar = view.barLayout();
    for (int i = 0; i < bar->count(); ++i) {
        QWidget *widget = bar->itemAt(i)->widget();
        if (!widget)
            continue; // the spacers
        if (nameOf(widget) == QLatin1String("c") || !names.isEmpty())
            names.append(nameOf(widget));
    }
    EXPECT_EQ(names, (QStringList {"c", "|", "b", "a"}));
    // The expanding spacer ends the bar.
    ASSERT_GT(bar->count(), 0);
    EXPECT_EQ(bar->itemAt(bar->count() - 1)->widget(), nullptr);
}

// Deleting takes the chosen texture out of the object (its image node and its UV set) as one
// step; one undo brings both back. Without a texture the button does nothing.
TEST_F(TextureViewTest, DeleteTakesTheChosenTextureAsOneStep)
{
    makeBox();
    allocate(QStringLiteral("First"));
    allocate(QStringLiteral("Second"));
    ASSERT_EQ(mesh->texturesNum(), 2);
    const int steps = core.undoStack()->count();
    OVTextureView view(nullptr, &core);
    view.adjustUI(box);
    view.textureCombo()->setCurrentIndex(0);

    view.deleteButton()->click();
    EXPECT_EQ(imageNames(), QStringList {QStringLiteral("Second")});
    EXPECT_EQ(mesh->texturesNum(), 1);
    EXPECT_EQ(comboTexts(view), QStringList {QStringLiteral("Second")});
    ASSERT_EQ(core.undoStack()->count(), steps + 1);
    EXPECT_EQ(core.undoStack()->undoText(), QStringLiteral("Remove Texture"));

    core.undoStack()->undo();
    EXPECT_EQ(imageNames(), (QStringList {QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_EQ(mesh->texturesNum(), 2);
    view.adjustUI(box);
    EXPECT_EQ(view.textureCombo()->count(), 2);

    // Nothing listed: the button only refreshes.
    view.adjustUI(nullptr);
    view.deleteTexture();
    EXPECT_EQ(core.undoStack()->count(), steps + 1);
    EXPECT_EQ(imageNodes().size(), 2);
}

// An undo takes the listed painters away while the view still lists them: until the list is made
// again nothing of the view touches them.
TEST_F(TextureViewTest, PaintersGoneByAnUndoAreLeftAlone)
{
    makeBox();
    allocate(QStringLiteral("First"));
    allocate(QStringLiteral("Second"));
    OVTextureView view(nullptr, &core);
    view.adjustUI(box);
    ASSERT_EQ(view.painters().size(), 2);
    const int secondId = view.painters().at(1)->documentId();

    // The second allocation is taken back: the object's graph is rebuilt without it.
    core.undoStack()->undo();
    QCoreApplication::processEvents();
    for (LTOVNodes::UvPainter *painter : view.painters())
        EXPECT_EQ(painter, nullptr);
    const int index = view.textureCombo()->currentIndex();
    view.onPainterActivated(secondId);
    view.textureIndexChanged(0);
    view.textureTextChanged(QStringLiteral("Gone"));
    EXPECT_EQ(view.textureCombo()->currentIndex(), index);
    const int steps = core.undoStack()->count();
    view.deleteTexture();
    EXPECT_EQ(core.undoStack()->count(), steps);
}

// The parentless widgets of the application, by class name where one is left over.
static QSet<QWidget *> parentlessWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget *> widgets = QApplication::topLevelWidgets();
    return QSet<QWidget *>(widgets.begin(), widgets.end());
}

// Opening and closing UV Paint panes (the strip and the texture view over the real paint
// editor) leaves no widget behind, though the tools make some of theirs anew at each ask and the
// strip and bar drop some; the transform tools' buttons, kept and handed out again, come back to
// their tools unharmed and show in the next pane's strip.
TEST_F(TextureViewTest, ClosedPanesLeaveNoToolWidgetBehind)
{
    const QList<Tool *> tools = tool()->toolPlainList();
    Tool *group = tool()->toolsMap().value(PaintToolUuid::TransformGroup);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(tools.contains(group));
    // With no placement asked, the group hands out its modes' buttons alone.
    QList<QPointer<QToolButton>> buttons;
    for (const auto &entry : group->toolWidgets(0)) {
        auto *button = qobject_cast<QToolButton *>(entry.second);
        ASSERT_NE(button, nullptr);
        buttons.append(button);
    }
    ASSERT_FALSE(buttons.isEmpty());

    const QSet<QWidget *> before = parentlessWidgets();
    for (int pane = 0; pane < 3; ++pane) {
        SCOPED_TRACE(pane);
        OVUvQuickSettingsContainer strip;
        strip.setupTools(tools);
        OVTextureView view(nullptr, &core);
        group->activate();
        const QList<QWidget *> shown = strip.shownWidgets();
        for (const QPointer<QToolButton> &button : qAsConst(buttons)) {
            ASSERT_FALSE(button.isNull());
            EXPECT_TRUE(shown.contains(button.data()));
            EXPECT_EQ(button->parentWidget(), &strip);
        }
        group->deactivate();
    }
    // The menus of the canvas rulers' options are left out: the options stay with the guides
    // tool, which registers them for the editor's stored state.
    QStringList leftOver;
    for (QWidget *widget : parentlessWidgets() - before) {
        if (!qobject_cast<QMenu *>(widget))
            leftOver.append(QLatin1String(widget->metaObject()->className()));
    }
    EXPECT_TRUE(leftOver.isEmpty()) << leftOver.join(QLatin1Char(' ')).toStdString();

    for (const QPointer<QToolButton> &button : qAsConst(buttons)) {
        ASSERT_FALSE(button.isNull());
        EXPECT_EQ(button->parentWidget(), nullptr);
        EXPECT_TRUE(button->isHidden());
        ASSERT_NE(button->defaultAction(), nullptr);
    }
    // Still the group's to hand out.
    QList<QWidget *> again;
    for (const auto &entry : group->toolWidgets(0))
        again.append(entry.second);
    EXPECT_EQ(again.size(), buttons.size());
    for (const QPointer<QToolButton> &button : qAsConst(buttons))
        EXPECT_TRUE(again.contains(button.data()));
}

#include "textureview_test.moc"
