// The object template browser of the main window over a store of seven object templates, one or
// more of every kind the filter tells apart: the category list and the filter, the double click
// and the drag, the title bar's actions and status marks, the info panel and the tessellation
// presets of the primitives, and what the browser lets go of before the store deletes a template.

#include "windowtestsupport.h"

#include "recordingprompts.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovobjectpreviewdialog.h"
#include "ovobjectbrowser.h"
#include "ovpseudodockwidget.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltparam.h"
#include "ltsv_dropdata.h"
#include "ltu_params_base.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The digits at the end are all that differ between the seven uuids. Each one serves three ways:
// as the name of the template's file, as the uuid attribute inside it, and as the key by which
// rows and templates are looked up.
const QString cubeUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000001}");
const QString sphereUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000002}");
const QString crateUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000003}");
const QString palmUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000004}");
const QString lampUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000005}");
const QString hillsUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000006}");
const QString cottageUuid = QStringLiteral("{c0000000-0000-4000-8000-000000000007}");

// Starter-library files whose graphs hold one shape: a box and a ball.
const char *const boxFile = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}";
const char *const ballFile = "{5bc934f7-50bd-4a6b-b31d-60580a4582c6}";

// The tool is looked up by this uuid in a graph; its status function is what hands out the
// tessellation settings.
const char *const makeEditableUuid = "{26df9804-8bef-4afc-9f65-695a82b846c8}";
// The cube's tessellation: elements per face, 1 to 8.
const QString cubeElements = QStringLiteral("cubeTesselElemPerFace");

// The path ends in a slash, so a caller gets a template's file by appending the uuid, braces
// included.
QString objectsFolder()
{
    return WindowTestEnvironment::storageRoot() + QStringLiteral("/templates/objects_v2/");
}

// A template file with only its "template" element (texts are Base64 of UTF-16, as the format
// stores them).
void writeBareTemplate(
    const QString &name, const QString &type, const QString &subType, const QString &uuid)
{
    // Truncate replaces a file that an earlier window of the same test may have saved or left
    // behind. A failed ASSERT here only returns from this helper, so a caller has to look at
    // HasFatalFailure() to stop as well.
    QFile file(objectsFolder() + uuid);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Base64 text holds no quotes, angle brackets or percent signs, so the values go into the
    // attributes without escaping.
    file.write(QStringLiteral("<graph>\n  <template name=\"%1\" type=\"%2\" subType=\"%3\" "
                              "uuid=\"%4\"/>\n</graph>\n")
                   .arg(LTTemplate::toBase64(name), LTTemplate::toBase64(type),
                       LTTemplate::toBase64(subType), LTTemplate::toBase64(uuid))
                   .toUtf8());
}

// A starter-library template with a graph, under another name, category and uuid.
void writeLibraryTemplate(const char *libraryFile, const QString &name, const QString &type,
    const QString &subType, const QString &uuid)
{
    // The library's file is only read; the changed document is written under the storage root of
    // the test.
    QFile source(OVStarterContent::libraryRoot() + QStringLiteral("/templates/objects_v2/")
        + QLatin1String(libraryFile));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << qPrintable(source.fileName());
    QString document = QString::fromUtf8(source.readAll());
    // The space after "template" keeps a longer element name from matching. The tag runs up to but
    // not including its '>', so the slash of a self-closing tag stays in it untouched.
    const int start = document.indexOf(QStringLiteral("<template "));
    const int end = document.indexOf(QLatin1Char('>'), start);
    ASSERT_GE(start, 0);
    QString tag = document.mid(start, end - start);
    const QList<QPair<QString, QString>> attributes
        = {{QStringLiteral("name"), name}, {QStringLiteral("type"), type},
            {QStringLiteral("subType"), subType}, {QStringLiteral("uuid"), uuid}};
    for (const auto &attribute : attributes) {
        // The leading \s makes the whole attribute name match, not the tail of a longer one. The
        // match takes that blank with it, so the replacement begins with a space to keep the
        // attributes apart.
        const QRegularExpression pattern(QStringLiteral("\\s%1=\"[^\"]*\"").arg(attribute.first));
        // A replace that matches nothing changes nothing without a word, and the copy would then
        // keep, say, the library's uuid. Therefore the attribute has to be there first.
        ASSERT_TRUE(tag.contains(pattern)) << qPrintable(attribute.first);
        tag.replace(pattern,
            QStringLiteral(" %1=\"%2\"")
                .arg(attribute.first, LTTemplate::toBase64(attribute.second)));
    }
    // start and end are offsets into the document as it was read, so the tag goes back before the
    // graph's name is replaced, which may shift the text. The new tag may be longer or shorter
    // than the old one.
    document.replace(start, end - start, tag);
    // A loaded graph names its template after the object's graph: that is renamed as well.
    const QRegularExpression objectGraph(QStringLiteral("<graph name=\"[^\"]*\" uid=\"1\">"));
    ASSERT_TRUE(document.contains(objectGraph));
    document.replace(objectGraph,
        QStringLiteral("<graph name=\"%1\" uid=\"1\">").arg(LTTemplate::toBase64(name)));
    // The file's name and the uuid attribute written above have to agree, as the tests reach the
    // template by both.
    QFile target(objectsFolder() + uuid);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write(document.toUtf8());
}

// The tessellation settings the "Make Editable" tool hands out for graph (owned by the caller),
// or null.
std::unique_ptr<VAZevir::IParameterContainer> tessellationOf(LTNodes::NodeGraph *graph)
{
    // A null graph or one of another class gives null from the cast, and then no tool is looked up
    // at all.
    auto *sceneGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
    const LTOVNodes::ToolDescriptor *tool
        = sceneGraph ? OVUtilities::getToolOfUuid(graph, QLatin1String(makeEditableUuid)) : nullptr;
    // The container stays null unless the status function fills it in, so the result is null for a
    // graph that is no scene graph, for a missing tool, for a tool without a status function and
    // where that function hands out nothing.
    VAZevir::IParameterContainer *container = nullptr;
    if (tool && tool->status)
        tool->status(QList<const LTOVNodes::OVNodeGraph *> {sceneGraph}, &container);
    // What is returned is no snapshot: two containers of the same graph work on the same values,
    // so a change made through one is read through the other. The presets tests rely on this, both
    // to prepare a preset and to see what the panel did to the cube.
    return std::unique_ptr<VAZevir::IParameterContainer>(container);
}

