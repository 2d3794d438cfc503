// The all-in-one template editor and its form. The form alone, offscreen: pages, tabs, combo items
// after a second translation, ranges, the interface columns, the page after set-up and that
// filling it reaches no handler. The editor over a small test host (a description form of its
// own) on a hosted core whose store holds an object template "Chair", a "House" template (both
// shaded spheres, so that their icons show them) and a material template "Marble": showing
// nothing, a fixed object, the time and version rules, categories with the House button and the
// "Scene" rule, the interfaces, the house variables, the instance script, renames, saves per
// object kind and failed saves, upload confirmations, material mode, the icon page's picture and
// store and the ends of a shown object and of the editor during a render. The icon camera view is
// a GL widget on the test command's X display (the editor cases are skipped without one); every
// wait is bounded. With OVALDRA_SCREENSHOT_DIR set, pictures of the host on the House page
// (templateEditorHouse.png) and the icon page (templateEditorIcon.png) are written there.

#include "ovtemplateeditor.h"
#include "ovtemplateiconscene.h"
#include "ui_ovtemplatedescription.h"

#include "coretestsupport.h"

#include "ovattributeswidget.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"
#include "ovwebutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "lton_nodegraph.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The two template uuids are also the file names under which the store keeps the templates. The
// third one identifies the natural language extension that the interface tests register; it
// belongs to no template.
const QString chairUuid = QStringLiteral("{4b8e3d9c-0f6a-4c5d-9e7f-8a9b0c1d2e3f}");
const QString houseUuid = QStringLiteral("{5c9f4e0d-1a7b-4d6e-8f9a-9b0c1d2e3f4a}");
const QString heightUuid = QStringLiteral("{d2000000-0000-4000-8000-000000000002}");

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// A user's choice: the index and the text variant, as a combo box sends them.
void activate(QComboBox *box, int index)
{
    // A change of index by code sends currentIndexChanged but not activated, so both activated
    // variants are emitted by hand. With the index already current, setCurrentIndex sends nothing
    // and the two emits alone carry the choice; the tests of unchanged choices rely on that.
    box->setCurrentIndex(index);
    emit box->activated(index);
    emit box->textActivated(box->itemText(index));
}

// Chooses an entry by its exact, case-sensitive text. A missing text fails the test here, but the
// assertion returns from this helper alone and the calling test goes on.
void activateText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << qPrintable(text);
    activate(box, index);
}

// Typing text and leaving the field: the field reports the end of the edit only for text its
// validator accepts, as on a real return key.
void typeAndReturn(QLineEdit *edit, const QString &text)
{
    // setText does not ask the validator, so a text that a user could not complete still lands in
    // the field. The return key is then what checks it: editingFinished comes for "1850" in a time
    // field but not for "12345".
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Commits a text without a key press: the signal is emitted directly, so neither a validator nor
// the focus can hold it back. Use typeAndReturn where the refusal of a text is what counts.
void finish(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Runs a slot by its name, so one that is not public can be reached as well. The direct connection
// finishes the slot before this returns, and an unknown name makes invokeMethod return false and
// fails the test.
void call(QObject *editor, const char *slot)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, slot, Qt::DirectConnection)) << slot;
}

// A grab leaves OpenGL widgets empty: the camera view's frame buffer, when given, is painted over
// its place.
void saveShot(QWidget *widget, const QString &name, OVSceneView *view = nullptr)
{
    // Without the variable nothing is grabbed or written, so ordinary runs leave no pictures
    // behind.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        return;
    QDir().mkpath(target);
    // Pending layout and paint events are handled first; otherwise a page switched just before the
    // call could be grabbed in its old state.
    QCoreApplication::processEvents();
    QPixmap picture = widget->grab();
    if (view) {
        // updateGL draws at once, so the frame buffer read two lines below holds the current
        // scene. mapTo turns the view's corner into the coordinates of the grabbed widget, which
        // puts the image where the view sits.
        view->updateGL();
        QPainter painter(&picture);
        painter.drawImage(view->mapTo(widget, QPoint(0, 0)), view->grabFrameBuffer());
    }
    EXPECT_TRUE(picture.save(QDir(target).filePath(name)));
}

} // namespace

// Records every handler call that the connection by name brings; none may come while the form is
// built and filled.
class FormProbe : public QWidget
{
    Q_OBJECT

public:
    // The order of arrival is kept, and the test compares the whole list with it at the end.
    QStringList calls;

public slots:
    // The slot names follow Qt's on_object_signal pattern, and that is the only link to the form:
    // renaming a widget or changing a parameter type silently drops the connection, and the entry
    // then goes missing from the expected list.
    void on_houseGroundLevelMaterialModeComboBox_currentIndexChanged(int)
    {
        calls << QStringLiteral("groundMode");
    }
    void on_houseOtherLevelsMaterialModeComboBox_currentIndexChanged(int)
    {
        calls << QStringLiteral("otherMode");
    }
    void on_houseFrontFloorComboBox_currentIndexChanged(int) { calls << QStringLiteral("floor"); }
    void on_iconViewAngleBox_valueChanged(double) { calls << QStringLiteral("angle"); }
    void on_houseGroundLevelHeightEdit_valueChanged(double) { calls << QStringLiteral("height"); }
    void on_instanceTextEdit_textChanged() { calls << QStringLiteral("text"); }
    // This one listens to activated, not to currentIndexChanged, so a change of index by code must
    // leave no "position" entry.
    void on_positionModifierComboBox_activated(int) { calls << QStringLiteral("position"); }
};

