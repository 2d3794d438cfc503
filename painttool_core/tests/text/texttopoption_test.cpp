// The text tool bar: its form, the signal every user change sends with the whole format, the
// default-button look of styles and alignment, the minimal mode and the size range.

#include "texttestsupport.h"

#include "ltui_colorfield.h"
#include "options/option.h"
#include "text/texttopoption.h"

#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads argument 0 of the recorded emission, as fontChanged sends font, alignment and colour in
// that order. The index counts from the spy's creation or its last clear(), starting at 0, and
// must lie below count().
QFont fontOf(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).value<QFont>();
}

// value() gives a default-constructed result when the stored argument has another type, which
// would read here as no flags. The expected alignments passed through this helper are non-zero, so
// such a mismatch fails the test.
Qt::Alignment alignmentOf(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(1).value<Qt::Alignment>();
}

QColor colourOf(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(2).value<QColor>();
}

} // namespace

TEST(TextTopOptionBar, TheFormHoldsItsWidgetsInOrderWithTheirSettings)
{
    TextTopOption bar;
    EXPECT_EQ(bar.objectName(), QStringLiteral("TextTopOption"));
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Select Font"));
    auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), QStringLiteral("horizontalLayout"));
    EXPECT_EQ(layout->spacing(), 1);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    const QStringList names = {"frame_2", "btnAddText", "frame", "fontComboBox", "frame_3",
        "btnBold", "btnItalic", "btnUnderline", "frame_7", "lblSize", "sbSize", "frame_4",
        "btnAlignLeft", "btnAlignCenter", "btnAlignRight", "frame_6", "wColor"};
    // The 17 names are followed by one stretching spacer, so the layout holds 18 items and the
    // spacer sits at index 17.
    ASSERT_EQ(layout->count(), names.size() + 1);
    for (int index = 0; index < names.size(); ++index) {
        QWidget *widget = layout->itemAt(index)->widget();
        ASSERT_NE(widget, nullptr) << index;
        EXPECT_EQ(widget->objectName(), names.at(index));
        // QLabel derives from QFrame, so the cast alone would also accept lblSize. The name prefix
        // further limits the checks to the separator lines, whatever base class the other widgets
        // have.
        if (auto *frame = qobject_cast<QFrame *>(widget); frame && !qobject_cast<QLabel *>(widget)
            && names.at(index).startsWith(QLatin1String("frame"))) {
            EXPECT_EQ(frame->frameShape(), QFrame::VLine);
            EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
            EXPECT_EQ(frame->maximumWidth(), 3);
        }
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            // The buttons hold no checked state. Whether a style or alignment is on shows through
            // isDefault(), which the tests below read.
            EXPECT_FALSE(button->isCheckable()) << index;
            EXPECT_TRUE(button->text().isEmpty());
            EXPECT_EQ(button->size(), Option::ToolBarButtonSize);
            EXPECT_EQ(button->iconSize(), Option::ToolBarIconSize);
        }
    }
    QSpacerItem *spacer = layout->itemAt(names.size())->spacerItem();
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(40, 20));
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(bar.ui()->fontComboBox->maximumWidth(), 120);
    EXPECT_TRUE(bar.ui()->btnBold->font().bold());
    EXPECT_EQ(bar.ui()->btnBold->font().pointSize(), 10);
    EXPECT_TRUE(bar.ui()->btnItalic->font().italic());
    EXPECT_TRUE(bar.ui()->btnUnderline->font().underline());
    EXPECT_FALSE(bar.ui()->btnAlignLeft->autoDefault());
    EXPECT_TRUE(bar.ui()->lblSize->text().isEmpty());
    EXPECT_EQ(bar.alignment(), Qt::Alignment());
    EXPECT_FALSE(bar.isMinimalModeEnabled());
}