// Builds the window over the seven template files and keeps pointers to the browser's widgets. The
// pointers belong to the current window: after destroyWindow() they are stale until build() has
// fetched them again, and so are rows and templates that a test has kept in variables.
class ObjectBrowserTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        writeTemplates();
        // A fatal failure inside writeTemplates() does not end SetUp() by itself. Without this
        // check the window would be built over a partly written store.
        if (HasFatalFailure())
            return;
        build();
    }

    // The seven templates' files.
    void writeTemplates()
    {
        // The objects folder exists, so the window installs no starter objects beside these.
        ASSERT_TRUE(QDir().mkpath(objectsFolder()));
        // Both words count: the type "Primitive" puts the template under "Primitives", and the
        // exact name "Cube" gives it a tessellation page. The library file only lends its graph.
        writeLibraryTemplate(
            boxFile, QStringLiteral("Cube"), QStringLiteral("Primitive"), QString(), cubeUuid);
        writeLibraryTemplate(
            ballFile, QStringLiteral("Sphere"), QStringLiteral("Primitive"), QString(), sphereUuid);
        // A plain component with a graph, which the store does not load at start.
        writeLibraryTemplate(
            boxFile, QStringLiteral("Crate"), QStringLiteral("Component"), QString(), crateUuid);
        // The bare templates have no graph. Type and subtype together make the category, so
        // "Plant" and "Palm" are shown as "Pl > Palm"; an empty subtype, as the crate has, is
        // listed under "General".
        writeBareTemplate(
            QStringLiteral("Palm tree"), QStringLiteral("Plant"), QStringLiteral("Palm"), palmUuid);
        // Here "Primitive" is the subtype and not the type, which lets the filter test tell a
        // comparison by type from one that finds the word anywhere in the category.
        writeBareTemplate(QStringLiteral("Spot lamp"), QStringLiteral("Light"),
            QStringLiteral("Primitive"), lampUuid);
        writeBareTemplate(QStringLiteral("Hills"), QStringLiteral("Terrain"), QString(), hillsUuid);
        writeBareTemplate(
            QStringLiteral("Cottage"), QStringLiteral("House"), QString(), cottageUuid);
    }

    // Kept apart from SetUp() so that a test can destroy the window and build a second one over
    // the files the first has left. Pending events run before the widgets are read, so that the
    // window's start is through.
    void build()
    {
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        browser = window->objectBrowser;
        ASSERT_NE(browser, nullptr);
        // The widgets are found by their object names in the form. A renamed widget comes back
        // null and stops the test at the checks below.
        tree = browser->objectBrowserTreeWidget();
        showBox = browser->findChild<QComboBox *>(QStringLiteral("showComboBox"));
        filterEdit = browser->findChild<QLineEdit *>(QStringLiteral("filterEdit"));
        tabs = browser->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        infoPanel = browser->findChild<QWidget *>(QStringLiteral("presetsWidget"));
        ASSERT_NE(showBox, nullptr);
        ASSERT_NE(filterEdit, nullptr);
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(infoPanel, nullptr);
    }

    // Asks the current window each time, so it stays right after a rebuild, unlike the widget
    // pointers.
    OVTemplateContainer *store() const { return window->core->templateContainer(); }
    LTTemplate *templateOf(const QString &uuid) const
    {
        return store()->getObjectTemplateFromUuid(uuid);
    }
    // Finds hidden rows as well, so a test may use a template that the current filter does not
    // show. Null means that the list has no such row, which is how the tests check a deletion.
    QTreeWidgetItem *rowOf(const QString &uuid) const
    {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, OVObjectBrowser::UuidRole).toString() == uuid)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }
    // The filter hides rows and does not remove them: with visibleOnly the result is what the user
    // sees, without it the whole list. Both are in row order, so comparing them checks the sorting
    // too.
    QStringList names(bool visibleOnly) const
    {
        QStringList result;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (!visibleOnly || !tree->topLevelItem(i)->isHidden())
                result.append(tree->topLevelItem(i)->text(0));
        }
        return result;
    }
    // Makes the row of uuid current anew, as a click on it does.
    void select(const QString &uuid)
    {
        // Qt reports no change when the row that is already current is set again. Clearing it
        // first makes the browser fill its panel anew, which tests need that alter a template and
        // select it a second time.
        tree->setCurrentItem(nullptr);
        QTreeWidgetItem *row = rowOf(uuid);
        ASSERT_NE(row, nullptr);
        tree->setCurrentItem(row);
    }
    // The entry's text is matched as a whole. Choosing the entry that is already shown changes
    // nothing and so runs no filter.
    void choose(const char *entry)
    {
        const int index = showBox->findText(QString::fromUtf8(entry));
        ASSERT_GE(index, 0) << entry;
        showBox->setCurrentIndex(index);
    }
    const OVTemplateBrowserBar &bar() const { return browser->titleBarWidgets(); }
    QString label(const char *name) const
    {
        // A label that is not in the form gives a text no test expects, so the comparison fails
        // with a readable message and is not mistaken for an empty label.
        const auto *found = browser->findChild<QLabel *>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("<missing>");
    }

    // All of these are owned by the window; the fixture deletes none of them.
    OVObjectBrowser *browser = nullptr;
    QTreeWidget *tree = nullptr;
    QComboBox *showBox = nullptr;
    QLineEdit *filterEdit = nullptr;
    QTabWidget *tabs = nullptr;
    QWidget *infoPanel = nullptr;
};

// --- The list, the categories and the filter
// ------------------------------------------------------

TEST_F(ObjectBrowserTest, ListsTheCategoriesAndStartsWithThePrimitives)
{
    // The order counts, as the list is compared entry by entry. A subcategory follows its category
    // and begins with that category's first two letters, as "Li > Outdoor" does after "Lights".
    const QStringList entries {QStringLiteral("All"), QStringLiteral("Primitives"),
        QStringLiteral("Components"), QStringLiteral("Co > Furniture"),
        QStringLiteral("Co > General"), QStringLiteral("Co > Outdoor"),
        QStringLiteral("Co > Vehicle"), QStringLiteral("Houses"), QStringLiteral("Lights"),
        QStringLiteral("Li > Furniture"), QStringLiteral("Li > General"),
        QStringLiteral("Li > Outdoor"), QStringLiteral("Li > Primitive"), QStringLiteral("Plants"),
        QStringLiteral("Pl > Bush"), QStringLiteral("Pl > Flower"), QStringLiteral("Pl > General"),
        QStringLiteral("Pl > Palm"), QStringLiteral("Pl > Tree"), QStringLiteral("Terrain"),
        QStringLiteral("Individual Parts"), QStringLiteral("In > General"),
        QStringLiteral("In > House"), QStringLiteral("Scene Descriptions")};
    QStringList shown;
    // The entries carry no data of their own, so only their text or position tells them apart. The
    // text is therefore part of the browser's behaviour and not just a caption.
    for (int i = 0; i < showBox->count(); ++i) {
        shown.append(showBox->itemText(i));
        EXPECT_FALSE(showBox->itemData(i).isValid()) << i;
    }
    EXPECT_EQ(shown, entries);
    // Index 1 is "Primitives": the window does not start with "All".
    EXPECT_EQ(showBox->currentIndex(), 1);

    // The window's first filter has run: the primitives alone, sorted, none current.
    EXPECT_EQ(names(true), QStringList({QStringLiteral("Cube"), QStringLiteral("Sphere")}));
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(bar().infoButton->isEnabled());
    EXPECT_TRUE(infoPanel->isHidden());
    EXPECT_EQ(rowOf(palmUuid)->text(1), QStringLiteral("Pl > Palm"));
    // This role holds the command that a drag hands to the scene view, next to the uuid in the
    // same column.
    EXPECT_EQ(rowOf(cubeUuid)->data(0, OVObjectBrowser::DragKindRole).toString(),
        QStringLiteral("Insert:TemplateObject"));

    // The form's texts.
    EXPECT_EQ(label("filterLabel"), QStringLiteral("Filter:"));
    EXPECT_EQ(label("showLabel"), QStringLiteral("Show:"));
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Category"));
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("Status"));
    EXPECT_FALSE(tree->rootIsDecorated());
    // The header sorts nothing, yet the rows are in order of name; that order does not depend on
    // the user's clicks.
    EXPECT_FALSE(tree->isSortingEnabled());
    EXPECT_EQ(tree->dragDropMode(), QAbstractItemView::DragOnly);
    EXPECT_EQ(tree->iconSize(), QSize(45, 30));
    EXPECT_EQ(label("tesselationLabel"),
        QStringLiteral("The tessellation for this primitive will be applied when an object in "
                       "the scene is made editable."));
}

