// The template icon editor over a hosted core whose store holds two shaded sphere templates,
// "Chair" (no icon camera yet) and "Stool" (with a stored icon camera), each with a
// project-browser row: the icon text and its uuid rewrite, the default and the stored camera per
// template, field edits that move only the camera, the quality, the sphere in the preview and in
// the stored icon, the store with and during a render, a drag start
// that cancels a render, the wait that takes no user input and nests no second wait, a hidden
// editor, a deleted object, destruction during a render and a save read back by a new core. The
// camera view is a GL widget on the test command's X display (skipped without one); renders are
// at 180 x 120, every wait bounded.

#include "ovtemplateiconedit.h"
#include "ovtemplateiconscene.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_tracercallback.h"
#include "ltfloatvalidator.h"
#include "lton_graphutils.h"
#include "lton_ovnode.h"
#include "ltu_params_base.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the template icon editor at three levels: the text and number helpers, the bare form, and
// the whole editor over a real core in sandboxed storage. The fixture writes two template files,
// builds the core, hands it to the editor and shows it. Its tests then emit widget or view
// signals, or invoke slots, and read the outcome from the editor's separate icon core, the form,
// the template and the recorded announcement signal. Rendering runs beside the event loop, so
// tests that need a picture spin events until the preview is done. The editor must be destroyed
// before the core it was given.
const QString chairUuid = QStringLiteral("{2f6c1b7a-8d4e-4a3b-9c5d-6e7f8a9b0c1d}");
const QString stoolUuid = QStringLiteral("{3a7d2c8b-9e5f-4b4c-8d6e-7f8a9b0c1d2e}");

// A fixed three passes, so events queued by a handler in one pass get a turn in the next without
// any risk of looping forever. It does not wait for a render or for a timer that is not yet due.
void runPendingEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// QLineEdit::setText neither emits editingFinished nor refuses text that the validator rejects, so
// the signal is sent by hand. That is how a text such as "abc" reaches the editor's handler.
void finish(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Calls one of the editor's protected slots as its connection would.
void call(QObject *editor, const char *slot)
{
    // The direct connection runs the slot before this returns, so callers can check results on the
    // next line. invokeMethod looks the slot up by its name at run time, so a renamed slot fails
    // here and not at compile time.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, slot, Qt::DirectConnection)) << slot;
}

} // namespace

TEST(TemplateIconText, DefaultTextAndTheUuidRewrite)
{
    struct Case
    {
        const char *name;
        const char *creationText;
        const char *shown; // the text field and the template's icon text
        const char *parsed; // "U" stands for the uuid
    };
    const Case cases[] = {
        {"Chair", "", "a chair. ", "U. "},
        // Case is ignored; only the article joined to the name is replaced.
        {"chair", "The Chair on a table", "The Chair on a table", "U on a table"},
        // Every occurrence, "a " forms before "the " forms, inside longer words too.
        {"Box", "a box, A BOX and the boxes", "a box, A BOX and the boxes", "U, U and Ues"},
        // A text that names other things keeps them.
        {"Lamp", "a chair on the table", "a chair on the table", "a chair on the table"},
        // An empty name rewrites nothing, not even the bare articles.
        {"", "a red ball on the table", "a red ball on the table", "a red ball on the table"},
    };
    // The uuid holds no capital U, so filling it into the expected text below cannot disturb the
    // marker.
    const QString uuid = QStringLiteral("{0-1}");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.creationText);
        // Braces are needed: with round brackets this line would declare a function instead of a
        // template.
        LTTemplate t{QString()};
        t.setName(QString::fromLatin1(c.name));
        t.setIconCreationText(QString::fromLatin1(c.creationText));
        // The shown text is the input of the rewrite, so both steps are checked as a chain:
        // "Chair" without a creation text shows "a chair. ", which is then parsed as "{0-1}. ".
        const QString shown = OVTemplateIconScene::iconText(&t);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        // The marker is replaced case-sensitively, so the lower-case letters of the expected text
        // stay: "U, U and Ues" becomes "{0-1}, {0-1} and {0-1}es".
        EXPECT_EQ(OVTemplateIconScene::rewrittenIconText(shown, t.name(), uuid),
            QString::fromLatin1(c.parsed).replace(QLatin1Char('U'), uuid));
    }
}

