// The component browser: the store's Component scripts in store order, a chosen row built alone
// in the preview with its default attributes shown in "Attributes", the same row twice building
// once, attribute edits rebuilding the preview and touching no template, and a row's drag data.
// The preview is a GL widget on the test command's X display (skipped without one). With
// OVALDRA_SCREENSHOT_DIR set, a picture of the browser showing the library's "Block" component is
// written there (componentbrowser.png).

#include "ovcomponentbrowser.h"

#include "ui_ovcomponentbrowser.h"

#include "builderscripts.h"
#include "coretestsupport.h"
#include "greyskin.h"

#include "ovcomponentattributesedit.h"
#include "ovcomponentpreview.h"
#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovstartercontent.h"

#include "ovbuilder.h"
#include "ovcomponent.h"

#include "ltf_ngobject.h"
#include "ltsv_dropdata.h"
#include "lton_nodegraph.h"
#include "ltu_params_container.h"
#include "ltui_paths.h"
#include "ltui_style.h"
#include "ltui_titlebar.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a fresh core whose sandboxed storage already holds the installed length units. A
// test then adds scripts to the core's engine, hands the core to a browser and reads the outcome
// from the browser's child widgets. The order matters: scripts added before setCore are listed at
// once, later ones wait for the reload button. Making a row current drives both the preview and
// the attribute editor, which work on one and the same component.
class ComponentBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty DISPLAY counts as none. GTEST_SKIP leaves SetUp here and the test body does not
        // run, so core may stay null.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        CoreTest::registerNodeTypes();
        core = std::make_unique<OVCore>(&host);
        // The library's length units, which the components' sizes are read with.
        const QString units = storage.path() + QLatin1Char('/')
            + OVStarterContent::subFolder(OVStarterContent::Extensions);
        // A fatal failure here also keeps the test body from running, so no test meets a core
        // without its units.
        ASSERT_TRUE(QDir().mkpath(units));
        OVStarterContent::install(core.get(), OVStarterContent::Extensions,
            OVStarterContent::libraryRoot(), units);
    }

    // A Component script named name whose box is wide by 1 by 1.
    OVScript *addComponentScript(const QString &name, const QString &wide)
    {
        // The engine takes the script from here on. Callers keep the pointer only to name the
        // script or to compare with it.
        auto *script = new OVScript;
        // The type is what gets a script listed: the first test adds one without it and expects no
        // row for it.
        script->setType(OVScript::Component);
        script->setName(name);
        script->setClassName(name);
        // The class name is read back from the script, so the code declares the class under the
        // name the script holds. The text in wide becomes the default of the attribute "wide".
        script->setCode(BuilderTest::classCode(script->className(),
            BuilderTest::boxBody(QStringLiteral("PlaceOnTop"), QStringLiteral("Static"), wide,
                QStringLiteral("1 meter"), QStringLiteral("1 meter"), QString())));
        core->scriptEngine()->addScript(script);
        return script;
    }
    static QTreeWidget *list(OVComponentBrowser &browser)
    {
        // Found by object name and type, so the name must match the one in the form; findChild
        // gives null otherwise.
        return browser.findChild<QTreeWidget *>(QStringLiteral("componentsTreeWidget"));
    }
    static OVComponentPreview *preview(OVComponentBrowser &browser)
    {
        return browser.findChild<OVComponentPreview *>(QStringLiteral("previewWidget"));
    }
    static QStringList rowNames(OVComponentBrowser &browser)
    {
        // Column 0 from top to bottom, so comparing the result checks the order as well as the
        // names. An empty tree gives an empty list.
        QStringList names;
        for (int i = 0; i < list(browser)->topLevelItemCount(); ++i)
            names.append(list(browser)->topLevelItem(i)->text(0));
        return names;
    }

    // Members are destroyed in reverse order: the core goes first, while the host it was given and
    // both sandboxes still exist. A browser is local to its test and goes before all of them.
    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
};