// Checks the generated form without an editor, core or display. The probe stays connected for the
// whole test, so each later step adds to its list, and the last check accounts for all calls since
// the second translation.
TEST(TemplateEditorForm, PagesTabsItemsAndRanges)
{
    FormProbe form;
    Ui_OVTemplateEditor ui;
    ui.setupUi(&form);
    // The list is still empty although set-up has filled combo boxes and set values, so the
    // filling came before the slots were connected.
    EXPECT_TRUE(form.calls.isEmpty()) << qPrintable(form.calls.join(' '));
    EXPECT_EQ(form.objectName(), QStringLiteral("OVTemplateEditor"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form"));

    // The array order is the page order in the stack. A page moved in the form shows up here with
    // its index.
    const QWidget *pages[] = {ui.adjectivesWidget, ui.iconWidget, ui.houseWidget, ui.nlpWidget,
        ui.scriptWidget, ui.interfaceWidget};
    ASSERT_EQ(ui.stackedWidget->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ui.stackedWidget->widget(i), pages[i]) << i;
    EXPECT_EQ(ui.stackedWidget->currentWidget(), ui.scriptWidget);

    ASSERT_EQ(ui.houseTabWidget->count(), 2);
    EXPECT_EQ(ui.houseTabWidget->widget(0), ui.houseGeneralTab);
    // The doubled ampersand is Qt's escape: a single one would mark a shortcut letter, so the tab
    // reads "Height & Materials".
    EXPECT_EQ(ui.houseTabWidget->tabText(0), QStringLiteral("Height && Materials"));
    EXPECT_EQ(ui.houseTabWidget->tabText(1), QStringLiteral("Front Wall Deco"));
    EXPECT_EQ(ui.houseTabWidget->currentIndex(), 0);

    // A second translation refills, it does not add.
    ui.retranslateUi(&form);
    // By now the slots are connected, and refilling a combo box can move its current index and so
    // reach them. Those calls are dropped here so that the final list starts from zero.
    form.calls.clear();
    struct Items
    {
        QComboBox *box;
        QStringList items;
    };
    const Items combos[] = {
        {ui.iconQualityComboBox, {"Preview", "Fast", "Normal", "High", "Highest"}},
        {ui.houseGroundLevelMaterialModeComboBox,
            {"Ground Level Material Name", "Ground Level Material Tag"}},
        {ui.houseOtherLevelsMaterialModeComboBox,
            {" Same as Ground Level", "Other Levels Material Name", "Other Levels Material Tag"}},
        {ui.houseFrontFloorComboBox, {"Ground Floor", "All Other Floors"}},
        {ui.positionModifierComboBox,
            {"On - The Object is on an another Object (Chair on a Floor)",
                "Below - The Object is below another Object (Lamp on a Ceiling)",
                "Inside - The Object is inside another Object (Window on a Wall)",
                "Surface - The Object is on the front surface of another Object (Picture on a "
                "Wall)"}},
        {ui.defaultTextScriptModeCB,
            {"No Text Support", "Instance Text: Create Object from Text",
                "Node Modifying Text: Modify the Template's NodeGraph via Text"}},
        {ui.instanceScriptModeCB,
            {"No Script Support", "Instance Script: Create Object from a NodeGraph Script",
                "Node Modifying Script: Modify the Template's NodeGraph via Script"}},
    };
    // Comparing the complete lists finds entries added twice as well as lost ones: a translation
    // that appended would give the quality box ten entries and not five.
    for (const Items &c : combos)
        EXPECT_EQ(itemsOf(c.box), c.items) << qPrintable(c.box->objectName());

    struct Range
    {
        // Each row sets a value and reads back what the box keeps after clamping and rounding.
        QDoubleSpinBox *box;
        double typed;
        double kept;
    };
    // Below the range 0.05 becomes 0.1, above it 180.0 becomes 179.9 and 100.0 becomes 99.99;
    // 2.345 is inside the range and is rounded to two decimals, 2.35. The row order also decides
    // how many change signals the probe records, so a new row here may need a change in the
    // expected list at the end.
    const Range ranges[] = {
        {ui.iconViewAngleBox, 0.05, 0.1},
        {ui.iconViewAngleBox, 180.0, 179.9},
        {ui.iconViewAngleBox, 42.5, 42.5},
        {ui.houseGroundLevelHeightEdit, -1.0, 0.0},
        {ui.houseGroundLevelHeightEdit, 100.0, 99.99},
        {ui.houseOtherLevelsHeightEdit, 2.345, 2.35},
    };
    for (const Range &r : ranges) {
        r.box->setValue(r.typed);
        EXPECT_DOUBLE_EQ(r.box->value(), r.kept) << qPrintable(r.box->objectName()) << r.typed;
    }
    EXPECT_EQ(ui.houseOtherLevelsHeightEdit->decimals(), 2);
    EXPECT_EQ(ui.iconPreviewLabel->size(), QSize(180, 120));
    EXPECT_EQ(ui.storeIconSettingsButton->toolTip(), QStringLiteral("Store Icon Settings"));

    EXPECT_EQ(ui.interface_treeWidget->columnCount(), 4);
    EXPECT_EQ(ui.interface_treeWidget->topLevelItemCount(), 0);
    EXPECT_EQ(ui.interface_treeWidget->headerItem()->text(3), QStringLiteral("Description"));
    EXPECT_EQ(ui.interface_treeWidget->selectionMode(), QAbstractItemView::SingleSelection);
    // The tab order leaves the icon page's last field for the position box of another page.
    EXPECT_EQ(ui.iconQualityComboBox->nextInFocusChain(), ui.positionModifierComboBox);

    // Once connected, the house combo boxes report every change, the others only choices.
    ui.houseGroundLevelMaterialModeComboBox->setCurrentIndex(1);
    ui.houseOtherLevelsMaterialModeComboBox->setCurrentIndex(2);
    ui.houseFrontFloorComboBox->setCurrentIndex(1);
    // Changed by code, this box sends no activated, so nothing is recorded for it.
    ui.positionModifierComboBox->setCurrentIndex(2);
    ui.instanceTextEdit->setPlainText(QStringLiteral("x"));
    // Three angle rows gave two entries because 0.05 was clamped to 0.1, the value already there.
    // Likewise -1.0 was clamped to the present 0.0, so just 99.99 counts as "height"; the other
    // levels' height has no slot in the probe. The remaining four come from the lines above, in
    // their order.
    EXPECT_EQ(form.calls,
        (QStringList {"angle", "angle", "height", "groundMode", "otherMode", "floor", "text"}));
}

// Fixture for the editor tests: a core on a fake host, with its settings and storage in sandboxes,
// three templates and an object-mode editor in a shown window. It records each update signal with
// its flag and each rename request, so a test can count what an action sent. Tests that need an
// extension add it themselves before they show an object.
class TemplateEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp leaves out the test body, but TearDown still runs, with the templates
        // and the core still null.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        qRegisterMetaType<LTTemplate *>();
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(storage.isValid());
        // Both files must be there before the store loads its object templates below. The uuid
        // lookups that follow find nothing otherwise.
        CoreTest::writeShadedSphereTemplateFile(storage.path(), chairUuid, QStringLiteral("Chair"));
        CoreTest::writeShadedSphereTemplateFile(
            storage.path(), houseUuid, QStringLiteral("Cottage"));
        core = std::make_unique<OVCore>(&host);
        store = core->templateContainer();
        ASSERT_NE(store, nullptr);
        store->loadObjectTemplates();
        chair = store->getObjectTemplateFromUuid(chairUuid);
        house = store->getObjectTemplateFromUuid(houseUuid);
        // The material template is created in the store directly and has no file written for it
        // here.
        marble = store->createMaterialTemplate(nullptr);
        ASSERT_NE(chair, nullptr);
        ASSERT_NE(house, nullptr);
        ASSERT_NE(marble, nullptr);
        ASSERT_NE(chair->objectInstance(), nullptr);
        ASSERT_NE(house->objectInstance(), nullptr);
        ASSERT_NE(marble->materialInstance(), nullptr);
        // The category tests depend on these values: "Component" and "Furniture" must be shown for
        // the chair, and "House" is what brings up the house button for the second template.
        chair->setType(QStringLiteral("Component"));
        chair->setSubType(QStringLiteral("Furniture"));
        house->setType(QStringLiteral("House"));
        marble->setName(QStringLiteral("Marble"));
        // Starting without marks lets a later hasUnsavedChanges check measure the editor's work
        // and not this preparation.
        for (LTTemplate *t : {chair.data(), house.data(), marble.data()})
            t->setHasUnsavedChanges(false);
        // Tree rows as the main window would own them. Tests read from them what the editor writes
        // outside its own window: the category and the icon in the project row, the uuid in the
        // object editor row.
        chairRow = new QTreeWidgetItem(&projectTree, QStringList() << QStringLiteral("Chair"));
        chair->objectInstance()->setProjectBrowserTreeWidgetItem(chairRow);
        chairEditorRow = new QTreeWidgetItem(&objectTree, QStringList() << QStringLiteral("Chair"));
        chair->objectInstance()->setObjectEditorTreeWidgetItem(chairEditorRow);

        // The editor comes last because it is given the core. False selects object mode.
        editor = makeEditor(false);
    }

    // The order matters: the editor goes first while its core still exists, then the object lets
    // go of the rows, then the core goes. Left to the member destructors, the trees would be
    // destroyed before the core, with the chair still pointing at their rows.
    void TearDown() override
    {
        hostWidget.reset();
        // The pointer is null after a skipped set-up, and it becomes null by itself if a test had
        // the template deleted.
        if (chair && chair->objectInstance()) {
            chair->objectInstance()->setProjectBrowserTreeWidgetItem(nullptr);
            chair->objectInstance()->setObjectEditorTreeWidgetItem(nullptr);
        }
        core.reset();
    }

    // The test host: the editor beside the host's description form, both in one window.
    OVTemplateEditor *makeEditor(bool materialMode)
    {
        // An earlier window is destroyed with its editor before the new one is built, so two
        // editors never listen to the core at once. The member editor is not updated here: the
        // caller must assign the result, or it keeps a dangling pointer.
        hostWidget.reset();
        // Cleared after the old window is gone, so nothing sent during its end is counted for the
        // new editor.
        announced.clear();
        hostWidget = std::make_unique<QWidget>();
        hostWidget->resize(1200, 560);
        auto *layout = new QHBoxLayout(hostWidget.get());
        auto *descriptionHost = new QWidget(hostWidget.get());
        // The old struct held pointers to widgets that died with the old window; a fresh one
        // replaces them before setupUi fills it.
        description = Ui::OVTemplateDescription();
        description.setupUi(descriptionHost);
        layout->addWidget(descriptionHost);
        auto *made = new OVTemplateEditor(hostWidget.get());
        layout->addWidget(made, 1);
        // Core and mode are set first, then the description form. The recorders are connected
        // after both, so signals sent during set-up would not be counted.
        made->setCore(core.get(), materialMode);
        made->setTemplateDescription(&description);
        QObject::connect(made, &OVTemplateEditor::templateHasBeenAddedOrUpdated,
            [this](bool isObject, LTTemplate *t) {
                announced.append({isObject, t});
            });
        QObject::connect(made, &OVTemplateEditor::changeObjectNameTo,
            [this](const QString &name) { renames.append(name); });
        hostWidget->show();
        return made;
    }

    Ui_OVTemplateEditor &ui() { return editor->form(); }
    LTNGObject *chairObject() const { return chair->objectInstance(); }
    LTNGObject *houseObject() const { return house->objectInstance(); }
    OVCore *iconCore() const { return editor->iconScene()->iconCore(); }

    // The templates in order of their announcements, without the object flag, for checks where the
    // flag is of no interest.
    QList<LTTemplate *> announcedTemplates() const
    {
        QList<LTTemplate *> list;
        for (const auto &a : announced)
            list << a.second;
        return list;
    }

    // Takes the message boxes out of the host's call log. An entry such as "message:text" loses
    // its first 8 characters, the length of the prefix, and "text" is left.
    QStringList messages() const
    {
        QStringList texts;
        for (const QString &c : host.calls) {
            if (c.startsWith(QStringLiteral("message:")))
                texts.append(c.mid(8));
        }
        return texts;
    }

    // Registers one extension of the interface type, the kind that the interface lists show. Call
    // it before adjustUI, since the lists are read after that call has filled them.
    void addHeightExtension()
    {
        auto *extension = new OVNLPExtension(heightUuid);
        extension->setName(QStringLiteral("height"));
        extension->setType(OVNLPExtension::Interface);
        extension->setDescription(QStringLiteral("Sets the height of an object."));
        extension->setSupportedLanguage({QStringLiteral("{lu} [high|tall]")});
        ASSERT_NE(core->nlpExtensionEngine(), nullptr);
        core->nlpExtensionEngine()->addExtension(extension);
    }

    // Waits until an icon render has completely ended, up to 60 seconds, and returns false on a
    // timeout. The loop keeps handling events, because the render's results and the preview timer
    // need them.
    bool waitForPreview()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // All three conditions are needed: the store button must be enabled, the icon core
            // must be idle, and the preview timer must be stopped, since a running timer means
            // that another render is still to start.
            if (ui().storeIconSettingsButton->isEnabled() && !iconCore()->isRunning()
                && !editor->iconScene()->previewTimer()->isActive()) {
                // A few more rounds deliver events that were posted while the render finished, so
                // the caller sees the settled state.
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    }

    // Starts a render that should still be running when the caller deletes something. Quality 4
    // matches the index of "Highest", the last entry of the quality box. The callers open the icon
    // page first. A failed assertion returns from this helper only.
    void startLongRender(LTTemplate *t)
    {
        t->setIconQuality(4);
        ASSERT_TRUE(editor->iconScene()->requestPreview(t));
        ASSERT_TRUE(iconCore()->isRunning());
    }

    // The sandboxes and the fake host are declared before the core and therefore outlive it, even
    // if TearDown were left early.
    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    OVTemplateContainer *store = nullptr;
    // Guarded pointers, because some tests delete templates through the store.
    QPointer<LTTemplate> chair;
    QPointer<LTTemplate> house;
    QPointer<LTTemplate> marble;
    QTreeWidget projectTree;
    QTreeWidget objectTree;
    QTreeWidgetItem *chairRow = nullptr;
    QTreeWidgetItem *chairEditorRow = nullptr;
    std::unique_ptr<QWidget> hostWidget;
    // Holds plain pointers into hostWidget's children: they are valid until the next makeEditor or
    // TearDown.
    Ui::OVTemplateDescription description;
    // Owned by hostWidget as a child. A test that deletes it must set this to null, since ui() and
    // iconCore() go through it.
    OVTemplateEditor *editor = nullptr;
    // One pair per signal: the object flag, false in material mode, and the template concerned.
    QList<QPair<bool, LTTemplate *>> announced;
    QStringList renames;
};

