/*
 * Builds a dialog that asks for a year and a time of day on top of a named template, then checks
 * its texts, opening values, validators, key filtering, button results and picture. Each test
 * makes its own dialog with no parent, reaches the widgets through form() and reads the outcome
 * back through year(), time(), buttonRole() and result(). No test enters the dialog's own event
 * loop: clicks and keys are delivered synchronously, so each result can be read on the next line.
 */
#include "ovscenecreationdialog.h"
#include "ui_ovscenecreationdialog.h"

#include "ltf_template.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A scene template with a name and a type; the dialog is built on it but never run.
class SceneCreationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_template = std::make_unique<LTTemplate>(QString());
        // This name comes back inside the group box title, so the first test's expected text
        // depends on it.
        m_template->setName(QStringLiteral("Living Room"));
        m_template->setType(QStringLiteral("Scene Description"));
    }

    // Whether the field's validator takes the whole text as it stands.
    static bool acceptable(QLineEdit *edit, QString text)
    {
        // validate() takes the text and the cursor position by non-const reference, so it gets
        // this local and the by-value parameter; the field itself stays as it was.
        int position = 0;
        return edit->validator()->validate(text, position) == QValidator::Acceptable;
    }

    // Outlives the dialogs built on its raw pointer, because they are locals of the test bodies
    // and the fixture is destroyed after those end.
    std::unique_ptr<LTTemplate> m_template;
};

TEST_F(SceneCreationDialogTest, FormTextsAndOpeningValues)
{
    OVSceneCreationDialog dialog(nullptr, m_template.get());
    Ui::OVSceneCreationDialog *form = dialog.form();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("OVSceneCreationDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Scene Creation"));
    EXPECT_EQ(form->groupBox->title(), QStringLiteral("Create \"Living Room\""));
    EXPECT_TRUE(form->groupBox->isFlat());
    EXPECT_EQ(form->yearLabel->text(), QStringLiteral("Year:"));
    EXPECT_EQ(form->label_2->text(), QStringLiteral("Time of Day:"));
    EXPECT_EQ(form->label->text(),
        QStringLiteral("Note: Large text scenes may take some time to create. Objects choosen may "
                       "vary each time you create the scene."));
    // The current year of the local calendar, as a plain number, then the era.
    EXPECT_EQ(dialog.year(), QString::number(QDate::currentDate().year()) + QStringLiteral("AD"));
    EXPECT_EQ(dialog.time(), QStringLiteral("7PM"));
    EXPECT_EQ(form->yearEdit->toolTip(), QStringLiteral("Year"));
    EXPECT_EQ(form->timeEdit->toolTip(), QStringLiteral("Time"));
    EXPECT_EQ(form->yearEdit->maximumWidth(), 100);
    EXPECT_EQ(form->timeEdit->maximumWidth(), 100);
    EXPECT_EQ(form->imageLabel->minimumSize(), QSize(160, 100));
    EXPECT_EQ(form->imageLabel->maximumSize(), QSize(160, 100));
    ASSERT_NE(form->buttonBox->button(QDialogButtonBox::Ok), nullptr);
    ASSERT_NE(form->buttonBox->button(QDialogButtonBox::Cancel), nullptr);
    // No button has been clicked yet, so this is the starting value that the Escape test expects
    // to find unchanged.
    EXPECT_EQ(dialog.buttonRole(), int(QDialogButtonBox::InvalidRole));
}

