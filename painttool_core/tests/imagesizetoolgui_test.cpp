// The image and canvas size dialog over a presets store made anew from a temporary presets file
// and a temporary settings store: the proportional coupling (also without an aspect ratio), the
// units, size templates and the return to "Custom", saving presets with their messages, the
// anchor grid with its placements and arrows, the refusal of sizes that cannot be made, and the
// template list of the presets file the build puts beside the programs. With
// OVALDRA_SCREENSHOT_DIR set, a picture of the canvas size dialog in the grey skin is kept there
// as canvas_size_dialog.png.

#include "document/documentpresets.h"
#include "transform/imagesizetoolgui.h"
#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include "ltui_style.h"
#include "ltui_userprompts.h"

#include <QApplication>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <QToolButton>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QByteArray PresetsText = R"(<?xml version="1.0"?>
<document>
    <size width="1920" height="1080" units="Pixels" menu_name="Full HD" category="Screen"/>
    <size width="50" height="25" units="Percents" menu_name="Half" category="Relative"/>
    <size width="8" height="12" units="Inches" menu_name="Photo" category="Paper"/>
</document>
)";

// Keeps every prompt; message boxes are answered OK.
class Prompts : public OVPromptResponder
{
public:
    Prompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~Prompts() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        asked.append(prompt);
        OVPromptAnswer reply;
        reply.button = QMessageBox::Ok;
        return reply;
    }

    QList<OVPrompt> asked;

private:
    OVPromptResponder *m_previous = nullptr;
};