// Without the description form adjustUI must return before it touches anything, so the object is
// not remembered, not handed to the adjective page and not given to the icon scene.
TEST_F(TemplateEditor, AdjustBeforeTheDescriptionFormChangesNothing)
{
    OVTemplateEditor bare;
    bare.setCore(core.get(), false);
    // Enabled by hand so that a call that took the path for nothing shown, which disables the bar,
    // would be noticed.
    bare.form().titleBar->setEnabled(true);
    bare.adjustUI(chairObject());
    EXPECT_EQ(bare.currentObject(), nullptr);
    EXPECT_EQ(bare.form().adjectivesWidget->currentObject(), nullptr);
    EXPECT_TRUE(bare.form().titleBar->isEnabled());
    // The editor opens on the adjective page, although the bare form is designed with the script
    // page in front.
    EXPECT_EQ(bare.form().stackedWidget->currentWidget(), bare.form().adjectivesWidget);
    EXPECT_EQ(bare.iconScene()->iconObject(), nullptr);
}

// Covers the two ways to a disabled editor: null, and an object that cannot be deleted. Both
// disable the same four areas, but the fixed object still fills the fields and is still handed to
// the adjective page.
TEST_F(TemplateEditor, NothingShownAndAFixedObjectDisableTheFourAreas)
{
    chair->setStyle(QStringLiteral("rustic"));
    LTNGObject *fixed = houseObject();
    fixed->setCanBeDeleted(false);
    struct Case
    {
        LTNGObject *object;
        QString name; // what the name field shows
        QString style; // the style field keeps its last text for null
    };
    // The chair is shown first so that the areas start enabled and the style field holds "rustic".
    // The case order builds on this: null empties the name but leaves "rustic", then the house,
    // which has no style, empties that field too.
    editor->adjustUI(chairObject());
    ASSERT_TRUE(ui().titleBar->isEnabled());
    const Case cases[] = {
        {nullptr, QString(), QStringLiteral("rustic")},
        {fixed, QStringLiteral("Cottage"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object ? "fixed" : "null");
        editor->adjustUI(c.object);
        EXPECT_EQ(description.descriptionNameEdit->text(), c.name);
        EXPECT_EQ(description.descriptionStyleEdit->text(), c.style);
        EXPECT_FALSE(ui().titleBar->isEnabled());
        EXPECT_FALSE(ui().adjectivesWidget->isEnabled());
        EXPECT_FALSE(description.descriptionPage->isEnabled());
        EXPECT_FALSE(ui().iconWidget->isEnabled());
        EXPECT_EQ(ui().adjectivesWidget->currentObject(), c.object);
        EXPECT_EQ(ui().interface_treeWidget->topLevelItemCount(), 0);
    }
    // The fixed object's fields are filled all the same.
    EXPECT_EQ(description.descriptionUUIDEdit->text(), houseUuid);
    EXPECT_TRUE(announced.isEmpty());
    fixed->setCanBeDeleted(true);
}

// Both time fields share one rule, driven here by real key presses so that the validator takes
// part. Accepted text is completed, stored, marked and announced once; refused text has no effect
// on the template.
TEST_F(TemplateEditor, TimeFieldsCompleteTheEraAndRefuseOtherTexts)
{
    editor->adjustUI(chairObject());
    struct Case
    {
        QLineEdit *edit;
        // A pointer to the getter lets one table cover both fields.
        QString (LTTemplate::*getter)() const;
        const char *typed;
        const char *stored; // null: refused, nothing reaches the template
    };
    // Up to four digits alone get "AD", so "1850" becomes "1850AD"; a typed era stays as it is,
    // even in small letters. "Now" must have its capital, and five digits or a space before the
    // era are refused. Each accepted row differs from the value stored before it, which the check
    // for exactly one announcement needs.
    const Case cases[] = {
        {description.descriptionTimeFromEdit, &LTTemplate::timeFrom, "1850", "1850AD"},
        {description.descriptionTimeFromEdit, &LTTemplate::timeFrom, "300bc", "300bc"},
        {description.descriptionTimeFromEdit, &LTTemplate::timeFrom, "Now", "Now"},
        {description.descriptionTimeToEdit, &LTTemplate::timeTo, "1900", "1900AD"},
        {description.descriptionTimeToEdit, &LTTemplate::timeTo, "Now", "Now"},
        {description.descriptionTimeToEdit, &LTTemplate::timeTo, "44AD", "44AD"},
        {description.descriptionTimeFromEdit, &LTTemplate::timeFrom, "now", nullptr},
        {description.descriptionTimeToEdit, &LTTemplate::timeTo, "12345", nullptr},
        {description.descriptionTimeToEdit, &LTTemplate::timeTo, "12 BC", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = (chair->*c.getter)();
        // Mark and list are reset in each round; otherwise an accepted row would hide a wrongly
        // accepted one after it.
        chair->setHasUnsavedChanges(false);
        announced.clear();
        typeAndReturn(c.edit, QString::fromLatin1(c.typed));
        if (c.stored) {
            EXPECT_EQ((chair->*c.getter)(), QString::fromLatin1(c.stored));
            EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.stored));
            EXPECT_TRUE(chair->hasUnsavedChanges());
            ASSERT_EQ(announced.size(), 1);
            EXPECT_EQ(announced.first(), qMakePair(true, chair.data()));
        } else {
            EXPECT_EQ((chair->*c.getter)(), before);
            EXPECT_FALSE(chair->hasUnsavedChanges());
            EXPECT_TRUE(announced.isEmpty());
        }
    }
    // The same value again changes nothing.
    announced.clear();
    // The refused rows left "12 BC" in this field while the template kept "44AD". The comparison
    // is therefore with the stored value and not with the field's earlier text.
    typeAndReturn(description.descriptionTimeToEdit, QStringLiteral("44AD"));
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(TemplateEditor, VersionFieldTakesTwoDigitsAnyCharacterAndThreeDigits)
{
    editor->adjustUI(chairObject());
    struct Case
    {
        const char *typed;
        bool accepted;
    };
    // The separator may be any character, so "01x034" passes. "1.034" lacks a leading digit,
    // "01.34" has one digit too few at the end and "01.0345" one too many.
    const Case cases[] = {
        {"01.034", true}, {"01x034", true}, {"1.034", false}, {"01.34", false}, {"01.0345", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A known value before each round shows a refusal plainly: the version must still read
        // 00.000.
        chair->setVersion(QStringLiteral("00.000"));
        typeAndReturn(description.descriptionVersionEdit, QString::fromLatin1(c.typed));
        EXPECT_EQ(
            chair->version(), c.accepted ? QString::fromLatin1(c.typed) : QStringLiteral("00.000"));
    }
}

// Follows the number of announcements through several commits: a changed style gives the first,
// the same style again none, blocked tags none, and the free description the second.
TEST_F(TemplateEditor, DescriptionFieldsWriteOnlyChangesAndKeepTheFocusGuard)
{
    editor->adjustUI(chairObject());
    EXPECT_EQ(description.descriptionCategoryComboBox->currentText(), QStringLiteral("Component"));
    EXPECT_EQ(
        description.descriptionSubCategoryComboBox->currentText(), QStringLiteral("Furniture"));
    EXPECT_EQ(description.descriptionStyleEdit->toolTip(),
        QStringLiteral("Optional Template Style, like \"Plain\", \"Modern\", \"Victorian\" ..."));

    finish(description.descriptionStyleEdit, QStringLiteral("rustic"));
    EXPECT_EQ(chair->style(), QStringLiteral("rustic"));
    EXPECT_EQ(announced.size(), 1);
    finish(description.descriptionStyleEdit, QStringLiteral("rustic"));
    EXPECT_EQ(announced.size(), 1);

    // While the core blocks focus-out events, the line edits' commits are ignored. This must be
    // switched off again, or the later commits in the test would be ignored as well.
    core->setBlockFocusOutEvents(true);
    finish(description.descriptionTagsEdit, QStringLiteral("wood"));
    description.descriptionEdit->setPlainText(QStringLiteral("A chair."));
    core->setBlockFocusOutEvents(false);
    EXPECT_TRUE(chair->tags().isEmpty());
    // The free description commits at every change, guard or not.
    EXPECT_EQ(chair->description(), QStringLiteral("A chair."));
    EXPECT_EQ(announced.size(), 2);

    // The entry exists because the list was filled for the category "Component" when the chair was
    // shown.
    activateText(description.descriptionSubCategoryComboBox, QStringLiteral("Outdoor"));
    EXPECT_EQ(chair->subType(), QStringLiteral("Outdoor"));
}

// The category decides which controls are offered. "House" brings the house button and disables
// the sub-category; a scene category forces the text mode to create and hides the position and
// text mode rows.
TEST_F(TemplateEditor, CategoryDrivesTheHouseButtonAndTheSceneRule)
{
    editor->adjustUI(chairObject());
    QToolButton *houseButton = editor->pageButton(4);
    ASSERT_NE(houseButton, nullptr);
    // isVisibleTo asks whether the button would show if the window did, so the check depends on
    // the button and its parents inside the window and not on the display.
    EXPECT_FALSE(houseButton->isVisibleTo(hostWidget.get()));
    QComboBox *category = description.descriptionCategoryComboBox;

    activateText(category, QStringLiteral("House"));
    EXPECT_EQ(chair->type(), QStringLiteral("House"));
    EXPECT_TRUE(houseButton->isVisibleTo(hostWidget.get()));
    EXPECT_EQ(chairRow->text(1), QStringLiteral("House"));
    EXPECT_FALSE(description.descriptionSubCategoryComboBox->isEnabled());

    activateText(category, QStringLiteral("Scene Description"));
    EXPECT_FALSE(houseButton->isVisibleTo(hostWidget.get()));
    EXPECT_EQ(chair->instanceTextMode(), LTTemplate::TextModeCreate);
    // The casts give the list one element type; labels and combo boxes could not be deduced
    // together.
    for (QWidget *w : {static_cast<QWidget *>(ui().positionModifierLabel),
             static_cast<QWidget *>(ui().positionModifierComboBox),
             static_cast<QWidget *>(ui().defaultTextScriptModeLabel),
             static_cast<QWidget *>(ui().defaultTextScriptModeCB)})
        EXPECT_FALSE(w->isVisibleTo(hostWidget.get())) << qPrintable(w->objectName());
    // One announcement for each of the two category changes so far.
    EXPECT_EQ(announced.size(), 2);

    // The same category again refills the sub-categories and nothing more.
    chair->setType(QStringLiteral("Plant"));
    // The type was set directly, so choosing "Plant" now matches the stored value. The emptied
    // list shows whether it is refilled, and the text mode set below shows whether the choice
    // wrote more than that.
    description.descriptionSubCategoryComboBox->clear();
    chair->setInstanceTextMode(LTTemplate::TextModeNone);
    activateText(category, QStringLiteral("Plant"));
    EXPECT_EQ(itemsOf(description.descriptionSubCategoryComboBox),
        (QStringList {"Bush", "Flower", "General", "Palm", "Tree"}));
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(chair->instanceTextMode(), LTTemplate::TextModeNone);

    // Shown again: a House template shows the button, a scene in any case hides the rows.
    editor->adjustUI(houseObject());
    EXPECT_TRUE(houseButton->isVisibleTo(hostWidget.get()));
    // The scene rule looks for the word inside the type without regard to case, so "my sCeNe"
    // counts. It is no entry of the category list, and the box then shows no selection.
    chair->setType(QStringLiteral("my sCeNe"));
    editor->adjustUI(chairObject());
    EXPECT_FALSE(houseButton->isVisibleTo(hostWidget.get()));
    EXPECT_FALSE(ui().positionModifierComboBox->isVisibleTo(hostWidget.get()));
    EXPECT_EQ(category->currentIndex(), -1);
}

// The list has one row per extension, not per entry of the template: the uuid is added twice, one
// checked row appears, and one uncheck takes out both entries.
TEST_F(TemplateEditor, InterfacesListCheckAppendsUncheckRemovesEveryEntry)
{
    addHeightExtension();
    chair->addInterface(heightUuid);
    chair->addInterface(heightUuid);
    editor->adjustUI(chairObject());
    QTreeWidget *interfaces = ui().interface_treeWidget;
    ASSERT_EQ(interfaces->topLevelItemCount(), 1);
    QTreeWidgetItem *row = interfaces->topLevelItem(0);
    // The row shows the extension's name "height" with a capital, while the uuid for the write
    // back is kept in the item's user data.
    EXPECT_EQ(row->text(0), QStringLiteral("Height"));
    EXPECT_EQ(row->data(0, Qt::UserRole).toString(), heightUuid);
    EXPECT_EQ(row->checkState(1), Qt::Checked);
    EXPECT_FALSE(row->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(row->text(3), QStringLiteral("Sets the height of an object."));
    EXPECT_EQ(interfaces->columnWidth(1), 100);
    // Filling the list sets check states too, and those changes must not be taken for edits.
    EXPECT_TRUE(announced.isEmpty());

    row->setCheckState(1, Qt::Unchecked);
    EXPECT_TRUE(chair->interfaces().isEmpty());
    row->setCheckState(1, Qt::Checked);
    EXPECT_EQ(chair->interfaces(), QStringList {heightUuid});
    EXPECT_EQ(announced.size(), 2);

    // The adjective page's own list is handled by that page alone: one entry, not two.
    chair->interfaces().clear();
    QTreeWidget *adjectiveList = ui().adjectivesWidget->ui.interface_treeWidget;
    ASSERT_EQ(adjectiveList->topLevelItemCount(), 1);
    // Unchecking first makes the next line a real change; setting a state that the row already has
    // would send no signal and add nothing.
    adjectiveList->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
    adjectiveList->topLevelItem(0)->setCheckState(1, Qt::Checked);
    EXPECT_EQ(chair->interfaces(), QStringList {heightUuid});

    // The focus guard covers the check boxes too: the row changes on screen, but the template
    // keeps its entry.
    core->setBlockFocusOutEvents(true);
    row->setCheckState(1, Qt::Unchecked);
    core->setBlockFocusOutEvents(false);
    EXPECT_EQ(chair->interfaces(), QStringList {heightUuid});
}

// House settings live in template variables. The test follows them from their creation with
// defaults through the floor switch, the material texts and the modes to the marking of the
// template.
TEST_F(TemplateEditor, HouseDefaultsFloorsMaterialsAndModes)
{
    // A precondition: the variables do not exist yet, so the values found after adjustUI were
    // created by it.
    ASSERT_FALSE(house->containsVariable(QStringLiteral("houseGroundLevelHeight")));
    editor->adjustUI(houseObject());
    struct Default
    {
        const char *name;
        QVariant value;
    };
    const Default defaults[] = {
        {"houseGroundLevelHeight", 3.0},
        {"houseOtherLevelsHeight", 2.8},
        {"houseGroundLevelMaterialMode", 0},
        {"houseGroundLevelMaterial", QString()},
        {"houseOtherLevelsMaterialMode", 0},
        {"houseOtherLevelsMaterial", QString()},
        {"houseSidesMaterial", QString()},
        {"houseFrontDecoration", QString()},
        {"houseFrontDoor", QString()},
        {"houseFrontWindows", QString()},
    };
    for (const Default &d : defaults) {
        const QString name = QString::fromLatin1(d.name);
        ASSERT_TRUE(house->containsVariable(name)) << d.name;
        EXPECT_EQ(house->getVariableValue(name), d.value) << d.name;
    }
    // The variables for the other floors are not created with the defaults, but at the first
    // switch to those floors.
    EXPECT_FALSE(house->containsVariable(QStringLiteral("houseFrontDoor_floors")));
    // Adding defaults by showing a template is not an edit: no mark and no update signal.
    EXPECT_FALSE(house->hasUnsavedChanges());
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_DOUBLE_EQ(ui().houseOtherLevelsHeightEdit->value(), 2.8);
    // Mode 0 means the same material as the ground level, so the field for a separate one is
    // disabled.
    EXPECT_FALSE(ui().houseOtherLevelsMaterialEdit->isEnabled());

    // The floor switch fills the other floors' texts without marking.
    ui().houseFrontFloorComboBox->setCurrentIndex(1);
    EXPECT_TRUE(house->containsVariable(QStringLiteral("houseFrontDoor_floors")));
    EXPECT_FALSE(house->hasUnsavedChanges());
    // One text field serves two variables, and the floor box picks which: with index 1 the text
    // goes to the name ending in _floors, and the plain variable stays empty. Switching back loads
    // the plain variable's empty text again.
    ui().houseFrontDoorEdit->setPlainText(QStringLiteral("door(2)"));
    EXPECT_EQ(house->getVariableValue(QStringLiteral("houseFrontDoor_floors")).toString(),
        QStringLiteral("door(2)"));
    EXPECT_TRUE(house->getVariableValue(QStringLiteral("houseFrontDoor")).toString().isEmpty());
    ui().houseFrontFloorComboBox->setCurrentIndex(0);
    EXPECT_TRUE(ui().houseFrontDoorEdit->toPlainText().isEmpty());
    ui().houseFrontDoorEdit->setPlainText(QStringLiteral("door(1)"));
    EXPECT_EQ(house->getVariableValue(QStringLiteral("houseFrontDoor")).toString(),
        QStringLiteral("door(1)"));
    EXPECT_TRUE(house->hasUnsavedChanges());

    // Materials lose their full stops in the stored value only.
    finish(ui().houseSidesMaterialEdit, QStringLiteral("Oak.Wood.Dark"));
    EXPECT_EQ(house->getVariableValue(QStringLiteral("houseSidesMaterial")).toString(),
        QStringLiteral("OakWoodDark"));
    EXPECT_EQ(ui().houseSidesMaterialEdit->text(), QStringLiteral("Oak.Wood.Dark"));

    struct Mode
    {
        int index;
        bool fieldEnabled;
    };
    // The box starts at 0, so 0 cannot come first: setting the current index sends nothing. The
    // order 1, 0, 2 makes each step a real change.
    for (const Mode &m : {Mode {1, true}, Mode {0, false}, Mode {2, true}}) {
        ui().houseOtherLevelsMaterialModeComboBox->setCurrentIndex(m.index);
        EXPECT_EQ(ui().houseOtherLevelsMaterialEdit->isEnabled(), m.fieldEnabled) << m.index;
        EXPECT_EQ(house->getVariableValue(QStringLiteral("houseOtherLevelsMaterialMode")).toInt(),
            m.index);
    }

    // A value slot marks first and writes also an unchanged value.
    house->setHasUnsavedChanges(false);
    announced.clear();
    // The spin box already holds 3.0 and would not report setting it again, so the slot is called
    // by name with that value.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "on_houseGroundLevelHeightEdit_valueChanged",
        Qt::DirectConnection, Q_ARG(double, 3.0)));
    EXPECT_TRUE(house->hasUnsavedChanges());
    EXPECT_EQ(announcedTemplates(), QList<LTTemplate *>() << house.data());

    editor->pageButton(4)->click();
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().houseWidget);
    saveShot(hostWidget.get(), QStringLiteral("templateEditorHouse.png"));
}

