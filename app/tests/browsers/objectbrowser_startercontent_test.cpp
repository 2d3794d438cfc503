// The object template browser over the starter library of a fresh storage root, as a new user
// finds it: every entry of "Show:" lists starter templates, each starter template is listed by an
// entry besides "All", the primitives are the five the welcome check looks for, the first-start
// content counts as present, so no download is asked for, and a scene description dragged from
// the browser into a scene view builds its scene from its text.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovobjectbrowser.h"
#include "ovscenecreationdialog.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"
#include "ovwelcomedialog.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltui_document.h"
#include "ltui_userprompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

class StarterObjectBrowserTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        browser = window->objectBrowser;
        ASSERT_NE(browser, nullptr);
        tree = browser->objectBrowserTreeWidget();
        showBox = browser->findChild<QComboBox *>(QStringLiteral("showComboBox"));
        ASSERT_NE(showBox, nullptr);
    }

    // The names of the rows that the entry at index shows, in the list's order.
    QStringList shownBy(int index) const
    {
        showBox->setCurrentIndex(index);
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (!tree->topLevelItem(i)->isHidden())
                names.append(tree->topLevelItem(i)->text(0));
        }
        return names;
    }
    int entryIndex(const char *entry) const { return showBox->findText(QLatin1String(entry)); }

    OVObjectBrowser *browser = nullptr;
    QTreeWidget *tree = nullptr;
    QComboBox *showBox = nullptr;
};

} // namespace

TEST_F(StarterObjectBrowserTest, EveryEntryListsAStarterTemplate)
{
    const int templates = window->core->templateContainer()->objectTemplates().size();
    ASSERT_GT(templates, 0);
    ASSERT_EQ(tree->topLevelItemCount(), templates);
    ASSERT_EQ(showBox->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(shownBy(0).size(), templates);

    // Every row is listed by some entry besides "All".
    QSet<QString> listed;
    for (int index = 1; index < showBox->count(); ++index) {
        const QString entry = showBox->itemText(index);
        SCOPED_TRACE(entry.toStdString());
        const QStringList names = shownBy(index);
        EXPECT_FALSE(names.isEmpty());
        for (const QString &name : names)
            listed.insert(name);
    }
    for (const QString &name : shownBy(0))
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is listed under no category";
}

TEST_F(StarterObjectBrowserTest, PrimitivesAreTheFiveShapesAndTheWindowStartsWithThem)
{
    // The window's first filter shows the primitives.
    EXPECT_EQ(showBox->currentIndex(), entryIndex("Primitives"));
    const QStringList primitives {QStringLiteral("Cone"), QStringLiteral("Cube"),
        QStringLiteral("Sphere"), QStringLiteral("Torus"), QStringLiteral("Tube")};
    showBox->setCurrentIndex(0);
    EXPECT_EQ(shownBy(entryIndex("Primitives")), primitives);
}

TEST_F(StarterObjectBrowserTest, TemplatesAreListedWhereAUserLooksForThem)
{
    struct Case
    {
        const char *name;
        const char *entry; // the narrowest entry that lists it
        const char *category; // the entry of its category
    };
    const Case cases[] = {
        {"chair", "Co > Furniture", "Components"},
        {"table", "Co > Furniture", "Components"},
        {"sofa", "Co > Furniture", "Components"},
        {"car", "Co > Vehicle", "Components"},
        {"bicycle", "Co > Vehicle", "Components"},
        {"boat", "Co > Vehicle", "Components"},
        {"lamp", "Li > Furniture", "Lights"},
        {"tree", "Pl > Tree", "Plants"},
        {"bush", "Pl > Bush", "Plants"},
        {"flower", "Pl > Flower", "Plants"},
        {"house", "Houses", "Houses"},
        {"tower", "Houses", "Houses"},
        {"wall", "In > House", "Individual Parts"},
        {"door", "In > House", "Individual Parts"},
        {"window", "In > House", "Individual Parts"},
        {"stairs", "In > House", "Individual Parts"},
        {"terrain", "Terrain", "Terrain"},
        {"living room", "Scene Descriptions", "Scene Descriptions"},
        {"backyard", "Scene Descriptions", "Scene Descriptions"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(entryIndex(c.entry), 0);
        EXPECT_TRUE(shownBy(entryIndex(c.entry)).contains(QLatin1String(c.name)));
        EXPECT_TRUE(shownBy(entryIndex(c.category)).contains(QLatin1String(c.name)));
        // Listed under its own category only.
        EXPECT_FALSE(shownBy(entryIndex("Primitives")).contains(QLatin1String(c.name)));
    }
}

TEST_F(StarterObjectBrowserTest, FreshStorageHoldsTheFirstStartContent)
{
    // The welcome check finds every object, material, script and language extension it needs,
    // each by its uuid, so a first start downloads nothing.
    OVWelcomeDialog dialog(window.get(), window->core);
    EXPECT_TRUE(dialog.checkIfTemplatesExist());
    struct Case
    {
        const char *uuid;
        const char *name;
        bool object;
    };
    const Case cases[] = {
        {"{b6e4b9c8-fb19-455c-8ff9-e8926dc3dcda}", "Cone", true},
        {"{a00b5cc4-dc7a-4926-8163-090f0d0e500c}", "Cube", true},
        {"{0af10c66-e214-4209-acca-a4f5b63d00d6}", "Sphere", true},
        {"{7245f11b-bd24-4171-a2d5-356dff607f1b}", "Torus", true},
        {"{67ad3ebf-9ac3-48f5-b3fb-332d3a0eae7b}", "Tube", true},
        {"{618c2bea-b162-4cef-8bf0-e011cd02b565}", "Default", false},
        {"{116cba41-2627-4f84-bfd5-8a935049a752}", "Glass", false},
        {"{1825e31d-f3c9-4042-a98f-6fc457860afc}", "Steel", false},
    };
    OVTemplateContainer *store = window->core->templateContainer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate *t = c.object ? store->getObjectTemplateFromUuid(QLatin1String(c.uuid))
                                 : store->getMaterialTemplateFromUuid(QLatin1String(c.uuid));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), QLatin1String(c.name));
    }
}

