// The material template browser of the main window over a store of six material templates: the
// form, the filter and the pages, the info panel, the drags, the context menu's preview shape and
// adjectives, the default material adjectives with their preview, the material preview dialog,
// and what the browser lets go of before the store deletes a template.

#include "windowtestsupport.h"

#include "recordingprompts.h"

#include "ovcore.h"
#include "ovcustombrowser.h"
#include "ovimaterialpreview.h"
#include "ovmaterialbrowser.h"
#include "ovmaterialpreviewdialog.h"
#include "ovpseudodockwidget.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "ltsv_dropdata.h"
#include "ltu_params_base.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the objects the core asks to render anew.
class RecordingPreview : public IMaterialPreview
{
public:
    // Both this and resumeRendering do nothing, so requests already queued stay in the list for
    // the whole test.
    void removeAllAndStop() override { }
    void resumeRendering(OVCore *core) override { Q_UNUSED(core) }
    // Repeats are kept on purpose: the size of the list counts requests, so three changes to one
    // material give three entries.
    void materialNeedsUpdate(LTNGObject *object) override { queued.append(object); }

    QList<LTNGObject *> queued;
};

// Answers menus by the entry named in choice and records what they held; records dialogs.
struct BrowserResponder : OVPromptResponder
{
    // Stays set until a test changes it, so opening the menu twice makes the same choice twice.
    QString choice;
    int menus = 0;
    QString title;
    // Texts of the top-level actions of the last menu, in the same order as entries.
    QStringList submenus;
    // Entries of each sub-menu as "text" or "text*" when checked.
    QList<QStringList> entries;
    int dialogs = 0;
    QString dialogTitle;
    QString dialogText;
    // Stays an invalid QSize if the dialog has no "imageLabel"; a label without a picture gives 0
    // x 0 instead.
    QSize dialogPicture;
    QSize dialogPictureArea;

    // Copies everything it needs out of the menu or dialog during the call and keeps no pointer to
    // either. A menu is answered with the text in choice; a dialog, or a prompt without its menu
    // or dialog, gets a default answer. The entries are read before the answer is returned, so
    // they show the check marks as they were before the choice took effect.
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer result;
        if (prompt.kind == OVPrompt::Menu && prompt.menu) {
            ++menus;
            title = prompt.menu->title();
            // Cleared for each menu, so the lists describe only the latest one while menus keeps
            // counting.
            submenus.clear();
            entries.clear();
            for (const QAction *action : prompt.menu->actions()) {
                submenus.append(action->text());
                QStringList texts;
                if (const QMenu *sub = action->menu()) {
                    for (const QAction *entry : sub->actions())
                        texts.append(entry->text() + QLatin1String(entry->isChecked() ? "*" : ""));
                }
                // Appended even when the action has no sub-menu, so that entries at index i belong
                // to submenus at index i.
                entries.append(texts);
            }
            result.text = choice;
        } else if (prompt.kind == OVPrompt::Dialog && prompt.dialog) {
            ++dialogs;
            dialogTitle = prompt.dialog->windowTitle();
            // The labels are found by object name; a label that is missing leaves its recorded
            // values empty rather than ending the test here.
            const auto *text = prompt.dialog->findChild<QLabel *>(QStringLiteral("label_2"));
            const auto *image = prompt.dialog->findChild<QLabel *>(QStringLiteral("imageLabel"));
            dialogText = text ? text->text() : QString();
            dialogPicture = image ? image->pixmap(Qt::ReturnByValue).size() : QSize();
            dialogPictureArea = image ? image->maximumSize() : QSize();
        }
        return result;
    }
};