TEST(TemplateIconText, NumbersHaveThreeDecimals)
{
    struct Case
    {
        float value;
        const char *text;
    };
    // The last value is the one that needs rounding: 1234.5678 has a fourth decimal and must come
    // out as 1234.568, with no thousands separator.
    const Case cases[] = {{-5.0f, "-5.000"}, {0.25f, "0.250"}, {0.0f, "0.000"},
        {2.0f, "2.000"}, {65.0f, "65.000"}, {1234.5678f, "1234.568"}};
    for (const Case &c : cases)
        EXPECT_EQ(OVTemplateIconEdit::floatToString(c.value), QString::fromLatin1(c.text));
}

TEST(TemplateIconForm, FieldsItemsAndTheAngleRange)
{
    // The generated form is set up on a plain widget, so this test needs neither a core nor the
    // camera view and does not use the fixture.
    QWidget form;
    Ui_OVTemplateIconEdit ui;
    ui.setupUi(&form);
    EXPECT_EQ(form.objectName(), QStringLiteral("OVTemplateIconEdit"));
    EXPECT_EQ(ui.iconQualityComboBox->count(), 5);
    // The order matters, because a template stores its quality as the item's index: 1 is "Fast"
    // and 4 is "Highest". Reordering the items would change the meaning of stored templates.
    const QStringList items = {"Preview", "Fast", "Normal", "High", "Highest"};
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(ui.iconQualityComboBox->itemText(i), items[i]);
    // The label has the size of the rendered picture, the same 180 x 120 that the camera's pixel
    // parameters are checked for further down.
    EXPECT_EQ(ui.iconPreviewLabel->size(), QSize(180, 120));
    EXPECT_EQ(ui.storeIconSettingsButton->text(), QStringLiteral("Store Icon Settings"));
    EXPECT_EQ(ui.storeIconSettingsButton->toolTip(), QStringLiteral("Store Icon Settings"));
    for (QLineEdit *box : {ui.iconPosXBox, ui.iconLooksAtYBox, ui.iconUpDirectionZBox})
        EXPECT_EQ(box->maximumWidth(), 60);

    struct Case
    {
        double typed;
        double kept;
    };
    // The box clamps to 0.1 .. 179.9.
    const Case cases[] = {{0.05, 0.1}, {180.0, 179.9}, {90.0, 90.0}, {0.1, 0.1}, {179.9, 179.9}};
    for (const Case &c : cases) {
        // A value outside the range is moved to the nearer end, not refused: 180.0 reads back as
        // 179.9. The two limits themselves must come back unchanged.
        ui.iconViewAngleBox->setValue(c.typed);
        EXPECT_DOUBLE_EQ(ui.iconViewAngleBox->value(), c.kept) << c.typed;
    }
}

