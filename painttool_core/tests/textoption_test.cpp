// The text option: its alignment rows, the panel's rows, the colour that only a swatch changes,
// the font dialog answered without waiting (accepted and cancelled), and the font-only state.

#include "canvastestsupport.h"
#include "options/textoption.h"

#include "ltui_colorfield.h"
#include "ltui_userprompts.h"

#include <QByteArray>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers the font dialog in the user's place: sets a font in it and accepts, or cancels.
// Records the font the dialog then holds, which is what the user chose.
class FontDialogResponder : public OVPromptResponder
{
public:
    // Installing keeps the responder that was active before, and the destructor puts it back.
    // Responders therefore have to be nested like locals, the last one made being the first
    // destroyed, or an outdated pointer would be restored.
    FontDialogResponder() { m_previous = OVUserPrompts::setResponder(this); }
    ~FontDialogResponder() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        ++asked;
        // The cast gives null for a missing dialog and for one of another class. Such a prompt
        // still counts in asked but gets the default reply.
        auto *dialog = qobject_cast<QFontDialog *>(prompt.dialog);
        if (prompt.kind != OVPrompt::Dialog || !dialog)
            return reply;
        // Read before the choice is set, so this is the font the option itself put into the
        // dialog.
        offered = dialog->currentFont();
        if (accept) {
            dialog->setCurrentFont(choice);
            // Read back instead of trusting choice, because the dialog may settle on another font,
            // for example when the requested family is not installed. The tests compare with this
            // value and so do not depend on the fonts of the machine.
            chosen = dialog->currentFont();
            reply.dialogResult = QDialog::Accepted;
        } else {
            reply.dialogResult = QDialog::Rejected;
        }
        return reply;
    }

    // Has to be set before the dialog opens, since the answer is given while it opens.
    bool accept = true;
    QFont choice;
    QFont offered;
    QFont chosen;
    int asked = 0;

private:
    OVPromptResponder *m_previous = nullptr;
};

// The light weight and the strike-out are there as markers: they are lost when the dialog is
// accepted and kept when it is cancelled, so a test can tell a rebuilt font from an untouched one.
QFont startFont()
{
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    font.setWeight(QFont::Light);
    font.setStrikeOut(true);
    return font;
}

class TextOptionTest : public ::testing::Test
{
protected:
    // A signal spy can only record an alignment argument whose type is registered, so this runs
    // before any test body creates its spy.
    void SetUp() override { qRegisterMetaType<Qt::Alignment>(); }

    TextOption option {startFont(), QStringLiteral("Text")};
};

TEST_F(TextOptionTest, OffersThreeAlignmentsAndAPanelOfButtonAlignmentAndColour)
{
    ComboBoxOption *alignment = option.alignmentOption();
    EXPECT_EQ(alignment->name(), QStringLiteral("Alignment"));
    ASSERT_EQ(alignment->count(), 3);
    const struct
    {
        const char *text;
        // The value of the Qt alignment flag stored with the row: 1 is AlignLeft, 2 is AlignRight,
        // and 132 is AlignCenter, made of 128 (vertical centre) and 4 (horizontal centre).
        int data;
    } rows[] = {{"Align Left", 1}, {"Align Center", 132}, {"Align Right", 2}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(alignment->itemText(row), QString::fromLatin1(rows[row].text));
        EXPECT_EQ(alignment->itemData(row).toInt(), rows[row].data);
    }
    EXPECT_EQ(alignment->currentIndex(), 0);
    // The box shows row 0, yet the stored alignment is the empty flag set and not AlignLeft:
    // showing a row is not the same as picking it.
    EXPECT_EQ(option.alignment(), Qt::Alignment());
    EXPECT_FALSE(option.color().isValid());

    // The panel is made without a parent here, so the test owns it.
    std::unique_ptr<QWidget> panel(option.makeWidget());
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 3);
    auto *button
        = qobject_cast<QPushButton *>(form->itemAt(0, QFormLayout::SpanningRole)->widget());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Select Font"));
    auto *alignmentLabel
        = qobject_cast<QLabel *>(form->itemAt(1, QFormLayout::LabelRole)->widget());
    auto *colorLabel = qobject_cast<QLabel *>(form->itemAt(2, QFormLayout::LabelRole)->widget());
    ASSERT_TRUE(alignmentLabel && colorLabel);
    EXPECT_EQ(alignmentLabel->text(), QStringLiteral("Alignment"));
    EXPECT_EQ(colorLabel->text(), QStringLiteral("Text Color"));
    EXPECT_NE(
        qobject_cast<QComboBox *>(form->itemAt(1, QFormLayout::FieldRole)->widget()), nullptr);
    auto *field = qobject_cast<LTColorField *>(form->itemAt(2, QFormLayout::FieldRole)->widget());
    ASSERT_NE(field, nullptr);
    // The swatch shows black while the option's own colour is still invalid. The two agree only
    // after a swatch has changed.
    EXPECT_EQ(field->color(), QColor(Qt::black));
}