// An empty script is shown as a skeleton that exists in the editor widget alone. It reaches the
// template with the first change of the text, not by showing the object.
TEST_F(TemplateEditor, NaturalLanguageAndScriptPages)
{
    ASSERT_TRUE(chair->instanceScript().isEmpty());
    editor->adjustUI(chairObject());
    EXPECT_EQ(ui().instanceScriptEdit->text(), OVTemplateEditor::instanceScriptSkeleton());
    EXPECT_TRUE(ui().instanceScriptEdit->text().startsWith(
        QStringLiteral("void instanceScript( Instance &instance, InstanceContext &context, "
                       "NodeGraph &graph )\n{")));
    EXPECT_TRUE(chair->instanceScript().isEmpty());
    EXPECT_TRUE(announced.isEmpty());

    ui().instanceScriptEdit->setText(QStringLiteral("void instanceScript() {}"));
    EXPECT_EQ(chair->instanceScript(), QStringLiteral("void instanceScript() {}"));
    ui().instanceTextEdit->setPlainText(QStringLiteral("a red chair"));
    EXPECT_EQ(chair->instanceText(), QStringLiteral("a red chair"));

    // Combo choices are written also when unchanged.
    chair->setPositionModifier(2);
    announced.clear();
    // The template already holds 2, yet the choice is announced. The helper sends several signals
    // for each choice, and the total of three announcements shows that each box's choice is
    // handled once.
    activate(ui().positionModifierComboBox, 2);
    activate(ui().instanceScriptModeCB, 1);
    activate(ui().defaultTextScriptModeCB, 2);
    EXPECT_EQ(chair->positionModifier(), 2);
    EXPECT_EQ(chair->instanceScriptMode(), LTTemplate::ScriptModeCreate);
    EXPECT_EQ(chair->instanceTextMode(), LTTemplate::TextModeModify);
    EXPECT_EQ(announced.size(), 3);
}