TEST_F(SceneCreationDialogTest, ValidatorsTakeWholeEntriesOfTheirPatterns)
{
    OVSceneCreationDialog dialog(nullptr, m_template.get());
    QLineEdit *yearEdit = dialog.form()->yearEdit;
    QLineEdit *timeEdit = dialog.form()->timeEdit;
    struct Case
    {
        QLineEdit *edit;
        const char *text;
        bool accepted;
    };
    // The era passes in all capitals or all small letters but not mixed, and may be left out; four
    // digits pass and five fail. The time needs a capital suffix and is not checked as a clock
    // hour: "99PM" passes, while a third digit fails.
    const Case cases[] = {
        {yearEdit, "44bc", true},
        {yearEdit, "2015AD", true},
        {yearEdit, "2015", true},
        {yearEdit, "300BC", true},
        {yearEdit, "12ad", true},
        {yearEdit, "Now", true},
        {yearEdit, "now", false},
        {yearEdit, "2015Ad", false},
        {yearEdit, "12345", false},
        {timeEdit, "99PM", true},
        {timeEdit, "7AM", true},
        {timeEdit, "7pm", false},
        {timeEdit, "123PM", false},
        // A partial entry is not a whole match (the field still holds it: OK does not check).
        {timeEdit, "7", false},
    };
    for (const Case &testCase : cases) {
        // The rows share this one assertion, so the streamed text tells which entry failed.
        EXPECT_EQ(acceptable(testCase.edit, QString::fromLatin1(testCase.text)), testCase.accepted)
            << testCase.text;
    }
}

TEST_F(SceneCreationDialogTest, TypingRefusesKeysThatCannotLeadToAMatch)
{
    OVSceneCreationDialog dialog(nullptr, m_template.get());
    QLineEdit *timeEdit = dialog.form()->timeEdit;
    // The field opens with "7PM"; without clearing it, the typed keys would be added to that text.
    timeEdit->clear();
    // "7" can still grow into a match and stays. "7p" cannot, so the line edit drops the key, and
    // "m" is then tried against "7" and dropped too.
    QTest::keyClicks(timeEdit, QStringLiteral("7pm"));
    EXPECT_EQ(timeEdit->text(), QStringLiteral("7"));
    // The partial entry is returned as it stands.
    EXPECT_EQ(dialog.time(), QStringLiteral("7"));
    // Continues from the "7" left by the refused keys.
    QTest::keyClicks(timeEdit, QStringLiteral("PM"));
    EXPECT_EQ(dialog.time(), QStringLiteral("7PM"));

    QLineEdit *yearEdit = dialog.form()->yearEdit;
    yearEdit->clear();
    // The small "n" is refused, and "o" and "w" then meet an empty field that they cannot start
    // either, so nothing is left.
    QTest::keyClicks(yearEdit, QStringLiteral("now"));
    EXPECT_EQ(yearEdit->text(), QString());
    QTest::keyClicks(yearEdit, QStringLiteral("Now"));
    EXPECT_EQ(dialog.year(), QStringLiteral("Now"));
}

TEST_F(SceneCreationDialogTest, ClickedButtonsStoreTheirRoles)
{
    OVSceneCreationDialog dialog(nullptr, m_template.get());
    QDialogButtonBox *buttons = dialog.form()->buttonBox;
    buttons->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.buttonRole(), int(QDialogButtonBox::RejectRole));
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // The same dialog takes a second click, which shows that a later button replaces the stored
    // role and result.
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.buttonRole(), int(QDialogButtonBox::AcceptRole));
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

TEST_F(SceneCreationDialogTest, EscapeClicksNoButton)
{
    OVSceneCreationDialog dialog(nullptr, m_template.get());
    // Shown first, since the final visibility check would hold for a dialog that had never been
    // opened.
    dialog.show();
    // QDialog turns Escape into a rejection directly, without a click in the button box, so the
    // stored role does not change.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.buttonRole(), int(QDialogButtonBox::InvalidRole));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SceneCreationDialogTest, ImageShowsTheTemplateIconOrNothing)
{
    {
        OVSceneCreationDialog dialog(nullptr, m_template.get());
        EXPECT_TRUE(dialog.form()->imageLabel->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_TRUE(dialog.form()->imageLabel->text().isEmpty());
    }
    // Smaller than the 160 x 100 label and of another shape, so finding 16 x 8 again proves that
    // the picture is not scaled to the label.
    QPixmap icon(16, 8);
    icon.fill(Qt::red);
    m_template->setObjectIcon(icon, QString(), true);
    // A new dialog is built after the icon is set; the one in the block above was made without an
    // icon and is already gone.
    OVSceneCreationDialog dialog(nullptr, m_template.get());
    const QPixmap shown = dialog.form()->imageLabel->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(shown.size(), QSize(16, 8));
    EXPECT_EQ(shown.toImage().pixelColor(3, 3), QColor(Qt::red));
}

} // namespace