class SizeDialog : public ::testing::Test
{
public:
    void SetUp() override
    {
        const QString path = folder.filePath(QStringLiteral("document_presets.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PresetsText);
        file.close();
        DocumentPresets::reload(path);
    }

    // A dialog over an 800 x 600 image at 72 pixels per inch.
    static std::unique_ptr<ImageSizeToolGui> dialog(bool canvasMode, QSize size = QSize(800, 600))
    {
        auto made = std::make_unique<ImageSizeToolGui>(
            QStringLiteral("Title"), QStringLiteral("Message"), canvasMode);
        made->setCurrentSize(size);
        made->setCurrentResolution(72);
        return made;
    }

    template<class T>
    static T *child(ImageSizeToolGui &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QSpinBox *box(ImageSizeToolGui &dialog, const char *name)
    {
        return child<QSpinBox>(dialog, name);
    }
    static QSize boxes(ImageSizeToolGui &dialog)
    {
        return QSize(box(dialog, "sbWidth")->value(), box(dialog, "sbHeight")->value());
    }

    // The user's choice of an entry in a combo box.
    static void choose(ImageSizeToolGui &dialog, const char *name, const QString &text)
    {
        QComboBox *combo = child<QComboBox>(dialog, name);
        combo->setCurrentIndex(combo->findText(text));
        emit combo->textActivated(text);
    }

    static void clickOk(ImageSizeToolGui &dialog)
    {
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    }

    ScopedResources resources;
    QTemporaryDir folder;
    Prompts prompts;
};

} // namespace

TEST_F(SizeDialog, TheFormHoldsItsNamedWidgetsAndStartsInPixels)
{
    auto d = dialog(true);
    EXPECT_EQ(d->objectName(), QStringLiteral("ImageSizeToolGui"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(child<QLabel>(*d, "label")->text(), QStringLiteral("Message"));
    EXPECT_EQ(child<QPushButton>(*d, "btnSavePresets")->text(), QStringLiteral("Save Preset"));
    EXPECT_EQ(
        child<QCheckBox>(*d, "cbProportional")->text(), QStringLiteral("Resize Proportionally"));
    EXPECT_TRUE(child<QCheckBox>(*d, "cbProportional")->isChecked());
    QComboBox *units = child<QComboBox>(*d, "units");
    QStringList names;
    for (int i = 0; i < units->count(); ++i)
        names << units->itemText(i);
    EXPECT_EQ(names, UnitsOperation::allUnits());
    EXPECT_EQ(units->currentText(), QStringLiteral("Pixels"));
    EXPECT_EQ(child<QLabel>(*d, "lblWUnits")->text(), QStringLiteral("Pixels"));
    EXPECT_EQ(child<QLabel>(*d, "lblHUnits")->text(), QStringLiteral("Pixels"));
    EXPECT_EQ(boxes(*d), QSize(800, 600));
    EXPECT_EQ(box(*d, "sbResolution")->value(), 72);
    EXPECT_EQ(d->newSize(), QSize(800, 600));
    EXPECT_EQ(d->newResolution(), 72);
}

TEST_F(SizeDialog, ALargeDocumentIsShownAsItIsAndKeepsItsSize)
{
    // Boxes that stopped short of the document's sides would hand on a smaller, distorted size.
    auto d = dialog(false, QSize(6000, 16384));
    EXPECT_EQ(boxes(*d), QSize(6000, 16384));
    EXPECT_EQ(d->newSize(), QSize(6000, 16384));
}

TEST_F(SizeDialog, ATemplateCouplesHeightFirstWhenProportional)
{
    struct Case
    {
        bool proportional;
        QSize expected;
    };
    // Coupled: height 1080 makes the width 1080 x 4 / 3 = 1440, then width 1920 makes the height
    // 1920 x 3 / 4 = 1440. Uncoupled the template's numbers stand.
    const QList<Case> cases {{true, QSize(1920, 1440)}, {false, QSize(1920, 1080)}};
    for (const Case &c : cases) {
        auto d = dialog(false);
        child<QCheckBox>(*d, "cbProportional")->setChecked(c.proportional);
        choose(*d, "cbPreset", QStringLiteral("Full HD"));
        EXPECT_EQ(boxes(*d), c.expected) << c.proportional;
        EXPECT_EQ(child<QComboBox>(*d, "units")->currentText(), QStringLiteral("Pixels"));
    }
}

TEST_F(SizeDialog, TypedSidesCoupleByTheCurrentRatio)
{
    struct Case
    {
        const char *what;
        QSize current;
        const char *typedBox;
        int typed;
        QSize expected;
    };
    const QList<Case> cases {
        // 1024 x 3 / 4 = 768.
        {"width of 800 x 600", QSize(800, 600), "sbWidth", 1024, QSize(1024, 768)},
        // 300 x 4 / 3 = 400.
        {"height of 800 x 600", QSize(800, 600), "sbHeight", 300, QSize(400, 300)},
        // 1 x 4 / 3 = 1.33 and 1 x 3 / 4 = 0.75, cut toward zero.
        {"height cut toward zero", QSize(800, 600), "sbHeight", 1, QSize(1, 1)},
        {"width cut toward zero", QSize(800, 600), "sbWidth", 1, QSize(1, 0)},
        // No current size: the ratio 0 / 0 is not a number, and the other box becomes 0.
        {"width without a size", QSize(0, 0), "sbWidth", 100, QSize(100, 0)},
        {"height without a size", QSize(0, 0), "sbHeight", 50, QSize(0, 50)},
        // Infinite ratio (100 / 0): nothing sensible to couple either.
        {"height of a zero-high size", QSize(100, 0), "sbHeight", 20, QSize(0, 20)},
        // The box's bound clips: 16000 x 100 = 1,600,000.
        {"clipped by the bound", QSize(100, 1), "sbHeight", 16000, QSize(16384, 16000)},
    };
    for (const Case &c : cases) {
        auto d = dialog(false, c.current);
        box(*d, c.typedBox)->setValue(c.typed);
        EXPECT_EQ(boxes(*d), c.expected) << c.what;
    }
    // Unchecked, a typed side leaves the other as it is.
    auto d = dialog(false);
    child<QCheckBox>(*d, "cbProportional")->setChecked(false);
    box(*d, "sbWidth")->setValue(1024);
    EXPECT_EQ(boxes(*d), QSize(1024, 600));
}

TEST_F(SizeDialog, UnitsConvertAtTheResolutionAndChangeOnlyTheLabels)
{
    struct Case
    {
        QString unit;
        int width;
        int resolution;
        int pixels;
    };
    const QList<Case> cases {
        {"Inches", 8, 300, 2400},
        // 10 x 300 / 2.54 = 1181.1.
        {"Centimeters", 10, 300, 1181},
        // 254 x 100 / 25.4 = 1000.
        {"Millimeters", 254, 100, 1000},
        // 12 x 72 / 6 = 144.
        {"Picas", 12, 72, 144},
        {"Pixels", 640, 300, 640},
        {"Pixels", 640, 72, 640},
        {"Points", 640, 300, 640},
    };
    for (const Case &c : cases) {
        auto d = dialog(false);
        child<QCheckBox>(*d, "cbProportional")->setChecked(false);
        choose(*d, "units", c.unit);
        EXPECT_EQ(child<QLabel>(*d, "lblWUnits")->text(), c.unit);
        EXPECT_EQ(child<QLabel>(*d, "lblHUnits")->text(), c.unit);
        // The numbers stay: only the labels change with the unit.
        EXPECT_EQ(boxes(*d), QSize(800, 600));
        box(*d, "sbWidth")->setValue(c.width);
        box(*d, "sbResolution")->setValue(c.resolution);
        EXPECT_EQ(d->newSize().width(), c.pixels) << c.unit.toStdString() << " " << c.width;
        EXPECT_EQ(d->newResolution(), c.resolution);
    }
}

TEST_F(SizeDialog, ReturnAfterATemplateShowsCustomAndCustomKeepsTheNumbers)
{
    auto d = dialog(false);
    QComboBox *presets = child<QComboBox>(*d, "cbPreset");
    choose(*d, "cbPreset", QStringLiteral("Full HD"));
    ASSERT_EQ(presets->currentText(), QStringLiteral("Full HD"));
    // Return without a change puts the template box back to "Custom".
    QTest::keyClick(box(*d, "sbWidth"), Qt::Key_Return);
    EXPECT_EQ(presets->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(boxes(*d), QSize(1920, 1440));
    // Choosing "Custom" changes nothing.
    box(*d, "sbWidth")->setValue(1000);
    choose(*d, "cbPreset", QStringLiteral("Custom"));
    EXPECT_EQ(boxes(*d), QSize(1000, 750));
    // Return with no template applied leaves the box alone.
    choose(*d, "cbPreset", QStringLiteral("Photo"));
    presets->setCurrentIndex(presets->findText(QStringLiteral("Full HD")));
    QTest::keyClick(box(*d, "sbHeight"), Qt::Key_Return);
    EXPECT_EQ(presets->currentText(), QStringLiteral("Custom"));
    presets->setCurrentIndex(presets->findText(QStringLiteral("Full HD")));
    QTest::keyClick(box(*d, "sbHeight"), Qt::Key_Return);
    EXPECT_EQ(presets->currentText(), QStringLiteral("Full HD"));
}

TEST_F(SizeDialog, APercentsTemplateSelectsNoUnitAndCountsAsPixels)
{
    auto d = dialog(false);
    child<QCheckBox>(*d, "cbProportional")->setChecked(false);
    box(*d, "sbResolution")->setValue(300);
    choose(*d, "cbPreset", QStringLiteral("Half"));
    EXPECT_EQ(child<QComboBox>(*d, "units")->currentIndex(), -1);
    EXPECT_EQ(child<QLabel>(*d, "lblWUnits")->text(), QStringLiteral("Percents"));
    EXPECT_EQ(d->newSize(), QSize(50, 25));
}

TEST_F(SizeDialog, SavingReportsEachOutcomeAndTheLaterOfTwoEqualNamesApplies)
{
    auto d = dialog(false, QSize(640, 480));
    QPushButton *save = child<QPushButton>(*d, "btnSavePresets");
    save->click();
    save->click();
    box(*d, "sbWidth")->setValue(0);
    save->click();
    QStringList texts;
    for (const OVPrompt &prompt : prompts.asked) {
        EXPECT_EQ(prompt.kind, OVPrompt::Message);
        EXPECT_EQ(prompt.title, QStringLiteral("Information about presets"));
        texts << prompt.text;
    }
    EXPECT_EQ(texts,
        QStringList({"New preset was successfully saved", "This preset already exists",
            "Preset not saved. Input data incorrect"}));
    // The list is refilled after a save: the new preset is listed once.
    QComboBox *presets = child<QComboBox>(*d, "cbPreset");
    int listed = 0;
    for (int i = 0; i < presets->count(); ++i)
        listed += presets->itemText(i) == QStringLiteral("640 x 480, Custom Preset");
    EXPECT_EQ(listed, 1);

    // 8 x 10 in Inches, then in Centimeters: two presets of one name; the later applies.
    auto second = dialog(false);
    child<QCheckBox>(*second, "cbProportional")->setChecked(false);
    box(*second, "sbWidth")->setValue(8);
    box(*second, "sbHeight")->setValue(10);
    choose(*second, "units", QStringLiteral("Inches"));
    child<QPushButton>(*second, "btnSavePresets")->click();
    choose(*second, "units", QStringLiteral("Centimeters"));
    child<QPushButton>(*second, "btnSavePresets")->click();
    EXPECT_EQ(prompts.asked.at(3).text, QStringLiteral("New preset was successfully saved"));
    EXPECT_EQ(prompts.asked.at(4).text, QStringLiteral("New preset was successfully saved"));
    auto third = dialog(false);
    choose(*third, "cbPreset", QStringLiteral("8 x 10, Custom Preset"));
    EXPECT_EQ(child<QComboBox>(*third, "units")->currentText(), QStringLiteral("Centimeters"));
}

TEST_F(SizeDialog, TheListFollowsTheStoreWhenShownAndARemovalEmptiesTheSetting)
{
    auto d = dialog(false, QSize(640, 480));
    QComboBox *presets = child<QComboBox>(*d, "cbPreset");
    DocumentPresets::instance()->addCustomPreset(
        QStringLiteral("Added later"), QSize(30, 40), QStringLiteral("Pixels"));
    EXPECT_EQ(presets->findText(QStringLiteral("Added later")), -1);
    d->show();
    EXPECT_NE(presets->findText(QStringLiteral("Added later")), -1);
    d->hide();

    child<QPushButton>(*d, "btnSavePresets")->click();
    const QString name = QStringLiteral("640 x 480, Custom Preset");
    ASSERT_EQ(DocumentPresets::instance()->customPresets().size(), 2);
    // The removal takes the template box's text as the name and the boxes and unit as the size.
    presets->setCurrentIndex(presets->findText(name));
    ASSERT_TRUE(QMetaObject::invokeMethod(d.get(), "deleteCustomPresets"));
    const QList<SizeTemplate> left = DocumentPresets::instance()->customPresets();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().menuName(), QStringLiteral("Added later"));
    EXPECT_FALSE(DocumentPresets::instance()
                     ->allPresets()
                     .value(DocumentPresets::NAME_OF_CUSTOM_CATEGORY)
                     .contains(name));
    EXPECT_FALSE(QSettings().value(DocumentPresets::SETTINGS_KEY).toByteArray().contains("640"));
}

TEST_F(SizeDialog, AlignRectPlacesTheNewSizeByTheAnchor)
{
    struct Case
    {
        QRect current;
        QSize size;
        int anchor;
        QRect expected;
    };
    // Centres by Qt's integer conventions: 800 wide from 0 has its centre at 399, and a width of
    // 1000 centred there starts at 399 - 999 / 2 = -100.
    const QList<Case> cases {
        {QRect(0, 0, 800, 600), QSize(1000, 800), 4, QRect(-100, -100, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 0, QRect(0, 0, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(600, 400), 8, QRect(200, 200, 600, 400)},
        // 801 wide: centre 400, so 800 wide starts at 400 - 799 / 2 = 1.
        {QRect(0, 0, 801, 600), QSize(800, 600), 4, QRect(1, 0, 800, 600)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 1, QRect(-100, 0, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 2, QRect(-200, 0, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 3, QRect(0, -100, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 5, QRect(-200, -100, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 6, QRect(0, -200, 1000, 800)},
        {QRect(0, 0, 800, 600), QSize(1000, 800), 7, QRect(-100, -200, 1000, 800)},
    };
    for (const Case &c : cases) {
        auto d = dialog(true);
        ASSERT_EQ(d->anchor(), 4);
        QToolButton *button = d->findChild<QToolButton *>(QStringLiteral("anchor%1").arg(c.anchor));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(d->anchor(), c.anchor);
        const QList<QToolButton *> buttons = d->findChildren<QToolButton *>();
        ASSERT_EQ(buttons.size(), 9);
        for (QToolButton *other : buttons)
            EXPECT_EQ(other->isChecked(), other == button) << other->objectName().toStdString();
        EXPECT_EQ(d->alignRect(c.current, c.size), c.expected) << c.anchor;
    }
}

TEST_F(SizeDialog, TheAnchorsNeighboursShowArrowsPointingAwayFromIt)
{
    // Each arrow key gets a picture of its own colour, so the icons tell which key they show.
    const QStringList keys {"arrow_lr", "arrow_rl", "arrow_tb", "arrow_bt", "arrow_tl", "arrow_tr",
        "arrow_bl", "arrow_br"};
    ScopedSkinValues skin;
    for (int i = 0; i < keys.size(); ++i) {
        QPixmap picture(8, 8);
        picture.fill(QColor(20 * (i + 1), 0, 0));
        skin.set(keys.at(i), picture);
    }
    const auto shown = [&keys](QToolButton *button) {
        if (button->icon().isNull())
            return QString();
        const QColor colour = button->icon().pixmap(8, 8).toImage().pixelColor(4, 4);
        return keys.value(colour.red() / 20 - 1, QStringLiteral("?"));
    };
    struct Case
    {
        int anchor;
        QStringList icons;
    };
    const QList<Case> cases {
        {4,
            {"arrow_tl", "arrow_bt", "arrow_tr", "arrow_rl", "", "arrow_lr", "arrow_bl", "arrow_tb",
                "arrow_br"}},
        {0, {"", "arrow_lr", "", "arrow_tb", "arrow_br", "", "", "", ""}},
        {8, {"", "", "", "", "arrow_tl", "arrow_bt", "", "arrow_rl", ""}},
    };
    for (const Case &c : cases) {
        auto d = dialog(true);
        d->findChild<QToolButton *>(QStringLiteral("anchor%1").arg(c.anchor))->click();
        QStringList icons;
        for (int i = 0; i < 9; ++i)
            icons << shown(d->findChild<QToolButton *>(QStringLiteral("anchor%1").arg(i)));
        EXPECT_EQ(icons, c.icons) << c.anchor;
    }
}

TEST_F(SizeDialog, TheImageModeHasNoAnchorGrid)
{
    auto d = dialog(false);
    EXPECT_TRUE(child<QGroupBox>(*d, "alignBox")->isHidden());
    EXPECT_TRUE(d->findChildren<QToolButton *>().isEmpty());
    auto canvas = dialog(true);
    EXPECT_FALSE(child<QGroupBox>(*canvas, "alignBox")->isHidden());
}

TEST_F(SizeDialog, OkRefusesSizesThatCannotBeMadeAndStaysOpen)
{
    const QString refusal
        = QStringLiteral("Width and height must be from 1 to 16384 pixels and the "
                         "resolution at least 1 pixel per inch.");
    struct Case
    {
        const char *what;
        QString unit;
        QSize entered;
        int resolution;
        bool accepted;
    };
    const QList<Case> cases {
        {"a width of 0", "Pixels", QSize(0, 600), 72, false},
        {"a height of 0", "Pixels", QSize(800, 0), 72, false},
        // 20 x 1000 = 20000 pixels, beyond the largest side a drawing reads back.
        {"20 inches at 1000", "Inches", QSize(20, 5), 1000, false},
        {"no resolution", "Pixels", QSize(800, 600), 0, false},
        {"the largest side", "Pixels", QSize(16384, 1), 72, true},
        // 16 x 1000 = 16000 pixels.
        {"16 inches at 1000", "Inches", QSize(16, 5), 1000, true},
    };
    for (const Case &c : cases) {
        prompts.asked.clear();
        auto d = dialog(false);
        child<QCheckBox>(*d, "cbProportional")->setChecked(false);
        choose(*d, "units", c.unit);
        box(*d, "sbWidth")->setValue(c.entered.width());
        box(*d, "sbHeight")->setValue(c.entered.height());
        box(*d, "sbResolution")->setValue(c.resolution);
        clickOk(*d);
        EXPECT_EQ(d->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.what;
        if (c.accepted) {
            EXPECT_TRUE(prompts.asked.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(prompts.asked.size(), 1) << c.what;
            EXPECT_EQ(prompts.asked.first().text, refusal);
            EXPECT_EQ(prompts.asked.first().icon, QMessageBox::Warning);
        }
    }
}

TEST_F(SizeDialog, TheShippedPresetsListByCategoryWithSeparatorsBetween)
{
    // The store reads the file beside the running program; the build puts the shipped one beside
    // the programs of its "bin" folder.
    EXPECT_EQ(DocumentPresets::presetsFilePath(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/document_presets.xml"));
    QSettings().remove(DocumentPresets::SETTINGS_KEY);
    DocumentPresets::reload(QStringLiteral(PRESETS_BUILD_FILE));
    auto d = dialog(false);
    QComboBox *presets = child<QComboBox>(*d, "cbPreset");
    // "Custom", then Paper (4), Photo (3), Screen (8) and Texture (5) with a separator after each
    // category but the last: 1 + 20 + 3 entries.
    ASSERT_EQ(presets->count(), 24);
    EXPECT_EQ(presets->itemText(0), QStringLiteral("Custom"));
    EXPECT_EQ(presets->itemText(1), QStringLiteral("A3 (297 x 420 mm)"));
    const auto isSeparator = [presets](int index) {
        return presets->itemData(index, Qt::AccessibleDescriptionRole).toString()
            == QStringLiteral("separator");
    };
    QList<int> separators;
    for (int i = 0; i < presets->count(); ++i) {
        if (isSeparator(i))
            separators << i;
    }
    EXPECT_EQ(separators, QList<int>({5, 9, 18}));
    EXPECT_EQ(presets->itemText(6), QStringLiteral("4 x 6 in"));
    EXPECT_EQ(presets->itemText(23), QStringLiteral("4096 x 4096 texture"));
    // A template from the file applies in its unit.
    choose(*d, "cbPreset", QStringLiteral("A4 (210 x 297 mm)"));
    EXPECT_EQ(child<QComboBox>(*d, "units")->currentText(), QStringLiteral("Millimeters"));
}

TEST_F(SizeDialog, PictureOfTheCanvasSizeDialog)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    LTStyleConfig greySkin;
    ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
    ScopedSkinValues skin;
    ASSERT_TRUE(lendRequiredKeys(
        QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));
    const QString previousStyle = QApplication::style()->objectName();
    // The application owns the style and deletes it when the previous one comes back.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    QImage picture;
    {
        ImageSizeToolGui d(
            QStringLiteral("Canvas Size..."), QStringLiteral("Change current canvas size"), true);
        d.setCurrentSize(QSize(640, 480));
        d.setCurrentResolution(72);
        d.show();
        QTest::qWait(50);
        picture = d.grab().toImage();
    }
    QApplication::setStyle(previousStyle);
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("canvas_size_dialog.png"))));
}