TEST(TextTopOptionBar, BoldTwiceReturnsToNormalWeightWithTwoSignals)
{
    TextTopOption bar;
    bar.setFont(testFont(), Qt::Alignment(2), QColor(Qt::blue));
    // The spy starts after setFont, because setFont moves the controls and they emit fontChanged
    // themselves. Created earlier, it would also count those emissions and the exact count of 2
    // would not hold.
    QSignalSpy changed(&bar, &TextTopOption::fontChanged);
    bar.ui()->btnBold->click();
    bar.ui()->btnBold->click();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(fontOf(changed, 0).bold());
    EXPECT_FALSE(fontOf(changed, 1).bold());
    // bold() is false for any weight up to medium, so the weight itself is compared to show that
    // the second click restores normal.
    EXPECT_EQ(fontOf(changed, 1).weight(), QFont::Normal);
    EXPECT_FALSE(bar.ui()->btnBold->isDefault());
    for (int index : {0, 1}) {
        EXPECT_EQ(alignmentOf(changed, index), Qt::Alignment(2));
        EXPECT_EQ(colourOf(changed, index), QColor(Qt::blue));
    }
    bar.ui()->btnItalic->click();
    EXPECT_TRUE(fontOf(changed, 2).italic());
    EXPECT_TRUE(bar.ui()->btnItalic->isDefault());
    bar.ui()->btnUnderline->click();
    EXPECT_TRUE(fontOf(changed, 3).underline());
    // Each click edits the stored font and sends all of it, so the fourth signal still carries the
    // italic set by the third.
    EXPECT_TRUE(fontOf(changed, 3).italic());
}

TEST(TextTopOptionBar, TheAlignmentShowsOnExactlyOneButtonOrNone)
{
    struct Case
    {
        int alignment;
        bool left, centre, right;
    };
    // A button lights up only for its whole value, not for a shared bit. 132 is 128 + 4, vertical
    // plus horizontal centring, and selects the centre button, while 4 alone selects none. 3 holds
    // the bits of both 1 and 2 and also selects none.
    const Case cases[] = {{0, false, false, false}, {1, true, false, false},
        {132, false, true, false}, {2, false, false, true}, {4, false, false, false},
        {3, false, false, false}};
    // One bar serves all cases, so each setFont must also clear what the case before lit: going
    // from 132 to 2 has to switch the centre button off.
    TextTopOption bar;
    for (const Case &item : cases) {
        SCOPED_TRACE(item.alignment);
        bar.setFont(testFont(), Qt::Alignment(item.alignment), Qt::black);
        EXPECT_EQ(bar.alignment(), Qt::Alignment(item.alignment));
        EXPECT_EQ(bar.ui()->btnAlignLeft->isDefault(), item.left);
        EXPECT_EQ(bar.ui()->btnAlignCenter->isDefault(), item.centre);
        EXPECT_EQ(bar.ui()->btnAlignRight->isDefault(), item.right);
    }
    QSignalSpy changed(&bar, &TextTopOption::fontChanged);
    // The last case left 3 stored. The click replaces it with 132 and does not combine the two,
    // which would give 135.
    bar.ui()->btnAlignCenter->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(alignmentOf(changed, 0), Qt::Alignment(132));
    EXPECT_TRUE(bar.ui()->btnAlignCenter->isDefault());
    EXPECT_FALSE(bar.ui()->btnAlignLeft->isDefault());
}

TEST(TextTopOptionBar, SetFontShowsStylesAndReportsWhatItsControlsChange)
{
    TextTopOption bar;
    // A family the font box lists, so that showing it reads back the same.
    QFont font(bar.ui()->fontComboBox->itemText(0), 31);
    font.setBold(true);
    font.setUnderline(true);
    // Here the spy precedes setFont on purpose, since the reports caused by showing a format are
    // what is tested.
    QSignalSpy changed(&bar, &TextTopOption::fontChanged);
    bar.setFont(font, Qt::Alignment(1), QColor(10, 20, 30));
    EXPECT_EQ(bar.font(), font);
    EXPECT_EQ(bar.ui()->sbSize->value(), 31);
    EXPECT_EQ(bar.color(), QColor(10, 20, 30));
    EXPECT_TRUE(bar.ui()->btnBold->isDefault());
    EXPECT_FALSE(bar.ui()->btnItalic->isDefault());
    EXPECT_TRUE(bar.ui()->btnUnderline->isDefault());
    // The spin box and the colour field changed, and said so with the values stored so far.
    ASSERT_GE(changed.count(), 2);
    // Only the last report is compared, because the controls are updated one after another and an
    // earlier report can still carry an older value.
    EXPECT_EQ(fontOf(changed, changed.count() - 1).pointSize(), 31);
    EXPECT_EQ(colourOf(changed, changed.count() - 1), QColor(10, 20, 30));

    // Showing the same again changes no control: no report.
    changed.clear();
    bar.setFont(font, Qt::Alignment(1), QColor(10, 20, 30));
    EXPECT_EQ(changed.count(), 0);
}