TEST_F(TextOptionTest, TheColourChangesOnlyThroughASwatch)
{
    QSignalSpy changed(&option, &TextOption::changed);
    // There is no panel yet and so no swatch to carry the colour: the call leaves the option as it
    // was.
    option.setColor(Qt::red);
    EXPECT_FALSE(option.color().isValid());
    EXPECT_EQ(changed.count(), 0);

    std::unique_ptr<QWidget> panel(option.makeWidget());
    option.setColor(Qt::red);
    EXPECT_EQ(option.color(), QColor(Qt::red));
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the font at 0, the alignment at 1 and the colour at 2.
    EXPECT_EQ(changed.at(0).at(2).value<QColor>(), QColor(Qt::red));
    // The colour every swatch already shows changes nothing.
    option.setColor(Qt::red);
    EXPECT_EQ(changed.count(), 1);

    // A second panel: once per swatch that changes.
    std::unique_ptr<QWidget> second(option.makeWidget());
    // Both swatches turn green and each one announces it, which takes the count from 1 to 3.
    option.setColor(Qt::green);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(option.color(), QColor(Qt::green));
}

TEST_F(TextOptionTest, APickedAlignmentIsTheRowsDataAndIsAnnounced)
{
    std::unique_ptr<QWidget> panel(option.makeWidget());
    auto *box = panel->findChild<QComboBox *>();
    ASSERT_NE(box, nullptr);
    QSignalSpy changed(&option, &TextOption::changed);
    // End jumps to the last row, row 2, without opening the list. A key press is used because it
    // counts as the user's pick.
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(option.alignment(), Qt::AlignRight);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<Qt::Alignment>(), Qt::AlignRight);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(option.alignment(), Qt::AlignCenter);
    // setAlignment stores without moving the box or announcing.
    option.setAlignment(Qt::AlignLeft);
    // The box still stands on row 1, where the Up key left it, and the two signals are those of
    // the two key presses.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(TextOptionTest, AnAcceptedFontDialogKeepsFamilySizeAndTheThreeFlagsOnly)
{
    // Has to exist before the click: the dialog is answered inside click(), so the results can be
    // read on the lines right after it.
    FontDialogResponder responder;
    responder.choice = QFont(QStringLiteral("DejaVu Serif"), 17);
    responder.choice.setBold(true);
    responder.choice.setItalic(true);
    responder.choice.setUnderline(true);
    responder.choice.setStrikeOut(true);
    QSignalSpy changed(&option, &TextOption::changed);
    std::unique_ptr<QWidget> panel(option.makeWidget());
    panel->findChild<QPushButton *>()->click();

    ASSERT_EQ(responder.asked, 1);
    EXPECT_EQ(responder.offered.family(), startFont().family());
    const QFont font = option.font();
    EXPECT_EQ(font.family(), responder.chosen.family());
    // Compared with what the dialog held and not with the 17 asked for, in case the dialog
    // adjusted the size.
    EXPECT_EQ(font.pointSize(), responder.chosen.pointSize());
    EXPECT_EQ(font.bold(), responder.chosen.bold());
    EXPECT_EQ(font.italic(), responder.chosen.italic());
    EXPECT_EQ(font.underline(), responder.chosen.underline());
    EXPECT_TRUE(font.underline());
    // The dialog's strike-out and the start font's light weight are not kept.
    EXPECT_TRUE(responder.chosen.strikeOut());
    // Both the start font and the chosen font are struck out, so a plain result shows that the
    // flag came from neither.
    EXPECT_FALSE(font.strikeOut());
    // Only the bold flag crosses over, so the weight is either Bold or Normal. The Light of the
    // start font would show up here if the old font were edited in place.
    EXPECT_EQ(font.weight(), responder.chosen.bold() ? int(QFont::Bold) : int(QFont::Normal));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QFont>(), font);
}

TEST_F(TextOptionTest, ACancelledFontDialogChangesAndAnnouncesNothing)
{
    FontDialogResponder responder;
    responder.accept = false;
    QSignalSpy changed(&option, &TextOption::changed);
    // Called directly, which shows that opening the dialog does not need a panel.
    option.onOpenDialog();
    EXPECT_EQ(responder.asked, 1);
    EXPECT_EQ(option.font(), startFont());
    // Weight is checked by itself because it is one of the attributes an accepted dialog would
    // have dropped.
    EXPECT_EQ(option.font().weight(), int(QFont::Light));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TextOptionTest, TheStateIsTheFontAloneAndLoadingItAnnouncesNothing)
{
    std::unique_ptr<QWidget> panel(option.makeWidget());
    // Alignment and colour are moved off their defaults first; otherwise leaving them out of the
    // state could go unnoticed.
    QTest::keyClick(panel->findChild<QComboBox *>(), Qt::Key_End);
    option.setColor(Qt::red);
    ASSERT_EQ(option.alignment(), Qt::AlignRight);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    option.serialize(&out);
    QByteArray fontOnly;
    QDataStream expected(&fontOnly, QIODevice::WriteOnly);
    // Both streams use the default stream version, so the bytes can be compared directly. One
    // extra field in the state would make them differ.
    expected << startFont();
    EXPECT_EQ(bytes, fontOnly);

    // Starts with another family and size, so the loaded font can be told from the one it had.
    TextOption other(QFont(QStringLiteral("DejaVu Serif"), 30), QStringLiteral("Text"));
    QSignalSpy changed(&other, &TextOption::changed);
    QDataStream in(bytes);
    other.deserialize(&in);
    EXPECT_EQ(other.font(), startFont());
    // The source had AlignRight and red. The defaults seen here show that neither travelled with
    // the font.
    EXPECT_EQ(other.alignment(), Qt::Alignment());
    EXPECT_FALSE(other.color().isValid());
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