TEST_F(ObjectBrowserTest, FilterByNameAndCategory)
{
    struct Case
    {
        const char *filter;
        const char *entry;
        QStringList visible;
    };
    // Sorted by name, which is not the order of the uuids: the cottage has the last uuid and the
    // first row.
    const QStringList all {QStringLiteral("Cottage"), QStringLiteral("Crate"),
        QStringLiteral("Cube"), QStringLiteral("Hills"), QStringLiteral("Palm tree"),
        QStringLiteral("Sphere"), QStringLiteral("Spot lamp")};
    const Case cases[] = {
        {"", "All", all},
        // The name test ignores case.
        {"TREE", "All", {QStringLiteral("Palm tree")}},
        // "Houses" less its "s" is "House", and Pl > Palm is no house.
        {"TREE", "Houses", {}},
        {"", "Houses", {QStringLiteral("Cottage")}},
        {"", "Lights", {QStringLiteral("Spot lamp")}},
        {"", "Li > Primitive", {QStringLiteral("Spot lamp")}},
        {"", "Li > General", {}},
        // "Terrain" has no "s" to drop.
        {"", "Terrain", {QStringLiteral("Hills")}},
        {"", "Components", {QStringLiteral("Crate")}},
        {"", "Co > General", {QStringLiteral("Crate")}},
        {"", "Plants", {QStringLiteral("Palm tree")}},
        {"", "Pl > Palm", {QStringLiteral("Palm tree")}},
        {"", "Pl > Tree", {}},
        // The light of category Li > Primitive is no primitive.
        {"", "Primitives", {QStringLiteral("Cube"), QStringLiteral("Sphere")}},
        {"s", "Primitives", {QStringLiteral("Sphere")}},
        {"", "Scene Descriptions", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.entry);
        const int target = showBox->findText(QString::fromUtf8(c.entry));
        ASSERT_GE(target, 0);
        // Both changes below are changes, so each filters.
        showBox->setCurrentIndex((target + 1) % showBox->count());
        // No case uses this text, so even the empty filter differs from it and is signalled as a
        // change.
        filterEdit->setText(QStringLiteral("#"));
        // Every change leaves no row current, whichever was.
        tree->setCurrentItem(rowOf(palmUuid));
        filterEdit->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(tree->currentItem(), nullptr);
        // A row is made current again before the second change, so that the text and the entry are
        // each seen to clear it. The row may be hidden at this point; it can be made current all
        // the same.
        tree->setCurrentItem(rowOf(hillsUuid));
        ASSERT_TRUE(bar().infoButton->isEnabled());
        showBox->setCurrentIndex(target);
        EXPECT_EQ(tree->currentItem(), nullptr);
        EXPECT_FALSE(bar().infoButton->isEnabled());
        // Name and category both have to match. For "TREE" with "Houses" the palm tree passes the
        // name but not the category, and the cottage the category but not the name, so nothing is
        // left.
        EXPECT_EQ(names(true), c.visible);
        // However narrow the filter, no row leaves the list.
        EXPECT_EQ(names(false), all);
    }
}

TEST_F(ObjectBrowserTest, ContextMenuOnlyOverARowAndItsRowIsForgottenAfterwards)
{
    // A responder that looks at the menu while it runs.
    struct MenuResponder : OVPromptResponder
    {
        // Needed because the context row can only be seen while the menu runs; afterwards the
        // browser has dropped it.
        OVObjectBrowser *browser = nullptr;
        int menus = 0;
        QString title;
        QStringList actions;
        QString contextUuid;
        OVPromptAnswer answer(const OVPrompt &prompt) override
        {
            if (prompt.kind == OVPrompt::Menu && prompt.menu) {
                ++menus;
                title = prompt.menu->title();
                for (const QAction *action : prompt.menu->actions())
                    actions.append(action->text());
                // Read inside the answer, since this is the one moment when the menu is open.
                if (browser->contextItem()) {
                    contextUuid
                        = browser->contextItem()->data(0, OVObjectBrowser::UuidRole).toString();
                }
            }
            // An empty answer chooses no action, so the menu closes without opening a preview.
            return OVPromptAnswer();
        }
    };
    MenuResponder responder;
    responder.browser = browser;
    OVPromptResponder *previous = OVUserPrompts::setResponder(&responder);

    choose("All");
    // The tree may not have been shown yet, so its rows are laid out by hand; without that the
    // rectangle asked for below might be empty.
    tree->resize(400, 600);
    tree->doItemsLayout();
    QTreeWidgetItem *cube = rowOf(cubeUuid);
    // The signal is sent as the tree would send it, with a position in the viewport, the same
    // coordinates visualItemRect() uses.
    emit tree->customContextMenuRequested(tree->visualItemRect(cube).center());
    EXPECT_EQ(responder.menus, 1);
    EXPECT_EQ(responder.title, QStringLiteral("Context menu"));
    EXPECT_EQ(responder.actions, QStringList {QStringLiteral("Object Preview")});
    EXPECT_EQ(responder.contextUuid, cubeUuid);
    EXPECT_EQ(browser->contextItem(), nullptr);

    // Below the last row: no menu, no context row.
    emit tree->customContextMenuRequested(QPoint(5, tree->viewport()->height() - 2));
    // Seven rows leave room at the foot of a tree 600 pixels high, so a point 2 pixels above the
    // viewport's lower edge hits no row and the count stays at 1.
    EXPECT_EQ(responder.menus, 1);
    EXPECT_EQ(browser->contextItem(), nullptr);
    OVUserPrompts::setResponder(previous);
}

// --- The object preview
// --------------------------------------------------------------------------

