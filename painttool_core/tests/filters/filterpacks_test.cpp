// The two filter packs through the editor facade on a real paint document. Without a description
// file the packs offer nothing; with rows of the test's own, an int32 row is listed with "...",
// its dialog's value control has the row's range and middle, accepting applies one undo step
// named after the filter and cancelling none, Reset returns the default, and a preview opens no
// dialog and leaves the history alone. With the shipped description the browser lists the four
// basic filters, previews each, and applies them as one step each; the browser is free again
// after every application. An application that finds no chain ends the pack all the same.

#include "adjustmenttoolstestsupport.h"
#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include "document/document.h"
#include "filters/filterpackfile.h"
#include "filters/filtersbrowser.h"
#include "filters/filterspacktool.h"
#include "filters/int32gflfilters.h"
#include "filters/simplegflfilters.h"
#include "document/layeradapter.h"
#include "document/layerlist.h"
#include "document/layermgr.h"
#include "base/paintchain.h"
#include "document/undostack.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AdjustmentToolsSupport;

// A 6 x 4 picture of graded colours, half transparent in its lower half.
QImage layerPicture()
{
    // The format stores colours already multiplied by their alpha and setPixel writes the value as
    // given, hence qPremultiply. The channels stay within 0 to 255: red reaches 40 * 5 = 200,
    // green falls to 200 - 90 = 110, blue reaches 17 * 8 = 136.
    QImage picture(6, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            picture.setPixel(
                x, y, qPremultiply(qRgba(40 * x, 200 - 30 * y, 17 * (x + y), y < 2 ? 255 : 128)));
    return picture;
}

// The operation is posterize whatever the name says, so a test that finds "Blur" in a title or an
// undo step knows it came from the row's name. Nothing is clamped here: the caller gives a default
// within the range.
FilterPackRow int32Row(const QString &name, int defaultValue, int minimum, int maximum)
{
    FilterPackRow row;
    row.pack = FilterPackRow::Int32;
    row.operationKey = QStringLiteral("posterize");
    row.operation = &GflAdapter::posterize;
    row.name = name;
    row.description = name + QStringLiteral(" description");
    row.defaultValue = defaultValue;
    row.minimum = minimum;
    row.maximum = maximum;
    return row;
}

// Leaves the description and the three numbers as FilterPackRow sets them.
FilterPackRow simpleRow(const QString &name)
{
    FilterPackRow row;
    row.pack = FilterPackRow::Simple;
    row.operationKey = QStringLiteral("sepia");
    row.operation = &GflAdapter::sepia;
    row.name = name;
    return row;
}

// The facade with the layer manager, the filter browser and both packs, over a resources folder
// (an empty one: no description file).
class FilterPacks : public ::testing::Test
{
protected:
    explicit FilterPacks(const QString &resources = QString())
        : m_resources(resources)
    {
        skin.set(QStringLiteral("background"), QImage(QSize(2, 2), QImage::Format_ARGB32));
        facade = std::make_unique<PaintTool>(nullptr,
            QList<PaintTool::ToolRow>({editorRow(1), editorRow(2), editorRow(5), editorRow(6),
                editorRow(34), editorRow(35)}));
        facade->setUndoStack(&stack);
        manager = facade->layerManager();
        // The browser tool is looked up among the registered tools. The two packs are not in that
        // map, so the facade is asked for them directly.
        browserTool
            = qobject_cast<FiltersPackTool *>(facade->toolsMap().value(FiltersPackTool::UUID));
        simple = facade->simpleFilters();
        int32 = facade->int32Filters();
    }
    ~FilterPacks() override
    {
        // The facade goes first, while the undo stack, the skin values and the scripted dialogs it
        // was used with still exist. Left to member order, the dialogs would be destroyed before
        // it.
        facade.reset();
        // The instance outlives the fixture, while the stack is a member of it; without this the
        // instance would keep a pointer to a destroyed stack.
        UndoStack::instance()->setStack(nullptr);
    }

    // Opens the graded picture as the single layer of document 1 and checks that layer. The stack
    // is cleared last, so whatever the opening may have pushed is not counted and every test
    // starts from zero steps.
    KHDocument *open()
    {
        manager->slotSetImageList(1, LayerList(QList<QImage> {layerPicture()}));
        manager->editImage(1);
        KHDocument *document = manager->document(1);
        document->layer(0).setChecked(true);
        stack.clear();
        return document;
    }
    QImage pixels(KHDocument *document) const { return document->layer(0).toImage(); }
    FiltersBrowser *browser() const { return browserTool->browser(); }
    QStringList listed() const
    {
        QStringList names;
        QComboBox *list = browser()->form()->filtersList;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }
    // Makes the entry of the text current as the user's choice would (which previews it).
    void choose(const QString &text)
    {
        // The text must match exactly, with "..." for an int32 row. An unknown text gives index
        // -1, which deselects, and an entry that is already current signals no change and so
        // starts no new preview.
        QComboBox *list = browser()->form()->filtersList;
        list->setCurrentIndex(list->findText(text));
    }
    // click() runs its slots before it returns, so the scripted dialog has been answered and the
    // application is over when this comes back. A disabled button ignores the click.
    void apply() { browser()->form()->buttonBox->button(QDialogButtonBox::Apply)->click(); }

    // Declared first, so it is set up before the other members and before the constructor's body
    // builds the facade, and is released after all of them.
    ScopedResources m_resources;
    ScopedSkinValues skin;
    QUndoStack stack;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
    FiltersPackTool *browserTool = nullptr;
    SimpleGFLFilters *simple = nullptr;
    Int32GFLFilters *int32 = nullptr;
    // Answers each dialog through onDialog, whose return value is the dialog's result, and counts
    // them, so no test waits for a user.
    ScriptedDialogs dialogs;
};

// The same fixture over the shipped resources, so the packs already have their rows when a test
// begins and no addRows is needed.
class ShippedFilterPacks : public FilterPacks
{
protected:
    ShippedFilterPacks()
        : FilterPacks(QStringLiteral(PAINTTOOL_TEST_RESOURCES_DIR))
    { }
};

} // namespace