// The editor does not change the name itself. It marks the template, announces it and asks the
// host through a signal; this host just records the request, so the template is still called
// "Chair".
TEST_F(TemplateEditor, NameCommitAsksTheHostToRenameAndUuidButtonUpdatesTheRows)
{
    editor->adjustUI(chairObject());
    finish(description.descriptionNameEdit, QStringLiteral("Armchair"));
    EXPECT_EQ(renames, QStringList {QStringLiteral("Armchair")});
    EXPECT_EQ(chair->name(), QStringLiteral("Chair"));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(announced.size(), 1);

    // The button gives the template a new uuid in braces, and both the field and the object
    // editor's row must follow, or they would point to the old one.
    description.descriptionUUIDButton->click();
    const QString uuid = chair->uuid();
    EXPECT_NE(uuid, chairUuid);
    EXPECT_TRUE(uuid.startsWith(QLatin1Char('{')));
    EXPECT_EQ(description.descriptionUUIDEdit->text(), uuid);
    EXPECT_EQ(chairEditorRow->data(0, Qt::UserRole + 1).toString(), uuid);
    EXPECT_EQ(announced.size(), 2);
}

// Saves in three situations: the store's own object, a scene object whose uuid belongs to an
// existing file, and a template without a name. Each one sends an update, but only the first
// clears the mark.
TEST_F(TemplateEditor, SaveAsksPerObjectKindAndOnlyAWrittenFileClearsTheMark)
{
    const QString file = storage.path() + QStringLiteral("/templates/objects_v2/") + chairUuid;
    // The file must exist already, otherwise saving without a question would prove nothing about
    // overwriting.
    ASSERT_TRUE(QFileInfo::exists(file));
    // The store's own object: overwritten without asking.
    editor->adjustUI(chairObject());
    finish(description.descriptionStyleEdit, QStringLiteral("rustic"));
    announced.clear();
    call(editor, "saveTemplateButton");
    EXPECT_EQ(host.callCount(QStringLiteral("message:")), 0);
    EXPECT_FALSE(chair->hasUnsavedChanges());
    // A successful save also notes the uuid in the settings as a local change.
    EXPECT_EQ(
        QSettings().value(OVLocalChanges::key(chairUuid)).toString(), QStringLiteral("Changed"));
    EXPECT_EQ(announced, (QList<QPair<bool, LTTemplate *>> {{true, chair.data()}}));

    // Another object of its own template: the store asks before it replaces the file; declined,
    // the mark stays and the update still goes out.
    CoreTest::SceneObjectGraph sofa = CoreTest::addSphereGraph(*core, QStringLiteral("Sofa"));
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *sofaObject = LTNGObject::objectOf(sofa.graph);
    ASSERT_NE(sofaObject, nullptr);
    LTTemplate *sofaTemplate = sofaObject->getValidTemplate();
    ASSERT_NE(sofaTemplate, nullptr);
    // This separates the second case from the first: the object uses its template but is not the
    // template's own instance in the store.
    ASSERT_FALSE(sofaObject->templateInstance());
    sofaTemplate->setName(QStringLiteral("Sofa"));
    // Taking the chair's uuid makes the save aim at the chair's existing file, which triggers the
    // question.
    sofaTemplate->setUuid(chairUuid);
    editor->adjustUI(sofaObject);
    sofaTemplate->setHasUnsavedChanges(true);
    host.messageAnswer = QMessageBox::Cancel;
    announced.clear();
    call(editor, "saveTemplateButton");
    EXPECT_EQ(host.callCount(QStringLiteral("message:")), 1);
    EXPECT_TRUE(sofaTemplate->hasUnsavedChanges());
    EXPECT_EQ(announced, (QList<QPair<bool, LTTemplate *>> {{true, sofaTemplate}}));

    // A save the store refuses with its message (an empty name): no key, the mark stays.
    editor->adjustUI(houseObject());
    house->setName(QString());
    house->setHasUnsavedChanges(true);
    // The earlier question is removed from the log, so the one message expected below is the
    // refusal.
    host.calls.clear();
    announced.clear();
    call(editor, "saveTemplateButton");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("empty name")))
        << qPrintable(messages().first());
    EXPECT_TRUE(house->hasUnsavedChanges());
    // The local change key is written after a successful save, so a refused one must leave none
    // behind.
    EXPECT_FALSE(QSettings().contains(OVLocalChanges::key(houseUuid)));
    EXPECT_EQ(announced, (QList<QPair<bool, LTTemplate *>> {{true, house.data()}}));
}