// Answers the context menu with "Object Preview" and records each preview dialog run: its
// parent and the uuid of the template it shows.
struct PreviewResponder : OVPromptResponder
{
    QWidget *parent = nullptr;
    QStringList uuids;
    int dialogs = 0;
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        // A menu is answered with the text of the action to run. A dialog gets the empty answer,
        // so it is only recorded.
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Menu) {
            reply.text = QStringLiteral("Object Preview");
        } else if (prompt.kind == OVPrompt::Dialog) {
            // Every dialog is counted here, but only a preview adds a uuid below. A dialog of
            // another kind thus shows as a count larger than the list.
            ++dialogs;
            parent = prompt.parent;
            if (auto *preview = qobject_cast<OVObjectPreviewDialog *>(prompt.dialog)) {
                // A preview without a template is recorded as an empty string, so it still takes
                // its place in the list.
                uuids.append(
                    preview->previewedTemplate() ? preview->previewedTemplate()->uuid() : QString());
            }
        }
        return reply;
    }
};

TEST_F(ObjectBrowserTest, PreviewActionAndPreviewByUuidOpenTheDialogForTheirTemplate)
{
    PreviewResponder responder;
    OVPromptResponder *previous = OVUserPrompts::setResponder(&responder);
    choose("All");
    tree->resize(400, 600);
    tree->doItemsLayout();
    LTTemplate *crate = templateOf(crateUuid);
    ASSERT_NE(crate, nullptr);

    // The context menu's action: the graph is not loaded for it.
    emit tree->customContextMenuRequested(tree->visualItemRect(rowOf(crateUuid)).center());
    EXPECT_EQ(responder.uuids, QStringList {crateUuid});
    EXPECT_EQ(responder.parent, browser);
    // The preview from the menu leaves the node list empty; the info button, tested next, fills
    // it.
    EXPECT_TRUE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());

    // The store's signal, as its preview buttons send it.
    emit store()->showPreviewForUuid(sphereUuid);
    EXPECT_EQ(responder.uuids, QStringList({crateUuid, sphereUuid}));

    // An unknown uuid, and the action without a context row, open nothing.
    browser->showPreviewForUuid(QStringLiteral("{c0000000-0000-4000-8000-0000000000ff}"));
    // The row under the menu was dropped when the menu closed, so the action called directly has
    // nothing to show. The count of 2 stands for the two previews above.
    browser->on_actionObjectPreview_triggered();
    EXPECT_EQ(responder.dialogs, 2);
    OVUserPrompts::setResponder(previous);
}

TEST_F(ObjectBrowserTest, InfoButtonLoadsTheGraphAndPreviewsTheCurrentTemplate)
{
    PreviewResponder responder;
    OVPromptResponder *previous = OVUserPrompts::setResponder(&responder);
    choose("All");
    LTTemplate *crate = templateOf(crateUuid);
    ASSERT_NE(crate, nullptr);
    // An empty node list is how a graph that is not yet loaded shows itself. Without this check
    // the last one would prove nothing, as the graph might have been there from the start.
    ASSERT_TRUE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());

    // No current row: nothing.
    tree->setCurrentItem(nullptr);
    // The button is disabled without a current row and a click would not arrive, so the slot is
    // called directly to test its own check.
    browser->infoTemplateButton_clicked();
    EXPECT_EQ(responder.dialogs, 0);

    select(crateUuid);
    ASSERT_TRUE(bar().infoButton->isEnabled());
    bar().infoButton->click();
    EXPECT_EQ(responder.uuids, QStringList {crateUuid});
    EXPECT_EQ(responder.parent, browser);
    EXPECT_FALSE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());
    OVUserPrompts::setResponder(previous);
}

// The upload loads the template's graph too and hands the object to the core's uploads, which,
// offline, say so.
TEST_F(ObjectBrowserTest, UploadButtonLoadsTheGraphAndHandsTheObjectToTheUploads)
{
    RecordingPrompts recorded;
    choose("All");
    LTTemplate *crate = templateOf(crateUuid);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());

    // No current row: nothing.
    tree->setCurrentItem(nullptr);
    // Called directly for the same reason as the info button's slot: it has to cope with no
    // current row by itself.
    browser->uploadTemplateButton_clicked();
    EXPECT_TRUE(recorded.asked.isEmpty());

    select(crateUuid);
    ASSERT_TRUE(bar().uploadButton->isEnabled());
    bar().uploadButton->click();
    EXPECT_FALSE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());
    // Exactly one message: loading the graph asks for nothing, and the only prompt comes from the
    // upload.
    EXPECT_EQ(recorded.titles(), QStringList {QStringLiteral("Error During upload")});
}

// --- Double click and drag
// ------------------------------------------------------------------------

TEST_F(ObjectBrowserTest, DoubleClickAddsAnObjectAtTheOriginUnlessFocusOutIsBlocked)
{
    // The spy keeps the signal's argument in a QVariant, which needs the pointer type to be known
    // to Qt's meta types.
    qRegisterMetaType<LTTemplate *>();
    QSignalSpy instantiated(browser, &OVObjectBrowser::instantiateObjectTemplateAtCenter);
    // The scene may hold objects of its own from the start, so the test compares against this
    // number and not against zero.
    const int before = window->core->objectList().size();
    emit tree->itemDoubleClicked(rowOf(cubeUuid), 0);
    ASSERT_EQ(instantiated.size(), 1);
    EXPECT_EQ(instantiated.first().first().value<LTTemplate *>(), templateOf(cubeUuid));
    const QList<LTNGObject *> objects = window->core->objectList();
    ASSERT_EQ(objects.size(), before + 1);
    // The new object is the last of the list; its template is the proof that the double click made
    // it and from which row.
    ASSERT_NE(objects.last()->getTemplate(), nullptr);
    EXPECT_EQ(objects.last()->getTemplate()->uuid(), cubeUuid);

    // While focus-out events are blocked, the double click is ignored. The block is lifted before
    // the odd rows below are tried, or they would be ignored for this reason and not for their
    // uuids.
    window->core->setBlockFocusOutEvents(true);
    emit tree->itemDoubleClicked(rowOf(cubeUuid), 0);
    window->core->setBlockFocusOutEvents(false);
    EXPECT_EQ(instantiated.size(), 1);

    // A row whose uuid names no template, and one without uuid.
    auto *stranger = new QTreeWidgetItem(tree);
    stranger->setData(
        0, OVObjectBrowser::UuidRole, QStringLiteral("{deadbeef-0000-4000-8000-000000000000}"));
    emit tree->itemDoubleClicked(stranger, 0);
    stranger->setData(0, OVObjectBrowser::UuidRole, QString());
    emit tree->itemDoubleClicked(stranger, 0);
    // Deleting the item also takes it out of the tree, so the later checks see the list as it was.
    delete stranger;
    EXPECT_EQ(instantiated.size(), 1);
    EXPECT_EQ(window->core->objectList().size(), before + 1);
}

