// The parameter dialog: the panel it hosts (every list, no settings bar, no help area) and its two
// buttons, which both leave the edits in the container; a picture of the dialog under the grey skin
// with the application style, kept as the test artifact <working folder>/test-artifacts/
// param-dialog.png (under CTest the tests' build folder) for a person to look at.
#include "ltparamdialog.h"

#include "paramtestcontainer.h"

#include "ltnodedescription.h"
#include "ltparam.h"
#include "ltui_style.h"
#include "ltui_toolbox.h"
#include "ltui_userprompts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using ParamTest::EveryKindContainer;

namespace {

// Answers the dialog's prompt as a user would: types a width into the panel, then presses one of
// the dialog's buttons.
class DialogUser : public OVPromptResponder
{
public:
    DialogUser(const QString &width, QDialogButtonBox::StandardButton button)
        : m_width(width)
        , m_button(button)
        , m_previous(OVUserPrompts::setResponder(this))
    { }
    ~DialogUser() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        auto *dialog = qobject_cast<LTParamDialog *>(prompt.dialog);
        if (prompt.kind != OVPrompt::Dialog || !dialog) {
            ADD_FAILURE() << "unexpected prompt \"" << prompt.title.toStdString() << "\"";
            return answer;
        }
        VAZevir::Parameter *width
            = dialog->parameterContainer()->getParamByName(QStringLiteral("width"));
        auto *edit = qobject_cast<QLineEdit *>(dialog->panel()->controlsOf(width).value(0));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (!edit || !buttons || !buttons->button(m_button)) {
            ADD_FAILURE() << "the dialog has no width edit or no such button";
            return answer;
        }
        edit->setText(m_width);
        QTest::keyClick(edit, Qt::Key_Return);
        buttons->button(m_button)->click();
        answer.dialogResult = dialog->result();
        return answer;
    }

private:
    QString m_width;
    QDialogButtonBox::StandardButton m_button;
    OVPromptResponder *m_previous;
};

TEST(ParamDialog, HostsAPanelOfEveryListWithoutSettingsBarOrHelp)
{
    EveryKindContainer container;
    QWidget parent;
    LTParamDialog dialog(&parent, &container);
    EXPECT_EQ(dialog.parentWidget(), &parent);
    EXPECT_EQ(dialog.parameterContainer(), &container);

    LTParam *panel = dialog.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parameterContainer(), &container);
    // Every list: the first one names the panel, the last one has its rows.
    EXPECT_EQ(panel->name(), QStringLiteral("Main"));
    EXPECT_FALSE(panel->controlsOf(container.getParamByName(QStringLiteral("gain"))).isEmpty());
    // No settings bar: the panel's layout holds the tool box and the help area only, and the help
    // area is hidden.
    for (QToolButton *button : panel->findChildren<QToolButton *>())
        EXPECT_NE(button->toolTip(), QStringLiteral("Edit Parameter Settings"));
    ASSERT_EQ(panel->layout()->count(), 2);
    EXPECT_EQ(panel->layout()->itemAt(0)->widget(), panel->toolBox());
    ASSERT_NE(panel->descriptionArea(), nullptr);
    EXPECT_TRUE(panel->descriptionArea()->isHidden());

    // The panel above the OK and Cancel buttons.
    auto *layout = qobject_cast<QBoxLayout *>(dialog.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->direction(), QBoxLayout::TopToBottom);
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), panel);
    auto *buttons = qobject_cast<QDialogButtonBox *>(layout->itemAt(1)->widget());
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

// The panel writes every edit at once; neither button takes it back.
TEST(ParamDialog, BothButtonsKeepTheEdits)
{
    struct Case
    {
        QDialogButtonBox::StandardButton button;
        int result;
        QString width;
        float stored;
    };
    const Case cases[] = {
        {QDialogButtonBox::Ok, QDialog::Accepted, QStringLiteral("4"), 4.0f},
        // 2.5 (the default) times 3.
        {QDialogButtonBox::Cancel, QDialog::Rejected, QStringLiteral(":*3"), 7.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width.toStdString());
        EveryKindContainer container;
        ASSERT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), 2.5f);
        LTParamDialog dialog(nullptr, &container);
        DialogUser user(c.width, c.button);
        EXPECT_EQ(OVUserPrompts::execDialog(&dialog), c.result);
        EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("width")), c.stored);
    }
}

TEST(ParamDialogScreenshot, StoresAPictureOfTheDialog)
{
    const QString previousStyle = QApplication::style()->objectName();
    // The application owns the style and deletes it when the previous one is put back.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    QPixmap picture;
    {
        EveryKindContainer container;
        LTParamDialog dialog(nullptr, &container);
        dialog.setWindowTitle(QStringLiteral("Every Kind Parameters"));
        dialog.resize(dialog.sizeHint() + QSize(200, 0));
        dialog.show();
        QApplication::processEvents();
        picture = dialog.grab();
    }
    QApplication::setStyle(previousStyle);

    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path
        = QDir::current().filePath(QStringLiteral("test-artifacts/param-dialog.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

} // namespace