// Gives each test a fresh core, two known templates and a visible editor. SetUp may stop early, by
// a skip or a failed assertion, and TearDown still runs then, so it has to cope with members that
// are still null.
class TemplateIconEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(storage.isValid());
        // The files are written before the core exists, so its template container can find them
        // when it loads the storage folder.
        CoreTest::writeShadedSphereTemplateFile(storage.path(), chairUuid, QStringLiteral("Chair"));
        CoreTest::writeShadedSphereTemplateFile(storage.path(), stoolUuid, QStringLiteral("Stool"));
        core = std::make_unique<OVCore>(&host);
        store = core->templateContainer();
        ASSERT_NE(store, nullptr);
        chair = templateOf(chairUuid);
        stool = templateOf(stoolUuid);
        ASSERT_NE(chair, nullptr);
        ASSERT_NE(stool, nullptr);
        ASSERT_NE(chair->objectInstance(), nullptr);
        ASSERT_NE(stool->objectInstance(), nullptr);
        // Only the stool gets camera values. The chair keeps a view angle of 0, which is how a
        // template without a stored icon camera is recognised in these tests.
        stool->setIconPosition(VAZevir::Point(1.0f, 2.0f, 3.0f));
        stool->setIconLooksAt(VAZevir::Point(0.0f, 0.0f, 0.5f));
        stool->setIconUpDirection(VAZevir::Point(0.0f, 0.0f, 1.0f));
        stool->setIconViewAngle(40.0f);
        // Both flags start out cleared, so a later check of unsaved changes tells what the editor
        // did and not what this preparation did.
        chair->setHasUnsavedChanges(false);
        stool->setHasUnsavedChanges(false);
        // The tree owns the row; the chair's object merely points to it. TearDown takes that
        // pointer back before the tree goes.
        chairRow = new QTreeWidgetItem(&projectTree, QStringList() << QStringLiteral("Chair"));
        chair->objectInstance()->setProjectBrowserTreeWidgetItem(chairRow);

        editor = std::make_unique<OVTemplateIconEdit>(nullptr);
        editor->setCore(core.get());
        ASSERT_NE(editor->iconScene()->iconCore(), nullptr);
        editor->resize(807, 445);
        // The editor has to be visible: a hidden one disables itself and builds no icon scene.
        editor->show();
        spy = std::make_unique<QSignalSpy>(
            editor.get(), &OVTemplateIconEdit::templateHasBeenAddedOrUpdated);
        // A second record beside the spy: the spy serves for counting, this list keeps typed
        // pointers so a test can compare which template was announced.
        QObject::connect(editor.get(), &OVTemplateIconEdit::templateHasBeenAddedOrUpdated,
            [this](LTTemplate *t) { announced.append(t); });
    }

    void TearDown() override
    {
        // The order is fixed: the editor uses the core, so it goes first. The row pointer is
        // cleared while the chair still exists, and the core, which owns the chair, goes last.
        editor.reset();
        // The chair is null after a skipped SetUp, and also when a test has destroyed the core
        // itself and cleared the pointer.
        if (chair && chair->objectInstance())
            chair->objectInstance()->setProjectBrowserTreeWidgetItem(nullptr);
        core.reset();
    }

    LTTemplate *templateOf(const QString &uuid)
    {
        LTTemplate *t = store->getObjectTemplateFromUuid(uuid);
        if (!t) {
            // Loads the templates only when the first lookup misses, then looks again. The result
            // is still null if the storage has no such template, so callers must check it.
            store->loadObjectTemplates();
            t = store->getObjectTemplateFromUuid(uuid);
        }
        return t;
    }

    OVCore *iconCore() const { return editor->iconScene()->iconCore(); }
    const Ui_OVTemplateIconEdit &ui() const { return editor->form(); }
    // Looks the camera node up in the icon core's graph at every call, so no test holds a node
    // pointer across a rebuild of the scene. The result is null when the graph has no camera.
    VAZevir::IParameterContainer *camera() const
    {
        LTOVNodes::OVNode *node = LTOVNodes::GraphUtils::findCamera(iconCore()->tracer()->graph());
        return node ? node->paramContainer() : nullptr;
    }
    std::array<float, 3> cameraValues(const QString &name) const
    {
        // No test expects -99, so a read that fills in nothing fails the comparison instead of
        // passing as 0.
        std::array<float, 3> values {-99.0f, -99.0f, -99.0f};
        camera()->getFloatGroupParam(name, values.data());
        return values;
    }

    // Waits (bounded) for the preview that a rebuild arms and its finish.
    bool waitForPreview()
    {
        QElapsedTimer timer;
        timer.start();
        // After 60 seconds the wait gives up and returns false, so a render that never ends fails
        // the test instead of hanging it.
        while (timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // All three must hold together: an armed timer means that another render is due, and a
            // running core means that the picture is not finished.
            if (ui().storeIconSettingsButton->isEnabled() && !iconCore()->isRunning()
                && !editor->iconScene()->previewTimer()->isActive()) {
                runPendingEvents();
                return true;
            }
        }
        return false;
    }
    // Starts a render that takes a while: a "Highest" preview of t (the thread runs on return).
    void startLongRender(LTTemplate *t)
    {
        // The highest quality makes the render last long enough for the test to act while it runs.
        // The value is set on the template directly, so no announcement is recorded.
        t->setIconQuality(4);
        ASSERT_TRUE(editor->iconScene()->requestPreview(t));
        ASSERT_TRUE(iconCore()->isRunning());
    }

    // Members are destroyed in reverse order, so the settings, the storage folder and the host
    // outlive the core and the editor that were built on them.
    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    OVTemplateContainer *store = nullptr;
    LTTemplate *chair = nullptr;
    LTTemplate *stool = nullptr;
    QTreeWidget projectTree;
    QTreeWidgetItem *chairRow = nullptr;
    std::unique_ptr<OVTemplateIconEdit> editor;
    std::unique_ptr<QSignalSpy> spy;
    QList<LTTemplate *> announced;
};