TEST_F(ObjectBrowserTest, DragCarriesTheDropCommandAndUuidTheSceneViewReads)
{
    // The index is in column 0, where the command and the uuid are kept.
    const QModelIndex index = tree->model()->index(tree->indexOfTopLevelItem(rowOf(cubeUuid)), 0);
    // mimeData() hands the object to its caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(tree->model()->mimeData({index}));
    ASSERT_NE(data, nullptr);
    const QString type = QStringLiteral("application/x-qabstractitemmodeldatalist");
    ASSERT_TRUE(data->hasFormat(type));
    QString command;
    QVariant uuid;
    // The data goes through the reader for drops, so a change of a role number or of the format on
    // one side alone fails here.
    ASSERT_TRUE(LTSceneViewDrop::readDropItems(data->data(type), command, uuid));
    EXPECT_EQ(command, QStringLiteral("Insert:TemplateObject"));
    EXPECT_EQ(uuid.toString(), cubeUuid);
}

// --- Title bar, marks and actions
// -------------------------------------------------------------------

TEST_F(ObjectBrowserTest, TitleBarHoldsLabelsAndButtonsInOrder)
{
    auto *titleBar = browser->findChild<LTTitleBar *>(QStringLiteral("titleBar"));
    ASSERT_NE(titleBar, nullptr);
    QStringList row;
    QLayout *layout = titleBar->layout();
    // The layout is written down as a list of words, one for each spacer, label, button or line,
    // and compared as a whole. A widget of another class adds no word.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QSpacerItem *spacer = item->spacerItem()) {
            row.append(spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding
                    ? QStringLiteral("<expanding>")
                    : QStringLiteral("<fixed>"));
        } else if (item->widget() == bar().nameLabel) {
            row.append(QStringLiteral("<name>"));
        } else if (item->widget() == bar().versionLabel) {
            row.append(QStringLiteral("<version>"));
        } else if (auto *button = qobject_cast<QToolButton *>(item->widget())) {
            // The tool tip stands for the button, so the comparison below checks both the order
            // and the texts that users see.
            row.append(button->toolTip());
            EXPECT_FALSE(button->icon().isNull()) << qPrintable(button->toolTip());
            EXPECT_EQ(button->iconSize(), QSize(16, 16));
        } else if (qobject_cast<QFrame *>(item->widget())) {
            // QLabel is a QFrame too. The name and version labels therefore have to be recognised
            // in the earlier branches, or they would be taken for separators.
            row.append(QStringLiteral("|"));
        }
    }
    EXPECT_EQ(row,
        QStringList({QStringLiteral("<expanding>"), QStringLiteral("<name>"), QStringLiteral("|"),
            QStringLiteral("<version>"), QStringLiteral("|"), QStringLiteral("Template Info"),
            QStringLiteral("|"), QStringLiteral("Add Empty Template"),
            QStringLiteral("Copy Template with a new UUID"), QStringLiteral("|"),
            QStringLiteral("Save Template"), QStringLiteral("Delete Template"),
            QStringLiteral("Upload Template"), QStringLiteral("<fixed>")}));

    // The info button follows the current row.
    EXPECT_FALSE(bar().infoButton->isEnabled());
    select(palmUuid);
    EXPECT_TRUE(bar().infoButton->isEnabled());
    EXPECT_EQ(bar().nameLabel->text(), QStringLiteral("Palm tree"));
    tree->setCurrentItem(nullptr);
    EXPECT_FALSE(bar().infoButton->isEnabled());
}

TEST_F(ObjectBrowserTest, MarksFollowTheTemplateAndSaveMarksItChangedForGood)
{
    LTTemplate *crate = templateOf(crateUuid);
    QTreeWidgetItem *row = rowOf(crateUuid);
    ASSERT_NE(crate, nullptr);
    // Never saved from a browser and unchanged: no mark.
    EXPECT_EQ(row->text(2), QString());
    // Save and copy work as opposites here: an unchanged template can be copied but has nothing to
    // save, and once it has unsaved changes it is the other way round.
    select(crateUuid);
    EXPECT_FALSE(bar().saveButton->isEnabled());
    EXPECT_TRUE(bar().copyButton->isEnabled());

    // A change report for a template that is not current still switches the save button.
    tree->setCurrentItem(rowOf(palmUuid));
    // Setting the flag is one step and telling the browser is the next; the mark and the button
    // are checked after the report.
    crate->setHasUnsavedChanges(true);
    browser->templateHasBeenAddedOrUpdated(crate);
    EXPECT_EQ(row->text(2), QStringLiteral("U"));
    EXPECT_EQ(row->toolTip(2), QStringLiteral("Unsaved"));
    EXPECT_FALSE(row->icon(2).isNull());
    EXPECT_TRUE(bar().saveButton->isEnabled());

    // The crate's graph is not loaded yet; the save loads it first.
    ASSERT_NE(crate->objectInstance(), nullptr);
    // Makes sure that the nodes found after the save were loaded by the save and not before it.
    ASSERT_TRUE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());
    select(crateUuid);
    EXPECT_TRUE(bar().saveButton->isEnabled());
    EXPECT_FALSE(bar().copyButton->isEnabled());
    bar().saveButton->click();
    EXPECT_FALSE(crate->objectInstance()->nodeGraph()->nodeList().isEmpty());
    // The mark is kept in the settings under a key made from the uuid, which is why it outlives
    // the window.
    EXPECT_EQ(
        QSettings().value(OVLocalChanges::key(crateUuid)).toString(), QStringLiteral("Changed"));
    EXPECT_EQ(row->text(2), QStringLiteral("C"));
    EXPECT_EQ(row->toolTip(2), QStringLiteral("Changed"));
    // Only the unsaved state has an icon; the changed state is shown by its letter and tool tip
    // alone.
    EXPECT_TRUE(row->icon(2).isNull());
    EXPECT_FALSE(bar().saveButton->isEnabled());
    EXPECT_TRUE(bar().copyButton->isEnabled());
    EXPECT_FALSE(crate->hasUnsavedChanges());

    // A new window reads the mark again, and the saved file holds the loaded graph.
    destroyWindow();
    build();
    // The crate and row variables from above belong to the destroyed window, so from here
    // everything is looked up by uuid again.
    ASSERT_NE(rowOf(crateUuid), nullptr);
    EXPECT_EQ(rowOf(crateUuid)->text(2), QStringLiteral("C"));
    EXPECT_EQ(rowOf(palmUuid)->text(2), QString());
    select(crateUuid);
    // Loads the graph from the file that the save wrote. Had the save written the graph before
    // loading it, the file would hold no nodes and the next check would fail.
    OVUtilities::checkForValidTemplateNodeGraph(
        window->core, templateOf(crateUuid)->objectInstance());
    EXPECT_FALSE(templateOf(crateUuid)->objectInstance()->nodeGraph()->nodeList().isEmpty());
}