TEST_F(ComponentBrowser, ListsTheStoresComponentScriptsInStoreOrder)
{
    OVComponentBrowser browser;
    browser.setCore(core.get());
    EXPECT_EQ(list(browser)->topLevelItemCount(), 0);
    EXPECT_EQ(list(browser)->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(list(browser)->dragDropMode(), QAbstractItemView::DragOnly);
    auto *tabs = browser.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Preview"));
    // The picture test opens the attributes by this index, so moving the tab means changing both
    // places.
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Attributes"));

    // "Wall" goes in before "Arch", so a list sorted by name would fail the comparison at the end.
    addComponentScript(QStringLiteral("Wall"), QStringLiteral("2 meter"));
    addComponentScript(QStringLiteral("Arch"), QStringLiteral("1 meter"));
    auto *other = new OVScript;
    other->setName(QStringLiteral("Not a component"));
    core->scriptEngine()->addScript(other);
    // Only the reload button brings them in.
    EXPECT_EQ(list(browser)->topLevelItemCount(), 0);
    auto *reload = browser.findChild<QToolButton *>(QStringLiteral("reloadButton"));
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->toolTip(), QStringLiteral("Reload Components"));
    // click() emits its signal before it returns, so the rows can be read without running the
    // event loop.
    reload->click();
    EXPECT_EQ(rowNames(browser), (QStringList {QStringLiteral("Wall"), QStringLiteral("Arch")}));
}

TEST_F(ComponentBrowser, ChoosingARowBuildsItAloneAndEditsRebuildThePreview)
{
    OVScript *wall = addComponentScript(QStringLiteral("Wall"), QStringLiteral("2 meter"));
    OVScript *arch = addComponentScript(QStringLiteral("Arch"), QStringLiteral("1 meter"));
    OVComponentBrowser browser;
    browser.setCore(core.get());
    ASSERT_EQ(list(browser)->topLevelItemCount(), 2);
    OVComponentPreview *shown = preview(browser);
    ASSERT_NE(shown, nullptr);

    auto *attributes
        = browser.findChild<OVComponentAttributesEdit *>(QStringLiteral("attributesEdit"));
    ASSERT_NE(attributes, nullptr);
    // The value edit of the shown component's row of an attribute.
    auto valueEdit = [attributes](const QString &name) -> QLineEdit * {
        // Rows of an earlier component go with the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both components have a row for "wide", so an old edit still waiting for its deletion
        // could be found first.
        for (QLineEdit *edit : attributes->findChildren<QLineEdit *>()) {
            if (edit->property("attributeName").toString() == name)
                return edit;
        }
        return nullptr;
    };
    // Counted before the first row is chosen; only the difference matters, not how many templates
    // the store starts with.
    const int objectTemplates = core->templateContainer()->objectTemplates().size();
    const int materialTemplates = core->templateContainer()->materialTemplates().size();

    list(browser)->setCurrentItem(list(browser)->topLevelItem(0));
    OVComponent *first = shown->component();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(attributes->component(), first);
    ASSERT_NE(valueEdit(QStringLiteral("wide")), nullptr);
    EXPECT_EQ(valueEdit(QStringLiteral("wide"))->text(), QStringLiteral("2 meter"));
    EXPECT_EQ(first->className(), wall->className());
    EXPECT_EQ(first->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("2 meter"));
    ASSERT_NE(first->graph(), nullptr);
    EXPECT_EQ(shown->builder()->components().size(), 1);

    // An edit in "Attributes" rebuilds at once and touches no template.
    QLineEdit *wide = valueEdit(QStringLiteral("wide"));
    wide->setText(QStringLiteral("4 meter"));
    // setText alone does not emit editingFinished, so the test emits it as Enter or a loss of
    // focus would.
    emit wide->editingFinished();
    EXPECT_EQ(first->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("4 meter"));
    LTNodes::Node *size = nullptr;
    // Looked up after the edit, so that the node comes from the rebuilt graph.
    for (LTNodes::Node *node : first->graph()->nodeList()) {
        if (node->name() == QLatin1String("size"))
            size = node;
    }
    ASSERT_NE(size, nullptr);
    // "4 meter" arrives as 4.0, which shows that the graph followed the edit and not only the
    // attribute's text.
    EXPECT_FLOAT_EQ(size->paramContainer()->getFloatParam(QStringLiteral("scale"), 0), 4.0f);

    // Another row and back: a fresh component with the script's defaults; only it is shown.
    list(browser)->setCurrentItem(list(browser)->topLevelItem(1));
    list(browser)->setCurrentItem(list(browser)->topLevelItem(0));
    OVComponent *again = shown->component();
    // The builder keeps replaced components in its list, so the first one still exists and its
    // address cannot have been reused.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->getAttributeValueString(QStringLiteral("wide")), QStringLiteral("2 meter"));
    EXPECT_EQ(attributes->component(), again);
    EXPECT_EQ(valueEdit(QStringLiteral("wide"))->text(), QStringLiteral("2 meter"));
    EXPECT_EQ(core->templateContainer()->objectTemplates().size(), objectTemplates);
    EXPECT_EQ(core->templateContainer()->materialTemplates().size(), materialTemplates);
    // Equal counts would miss a change inside an existing template, so the host must not have been
    // called about one either.
    EXPECT_EQ(host.callCount(QStringLiteral("template")), 0);
    // Three builds were added: Wall, Arch and Wall again. The edit rebuilt the first component
    // without adding another.
    EXPECT_EQ(shown->builder()->components().size(), 3);
    int objects = 0;
    // Objects that may not be deleted, such as the camera's, are left out. The 1 that remains
    // means the objects of the two replaced components are gone.
    for (LTNGObject *object : shown->customCore()->objectList())
        objects += object->canBeDeleted() ? 1 : 0;
    EXPECT_EQ(objects, 1);

    // A row whose script is gone changes nothing.
    core->scriptEngine()->deleteScript(wall);
    // The list is not reloaded, so Wall's row is still there and still current. Arch has to be
    // chosen first, because making the current row current again would signal nothing. Choosing
    // Wall then finds no script and the preview stays on Arch.
    list(browser)->setCurrentItem(list(browser)->topLevelItem(1));
    list(browser)->setCurrentItem(list(browser)->topLevelItem(0));
    EXPECT_EQ(shown->component()->className(), arch->className());
}