// Fixture with a full main window whose store holds exactly six material templates. The tests work
// on the window's own browser and reach its inner widgets by object name.
class MaterialBrowserTest : public WindowTest
{
protected:
    // The order matters: the window comes first, then the widget pointers, then the emptied store
    // with its six templates, and the responder last, once everything it may be asked about
    // exists.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        browser = window->materialBrowser;
        ASSERT_NE(browser, nullptr);
        tree = browser->materialBrowserTreeWidget();
        adjectiveTree = browser->defaultAdjectivesBrowserTreeWidget();
        // These widgets are looked up by object name, so a renamed widget in the form gives a null
        // pointer, which the checks below turn into a clear failure.
        showBox = browser->findChild<QComboBox *>(QStringLiteral("showComboBox"));
        filterEdit = browser->findChild<QLineEdit *>(QStringLiteral("filterEdit"));
        lowerPanel = browser->findChild<QWidget *>(QStringLiteral("presetsWidget"));
        ASSERT_NE(showBox, nullptr);
        ASSERT_NE(filterEdit, nullptr);
        ASSERT_NE(lowerPanel, nullptr);

        // Only the templates made here.
        store()->deleteAllMaterialTemplates();
        runPendingEvents();
        ASSERT_EQ(tree->topLevelItemCount(), 0);
        // The names are chosen for the filter: "oak" has to find both "Dark Oak" and "OAK planks"
        // whatever the case, and "t" only the three defaults.
        darkOak = make("Dark Oak");
        make("OAK planks");
        pine = make("Pine");
        // Three candidates for the default adjectives. The last "Default" is expected to be used,
        // and after its deletion this first one, not the lower-case "default", although that was
        // made later.
        firstDefault = make("Default", {"Zeta", "Alpha"});
        make("default", {"Lower"});
        lastDefault = make("Default", {"Worn", "Glossy", "Matte"});
        ASSERT_FALSE(HasFatalFailure());
        // The template keeps its adjectives in the order they were added, so the first is "Worn";
        // the browser's list is sorted and has "Worn" last.
        LTAdjective *worn = lastDefault->adjectives().first();
        worn->setGroupName(QStringLiteral("age, wear"));
        worn->setAlternativeNames(QStringLiteral("used, old"));
        // make() sets names and adjectives only after the store has created the template, so the
        // list is filled again here, when all of them are complete.
        browser->addDefaultAdjectives();
        // The responder that was active before is kept so that TearDown can put it back.
        previousResponder = OVUserPrompts::setResponder(&responder);
    }

    // Puts back what the test replaced before the window is taken down: the responder is a member
    // of this fixture, and a recording preview is a local of the test body and already destroyed
    // by now, so neither may still be reachable afterwards.
    void TearDown() override
    {
        OVUserPrompts::setResponder(previousResponder);
        // originalPreview is null unless a test swapped the preview, so other tests leave the
        // window's pointer alone.
        if (window && originalPreview)
            window->materialPreviewThread = originalPreview;
        WindowTest::TearDown();
    }

    OVTemplateContainer *store() const { return window->core->templateContainer(); }

    // A new material template of the store under name, with a row of that name.
    LTTemplate *make(const char *name, std::initializer_list<const char *> adjectives = {})
    {
        LTTemplate *t = store()->createMaterialTemplate(nullptr);
        EXPECT_NE(t, nullptr);
        if (!t || !t->materialInstance())
            return nullptr;
        t->setName(QString::fromUtf8(name));
        t->setHasUnsavedChanges(false);
        // The row's text is set by hand because the filter checks and names() read the row, not
        // the template.
        if (QTreeWidgetItem *row = t->materialInstance()->objectEditorMaterialTreeWidgetItem())
            row->setText(0, t->name());
        for (const char *adjective : adjectives)
            t->addAdjective()->setName(QString::fromUtf8(adjective));
        return t;
    }
    // Needs a template with a material instance; the row belongs to the tree and is gone once the
    // template is deleted.
    QTreeWidgetItem *rowOf(LTTemplate *t) const
    {
        return t->materialInstance()->objectEditorMaterialTreeWidgetItem();
    }
    // Clears the current row first, because the tree reports a change only when the current row
    // differs. Selecting "Dark Oak" five times in a row, as the time range test does, would
    // otherwise refresh the panel only once.
    void select(LTTemplate *t)
    {
        tree->setCurrentItem(nullptr);
        tree->setCurrentItem(rowOf(t));
    }
    // Lists top-level rows in display order. Visibility is the row's own hidden flag, so it works
    // even while the tree's page is not shown.
    static QStringList names(QTreeWidget *of, bool visibleOnly)
    {
        QStringList result;
        for (int i = 0; i < of->topLevelItemCount(); ++i) {
            if (!visibleOnly || !of->topLevelItem(i)->isHidden())
                result.append(of->topLevelItem(i)->text(0));
        }
        return result;
    }
    // Tries a label, then a line edit, then a plain text box of that name. The "<missing>" result
    // keeps a widget that does not exist apart from one that is empty.
    QString text(const char *name) const
    {
        if (const auto *label = browser->findChild<QLabel *>(QLatin1String(name)))
            return label->text();
        if (const auto *line = browser->findChild<QLineEdit *>(QLatin1String(name)))
            return line->text();
        if (const auto *box = browser->findChild<QPlainTextEdit *>(QLatin1String(name)))
            return box->toPlainText();
        return QStringLiteral("<missing>");
    }
    QWidget *titleBar() const { return browser->findChild<QWidget *>(QStringLiteral("titleBar")); }
    QToolButton *infoButton() const { return browser->titleBarWidgets().infoButton; }
    // Emits the tree's signal directly, so no mouse event is needed. The tests expect the menu to
    // follow the current row, not the row under this point.
    void openMenu() { emit tree->customContextMenuRequested(QPoint(2, 2)); }

    // The window owns the browser and its widgets; these pointers are valid only until TearDown.
    OVMaterialBrowser *browser = nullptr;
    QTreeWidget *tree = nullptr;
    QTreeWidget *adjectiveTree = nullptr;
    QComboBox *showBox = nullptr;
    QLineEdit *filterEdit = nullptr;
    QWidget *lowerPanel = nullptr;
    LTTemplate *darkOak = nullptr;
    LTTemplate *pine = nullptr;
    LTTemplate *firstDefault = nullptr;
    LTTemplate *lastDefault = nullptr;
    BrowserResponder responder;
    OVPromptResponder *previousResponder = nullptr;
    // The window's own preview thread while a test puts a recording one in its place.
    IMaterialPreview *originalPreview = nullptr;
};