// The confirmation names its own object, which need not be the one shown. The house's mark and
// settings key go, while the chair in the editor keeps its mark.
TEST_F(TemplateEditor, UploadConfirmationOfAnotherTemplateClearsItsMark)
{
    editor->adjustUI(chairObject());
    OVLocalChanges::mark(houseUuid);
    house->setHasUnsavedChanges(true);
    // Marked on purpose: a handler that used the shown template would clear this one instead.
    chair->setHasUnsavedChanges(true);
    emit core->webUtilities()->templateUploadedSuccessfully(houseObject());
    EXPECT_FALSE(house->hasUnsavedChanges());
    EXPECT_FALSE(OVLocalChanges::has(houseUuid));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(announced, (QList<QPair<bool, LTTemplate *>> {{true, house.data()}}));
}

TEST_F(TemplateEditor, MaterialModeHidesTheObjectPagesAndFlagsEverySignalFalse)
{
    // The object-mode editor from SetUp is destroyed inside this call, and its replacement must be
    // stored in the member for ui() to work.
    editor = makeEditor(true);
    // Material mode sets up no core for icons, so iconCore() is null and the render helpers must
    // not be used here.
    EXPECT_EQ(editor->iconScene()->iconCore(), nullptr);
    QWidget *top = hostWidget.get();
    for (int index : {2, 3, 5})
        EXPECT_FALSE(editor->pageButton(index)->isVisibleTo(top)) << index;
    for (int index : {0, 1})
        EXPECT_TRUE(editor->pageButton(index)->isVisibleTo(top)) << index;
    for (QWidget *w : {static_cast<QWidget *>(description.descriptionCategoryComboBox),
             static_cast<QWidget *>(description.descriptionSubCategoryComboBox),
             static_cast<QWidget *>(description.descriptionCategoryLabel),
             static_cast<QWidget *>(description.descriptionSubCategoryLabel)})
        EXPECT_FALSE(w->isVisibleTo(top)) << qPrintable(w->objectName());

    LTNGObject *object = marble->materialInstance();
    editor->adjustUI(object);
    EXPECT_EQ(description.descriptionNameEdit->text(), QStringLiteral("Marble"));
    finish(description.descriptionStyleEdit, QStringLiteral("polished"));
    description.descriptionUUIDButton->click();
    emit core->webUtilities()->templateUploadedSuccessfully(object);
    // The adjective page's edits reach the host through this editor's signal, flagged too.
    ui().adjectivesWidget->ui.addAdjectiveButton->click();
    // Four actions, one signal each: the style, the new uuid, the upload confirmation and the
    // added adjective.
    ASSERT_EQ(announced.size(), 4);
    for (const auto &a : announced) {
        EXPECT_FALSE(a.first);
        EXPECT_EQ(a.second, marble.data());
    }
}