TEST_F(FilterPacks, WithoutADescriptionThePacksOfferNothing)
{
    ASSERT_NE(simple, nullptr);
    ASSERT_NE(int32, nullptr);
    EXPECT_TRUE(simple->toolActions().isEmpty());
    EXPECT_TRUE(int32->toolActions().isEmpty());
    EXPECT_EQ(browser()->form()->groupsList->findText(QStringLiteral("Basic Filters")), -1);
    // Neither registers: the editor lists neither, yet both hold the main chain and the
    // browser's preview chain.
    EXPECT_FALSE(facade->toolsMap().contains(SimpleGFLFilters::UUID));
    EXPECT_FALSE(facade->toolsMap().contains(Int32GFLFilters::UUID));
    EXPECT_FALSE(facade->toolPlainList().contains(simple));
    EXPECT_EQ(simple->canvas(), facade->mainChain());
    EXPECT_EQ(int32->canvas(), facade->mainChain());
    EXPECT_EQ(simple->previewCanvas(), browserTool->previewCanvas());
    EXPECT_EQ(int32->previewCanvas(), browserTool->previewCanvas());
    EXPECT_EQ(simple->toolName(), QStringLiteral("Simple GFL filters pack"));
    EXPECT_EQ(int32->toolName(), QStringLiteral("Simple GFL filters pack"));
    EXPECT_EQ(simple->category(), QStringLiteral("Filters"));
}

TEST_F(FilterPacks, AnInt32RowIsListedWithDotsAndItsDialogHasTheRowsRange)
{
    struct Case
    {
        int minimum;
        int maximum;
        // Half the width of the range, not its midpoint: 10 to 20 gives 5, and -10 to -3 is 7
        // wide, so 3.5 is rounded up to 4. A range of a single value gives 0.
        int middle;
    };
    const QList<Case> cases = {{0, 100, 50}, {10, 20, 5}, {-10, -3, 4}, {7, 7, 0}};
    for (const Case &test : cases) {
        // The minimum differs in every case, so the names do too. The rows are added one call at a
        // time, and each call must append to the earlier rows for the list below to hold all four
        // in order.
        const QString name = QStringLiteral("Blur%1").arg(test.minimum);
        int32->addRows({int32Row(name, test.minimum, test.minimum, test.maximum)});
    }
    // listed() reads the browser's own list, which was filled before these rows existed, so it has
    // to be reloaded first.
    browserTool->reloadFilters();
    EXPECT_EQ(listed(), QStringList({"Blur0...", "Blur10...", "Blur-10...", "Blur7..."}));
    // This flag is what places the actions in the browser's "Basic Filters" group.
    EXPECT_EQ(int32->toolActions().first().first, 0x20000u);
    EXPECT_EQ(
        int32->toolActions().first().second->statusTip(), QStringLiteral("Blur0 description"));

    open();
    for (int index = 0; index < cases.size(); ++index) {
        const Case &test = cases.at(index);
        // No case expects -1, so a dialog that never opens fails the check instead of passing on
        // an old value.
        int seen = -1;
        int minimum = 0;
        int maximum = 0;
        QString title;
        // The value control exists only while the dialog runs, so it has to be read from inside
        // this callback; after the trigger valueOption() is null again. The results leave through
        // captured locals.
        dialogs.onDialog = [&](QDialog *dialog) {
            seen = int32->valueOption()->middle();
            minimum = int32->valueOption()->minimum();
            maximum = int32->valueOption()->maximum();
            title = dialog->windowTitle();
            return QDialog::Rejected;
        };
        int32->toolActions().at(index).second->trigger();
        EXPECT_EQ(seen, test.middle) << test.minimum << ".." << test.maximum;
        EXPECT_EQ(minimum, test.minimum);
        EXPECT_EQ(maximum, test.maximum);
        EXPECT_EQ(title, QStringLiteral("Blur%1").arg(test.minimum));
        EXPECT_EQ(int32->valueOption(), nullptr);
    }
}