TEST_F(TemplateIconEdit, TheIconTextNamesTheTemplateByUuidAndBuildsItsObject)
{
    struct Case
    {
        const char *name;
        const char *creationText;
        const char *shown;
        const char *parsed; // "U" stands for the uuid
    };
    const Case cases[] = {
        {"Chair", "", "a chair. ", "U. "},
        {"chair", "The Chair on a table", "The Chair on a table", "U on a table"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.creationText);
        chair->setName(QString::fromLatin1(c.name));
        chair->setIconCreationText(QString::fromLatin1(c.creationText));
        // The second case shows the same template again under a new text, so the scene must be
        // parsed anew although the object has not changed.
        editor->adjustUI(chair->objectInstance());
        EXPECT_TRUE(editor->isEnabled());
        EXPECT_EQ(ui().iconLineEdit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(editor->iconScene()->lastParsedText(),
            QString::fromLatin1(c.parsed).replace(QLatin1Char('U'), chairUuid));
        // The uuid is read as a noun of the chair: the icon scene holds its object, selected.
        LTNGObject *selected = iconCore()->selectedObject();
        ASSERT_NE(selected, nullptr);
        ASSERT_NE(selected->getValidTemplate(), nullptr);
        EXPECT_EQ(selected->getValidTemplate()->uuid(), chairUuid);
        // Showing a template arms the preview timer but renders nothing yet. Storing stays
        // disabled until there is a picture to store.
        EXPECT_TRUE(editor->iconScene()->previewTimer()->isActive());
        EXPECT_FALSE(ui().storeIconSettingsButton->isEnabled());
    }
    // Showing a template is no edit: it neither announces it nor marks it as changed.
    EXPECT_EQ(spy->count(), 0);
    EXPECT_FALSE(chair->hasUnsavedChanges());
}

TEST_F(TemplateIconEdit, ATemplateWithoutCameraGetsTheDefaultOneAndTheFieldsShowIt)
{
    // A precondition: the angle of 0 is what leads to the default camera.
    ASSERT_EQ(chair->iconViewAngle(), 0.0f);
    editor->adjustUI(chair->objectInstance());
    const std::array<float, 3> position = cameraValues(QStringLiteral("position"));
    const std::array<float, 3> looksAt = cameraValues(QStringLiteral("looksAt"));
    const std::array<float, 3> up = cameraValues(QStringLiteral("upDirection"));
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    EXPECT_FLOAT_EQ(position[1], -5.0f);
    EXPECT_FLOAT_EQ(position[2], 2.0f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(looksAt[axis], 0.0f);
    EXPECT_FLOAT_EQ(up[2], 1.0f);
    EXPECT_FLOAT_EQ(camera()->getFloatParam(QStringLiteral("viewAngle")), 65.0f);
    EXPECT_EQ(camera()->getIntParam(QStringLiteral("pixWidth")), 180);
    EXPECT_EQ(camera()->getIntParam(QStringLiteral("pixHeight")), 120);
    // The fields are filled from the camera just read, with three decimals: -5 shows as "-5.000".
    EXPECT_EQ(ui().iconPosXBox->text(), QStringLiteral("0.000"));
    EXPECT_EQ(ui().iconPosYBox->text(), QStringLiteral("-5.000"));
    EXPECT_EQ(ui().iconPosZBox->text(), QStringLiteral("2.000"));
    EXPECT_EQ(ui().iconUpDirectionZBox->text(), QStringLiteral("1.000"));
    EXPECT_DOUBLE_EQ(ui().iconViewAngleBox->value(), 65.0);

    // Every coordinate box has its validator and frame colour, once.
    struct Box
    {
        QLineEdit *box;
        QColor colour;
    };
    // One box for each axis, each from a different group, so both the colour per axis and the
    // coverage of the three groups are sampled.
    const Box boxes[] = {{ui().iconPosXBox, QColor(90, 50, 50)},
        {ui().iconLooksAtYBox, QColor(90, 90, 50)}, {ui().iconUpDirectionZBox, QColor(50, 50, 90)}};
    for (const Box &b : boxes) {
        const auto *validator = qobject_cast<const LTFloatValidator *>(b.box->validator());
        ASSERT_NE(validator, nullptr);
        EXPECT_DOUBLE_EQ(validator->bottom(), -9999999.0);
        EXPECT_DOUBLE_EQ(validator->top(), 9999999.0);
        EXPECT_EQ(validator->decimals(), 3);
        EXPECT_EQ(b.box->property("custom_border_color").value<QColor>(), b.colour);
    }
    editor->adjustUI(chair->objectInstance());
    // The validators are children of their box, so a second showing that installed another one
    // would make this count 2.
    EXPECT_EQ(ui().iconPosXBox->findChildren<LTFloatValidator *>().size(), 1);
}

TEST_F(TemplateIconEdit, TheCameraIsLoadedOnlyWhenAnotherTemplateIsShown)
{
    // Stands in for a mouse drag: the view announces the start, the x position is written straight
    // into the camera node, and the end signal makes the fields follow.
    const auto drag = [this](float x) {
        OVSceneView *view = editor->iconScene()->view();
        emit view->cameraAdjustStart();
        camera()->setFloatParam(QStringLiteral("position"), x, 0);
        emit view->cameraAdjustEnd();
    };
    // Stool, drag, Chair, Stool: the stool's stored camera again.
    editor->adjustUI(stool->objectInstance());
    // The x position goes from the stored 1 to a dragged 7. It is back at 1 after the visit to the
    // chair, because a drag that was not stored is lost when another template is shown.
    EXPECT_FLOAT_EQ(cameraValues(QStringLiteral("position"))[0], 1.0f);
    drag(7.0f);
    EXPECT_EQ(ui().iconPosXBox->text(), QStringLiteral("7.000"));
    editor->adjustUI(chair->objectInstance());
    EXPECT_FLOAT_EQ(cameraValues(QStringLiteral("position"))[1], -5.0f);
    editor->adjustUI(stool->objectInstance());
    EXPECT_FLOAT_EQ(cameraValues(QStringLiteral("position"))[0], 1.0f);
    EXPECT_FLOAT_EQ(cameraValues(QStringLiteral("position"))[2], 3.0f);
    EXPECT_FLOAT_EQ(camera()->getFloatParam(QStringLiteral("viewAngle")), 40.0f);
    // Stool, drag, Stool: the dragged camera stays.
    drag(-4.0f);
    editor->adjustUI(stool->objectInstance());
    // Showing the same template again does not reload its camera, so -4 stays where the stored
    // value is 1.
    EXPECT_FLOAT_EQ(cameraValues(QStringLiteral("position"))[0], -4.0f);
    EXPECT_EQ(ui().iconPosXBox->text(), QStringLiteral("-4.000"));
    EXPECT_EQ(editor->iconScene()->iconTemplateUuid(), stoolUuid);
    EXPECT_FALSE(stool->hasUnsavedChanges());
}

TEST_F(TemplateIconEdit, AFieldEditMovesOnlyTheCameraAndStoreTakesItWithTheLastImage)
{
    editor->adjustUI(chair->objectInstance());
    ASSERT_TRUE(waitForPreview());
    const QPixmap shown = ui().iconPreviewLabel->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    // The cache key identifies a pixmap's content. An unchanged key later proves that the label
    // still holds this very picture and that no render replaced it.
    const qint64 previewKey = shown.cacheKey();
    EXPECT_EQ(shown.size(), QSize(180, 120));
    // A finished preview fills the label only; the template gets its icon when the user stores it.
    EXPECT_TRUE(chair->objectIcon().isNull());

    struct Case
    {
        QLineEdit *box;
        const char *typed;
        const char *parameter;
        int axis;
        float expected; // a text that is no number gives 0
    };
    const Case cases[] = {
        {ui().iconPosXBox, "1.5", "position", 0, 1.5f},
        {ui().iconLooksAtZBox, "0.25", "looksAt", 2, 0.25f},
        {ui().iconUpDirectionYBox, "abc", "upDirection", 1, 0.0f},
        {ui().iconPosZBox, "3", "position", 2, 3.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        finish(c.box, QString::fromLatin1(c.typed));
        EXPECT_FLOAT_EQ(cameraValues(QString::fromLatin1(c.parameter))[c.axis], c.expected);
        // Neither a running render nor an armed timer: moving the camera by a field leaves the old
        // preview standing.
        EXPECT_FALSE(iconCore()->isRunning());
        EXPECT_FALSE(editor->iconScene()->previewTimer()->isActive());
    }
    // Unlike setText with editingFinished, setValue emits the change signal itself, so nothing has
    // to be emitted by hand.
    ui().iconViewAngleBox->setValue(50.0);
    EXPECT_FLOAT_EQ(camera()->getFloatParam(QStringLiteral("viewAngle")), 50.0f);
    runPendingEvents();
    EXPECT_EQ(ui().iconPreviewLabel->pixmap(Qt::ReturnByValue).cacheKey(), previewKey);
    EXPECT_FALSE(chair->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 0);
    // The new angle is in the camera but not in the template, which still holds 0 until the store
    // below.
    EXPECT_EQ(chair->iconViewAngle(), 0.0f);

    ui().iconLineEdit->blockSignals(true);
    ui().iconLineEdit->setText(QStringLiteral("a chair. "));
    ui().iconLineEdit->blockSignals(false);
    // The editor listens for the press, not the click. From here the camera's current values go
    // into the template: position x 1.5 and z 3, looks-at z 0.25, angle 50.
    emit ui().storeIconSettingsButton->pressed();
    EXPECT_FLOAT_EQ(chair->iconPosition().x(), 1.5f);
    EXPECT_FLOAT_EQ(chair->iconPosition().z(), 3.0f);
    EXPECT_FLOAT_EQ(chair->iconLooksAt().z(), 0.25f);
    EXPECT_FLOAT_EQ(chair->iconUpDirection().y(), 0.0f);
    EXPECT_FLOAT_EQ(chair->iconViewAngle(), 50.0f);
    EXPECT_EQ(chair->iconCreationText(), QStringLiteral("a chair. "));
    // The stored icon is the preview rendered before the field edits, since none of them started a
    // new render.
    EXPECT_EQ(chair->objectIcon().size(), QSize(180, 120));
    EXPECT_FALSE(chairRow->icon(0).isNull());
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(announced, QList<LTTemplate *>({chair}));
    EXPECT_TRUE(ui().storeIconSettingsButton->isEnabled());
}

TEST_F(TemplateIconEdit, ThePreviewShowsTheSphereAndStoreKeepsThatPicture)
{
    // The default camera looks at the unit sphere from about 5.4 away: a disc of some 20 pixels
    // across in the middle of the picture, lit by the white ambient light, on a transparent
    // ground.
    editor->adjustUI(chair->objectInstance());
    ASSERT_TRUE(waitForPreview());
    const QImage preview = ui().iconPreviewLabel->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(preview.size(), QSize(180, 120));
    EXPECT_GT(CoreTest::opaqueShareAroundCentre(preview, 12), 0.9);
    EXPECT_LT(CoreTest::opaqueShareAroundCentre(preview, 180), 0.2);
    // Pixel (90, 60) is the middle of the 180 x 120 picture. Any colour above black shows that the
    // sphere is lit and not a mere silhouette.
    const QRgb middle = preview.pixel(90, 60);
    EXPECT_GT(qRed(middle) + qGreen(middle) + qBlue(middle), 0);
    // Two opposite corners must be fully transparent, so the ground is not painted.
    EXPECT_EQ(qAlpha(preview.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(179, 119)), 0);

    emit ui().storeIconSettingsButton->pressed();
    const QImage icon = chair->objectIcon().toImage();
    ASSERT_EQ(icon.size(), QSize(180, 120));
    EXPECT_GT(CoreTest::opaqueShareAroundCentre(icon, 12), 0.9);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
}

TEST_F(TemplateIconEdit, AQualityChoiceIsWrittenMarkedAndRenderedAtOnce)
{
    editor->adjustUI(chair->objectInstance());
    ASSERT_TRUE(waitForPreview());
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal follows by hand.
    ui().iconQualityComboBox->setCurrentIndex(1);
    emit ui().iconQualityComboBox->activated(1);
    EXPECT_EQ(chair->iconQuality(), 1);
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 1);
    // The choice must reach the icon core's own render settings, not just the template.
    EXPECT_EQ(CoreTest::renderQualityId(*iconCore()), 1);
    EXPECT_FALSE(ui().storeIconSettingsButton->isEnabled());
    ASSERT_TRUE(waitForPreview());

    // While the main core blocks focus-out events the choice is not taken.
    chair->setHasUnsavedChanges(false);
    core->setBlockFocusOutEvents(true);
    emit ui().iconQualityComboBox->activated(3);
    // The block is lifted before the checks, so that it cannot affect the showing at the end of
    // the test.
    core->setBlockFocusOutEvents(false);
    EXPECT_EQ(chair->iconQuality(), 1);
    EXPECT_FALSE(chair->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 1);
    EXPECT_FALSE(iconCore()->isRunning());
    // The next showing sets the box from the template.
    editor->adjustUI(chair->objectInstance());
    EXPECT_EQ(ui().iconQualityComboBox->currentIndex(), 1);
}

TEST_F(TemplateIconEdit, TheIconTextIsStoredAndRebuildsWithTheSameCamera)
{
    editor->adjustUI(stool->objectInstance());
    // Written past the editor and not stored, so the 6 can survive the rebuild only if the scene
    // carries its current camera over; a reload from the template would give 1.
    camera()->setFloatParam(QStringLiteral("position"), 6.0f, 0);
    finish(ui().iconLineEdit, QStringLiteral("the stool on a box"));
    EXPECT_EQ(stool->iconCreationText(), QStringLiteral("the stool on a box"));
    EXPECT_EQ(editor->iconScene()->lastParsedText(), stoolUuid + QStringLiteral(" on a box"));
    EXPECT_FLOAT_EQ(cameraValues(QStringLiteral("position"))[0], 6.0f);
    EXPECT_TRUE(stool->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 1);
    // An unchanged text does nothing.
    emit ui().iconLineEdit->editingFinished();
    // editingFinished also comes when a field merely loses the focus, so an unchanged text must
    // not announce the template a second time.
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(TemplateIconEdit, AHiddenEditorOrNullDisablesAndBuildsNothing)
{
    editor->hide();
    editor->adjustUI(chair->objectInstance());
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_TRUE(editor->iconScene()->lastParsedText().isEmpty());
    EXPECT_TRUE(editor->iconScene()->iconTemplateUuid().isEmpty());
    EXPECT_EQ(ui().iconPosXBox->validator(), nullptr);
    // The object is remembered even though nothing was built for it and the boxes got no
    // validators.
    EXPECT_EQ(editor->object(), chair->objectInstance());

    editor->show();
    editor->adjustUI(chair->objectInstance());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->iconScene()->iconTemplateUuid(), chairUuid);

    editor->adjustUI(nullptr);
    EXPECT_FALSE(editor->isEnabled());
    // The scene keeps what it showed.
    EXPECT_EQ(editor->iconScene()->iconTemplateUuid(), chairUuid);
    EXPECT_NE(iconCore()->selectedObject(), nullptr);

    // An object that may not be deleted keeps the scene as it is.
    editor->adjustUI(stool->objectInstance());
    ASSERT_TRUE(stool->objectInstance()->canBeDeleted());
    stool->objectInstance()->setCanBeDeleted(false);
    editor->adjustUI(chair->objectInstance());
    editor->adjustUI(stool->objectInstance());
    EXPECT_TRUE(editor->isEnabled());
    // The chair was built while the stool was locked; showing the stool was then refused. The
    // editor is enabled for the stool, but its scene still holds the chair.
    EXPECT_EQ(editor->iconScene()->iconTemplateUuid(), chairUuid);
    stool->objectInstance()->setCanBeDeleted(true);
}

TEST_F(TemplateIconEdit, StoreDuringARenderWaitsAndStoresThatRender)
{
    editor->adjustUI(chair->objectInstance());
    ASSERT_TRUE(waitForPreview());
    startLongRender(chair);
    // A preview due during the store's wait re-arms its timer instead of waiting again.
    bool startedDuringWait = true;
    bool timerArmed = false;
    bool waiting = false;
    // The slot below is called directly, so this zero timer can fire only inside the event loop
    // that the store runs while it waits. The flags start with the opposite of the expected
    // values, so a callback that never ran would fail the test.
    QTimer::singleShot(0, editor.get(), [&] {
        waiting = editor->iconScene()->isWaiting();
        startedDuringWait = editor->iconScene()->requestPreview(chair);
        timerArmed = editor->iconScene()->previewTimer()->isActive();
    });
    call(editor.get(), "on_storeIconSettingsButton_pressed");
    EXPECT_FALSE(iconCore()->isRunning());
    // 0 is the code of a render that ran to its end; the cancelled one in the next test gives -1.
    EXPECT_EQ(iconCore()->callback()->rc(), 0);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(startedDuringWait);
    EXPECT_TRUE(timerArmed);
    EXPECT_EQ(chair->objectIcon().size(), QSize(180, 120));
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 1);
    // Stops the timer that the refused preview armed, so no further render starts before the
    // editor is destroyed.
    editor->iconScene()->previewTimer()->stop();
}

TEST_F(TemplateIconEdit, ADragStartCancelsARunningRenderAndItsResultIsDropped)
{
    editor->adjustUI(chair->objectInstance());
    // Stops the preview that the showing armed, so the label is still empty and the long render is
    // the only one in play.
    editor->iconScene()->previewTimer()->stop();
    ASSERT_TRUE(ui().iconPreviewLabel->pixmap(Qt::ReturnByValue).isNull());
    startLongRender(chair);
    emit editor->iconScene()->view()->cameraAdjustStart();
    // The cancel is complete when the signal returns: the render has ended, not merely been asked
    // to stop.
    EXPECT_FALSE(iconCore()->isRunning());
    EXPECT_EQ(iconCore()->callback()->rc(), -1);
    // Lets anything the cancelled render queued be delivered; its picture must still not appear in
    // the label.
    runPendingEvents();
    EXPECT_TRUE(ui().iconPreviewLabel->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(ui().storeIconSettingsButton->isEnabled());
    // A store now has nothing to store.
    call(editor.get(), "on_storeIconSettingsButton_pressed");
    EXPECT_TRUE(chair->objectIcon().isNull());
    EXPECT_FALSE(chair->hasUnsavedChanges());
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(TemplateIconEdit, ADeletedObjectDisablesTheEditor)
{
    editor->adjustUI(stool->objectInstance());
    ASSERT_TRUE(waitForPreview());
    store->deleteTemplate(stool, false);
    // The template is gone, so the fixture's pointer must not be used again.
    stool = nullptr;
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_EQ(editor->object(), nullptr);
    // Both slots are run with no object set: they must start no render and announce nothing.
    call(editor.get(), "iconPreviewButton_pressed");
    call(editor.get(), "on_storeIconSettingsButton_pressed");
    EXPECT_FALSE(iconCore()->isRunning());
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(TemplateIconEdit, DestroyingTheEditorDuringARenderIsClean)
{
    editor->adjustUI(chair->objectInstance());
    startLongRender(chair);
    // QPointer turns null when its object is destroyed, which proves that the icon core goes with
    // the editor even while its render is running.
    QPointer<OVCore> icon = iconCore();
    editor.reset();
    EXPECT_TRUE(icon.isNull());
    // Gives events left over from the render a turn, so one aimed at a destroyed object would show
    // up here.
    runPendingEvents();
}

TEST_F(TemplateIconEdit, AStoredIconSurvivesASaveAndAReload)
{
    chair->setIconQuality(1);
    editor->adjustUI(chair->objectInstance());
    ASSERT_TRUE(waitForPreview());
    finish(ui().iconPosXBox, QStringLiteral("0.5"));
    ui().iconViewAngleBox->setValue(55.0);
    emit ui().storeIconSettingsButton->pressed();
    ASSERT_EQ(chair->objectIcon().size(), QSize(180, 120));
    // The picture is copied out now, because the template and its icon go with the first core.
    const QImage stored = chair->objectIcon().toImage();
    ASSERT_TRUE(store->saveTemplate(chair->objectInstance(), true, false));
    editor.reset();
    core.reset();
    // Tells TearDown that the chair has gone with its core. The reloaded template is held in a
    // local, as it never had a row in the tree.
    chair = nullptr;

    // A new core over the same storage folder: whatever it reports was read back from the saved
    // file.
    core = std::make_unique<OVCore>(&host);
    store = core->templateContainer();
    LTTemplate *reloaded = templateOf(chairUuid);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->objectIcon().size(), QSize(180, 120));
    // Images of different formats do not compare equal, and reading a file may yield another
    // format, so the loaded icon is converted first.
    EXPECT_EQ(reloaded->objectIcon().toImage().convertToFormat(stored.format()), stored);
    EXPECT_FLOAT_EQ(reloaded->iconPosition().x(), 0.5f);
    // This coordinate was never edited: storing writes the whole camera, the default values
    // included.
    EXPECT_FLOAT_EQ(reloaded->iconPosition().y(), -5.0f);
    EXPECT_FLOAT_EQ(reloaded->iconUpDirection().z(), 1.0f);
    EXPECT_FLOAT_EQ(reloaded->iconViewAngle(), 55.0f);
    EXPECT_EQ(reloaded->iconQuality(), 1);
    EXPECT_EQ(reloaded->iconCreationText(), QStringLiteral("a chair. "));
}