TEST_F(ComponentBrowser, ARowDragsAsInsertComponentWithTheScriptsUuid)
{
    OVScript *wall = addComponentScript(QStringLiteral("Wall"), QStringLiteral("2 meter"));
    OVComponentBrowser browser;
    browser.setCore(core.get());
    QTreeWidget *rows = list(browser);
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    const QModelIndex index = rows->model()->index(0, 0);
    // Asks the model for the data directly, without a mouse drag. The caller owns the result.
    std::unique_ptr<QMimeData> mime(rows->model()->mimeData({index}));
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat(QLatin1String(LTSceneViewDrop::itemModelMimeType)));
    QString command;
    QVariant data;
    // Fills command and data, which are looked at only once the reading has succeeded.
    ASSERT_TRUE(LTSceneViewDrop::readDropItems(
        mime->data(QLatin1String(LTSceneViewDrop::itemModelMimeType)), command, data));
    EXPECT_EQ(command, QStringLiteral("Insert:Component"));
    EXPECT_EQ(data.toString(), wall->uuid());
}

TEST_F(ComponentBrowser, PictureOfTheBrowserShowingTheLibrarysBlock)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin under " << resourcesPath().toStdString();
    // The application owns the style.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    const QString folder
        = storage.path() + QLatin1Char('/') + OVStarterContent::subFolder(OVStarterContent::Scripts);
    ASSERT_TRUE(QDir().mkpath(folder));
    OVStarterContent::install(core.get(), OVStarterContent::Scripts,
        OVStarterContent::libraryRoot(), folder);
    OVComponentBrowser browser;
    // The library scripts are installed by now, so they are listed without a reload.
    browser.setCore(core.get());
    browser.resize(429, 435);
    browser.show();
    QTreeWidgetItem *block = nullptr;
    for (int i = 0; i < list(browser)->topLevelItemCount(); ++i) {
        if (list(browser)->topLevelItem(i)->text(0) == QLatin1String("Block"))
            block = list(browser)->topLevelItem(i);
    }
    ASSERT_NE(block, nullptr);
    list(browser)->setCurrentItem(block);
    auto *tabs = browser.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(1);
    // Lets the pending layout and paint events of the shown window run before the picture is
    // taken.
    QCoreApplication::processEvents();
    // save() does not create folders: a target that does not exist fails the test.
    EXPECT_TRUE(browser.grab().save(QDir(target).filePath(QStringLiteral("componentbrowser.png"))));
}

} // namespace