TEST_F(FilterPacks, AcceptingIsOneStepNamedAfterTheFilterAndCancellingNone)
{
    int32->addRows({int32Row(QStringLiteral("Blur"), 4, 2, 64)});
    browserTool->reloadFilters();
    KHDocument *document = open();
    const QImage before = pixels(document);
    QAction *action = int32->toolActions().first().second;

    // The cancelled run comes first, on an untouched document, so any step or changed pixel could
    // only come from it. The pack must also have dropped its pending filter, or the next run would
    // start with leftovers.
    dialogs.onDialog = [](QDialog *) { return QDialog::Rejected; };
    action->trigger();
    EXPECT_EQ(dialogs.dialogs, 1);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(pixels(document), before);
    EXPECT_FALSE(int32->isActive());
    EXPECT_EQ(int32->pendingFilter().operation, nullptr);

    dialogs.onDialog = [&](QDialog *dialog) {
        // Differs from the row's default of 4, so the result below shows that the dialog's value
        // was used.
        int32->valueOption()->setValue(2);
        return pressOk(dialog);
    };
    action->trigger();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Blur"));
    GflAdapter adapter;
    const QImage expected = adapter.posterize(before, 2);
    // Pixel (1, 0) lies in the opaque upper half, with the colour 40, 200, 17, so alpha plays no
    // part in the comparison.
    EXPECT_EQ(pixels(document).pixel(1, 0), expected.pixel(1, 0));
    EXPECT_NE(pixels(document), before);
    stack.undo();
    EXPECT_EQ(pixels(document), before);
    // The browser is blocked while a pack is active, so being enabled shows that the pack
    // announced its end.
    EXPECT_TRUE(browser()->isEnabled());
    EXPECT_EQ(int32->pendingFilter().operation, nullptr);
}