// Goes through the whole icon page: the scene is built on opening the page, a preview is rendered,
// and the store button writes picture, camera and text into the template.
TEST_F(TemplateEditor, IconPageStoresTheIconAndTheCameraIntoTheTemplate)
{
    // The lowest quality index, "Preview", keeps the wait for the render short.
    chair->setIconQuality(0);
    editor->adjustUI(chairObject());
    EXPECT_EQ(editor->iconScene()->iconObject(), nullptr);
    // The page button builds the icon scene.
    editor->pageButton(5)->click();
    EXPECT_EQ(ui().stackedWidget->currentWidget(), ui().iconWidget);
    EXPECT_EQ(ui().iconLineEdit->text(), QStringLiteral("a chair. "));
    ASSERT_NE(editor->iconScene()->iconObject(), nullptr);
    EXPECT_EQ(ui().iconPosYBox->text(), QStringLiteral("-5.000"));
    EXPECT_NE(ui().iconPosXBox->validator(), nullptr);

    // While the page is current, showing the same template keeps its scene.
    LTNGObject *built = editor->iconScene()->iconObject();
    editor->adjustUI(chairObject());
    EXPECT_EQ(editor->iconScene()->iconObject(), built);

    ASSERT_TRUE(waitForPreview());
    // The sphere covers the middle of the picture; the rest stays transparent.
    const QImage rendered = ui().iconPreviewLabel->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_GT(CoreTest::opaqueShareAroundCentre(rendered, 12), 0.9);
    EXPECT_LT(CoreTest::opaqueShareAroundCentre(rendered, 180), 0.2);
    // A single camera value is changed before storing. Afterwards z must be 3.5, while y keeps the
    // -5 the page showed at the start.
    finish(ui().iconPosZBox, QStringLiteral("3.5"));
    announced.clear();
    ui().storeIconSettingsButton->click();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first(), qMakePair(true, chair.data()));
    EXPECT_FLOAT_EQ(chair->iconPosition().z(), 3.5f);
    EXPECT_FLOAT_EQ(chair->iconPosition().y(), -5.0f);
    EXPECT_FLOAT_EQ(chair->iconViewAngle(), 65.0f);
    EXPECT_EQ(chair->iconCreationText(), QStringLiteral("a chair. "));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    const QPixmap preview = ui().iconPreviewLabel->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(preview.size(), QSize(180, 120));
    // The stored icon has the size of the preview label, 180 by 120.
    EXPECT_EQ(chair->objectIcon().size(), QSize(180, 120));
    EXPECT_FALSE(chairRow->icon(0).isNull());
    saveShot(
        hostWidget.get(), QStringLiteral("templateEditorIcon.png"), editor->iconScene()->view());

    // With the page current, another template is rebuilt at once; a fixed object is not.
    editor->adjustUI(houseObject());
    LTNGObject *houseIcon = editor->iconScene()->iconObject();
    ASSERT_NE(houseIcon, nullptr);
    ASSERT_NE(houseIcon->getValidTemplate(), nullptr);
    // The icon scene works with an object of its own, so the check goes by the template uuid and
    // not by the object pointer.
    EXPECT_EQ(houseIcon->getValidTemplate()->uuid(), houseUuid);
    chairObject()->setCanBeDeleted(false);
    editor->adjustUI(chairObject());
    // The house's icon object is still there: a fixed object disables the page but does not
    // replace the scene.
    EXPECT_EQ(editor->iconScene()->iconObject(), houseIcon);
    EXPECT_FALSE(ui().iconWidget->isEnabled());
    // isEnabledTo leaves out the page itself, so this says the box is off only through its parent
    // and comes back when the page is enabled again.
    EXPECT_TRUE(ui().iconQualityComboBox->isEnabledTo(ui().iconWidget));
    chairObject()->setCanBeDeleted(true);
}