TEST_F(ObjectBrowserTest, RefusedSaveLeavesButtonsMarkAndSettingsAsTheyWere)
{
    LTTemplate *palm = templateOf(palmUuid);
    // The name is emptied on the template itself, as the save will find it; the report that
    // follows makes the browser take up the unsaved state.
    palm->setName(QString());
    palm->setHasUnsavedChanges(true);
    browser->templateHasBeenAddedOrUpdated(palm);
    select(palmUuid);
    // The store refuses an empty name with a message.
    prompts->pressButton(QMessageBox::Ok);
    // The message runs inside this click, so its answer has to be scripted beforehand.
    bar().saveButton->click();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().first().icon, QMessageBox::Critical);
    EXPECT_TRUE(bar().saveButton->isEnabled());
    EXPECT_FALSE(bar().copyButton->isEnabled());
    EXPECT_EQ(rowOf(palmUuid)->text(2), QStringLiteral("U"));
    EXPECT_TRUE(palm->hasUnsavedChanges());
    // The "Changed" mark is stored only for a save that went through, or the template would be
    // shown as saved in the next window.
    EXPECT_FALSE(QSettings().contains(OVLocalChanges::key(palmUuid)));
}

TEST_F(ObjectBrowserTest, AddCopyAndDeleteWorkOnTheCurrentTemplate)
{
    const int before = tree->topLevelItemCount();
    // Without a current template nothing happens.
    bar().addButton->click();
    bar().copyButton->click();
    bar().deleteButton->click();
    EXPECT_EQ(tree->topLevelItemCount(), before);
    // The delete button does not even ask when there is no current template.
    EXPECT_TRUE(prompts->prompts().isEmpty());

    select(crateUuid);
    bar().addButton->click();
    EXPECT_EQ(tree->topLevelItemCount(), before + 1);
    // All rows are searched, hidden ones included, because the window still shows "Primitives" and
    // the new template need not pass that filter.
    EXPECT_TRUE(names(false).contains(QStringLiteral("New Template")));
    // The store's announcement ran the filter again.
    EXPECT_EQ(tree->currentItem(), nullptr);

    // The copy of a template whose graph is not loaded yet: loaded first, then copied.
    select(crateUuid);
    bar().copyButton->click();
    EXPECT_FALSE(templateOf(crateUuid)->objectInstance()->nodeGraph()->nodeList().isEmpty());
    // Unlike adding, copying ends with the new row as the current one, so the title bar and the
    // info panel already show the copy.
    QTreeWidgetItem *current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("Copy of Crate"));
    EXPECT_NE(current->data(0, OVObjectBrowser::UuidRole).toString(), crateUuid);
    EXPECT_EQ(bar().nameLabel->text(), QStringLiteral("Copy of Crate"));
    EXPECT_FALSE(infoPanel->isHidden());
    // A new copy has no mark until it is changed or saved, though it may be saved.
    EXPECT_EQ(current->text(2), QString());
    EXPECT_TRUE(bar().saveButton->isEnabled());

    // Deletion asks; No keeps the template, Yes removes it with its row.
    select(hillsUuid);
    // The question is asked inside the click, so each answer is scripted just before the click it
    // belongs to.
    prompts->pressButton(QMessageBox::No);
    bar().deleteButton->click();
    ASSERT_FALSE(prompts->prompts().isEmpty());
    EXPECT_EQ(prompts->prompts().last().title, QStringLiteral("Template Deletion"));
    EXPECT_NE(templateOf(hillsUuid), nullptr);
    EXPECT_NE(rowOf(hillsUuid), nullptr);
    prompts->pressButton(QMessageBox::Yes);
    bar().deleteButton->click();
    EXPECT_EQ(templateOf(hillsUuid), nullptr);
    EXPECT_EQ(rowOf(hillsUuid), nullptr);
    // The file has to go as well, or the template would be back in the list at the next start.
    EXPECT_FALSE(QFile::exists(objectsFolder() + hillsUuid));
}

// --- The info panel
// ---------------------------------------------------------------------------------

TEST_F(ObjectBrowserTest, TimeRangesOfTheInfoPanel)
{
    struct Case
    {
        const char *from;
        const char *to;
        const char *shown;
    };
    // "Now" as the end counts as open only when the start is empty too. An end without a start
    // keeps the separator: "" and "1950" give " - 1950", with nothing before the dash.
    const Case cases[] = {
        {"", "", "Universal"},
        {"", "Now", "Universal"},
        {"1990", "Now", "1990 - Now"},
        {"", "1950", " - 1950"},
        {"1800", "1900", "1800 - 1900"},
    };
    LTTemplate *palm = templateOf(palmUuid);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " / " + c.to);
        palm->setTimeFrom(QString::fromUtf8(c.from));
        palm->setTimeTo(QString::fromUtf8(c.to));
        // From the second case on the palm is already current, and select() clears the row first
        // so that the label is written again from the changed fields.
        select(palmUuid);
        EXPECT_EQ(label("infoTimeRangeLabel"), QString::fromUtf8(c.shown));
    }
}

TEST_F(ObjectBrowserTest, InfoPanelShowsPictureTextsAndAdjectivesWithInterfacePhrases)
{
    auto *extension = new OVNLPExtension(QStringLiteral("{e0000000-0000-4000-8000-000000000001}"));
    // The bracket lists alternatives, so this one pattern stands for two phrases, "tall thing" and
    // "short thing".
    extension->setSupportedLanguage({QStringLiteral("[tall|short] thing")});
    ASSERT_NE(window->core->nlpExtensionEngine(), nullptr);
    window->core->nlpExtensionEngine()->addExtension(extension);

    LTTemplate *palm = templateOf(palmUuid);
    // The name in braces is a placeholder and is left out of the panel, so the three adjectives
    // give "red, old".
    for (const char *name : {"red", "{material}", "old"})
        palm->addAdjective()->setName(QString::fromUtf8(name));
    // The uuid that is not installed comes first, to show that the search goes on past it to the
    // extension that is.
    palm->interfaces()
        = QStringList {QStringLiteral("{e0000000-0000-4000-8000-00000000ffff}"), extension->uuid()};
    palm->setTags(QStringLiteral("tropical, tree"));
    palm->setStyle(QStringLiteral("Modern"));
    select(palmUuid);

    EXPECT_FALSE(infoPanel->isHidden());
    auto *adjectives = browser->findChild<QPlainTextEdit *>(QStringLiteral("infoAdjectivesEdit"));
    ASSERT_NE(adjectives, nullptr);
    // The template's own adjectives come first, in the order they were added, then the phrases of
    // its interfaces.
    EXPECT_EQ(adjectives->toPlainText(), QStringLiteral("red, old, tall thing, short thing"));
    EXPECT_EQ(browser->findChild<QLineEdit *>(QStringLiteral("infoTagsEdit"))->text(),
        QStringLiteral("tropical, tree"));
    EXPECT_EQ(browser->findChild<QLineEdit *>(QStringLiteral("infoStyleEdit"))->text(),
        QStringLiteral("Modern"));

    // Without an icon: a transparent 135 x 75 picture.
    auto *picture = browser->findChild<QLabel *>(QStringLiteral("infoImageLabel"));
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(135, 75));
    // Two opposite corners and the middle are looked at: in 135 x 75 pixels the last one is (134,
    // 74) and the middle one (67, 37).
    const QImage transparent = picture->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(qAlpha(transparent.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(transparent.pixel(134, 74)), 0);
    EXPECT_EQ(qAlpha(transparent.pixel(67, 37)), 0);

    // The template's own icon when it has one; the interface that is not installed adds nothing.
    QPixmap icon(40, 20);
    icon.fill(Qt::red);
    palm->setObjectIcon(icon, QString(), true);
    palm->interfaces() = QStringList {QStringLiteral("{e0000000-0000-4000-8000-00000000ffff}")};
    select(palmUuid);
    ASSERT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull());
    // The icon keeps its own size and is not scaled to that of the empty picture.
    EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(40, 20));
    EXPECT_EQ(adjectives->toPlainText(), QStringLiteral("red, old"));
}