// Uses a second browser without parent or core, so its state is what the constructor alone sets
// up.
TEST_F(MaterialBrowserTest, FormAndStateAfterConstruction)
{
    OVMaterialBrowser fresh(nullptr);
    const auto *box = fresh.findChild<QComboBox *>(QStringLiteral("showComboBox"));
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    EXPECT_EQ(items,
        (QStringList {QStringLiteral("Materials"), QStringLiteral("Default Adjectives"),
            QStringLiteral("Custom Library")}));
    EXPECT_EQ(box->currentText(), QStringLiteral("Materials"));
    EXPECT_FALSE(fresh.titleBarWidgets().infoButton->isEnabled());
    const auto *bar = fresh.findChild<QWidget *>(QStringLiteral("titleBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    // isVisibleTo asks whether the panel would show if the browser did; isVisible would be false
    // for any child here, as the browser is never shown.
    EXPECT_FALSE(fresh.findChild<QWidget *>(QStringLiteral("presetsWidget"))->isVisibleTo(&fresh));
    EXPECT_EQ(fresh.materialBrowserTreeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(fresh.materialBrowserTreeWidget()->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(fresh.materialBrowserTreeWidget()->headerItem()->text(1), QStringLiteral("Status"));
    EXPECT_EQ(fresh.defaultAdjectivesBrowserTreeWidget()->headerItem()->text(0),
        QStringLiteral("Adjectives"));
    EXPECT_EQ(fresh.findChild<QLabel *>(QStringLiteral("infoImageLabel"))->size(), QSize(116, 116));
    EXPECT_EQ(fresh.findChild<QLabel *>(QStringLiteral("infoAdjectiveImageLabel"))->size(),
        QSize(162, 108));
    const auto *custom = fresh.findChild<OVCustomBrowser *>(QStringLiteral("customLibraryBrowser"));
    ASSERT_NE(custom, nullptr);
    // The page's browser is in material mode: materials page, no page buttons.
    EXPECT_EQ(fresh.customLibraryBrowser(), custom);
    EXPECT_TRUE(custom->form().titleBar->isHidden());
    EXPECT_EQ(custom->form().stackedWidget->currentIndex(), 1);
    EXPECT_EQ(custom->materialTreeWidget(), custom->form().materialsTreeWidget);

    // Before a core is set selections, menus and actions do nothing.
    auto *row = new QTreeWidgetItem(fresh.materialBrowserTreeWidget());
    // The key names a template that really is in the window's store, so only the absent core can
    // keep the selection from having an effect.
    row->setData(0, OVMaterialBrowser::KeyRole, darkOak->uuid());
    fresh.materialBrowserTreeWidget()->setCurrentItem(row);
    EXPECT_FALSE(fresh.titleBarWidgets().infoButton->isEnabled());
    emit fresh.materialBrowserTreeWidget()->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(responder.menus, 0);
    fresh.addDefaultAdjectives();
    EXPECT_EQ(fresh.defaultAdjectivesBrowserTreeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(fresh.selectedObject(), nullptr);
}

TEST_F(MaterialBrowserTest, FilterHidesNonMatchingRowsAndLeavesNoRowCurrent)
{
    // "Pine" does not contain "oak", so the filter below has to hide the current row.
    select(pine);
    EXPECT_TRUE(infoButton()->isEnabled());
    EXPECT_TRUE(lowerPanel->isVisibleTo(browser));

    filterEdit->setText(QStringLiteral("oak"));
    EXPECT_EQ(names(tree, true),
        (QStringList {QStringLiteral("Dark Oak"), QStringLiteral("OAK planks")}));
    // Hidden, not removed; sorted by name.
    EXPECT_EQ(names(tree, false).size(), 6);
    EXPECT_EQ(names(tree, false).first(), QStringLiteral("Dark Oak"));
    // Hiding the current row clears the selection and disables the info button, but the lower
    // panel stays open with the last shown values: "Universal" is still that of "Pine", which has
    // no time range.
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(infoButton()->isEnabled());
    EXPECT_TRUE(lowerPanel->isVisibleTo(browser));
    EXPECT_EQ(text("infoTimeRangeLabel"), QStringLiteral("Universal"));

    // The adjectives page takes the filter when it is shown; the material rows keep theirs.
    filterEdit->setText(QStringLiteral("t"));
    // Of "Glossy", "Matte" and "Worn" only "Matte" contains a "t".
    showBox->setCurrentIndex(1);
    EXPECT_EQ(names(adjectiveTree, true), QStringList {QStringLiteral("Matte")});
    // Clearing the text now acts on the adjectives page alone, which shows all three rows again.
    filterEdit->setText(QString());
    EXPECT_EQ(names(adjectiveTree, true).size(), 3);
    // The material rows kept what "t" left visible: the three templates named default.
    EXPECT_EQ(names(tree, true),
        (QStringList {
            QStringLiteral("Default"), QStringLiteral("Default"), QStringLiteral("default")}));

    // The custom library has no lower page: the title bar goes, the lower page stays.
    auto *lowerPages = browser->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    ASSERT_NE(lowerPages, nullptr);
    EXPECT_EQ(lowerPages->currentIndex(), 1);
    showBox->setCurrentIndex(2);
    EXPECT_TRUE(titleBar()->isHidden());
    EXPECT_EQ(lowerPages->currentIndex(), 1);
    // Back on the materials page the title bar returns and the lower page follows to index 0.
    showBox->setCurrentIndex(0);
    EXPECT_FALSE(titleBar()->isHidden());
    EXPECT_EQ(lowerPages->currentIndex(), 0);
}

TEST_F(MaterialBrowserTest, InfoPanelTimeRangesAndAdjectives)
{
    struct Case
    {
        const char *from;
        const char *to;
        const char *shown;
    };
    // An empty start with an empty end or "Now" reads "Universal". Any other pair is joined with "
    // - " even if one side is empty, so "" and "1950" give " - 1950" with a leading space.
    const Case cases[] = {
        {"", "", "Universal"},
        {"", "Now", "Universal"},
        {"1990", "Now", "1990 - Now"},
        {"", "1950", " - 1950"},
        {"1800", "", "1800 - "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + "|" + c.to);
        // The times are set before select(), since the panel takes its values when a row becomes
        // current.
        darkOak->setTimeFrom(QString::fromUtf8(c.from));
        darkOak->setTimeTo(QString::fromUtf8(c.to));
        select(darkOak);
        EXPECT_EQ(text("infoTimeRangeLabel"), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(text("infoAdjectivesEdit"), QString());

    // The adjective "{material}" must not reach the panel: three are added here, but only "Glossy,
    // Worn" is expected.
    pine->addAdjective()->setName(QStringLiteral("{material}"));
    pine->addAdjective()->setName(QStringLiteral("Glossy"));
    pine->addAdjective()->setName(QStringLiteral("Worn"));
    pine->interfaces().append(QStringLiteral("{deadbeef-0000-4000-8000-000000000000}"));
    pine->setTags(QStringLiteral("wood"));
    pine->setStyle(QStringLiteral("rustic"));
    // The signal spy can record the argument only if its pointer type is known to the meta-type
    // system.
    qRegisterMetaType<LTTemplate *>();
    QSignalSpy selected(browser, &OVMaterialBrowser::templateHasBeenSelected);
    select(pine);
    // select() changes the current row twice, yet one signal is expected: clearing the row
    // announces no template.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().value<LTTemplate *>(), pine);
    EXPECT_EQ(text("infoAdjectivesEdit"), QStringLiteral("Glossy, Worn"));
    EXPECT_EQ(text("infoTagsEdit"), QStringLiteral("wood"));
    EXPECT_EQ(text("infoStyleEdit"), QStringLiteral("rustic"));
    // Without an icon the picture is a transparent one.
    const QPixmap picture
        = browser->findChild<QLabel *>(QStringLiteral("infoImageLabel"))->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(picture.size(), QSize(162, 108));

    // A blocked selection disables the info button and changes nothing else.
    window->core->setBlockFocusOutEvents(true);
    // Set directly instead of through select(), so that exactly one change, from "Pine" to "Dark
    // Oak", happens while blocked.
    tree->setCurrentItem(rowOf(darkOak));
    window->core->setBlockFocusOutEvents(false);
    EXPECT_EQ(selected.size(), 1);
    EXPECT_FALSE(infoButton()->isEnabled());
    EXPECT_EQ(text("infoAdjectivesEdit"), QStringLiteral("Glossy, Worn"));
}

TEST_F(MaterialBrowserTest, DragsCarryKindAndKey)
{
    // The format in which Qt's item models encode dragged rows; readDropItems takes the command
    // and the key back out of it.
    const QString type = QStringLiteral("application/x-qabstractitemmodeldatalist");
    struct Case
    {
        QTreeWidget *from;
        QTreeWidgetItem *row;
        QString kind;
        QString key;
    };
    // The table below takes row 0 of this tree, so it must not be empty.
    ASSERT_GT(adjectiveTree->topLevelItemCount(), 0);
    // A template is identified by its uuid, a default adjective by its name. Row 0 is "Glossy"
    // because the list is sorted, although "Worn" was added first.
    const Case cases[] = {
        {tree, rowOf(pine), QStringLiteral("Insert:TemplateMaterial"), pine->uuid()},
        {adjectiveTree, adjectiveTree->topLevelItem(0),
            QStringLiteral("Insert:DefaultMaterialAdjective"), QStringLiteral("Glossy")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        EXPECT_EQ(c.from->dragDropMode(), QAbstractItemView::DragOnly);
        const QModelIndex index = c.from->model()->index(c.from->indexOfTopLevelItem(c.row), 0);
        // mimeData returns an object the caller owns, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(c.from->model()->mimeData({index}));
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->hasFormat(type));
        QString command;
        QVariant key;
        ASSERT_TRUE(LTSceneViewDrop::readDropItems(data->data(type), command, key));
        EXPECT_EQ(command, c.kind);
        EXPECT_EQ(key.toString(), c.key);
    }
}

TEST_F(MaterialBrowserTest, ContextMenuChoosesShapeAndAdjectivesOfTheCurrentMaterial)
{
    RecordingPreview preview;
    // Saved before the swap, since TearDown uses it to put the window's own preview back.
    originalPreview = window->materialPreviewThread;
    window->materialPreviewThread = &preview;

    // Without a current row the menu still opens with both sub-menus, but they are empty.
    tree->setCurrentItem(nullptr);
    openMenu();
    ASSERT_EQ(responder.menus, 1);
    EXPECT_EQ(responder.title, QStringLiteral("Context menu"));
    EXPECT_EQ(responder.submenus,
        (QStringList {QStringLiteral("Primitive"), QStringLiteral("Adjectives")}));
    EXPECT_EQ(responder.entries, (QList<QStringList> {{}, {}}));

    LTAdjective *glossy = pine->addAdjective();
    glossy->setName(QStringLiteral("Glossy"));
    pine->addAdjective()->setName(QStringLiteral("Worn"));
    select(pine);
    openMenu();
    // "Sphere" is checked although no shape has been chosen yet, so it is the default.
    EXPECT_EQ(responder.entries.value(0),
        (QStringList {QStringLiteral("Sphere*"), QStringLiteral("Cube"), QStringLiteral("Cylinder"),
            QStringLiteral("Cone"), QStringLiteral("Torus")}));
    EXPECT_EQ(responder.entries.value(1),
        (QStringList {QStringLiteral("Glossy"), QStringLiteral("Worn")}));

    LTNGObject *material = pine->materialInstance();
    LTNodes::NodeGraph *graph = material->nodeGraph();
    ASSERT_NE(graph, nullptr);
    // Reset first, so that the flag found set below can only come from the menu choice.
    material->setMaterialPreviewIsDirty(false);
    responder.choice = QStringLiteral("Cube");
    openMenu();
    EXPECT_EQ(graph->paramContainer()->auxData().value(QStringLiteral("Primitive")).toString(),
        QStringLiteral("Cube"));
    EXPECT_TRUE(material->materialPreviewIsDirty());
    EXPECT_EQ(preview.queued, QList<LTNGObject *> {material});

    responder.choice = QStringLiteral("Worn");
    // The entries are recorded before the choice takes effect, so this menu already shows "Cube*"
    // from the previous round, while "Worn*" appears only in the next one.
    openMenu();
    EXPECT_EQ(OVUtilities::getMaterialAdjectives(graph), QStringList {QStringLiteral("Worn")});
    EXPECT_TRUE(responder.entries.value(0).contains(QStringLiteral("Cube*")));
    openMenu();
    EXPECT_TRUE(responder.entries.value(1).contains(QStringLiteral("Worn*")));
    // Chosen again while checked, it goes.
    EXPECT_FALSE(OVUtilities::getMaterialAdjectives(graph).contains(QStringLiteral("Worn")));
    // One request for the cube, one for adding "Worn" and one for removing it.
    EXPECT_EQ(preview.queued.size(), 3);

    // A row gone while the menu ran: the handlers change nothing.
    QAction stale(QStringLiteral("Torus"), nullptr);
    // With no current row the handler has no material to work on, so calling it with "Torus" must
    // leave the shape at "Cube" and the queue at three.
    tree->setCurrentItem(nullptr);
    browser->primitiveTriggeredForMaterial(&stale);
    EXPECT_EQ(graph->paramContainer()->auxData().value(QStringLiteral("Primitive")).toString(),
        QStringLiteral("Cube"));
    EXPECT_EQ(preview.queued.size(), 3);
}

TEST_F(MaterialBrowserTest, DefaultAdjectivesOfTheLaterDefaultWithTheirPreview)
{
    EXPECT_EQ(browser->defaultAdjectiveTemplate(), lastDefault);
    EXPECT_EQ(names(adjectiveTree, false),
        (QStringList {QStringLiteral("Glossy"), QStringLiteral("Matte"), QStringLiteral("Worn")}));

    showBox->setCurrentIndex(1);
    // value(0) yields null instead of failing when nothing matches, and the check below reports
    // it.
    QTreeWidgetItem *worn
        = adjectiveTree->findItems(QStringLiteral("Worn"), Qt::MatchExactly).value(0);
    ASSERT_NE(worn, nullptr);
    auto *picture = browser->findChild<QLabel *>(QStringLiteral("infoAdjectiveImageLabel"));
    ASSERT_NE(picture, nullptr);
    adjectiveTree->setCurrentItem(worn);
    EXPECT_EQ(text("infoGroupEdit"), QStringLiteral("age, wear"));
    EXPECT_EQ(text("infoAltNamesEdit"), QStringLiteral("used, old"));
    EXPECT_TRUE(lowerPanel->isVisibleTo(browser));
    EXPECT_EQ(browser->currentDefaultAdjective(), lastDefault->adjectives().first());
    // The selection fills the text fields at once, but the picture is made later from the event
    // loop, so it is empty here and present after the pending events have run.
    EXPECT_TRUE(picture->pixmap(Qt::ReturnByValue).isNull());
    runPendingEvents();
    ASSERT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(picture->pixmap(Qt::ReturnByValue).size(), QSize(162, 108));

    // Saving a "Default" refills the list with no row current.
    window->templateHasBeenAddedOrUpdated(false, lastDefault);
    EXPECT_EQ(adjectiveTree->currentItem(), nullptr);
    EXPECT_EQ(adjectiveTree->topLevelItemCount(), 3);

    // The template in use goes: the browser forgets it at once and lists the other "Default".
    adjectiveTree->setCurrentItem(adjectiveTree->topLevelItem(0));
    runPendingEvents();
    store()->deleteTemplate(lastDefault, false);
    // Checked before any events run: the adjective belongs to the deleted template, so neither
    // pointer may last until the list is refilled.
    EXPECT_EQ(browser->defaultAdjectiveTemplate(), nullptr);
    EXPECT_EQ(browser->currentDefaultAdjective(), nullptr);
    EXPECT_TRUE(picture->pixmap(Qt::ReturnByValue).isNull());
    // A render request that arrives between the deletion and the refill finds no adjective and
    // must do nothing.
    browser->renderDefaultAdjectivePreview();
    runPendingEvents();
    EXPECT_EQ(browser->defaultAdjectiveTemplate(), firstDefault);
    EXPECT_EQ(names(adjectiveTree, false),
        (QStringList {QStringLiteral("Alpha"), QStringLiteral("Zeta")}));

    // The lower-case "default" is still in the store but is not taken, so the name has to match
    // exactly and the list ends up empty.
    store()->deleteTemplate(firstDefault, false);
    runPendingEvents();
    EXPECT_EQ(browser->defaultAdjectiveTemplate(), nullptr);
    EXPECT_EQ(adjectiveTree->topLevelItemCount(), 0);
}

TEST_F(MaterialBrowserTest, InfoPanelOfADeletedTemplateIsCleared)
{
    pine->setTags(QStringLiteral("wood"));
    select(pine);
    ASSERT_TRUE(infoButton()->isEnabled());
    ASSERT_EQ(text("infoTagsEdit"), QStringLiteral("wood"));
    // The row that becomes current when the template's row goes is not taken up, so what the
    // panel shows afterwards is only what the deletion left.
    window->core->setBlockFocusOutEvents(true);
    store()->deleteTemplate(pine, false);
    runPendingEvents();
    window->core->setBlockFocusOutEvents(false);
    EXPECT_FALSE(infoButton()->isEnabled());
    EXPECT_EQ(text("infoTagsEdit"), QString());
    // Empty rather than "Universal", which shows that the panel was cleared and not filled from
    // another template.
    EXPECT_EQ(text("infoTimeRangeLabel"), QString());
    const QPixmap picture
        = browser->findChild<QLabel *>(QStringLiteral("infoImageLabel"))->pixmap(Qt::ReturnByValue);
    // A null picture, unlike the transparent one that a selected template without an icon gets.
    EXPECT_TRUE(picture.isNull());
}

TEST_F(MaterialBrowserTest, PreviewDialogFromDoubleClickAndInfoButton)
{
    // The dialog's title is expected to use the template's name as it is when the dialog opens.
    darkOak->setName(QStringLiteral("Oak"));
    // Column 1 is the status column; a double click there opens the dialog as well.
    emit tree->itemDoubleClicked(rowOf(darkOak), 1);
    ASSERT_EQ(responder.dialogs, 1);
    EXPECT_EQ(responder.dialogTitle, QStringLiteral("Material Preview for \"Oak\""));
    EXPECT_EQ(responder.dialogText, QStringLiteral("Custom Rendering TBD"));
    EXPECT_EQ(responder.dialogPictureArea, QSize(400, 400));
    // No icon was stored, so the picture must be empty. A label without a picture reports 0 x 0,
    // which QSize counts as valid, hence the second test for emptiness.
    EXPECT_FALSE(responder.dialogPicture.isValid() && !responder.dialogPicture.isEmpty());

    // Neither square nor the size of the 400 x 400 area, so any scaling would show in the recorded
    // size.
    QPixmap icon(64, 32);
    icon.fill(Qt::red);
    pine->setMaterialIcon(icon);
    select(pine);
    infoButton()->click();
    ASSERT_EQ(responder.dialogs, 2);
    // The stored icon, unscaled.
    EXPECT_EQ(responder.dialogPicture, QSize(64, 32));

    // Blocked, unknown or without uuid: nothing opens.
    window->core->setBlockFocusOutEvents(true);
    emit tree->itemDoubleClicked(rowOf(pine), 0);
    window->core->setBlockFocusOutEvents(false);
    // This row belongs to no template: first its key is unknown to the store, then it is empty.
    auto *stranger = new QTreeWidgetItem(tree);
    stranger->setData(
        0, OVMaterialBrowser::KeyRole, QStringLiteral("{deadbeef-0000-4000-8000-000000000000}"));
    emit tree->itemDoubleClicked(stranger, 0);
    stranger->setData(0, OVMaterialBrowser::KeyRole, QString());
    emit tree->itemDoubleClicked(stranger, 0);
    // Deleting the item also takes it out of the tree.
    delete stranger;
    EXPECT_EQ(responder.dialogs, 2);
}

// The upload hands the current material's object to the core's uploads, which, offline, say so.
TEST_F(MaterialBrowserTest, UploadButtonHandsTheObjectToTheUploads)
{
    RecordingPrompts recorded;
    // Without a current row there is nothing to upload, so the handler must end before it asks
    // anything.
    tree->setCurrentItem(nullptr);
    browser->uploadTemplateButton_clicked();
    EXPECT_TRUE(recorded.asked.isEmpty());

    select(pine);
    browser->titleBarWidgets().uploadButton->click();
    EXPECT_EQ(recorded.titles(), QStringList {QStringLiteral("Error During upload")});
}

TEST_F(MaterialBrowserTest, StoresPicturesOfTheMaterialsAndTheAdjectivesPages)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    // The pictures are for people to look at, so an ordinary run without the variable skips this
    // test.
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    window->resize(1600, 900);
    window->show();
    for (QAbstractButton *button : window->settingsSelectorGroup->buttons()) {
        if (button->text() == QStringLiteral("Materials"))
            button->click();
    }
    // Set before select(), so the panel in the picture shows them.
    pine->setTags(QStringLiteral("wood, plain"));
    pine->setTimeFrom(QStringLiteral("1990"));
    pine->setTimeTo(QStringLiteral("Now"));
    select(pine);
    runPendingEvents();
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(window->settingsDock->grab().toImage().save(
        QDir(target).filePath(QStringLiteral("materialbrowser.png"))));
    showBox->setCurrentIndex(1);
    // In the sorted list the third row is "Worn", the adjective that SetUp gave a group and
    // alternative names.
    adjectiveTree->setCurrentItem(adjectiveTree->topLevelItem(2));
    // The adjective's picture is drawn from the event loop, so the events must run before the dock
    // is grabbed.
    runPendingEvents();
    EXPECT_TRUE(window->settingsDock->grab().toImage().save(
        QDir(target).filePath(QStringLiteral("materialbrowser_adjectives.png"))));
}

} // namespace