TEST_F(FilterPacks, ResetReturnsTheDefaultAndTheDialogPreviews)
{
    // No reload follows, because the test triggers the pack's action itself and never uses the
    // browser's list.
    int32->addRows({int32Row(QStringLiteral("Blur"), 6, 2, 64)});
    open();
    int afterReset = -1;
    bool previewShown = false;
    QSize previewSize;
    dialogs.onDialog = [&](QDialog *dialog) {
        // Read before any control is touched, so the preview has to be there as soon as the dialog
        // opens.
        previewShown = !int32->previewLabel()->pixmap(Qt::ReturnByValue).isNull();
        previewSize = int32->previewLabel()->pixmap(Qt::ReturnByValue).size();
        // Moves the value away from the default of 6, so that Reset has something to bring back.
        int32->valueOption()->setValue(30);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        buttons->button(QDialogButtonBox::Reset)->click();
        afterReset = int32->valueOption()->value();
        return QDialog::Rejected;
    };
    int32->toolActions().first().second->trigger();
    EXPECT_EQ(afterReset, 6);
    EXPECT_TRUE(previewShown);
    // 6 x 4 fitted into 320 x 320.
    EXPECT_EQ(previewSize, QSize(320, 213));
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(FilterPacks, APreviewOpensNoDialogAndLeavesTheHistoryAlone)
{
    int32->addRows({int32Row(QStringLiteral("Blur"), 2, 2, 64)});
    simple->addRows({simpleRow(QStringLiteral("Tone"))});
    browserTool->reloadFilters();
    open();
    FiltersPackPreviewTarget *target = nullptr;
    // The cast is unchecked and relies on the preview chain holding targets of this type only.
    // With several, the last one would be used.
    for (PaintTarget *link : browserTool->previewCanvas()->targets())
        target = static_cast<FiltersPackPreviewTarget *>(link);
    ASSERT_NE(target, nullptr);
    const QImage source = layerPicture();
    GflAdapter adapter;
    struct Case
    {
        QAction *action;
        QImage expected;
    };
    // An int32 preview runs with the row's default, here 2, and a simple one passes 0. The
    // expected pictures come from calling the adapter directly.
    const QList<Case> cases = {
        {int32->toolActions().first().second, adapter.posterize(source, 2)},
        {simple->toolActions().first().second, adapter.sepia(source, 0)},
    };
    for (const Case &test : cases) {
        // A preview writes its result into the target, so the source is put back for each case;
        // otherwise sepia would run on the posterized picture.
        target->setImage(source);
        // The property is what turns a trigger into a preview. It stays on the action, so it is
        // set to false again, or the next trigger would be a preview too.
        test.action->setProperty("use_default_filter_settings", true);
        test.action->trigger();
        test.action->setProperty("use_default_filter_settings", false);
        EXPECT_EQ(dialogs.dialogs, 0);
        EXPECT_EQ(stack.count(), 0);
        EXPECT_EQ(target->image(), test.expected);
        EXPECT_FALSE(int32->isActive());
        EXPECT_FALSE(simple->isActive());
    }
    // No preview chain: nothing is computed, and nothing breaks.
    int32->setPreviewCanvas(nullptr);
    // The loop left a filtered picture in the target. With the source back in place, finding it
    // unchanged shows that nothing was written.
    target->setImage(source);
    cases.first().action->setProperty("use_default_filter_settings", true);
    cases.first().action->trigger();
    EXPECT_EQ(target->image(), source);
}

TEST_F(FilterPacks, TheUndoAndDialogQuestionsReadThePreviewProperty)
{
    // Three separate actions, because a property once set to false is not the same as one never
    // set. An unset property is an invalid QVariant, which toBool() reads as false.
    QAction absent;
    QAction previewing;
    previewing.setProperty("use_default_filter_settings", true);
    QAction applying;
    applying.setProperty("use_default_filter_settings", false);
    struct Case
    {
        const char *name;
        const QAction *action;
        bool undo;
        bool dialog;
    };
    // isDialogRequired gives the property's own value and isUndoStackRequired the opposite. An
    // absent property and a null action both count as false, so they are treated like an
    // application.
    const QList<Case> cases = {
        {"preview", &previewing, false, true},
        {"application", &applying, true, false},
        {"absent", &absent, true, false},
        {"null", nullptr, true, false},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(SimpleGFLFilters::isUndoStackRequired(test.action), test.undo) << test.name;
        EXPECT_EQ(Int32GFLFilters::isUndoStackRequired(test.action), test.undo) << test.name;
        EXPECT_EQ(Int32GFLFilters::isDialogRequired(test.action), test.dialog) << test.name;
    }
}

TEST_F(FilterPacks, AnApplicationWithoutAChainEndsThePackAndFreesTheBrowser)
{
    int32->addRows({int32Row(QStringLiteral("Blur"), 4, 2, 64)});
    simple->addRows({simpleRow(QStringLiteral("Tone"))});
    browserTool->reloadFilters();
    open();
    // Only the main chain is taken away. The preview chain stays, so choosing an entry still takes
    // the preview path and just the application finds no chain.
    int32->setCanvas(nullptr);
    simple->setCanvas(nullptr);
    // The simple row is listed by its bare name and the int32 row with dots, so both packs are
    // taken through the browser's Apply.
    for (const QString &name : {QStringLiteral("Tone"), QStringLiteral("Blur...")}) {
        choose(name);
        apply();
        // A pack that gave up without announcing its end would leave the browser blocked, and the
        // second filter could not be applied.
        EXPECT_TRUE(browser()->isEnabled()) << name.toStdString();
        EXPECT_FALSE(int32->isActive());
        EXPECT_FALSE(simple->isActive());
    }
    // The int32 pack has to notice the missing chain before it opens its dialog.
    EXPECT_EQ(dialogs.dialogs, 0);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(int32->pendingFilter().operation, nullptr);
}

TEST_F(ShippedFilterPacks, TheBrowserListsPreviewsAndAppliesTheBasicFilters)
{
    // The order of the shipped file, in which the simple rows come before the int32 ones, and only
    // the latter carry dots.
    EXPECT_EQ(listed(), QStringList({"Sepia", "Emboss", "Posterize...", "Box Blur..."}));
    EXPECT_EQ(browser()->form()->groupsList->currentText(), QStringLiteral("Basic Filters"));
    KHDocument *document = open();
    const QImage before = pixels(document);

    // The canvas image reaches the browser, which previews every filter chosen.
    facade->mainChain()->updateChain();
    ASSERT_FALSE(browserTool->previewSource().isNull());
    QList<QImage> previews;
    for (const QString &name : listed()) {
        choose(name);
        const QImage shown = browser()->form()->label_Preview->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_FALSE(shown.isNull()) << name.toStdString();
        // Each filter must give a picture not seen before. A label that still showed the previous
        // filter's preview would fail here.
        EXPECT_FALSE(previews.contains(shown)) << name.toStdString();
        previews.append(shown);
        EXPECT_FALSE(browser()->form()->textEdit->toPlainText().isEmpty());
    }
    EXPECT_EQ(dialogs.dialogs, 0);
    EXPECT_EQ(stack.count(), 0);

    choose(QStringLiteral("Posterize..."));
    dialogs.onDialog = [&](QDialog *dialog) {
        // The shipped default is 4, so 8 can only have come from the dialog.
        int32->valueOption()->setValue(8);
        return pressOk(dialog);
    };
    apply();
    ASSERT_EQ(stack.count(), 1);
    // The step takes the row's name, without the dots shown in the list.
    EXPECT_EQ(stack.text(0), QStringLiteral("Posterize"));
    GflAdapter adapter;
    // Pixel (2, 1) is opaque, with the colour 80, 170, 51. The expected value is computed from the
    // picture saved before the application.
    EXPECT_EQ(pixels(document).pixel(2, 1), adapter.posterize(before, 8).pixel(2, 1));
    EXPECT_TRUE(browser()->isEnabled());
    // The new canvas image had the browser preview "Posterize..." again inside the application:
    // both runs' adapters are gone.
    EXPECT_TRUE(int32->findChildren<GflAdapter *>().isEmpty());
    EXPECT_EQ(browserTool->previewImage().size(), browserTool->previewSource().size());
    // Undone before the next filter, so that sepia starts from the original pixels and can be
    // compared with the same saved picture.
    stack.undo();
    EXPECT_EQ(pixels(document), before);

    choose(QStringLiteral("Sepia"));
    apply();
    // The new step takes the place of the undone one.
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Sepia"));
    EXPECT_EQ(pixels(document).pixel(2, 1), adapter.sepia(before, 0).pixel(2, 1));
    EXPECT_TRUE(browser()->isEnabled());
    // Still the one dialog of Posterize: neither the previews nor the simple filter opened
    // another.
    EXPECT_EQ(dialogs.dialogs, 1);
    EXPECT_FALSE(simple->isActive());
    EXPECT_FALSE(int32->isActive());
}

// With OVALDRA_SCREENSHOT_DIR set: the browser with the shipped filters and the preview of
// "Emboss", as filter_browser.png.
TEST_F(ShippedFilterPacks, Screenshot)
{
    // An ordinary run has no such variable and skips the test before any skin is read or window
    // shown.
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    LTStyleConfig shipped;
    ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), shipped));
    // Lends the shipped skin's values on top of the fixture's small background. It is local to the
    // test, so it is released before the fixture's own values are.
    ScopedSkinValues lent;
    for (const char *key : {"background", "download_filters", "filterspack_icon"})
        lent.set(QLatin1String(key), shipped.value<QVariant>(QLatin1String(key)));
    // A larger picture than the fixture's 6 x 4 one, so the test sets its own list instead of
    // calling open(). The ellipse spans 68 to 188 across and 46 to 146 down, well inside the
    // picture.
    manager->slotSetImageList(1, LayerList(QList<QImage> {[] {
        QImage picture(256, 192, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 256, 192);
        gradient.setColorAt(0, QColor(230, 120, 40));
        gradient.setColorAt(1, QColor(40, 90, 220));
        painter.fillRect(picture.rect(), gradient);
        painter.setBrush(QColor(250, 240, 200));
        painter.drawEllipse(QPoint(128, 96), 60, 50);
        return picture;
    }()}));
    manager->editImage(1);
    // Brings the picture to the browser, which needs a source before the choice of "Emboss" can
    // show a preview.
    facade->mainChain()->updateChain();
    FiltersBrowser *shown = browser();
    // The download button's icon from the shipped skin.
    shown->downloadButton()->setIcon(LTStyleValue<QPixmap>(QStringLiteral("download_filters")));
    choose(QStringLiteral("Emboss"));
    shown->resize(400, 300);
    shown->show();
    // Lets the pending show, resize and layout events run before the window is grabbed.
    QApplication::processEvents();
    // save() does not create folders. mkpath also succeeds when the folder is already there, so
    // the test can be repeated.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shown->grab().save(QDir(folder).filePath(QStringLiteral("filter_browser.png"))));
}