TEST_F(ObjectBrowserTest, TessellationPageOnlyForThePrimitivesByName)
{
    // The form starts with both pages. The second is taken out for the palm and put back for the
    // cube, so the number of tabs tells whether the template counts as a primitive.
    ASSERT_EQ(tabs->count(), 2);
    select(palmUuid);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Template"));
    select(cubeUuid);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Tessellation"));
    LTParam *cubePanel = browser->presetsPanel();
    ASSERT_NE(cubePanel, nullptr);
    EXPECT_EQ(browser->presetsUuid(), cubeUuid);
    select(sphereUuid);
    EXPECT_NE(browser->presetsPanel(), nullptr);
    EXPECT_EQ(browser->presetsUuid(), sphereUuid);
    // Kept to see below that the same panel, and not a new one like it, stays on the page.
    LTParam *spherePanel = browser->presetsPanel();

    // A "Tube" of any category is a primitive; without a shape the page keeps the last panel.
    templateOf(hillsUuid)->setName(QStringLiteral("Tube"));
    select(hillsUuid);
    EXPECT_EQ(tabs->count(), 2);
    // The hills have no graph and so no settings to show. The uuid stays the sphere's as well: it
    // names the template whose panel is on the page, which need not be the one of the current row.
    EXPECT_EQ(browser->presetsPanel(), spherePanel);
    EXPECT_EQ(browser->presetsUuid(), sphereUuid);
    // The name is compared exactly.
    templateOf(hillsUuid)->setName(QStringLiteral("tube"));
    select(hillsUuid);
    EXPECT_EQ(tabs->count(), 1);

    // A uuid that names no template hides the panel.
    auto *stranger = new QTreeWidgetItem(tree);
    stranger->setData(
        0, OVObjectBrowser::UuidRole, QStringLiteral("{deadbeef-0000-4000-8000-000000000000}"));
    tree->setCurrentItem(stranger);
    EXPECT_TRUE(infoPanel->isHidden());
    // The button follows the row and not the template, so it stays enabled even though the panel
    // has nothing to show.
    EXPECT_TRUE(bar().infoButton->isEnabled());
    delete stranger;
}

// --- The tessellation presets
// ---------------------------------------------------------------------

TEST_F(ObjectBrowserTest, PresetsAreStoredAtOnceResetAndTakenByNewObjects)
{
    // Each primitive has its own entry in the settings, made of this prefix and its uuid with the
    // braces.
    const QString key = QStringLiteral("PrimitiveDefaults_") + cubeUuid;
    LTNodes::NodeGraph *cubeGraph = templateOf(cubeUuid)->objectInstance()->nodeGraph();
    const std::unique_ptr<VAZevir::IParameterContainer> original = tessellationOf(cubeGraph);
    ASSERT_NE(original, nullptr);
    const int start = original->getIntParam(cubeElements);

    // A stored preset replaces the cube's values when its panel is built.
    const int stored = start == 3 ? 4 : 3;
    original->setIntParam(cubeElements, stored);
    // The preset's text can only be made from a container, and this one works on the cube's graph.
    // The cube is therefore set for a moment and put back in the next line; otherwise it would
    // hold the stored value already and the checks would pass without the preset being read.
    QSettings().setValue(key, OVUtilities::tessellationPresetText(original.get()));
    original->setIntParam(cubeElements, start);

    select(cubeUuid);
    ASSERT_NE(browser->presetsPanel(), nullptr);
    VAZevir::IParameterContainer *panelContainer = browser->presetsPanel()->parameterContainer();
    EXPECT_EQ(panelContainer->getIntParam(cubeElements), stored);
    // The preset goes into the cube's graph itself and not just into the panel, as the second
    // container shows.
    EXPECT_EQ(original->getIntParam(cubeElements), stored);

    // A change is written at once, and an object made from the cube takes it.
    panelContainer->setIntParam(cubeElements, 6);
    window->core->addTemplateObjectAt(cubeUuid, VAZevir::Point(0, 0, 0), true);
    const std::unique_ptr<VAZevir::IParameterContainer> added
        = tessellationOf(window->core->objectList().last()->nodeGraph());
    // These are the settings of the new object's own graph, so later changes to the cube do not
    // reach them.
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getIntParam(cubeElements), 6);

    // Reset: the values from before the preset, stored as the new preset (read here into the
    // added object's own settings, which the panel does not follow).
    auto *reset = browser->findChild<QPushButton *>(QStringLiteral("tesselationResetButton"));
    ASSERT_NE(reset, nullptr);
    reset->click();
    // Reset goes back to what the cube had before any preset was loaded, not to the stored preset.
    // If it began with 2, the values run 2, then 3 from the preset, 6 by the change, and 2 again.
    EXPECT_EQ(panelContainer->getIntParam(cubeElements), start);
    // Reading the stored text into the added object, set to 6 just before, tests the text in the
    // settings and not the panel's own state.
    EXPECT_TRUE(
        OVUtilities::loadTessellationPreset(QSettings().value(key).toString(), added.get()));
    EXPECT_EQ(added->getIntParam(cubeElements), start);

    // Another primitive and back: the stored values again.
    select(sphereUuid);
    select(cubeUuid);
    // The panel is asked for anew, because the sphere's panel has taken the place of the one that
    // panelContainer came from.
    EXPECT_EQ(browser->presetsPanel()->parameterContainer()->getIntParam(cubeElements), start);
}