// The chair's icon is being rendered while a different object, the ball, is shown and deleted. The
// editor must stop the render and empty itself although the deleted object is not the one being
// rendered.
TEST_F(TemplateEditor, AShownObjectDeletedDuringARenderLeavesNothingShown)
{
    CoreTest::SceneObjectGraph ball = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    // The core has to process the new graph before the object belonging to it is asked for.
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *ballObject = LTNGObject::objectOf(ball.graph);
    ASSERT_NE(ballObject, nullptr);
    editor->adjustUI(chairObject());
    editor->pageButton(5)->click();
    editor->adjustUI(ballObject);
    ASSERT_EQ(editor->currentObject(), ballObject);
    startLongRender(chair);
    core->removeAndDeleteObject(ballObject);
    // No events are handled between the deletion and these checks, so the editor must have reacted
    // before removeAndDeleteObject returned.
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_FALSE(iconCore()->isRunning());
    EXPECT_EQ(editor->iconScene()->iconObject(), nullptr);
    EXPECT_TRUE(description.descriptionNameEdit->text().isEmpty());
    EXPECT_FALSE(ui().titleBar->isEnabled());
    EXPECT_EQ(ui().adjectivesWidget->currentObject(), nullptr);
    // Every slot now finds nothing to write.
    finish(description.descriptionStyleEdit, QStringLiteral("x"));
    ui().instanceTextEdit->setPlainText(QStringLiteral("y"));
    EXPECT_TRUE(announced.isEmpty());
}

// Here the shown template itself goes while its icon is rendered. As above, the idle core is
// checked without handling events, so the render was stopped during the call and not some time
// later.
TEST_F(TemplateEditor, ATemplateDeletedWhileShownCancelsTheRenderFirst)
{
    editor->adjustUI(chairObject());
    editor->pageButton(5)->click();
    startLongRender(chair);
    store->deleteTemplate(chair, false);
    EXPECT_FALSE(iconCore()->isRunning());
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_FALSE(ui().titleBar->isEnabled());
}

TEST_F(TemplateEditor, DestroyingTheEditorDuringARenderIsClean)
{
    editor->adjustUI(chairObject());
    editor->pageButton(5)->click();
    startLongRender(chair);
    QPointer<OVTemplateEditor> guard = editor;
    // Deleting a child takes it out of its parent, so hostWidget does not delete it a second time
    // in TearDown.
    delete editor;
    editor = nullptr;
    EXPECT_TRUE(guard.isNull());
    // The host and its description form outlive the editor untouched.
    EXPECT_EQ(description.descriptionNameEdit->text(), QStringLiteral("Chair"));
    // Callbacks still queued from the stopped render would arrive in these rounds and show up as a
    // failure in this test, not in a later one.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

#include "templateeditor_test.moc"