namespace {

// Plays the user in the scene creation dialog: its defaults kept, OK pressed. Every other prompt
// goes to the window's scripted prompts.
class SceneDialogUser : public OVPromptResponder
{
public:
    SceneDialogUser() { m_previous = OVUserPrompts::setResponder(this); }
    ~SceneDialogUser() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        auto *dialog = qobject_cast<OVSceneCreationDialog *>(prompt.dialog);
        if (prompt.kind != OVPrompt::Dialog || !dialog)
            return m_previous->answer(prompt);
        ++asked;
        OVPromptAnswer reply;
        auto *box = dialog->findChild<QDialogButtonBox *>();
        if (box && box->button(QDialogButtonBox::Ok)) {
            box->button(QDialogButtonBox::Ok)->click();
            reply.dialogResult = QDialog::Accepted;
        }
        return reply;
    }
    int asked = 0;

private:
    OVPromptResponder *m_previous = nullptr;
};

// The browser over the starter library with a front view in the window: a scene view in its
// pane, to drop rows on (an OpenGL view, so the fixture's name begins with Window).
class WindowStarterSceneDescriptions : public StarterObjectBrowserTest
{
protected:
    void SetUp() override
    {
        StarterObjectBrowserTest::SetUp();
        if (HasFatalFailure())
            return;
        view = new OVSceneView(window->core, window->core->getGlFormat(), window->sharedGlWidget());
        pane = makePane(OVDocument::Front, view);
        window->documentEditorList.append(pane.get());
        pane->resize(400, 300);
        pane->show();
        runPendingEvents();
    }
    void TearDown() override
    {
        if (window && pane)
            window->documentEditorList.removeAll(pane.get());
        pane.reset();
        StarterObjectBrowserTest::TearDown();
    }

    // The row's own drag data, dragged over the view and dropped at its middle.
    void drop(QTreeWidgetItem *row)
    {
        const QModelIndex index = tree->model()->index(tree->indexOfTopLevelItem(row), 0);
        std::unique_ptr<QMimeData> data(tree->model()->mimeData({index}));
        ASSERT_NE(data, nullptr);
        const QPoint middle = view->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(middle), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
        runPendingEvents();
    }
    QList<LTNGObject *> userObjects() const
    {
        QList<LTNGObject *> objects;
        for (LTNGObject *object : window->core->objectList()) {
            if (object->canBeDeleted())
                objects.append(object);
        }
        return objects;
    }

    OVSceneView *view = nullptr;
    std::unique_ptr<LTDocumentEditor> pane;
};

} // namespace

// Each scene description is listed under "Scene Descriptions"; dragged into the scene it asks for
// the year and the time, empties the scene (what was there before goes) and builds one object
// for each sentence of its text, and the camera takes the template's view. The objects of the
// text that no other object stands on or beside take the template's name (the rug of the living
// room; the ground and the house of the backyard); the others stand in relation to them and are
// their children.
TEST_F(WindowStarterSceneDescriptions, ADroppedSceneDescriptionBuildsItsScene)
{
    struct Case
    {
        const char *name;
        int sentences; // of its text, each naming one object
        QStringList objects; // the names of the objects built, with their children, sorted
        float camera[3]; // the template's view
    };
    const Case cases[] = {
        {"living room", 9,
            {"book", "chair", "lamp", "living room", "shelf", "sofa", "table", "television",
                "vase"},
            {2.5f, -6.0f, 2.5f}},
        {"backyard", 9,
            {"backyard", "backyard", "bench", "bush", "dog", "fence", "flower", "lantern", "tree"},
            {8.0f, -18.0f, 6.0f}},
    };
    const int entry = entryIndex("Scene Descriptions");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(shownBy(entry), QStringList({"backyard", "living room"}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Something in the scene before the drop, which the drop's new scene takes away.
        ASSERT_NE(addObject(QStringLiteral("before")), nullptr);
        window->core->setModified(false);
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == QLatin1String(c.name))
                row = tree->topLevelItem(i);
        }
        ASSERT_NE(row, nullptr);
        LTTemplate *scene = window->core->templateContainer()->getObjectTemplateFromUuid(
            row->data(0, OVObjectBrowser::UuidRole).toString());
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->type(), QStringLiteral("Scene Description"));
        EXPECT_EQ(scene->instanceTextMode(), LTTemplate::TextModeCreate);
        EXPECT_EQ(scene->instanceText().count(QStringLiteral(". ")), c.sentences);

        SceneDialogUser user;
        ASSERT_NO_FATAL_FAILURE(drop(row));
        EXPECT_EQ(user.asked, 1);
        QStringList built;
        for (LTNGObject *object : userObjects()) {
            built << object->name();
            for (LTNGObject *child : object->getChildObjectList(true))
                built << child->name();
        }
        built.sort();
        EXPECT_EQ(built.size(), c.sentences);
        EXPECT_EQ(built, c.objects);
        LTOVNodes::OVNode *camera
            = LTOVNodes::GraphUtils::findCamera(window->core->tracer()->graph());
        ASSERT_NE(camera, nullptr);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(
                camera->paramContainer()->getFloatParam(QStringLiteral("position"), axis),
                c.camera[axis]);
    }
    EXPECT_TRUE(prompts->prompts().isEmpty());
}