TEST_F(ObjectBrowserTest, PresetTextBeyondLatin1ReadsBackAndABrokenPresetChangesNothing)
{
    const QString key = QStringLiteral("PrimitiveDefaults_") + cubeUuid;
    LTNodes::NodeGraph *cubeGraph = templateOf(cubeUuid)->objectInstance()->nodeGraph();
    const std::unique_ptr<VAZevir::IParameterContainer> original = tessellationOf(cubeGraph);
    ASSERT_NE(original, nullptr);
    const int start = original->getIntParam(cubeElements);
    // Again a value that differs from the cube's own: 5, or 7 if the cube has 5.
    const int stored = start == 5 ? 7 : 5;

    // A preset whose text holds characters Latin-1 has not (a comment in the document).
    original->setIntParam(cubeElements, stored);
    QString text = OVUtilities::tessellationPresetText(original.get());
    original->setIntParam(cubeElements, start);
    // The comment goes in right before an element's opening bracket, where XML allows one and a
    // reader skips it. The values of the preset stay the same.
    const int nodes = text.indexOf(QStringLiteral("<nodes"));
    ASSERT_GE(nodes, 0);
    // The "ü" is in Latin-1, but the Chinese characters, the dash and the last character are not,
    // and the last one takes two QChars. A conversion to Latin-1 anywhere on the way would lose
    // them.
    text.insert(nodes, QStringLiteral("<!-- Würfel \u7acb\u65b9\u4f53 \u2013 \U0001F9CA -->"));
    QSettings().setValue(key, text);
    select(cubeUuid);
    ASSERT_NE(browser->presetsPanel(), nullptr);
    EXPECT_EQ(browser->presetsPanel()->parameterContainer()->getIntParam(cubeElements), stored);
    // Building the panel only reads the preset; had it written the preset back, the comment would
    // be gone from the text.
    EXPECT_EQ(QSettings().value(key).toString(), text);

    // A stored text that is no preset loads nothing and is left alone until a change.
    original->setIntParam(cubeElements, start);
    const QString broken = QStringLiteral("<graph><nod");
    QSettings().setValue(key, broken);
    // By way of the sphere, so that the cube's panel is built again and the new setting is read.
    select(sphereUuid);
    select(cubeUuid);
    EXPECT_EQ(browser->presetsPanel()->parameterContainer()->getIntParam(cubeElements), start);
    EXPECT_EQ(QSettings().value(key).toString(), broken);
}

TEST_F(ObjectBrowserTest, PresetsPanelGoesBeforeItsTemplate)
{
    enum Removal { DeleteAll, DeleteButton, Replace };
    struct Case
    {
        const char *name;
        Removal removal;
    };
    // The replacement has to stay the last case: the checks after the loop need a store that still
    // has a cube, and the other two cases remove it.
    const Case cases[] = {
        {"delete all", DeleteAll},
        {"delete button", DeleteButton},
        {"replaced from its file", Replace},
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() has prepared the first case. For the others the files are written again before
        // the window is built, since a removal may have deleted them and the store reads them at
        // its start.
        if (!first) {
            destroyWindow();
            writeTemplates();
            build();
        }
        first = false;
        select(cubeUuid);
        // A QPointer becomes null by itself when its object is destroyed, so it can be asked about
        // the panel after the removal, when a plain pointer would only be stale.
        const QPointer<LTParam> cubePanel = browser->presetsPanel();
        ASSERT_NE(cubePanel, nullptr);
        ASSERT_FALSE(infoPanel->isHidden());

        switch (c.removal) {
        case DeleteAll:
            store()->deleteAllObjectTemplates();
            break;
        case DeleteButton:
            prompts->pressButton(QMessageBox::Yes);
            bar().deleteButton->click();
            break;
        case Replace:
            // The same uuid and the same file: the store puts a newly read template in place of
            // the old one, whose panel has to go just as with a deletion.
            store()->addUpdatedTemplate(true, cubeUuid, objectsFolder() + cubeUuid);
            break;
        }

        // The cube's panel is gone; where a row became current in place of the cube's, that
        // row's primitive has a panel of its own.
        EXPECT_TRUE(cubePanel.isNull());
        // With every template gone no row can become current, so this is the one case in which
        // there is certainly no panel.
        if (c.removal == DeleteAll)
            EXPECT_EQ(browser->presetsPanel(), nullptr);
        EXPECT_NE(browser->presetsUuid(), cubeUuid);
        // Panel and uuid are set and cleared together: either both are there or neither is.
        EXPECT_EQ(browser->presetsPanel() == nullptr, browser->presetsUuid().isEmpty());
        // The old panel has to leave the stack as well, or the panels would pile up with each
        // primitive shown.
        EXPECT_LE(
            browser->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->count(), 1);
        // Nothing of the old cube is touched afterwards.
        browser->findChild<QPushButton *>(QStringLiteral("tesselationResetButton"))->click();
        // The reset button and this slot work on the panel's settings. They are run now, with the
        // cube gone, so that a pointer kept to it would be used here.
        browser->presetsParameterChanged(nullptr);
        choose("All");
        browser->clear();
        runPendingEvents();
    }
    // The replaced cube is back in the list and builds a panel of its own.
    ASSERT_NE(rowOf(cubeUuid), nullptr);
    select(cubeUuid);
    EXPECT_NE(browser->presetsPanel(), nullptr);
}

TEST_F(ObjectBrowserTest, InfoPanelOfADeletedTemplateIsHidden)
{
    select(palmUuid);
    ASSERT_FALSE(infoPanel->isHidden());
    // The filter leaves no row current; the panel keeps showing the palm until it goes.
    choose("All");
    EXPECT_FALSE(infoPanel->isHidden());
    store()->deleteTemplate(templateOf(palmUuid), false);
    // The panel goes by the template it shows and not by the current row, of which there is none
    // here.
    EXPECT_TRUE(infoPanel->isHidden());
}

TEST_F(ObjectBrowserTest, TemplateModeOnlyDecidesTheSelectionSignal)
{
    qRegisterMetaType<LTTemplate *>();
    QSignalSpy selected(browser, &OVObjectBrowser::templateHasBeenSelected);
    select(palmUuid);
    // Outside template mode a selection fills the panel but is not announced.
    EXPECT_EQ(selected.size(), 0);
    browser->setTemplateMode(true);
    // Switching the mode leaves the filter as it was.
    EXPECT_EQ(names(true), QStringList({QStringLiteral("Cube"), QStringLiteral("Sphere")}));
    select(palmUuid);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().value<LTTemplate *>(), templateOf(palmUuid));
    // Focus-out blocked: the current row changes and nothing follows.
    window->core->setBlockFocusOutEvents(true);
    select(cubeUuid);
    window->core->setBlockFocusOutEvents(false);
    EXPECT_EQ(selected.size(), 1);
    // The button is off although a row is current: select() clears the row first, and the cube's
    // row, arriving while the events are blocked, does not turn it on again.
    EXPECT_FALSE(bar().infoButton->isEnabled());
    browser->setTemplateMode(false);
}

// --- A picture for a person ---------------------------------------------------------------------

TEST_F(ObjectBrowserTest, StoresAPictureOfTheSidePanelWithThePrimitives)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so an ordinary run writes no pictures.
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    window->resize(1600, 900);
    window->show();
    // The button is taken by its position in the group, so this line depends on the order of the
    // buttons.
    window->settingsSelectorGroup->buttons().at(2)->click();
    // The cube is chosen because a primitive has the second page that the other picture needs.
    select(cubeUuid);
    runPendingEvents();
    const QImage picture = window->settingsDock->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("objectbrowser.png"))));
    // The cube's presets on the Tessellation page.
    tabs->setCurrentIndex(1);
    // The page just switched to is laid out and painted before it is grabbed.
    runPendingEvents();
    EXPECT_TRUE(window->settingsDock->grab().toImage().save(
        QDir(target).filePath(QStringLiteral("objectbrowser_tessellation.png"))));
}

} // namespace