TEST(TextTopOptionBar, TheSizeBoxHoldsZeroToAThousand)
{
    TextTopOption bar;
    EXPECT_EQ(bar.ui()->sbSize->minimum(), 0);
    EXPECT_EQ(bar.ui()->sbSize->maximum(), 1000);
    // QSpinBox clamps a value outside its range instead of rejecting it, so 5000 becomes 1000 and
    // -3 becomes 0.
    bar.ui()->sbSize->setValue(5000);
    EXPECT_EQ(bar.ui()->sbSize->value(), 1000);
    bar.ui()->sbSize->setValue(-3);
    EXPECT_EQ(bar.ui()->sbSize->value(), 0);
}

TEST(TextTopOptionBar, MinimalModeHidesTheWideControlsAndStillReports)
{
    TextTopOption bar;
    // isVisible() is false for every child of a window that is not shown. Without this call the
    // hidden list would pass without proving anything and the shown list would fail.
    bar.show();
    // Alignment and colour are set before their controls are hidden, so the later signals can
    // prove that the stored values survive minimal mode.
    bar.setFont(testFont(12), Qt::Alignment(132), QColor(Qt::darkGreen));
    bar.setMimimalModeEnabled(true);
    EXPECT_TRUE(bar.isMinimalModeEnabled());
    const Ui_TextTopOption *ui = bar.ui();
    const QList<QWidget *> hidden = {ui->fontComboBox, ui->lblSize, ui->frame_4, ui->frame_6,
        ui->btnAlignLeft, ui->btnAlignCenter, ui->btnAlignRight, ui->wColor};
    const QList<QWidget *> shown = {ui->btnAddText, ui->btnBold, ui->btnItalic, ui->btnUnderline,
        ui->sbSize, ui->frame_2, ui->frame, ui->frame_3, ui->frame_7};
    for (QWidget *widget : hidden)
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
    for (QWidget *widget : shown)
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();

    QSignalSpy changed(&bar, &TextTopOption::fontChanged);
    ui->btnBold->click();
    ui->btnItalic->click();
    ui->btnUnderline->click();
    // The size goes from 12 to 40, a real change, so the spin box reports once and brings the
    // count to four.
    ui->sbSize->setValue(40);
    ASSERT_EQ(changed.count(), 4);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(alignmentOf(changed, index), Qt::Alignment(132));
        EXPECT_EQ(colourOf(changed, index), QColor(Qt::darkGreen));
    }
    EXPECT_EQ(fontOf(changed, 3).pointSize(), 40);
    EXPECT_TRUE(fontOf(changed, 3).bold() && fontOf(changed, 3).italic()
        && fontOf(changed, 3).underline());

    // Leaving the mode must bring back the hidden controls and leave the others visible, so both
    // lists are checked together.
    bar.setMimimalModeEnabled(false);
    for (QWidget *widget : hidden + shown)
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
}

TEST(TextTopOptionBar, TheNewLayerButtonOnlyAsksForALayerAndTheFormIsBare)
{
    TextTopOption bar;
    QSignalSpy added(&bar, &TextTopOption::addText);
    QSignalSpy changed(&bar, &TextTopOption::fontChanged);
    bar.ui()->btnAddText->click();
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(changed.count(), 0);

    // The form comes without a parent, so no other widget deletes it and the unique_ptr owns it.
    std::unique_ptr<QWidget> form(TextTopOption::makeForm());
    EXPECT_EQ(form->parent(), nullptr);
    auto *layout = qobject_cast<QFormLayout *>(form->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->count(), 0);
}
