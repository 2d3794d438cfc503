// The texture allocator and its size dialog: which requests the two actions make, when they are
// enabled, the allocated set, the buttons of the UV paint dock and the dialog's form.

#include "facadedouble.h"

#include "uv/textureallocatordialog.h"
#include "uv/textureallocatortool.h"
#include "ui_textureallocatordialog.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

namespace {

// Answers every dialog: notes its spin-box values as it opened, lets the test edit it, then ends
// it with the result. Installed for its lifetime.
class DialogAnswers : public OVPromptResponder
{
public:
    // The edit is optional and runs on each dialog this object answers, not just on the first.
    explicit DialogAnswers(int result, std::function<void(TextureAllocatorDialog &)> edit = {})
        : m_result(result)
        , m_edit(std::move(edit))
    {
        // The earlier responder is kept for the destructor to restore, so these objects must be
        // destroyed in the reverse order of their creation.
        m_previous = OVUserPrompts::setResponder(this);
    }
    ~DialogAnswers() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        auto *dialog = qobject_cast<TextureAllocatorDialog *>(prompt.dialog);
        // Any prompt other than the size dialog fails the test at once, and the default answer is
        // returned without touching the records.
        if (prompt.kind != OVPrompt::Dialog || !dialog) {
            ADD_FAILURE() << "unexpected prompt " << prompt.title.toStdString();
            return answer;
        }
        // Taken before the edit, so the list holds the values each dialog opened with and not
        // those it ended with.
        opened.append(QSize(dialog->documentWidth(), dialog->documentHeight()));
        modal.append(dialog->isModal());
        // Calling an empty std::function would throw, hence the check.
        if (m_edit)
            m_edit(*dialog);
        answer.dialogResult = m_result;
        return answer;
    }

    QList<QSize> opened;
    QList<bool> modal;

private:
    OVPromptResponder *m_previous = nullptr;
    int m_result;
    std::function<void(TextureAllocatorDialog &)> m_edit;
};

struct Request
{
    // Invalid for a load request, which is made without asking for a size.
    QSize size;
    int id;
    bool load;
};

class TextureAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool = facade.createTool<TextureAllocatorTool>();
        // The overload has to be named to pick the signal with these three parameters. The lambda
        // runs inside the emit, so requests is already filled when trigger() or click() returns.
        QObject::connect(tool, qOverload<QSize, int, bool>(&TextureAllocatorTool::allocate),
            [this](QSize size, int id, bool load) { requests.append({size, id, load}); });
    }

    bool actionsEnabled() const
    {
        return tool->allocateAction()->isEnabled() && tool->loadAction()->isEnabled();
    }
    // Not the negation of actionsEnabled(): if just one of the two actions were enabled, both
    // helpers would return false, so a mixed state fails whichever is expected.
    bool actionsDisabled() const
    {
        return !tool->allocateAction()->isEnabled() && !tool->loadAction()->isEnabled();
    }

    FacadeDouble facade;
    TextureAllocatorTool *tool = nullptr;
    QList<Request> requests;
};

TEST_F(TextureAllocatorTest, IdentityActionsAndRegistration)
{
    EXPECT_EQ(TextureAllocatorTool::UUID, QStringLiteral("{ae3c5b9e-94a9-487f-bb50-16366779e074}"));
    EXPECT_EQ(tool->uuid(), TextureAllocatorTool::UUID);
    EXPECT_EQ(tool->toolName(), QStringLiteral("Allocate Texture"));
    EXPECT_TRUE(tool->toolIcon().isNull());
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).first, 0x400000u);
    EXPECT_EQ(actions.at(1).first, 0x400000u);
    EXPECT_EQ(actions.at(0).second->text(), QStringLiteral("Allocate Texture..."));
    EXPECT_EQ(actions.at(0).second->statusTip(), QStringLiteral("Allocate Texture"));
    EXPECT_EQ(actions.at(1).second->text(), QStringLiteral("Load Texture..."));
    EXPECT_EQ(actions.at(1).second->toolTip(), QStringLiteral("Load Texture from File"));
    EXPECT_EQ(actions.at(0).second->parent(), tool);
    EXPECT_EQ(facade.listedTools, QList<Tool *>({tool}));
    // The tool starts on -2, the id of the empty document, and therefore without a current
    // texture.
    EXPECT_EQ(tool->currentId(), -2);
    EXPECT_FALSE(tool->hasCurrentTexture());
}

TEST_F(TextureAllocatorTest, EnablementFollowsTheCurrentDocument)
{
    struct Case
    {
        const char *what;
        std::function<void(TextureAllocatorTool &)> act;
        // Expected for both actions and also for the four buttons made in each case.
        bool enabled;
    };
    const Case cases[] = {
        {"the empty document", [](TextureAllocatorTool &t) { t.setCurrentDocument(-2); }, false},
        {"a document not allocated", [](TextureAllocatorTool &t) { t.setCurrentDocument(7); },
            true},
        {"an allocated document",
            [](TextureAllocatorTool &t) {
                t.addAllocatedDoc(7);
                t.setCurrentDocument(7);
            },
            false},
        {"forced over an allocated document",
            [](TextureAllocatorTool &t) {
                t.addAllocatedDoc(7);
                t.setCurrentDocument(7);
                // Forcing comes after the document is set here. The next case reverses the order,
                // and there the force is lost.
                t.enableAllocation(true);
            },
            true},
        {"forced, then the document is set again",
            [](TextureAllocatorTool &t) {
                t.addAllocatedDoc(7);
                t.enableAllocation(true);
                // Setting a document drops the force even when its id is already known, so the
                // allocated state of 7 decides again.
                t.setCurrentDocument(7);
            },
            false},
        {"forced over the empty document",
            [](TextureAllocatorTool &t) {
                t.setCurrentDocument(-2);
                // The force wins over the empty document too, which otherwise keeps both actions
                // off.
                t.enableAllocation(true);
            },
            true},
        {"removed from the allocated set",
            [](TextureAllocatorTool &t) {
                t.addAllocatedDoc(7);
                t.removeAllocatedDoc(7);
                t.setCurrentDocument(7);
            },
            true},
    };
    for (const Case &c : cases) {
        // A new facade and tool for each case, so that neither the allocated set nor the force
        // leaks into the next one.
        FacadeDouble fresh;
        auto *allocator = fresh.createTool<TextureAllocatorTool>();
        // Two buttons are made before the act and two after it. The first pair must follow the
        // change, the second must start out in the state already reached.
        const QList<QPair<unsigned int, QWidget *>> before = allocator->toolWidgets(0x100);
        c.act(*allocator);
        const QList<QPair<unsigned int, QWidget *>> after = allocator->toolWidgets(0x100);
        EXPECT_EQ(allocator->allocateAction()->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(allocator->loadAction()->isEnabled(), c.enabled) << c.what;
        // Buttons made before and after alike.
        for (const auto &button : before + after)
            EXPECT_EQ(button.second->isEnabled(), c.enabled) << c.what;
        // The caller disposes of the buttons it asked for. They are deleted while the tool still
        // exists, so it sees them go.
        for (const auto &button : before + after)
            delete button.second;
    }
}

// Buttons destroyed by their hosts leave the watch at once, in any order; the rest still follow.
TEST_F(TextureAllocatorTest, DestroyedButtonsLeaveTheWatch)
{
    QList<QToolButton *> made;
    for (int ask = 0; ask < 2; ++ask) {
        for (const auto &entry : tool->toolWidgets(0x100))
            made.append(qobject_cast<QToolButton *>(entry.second));
    }
    // Two asks with two buttons each, in the order allocate, load, allocate, load.
    ASSERT_EQ(made.size(), 4);
    EXPECT_EQ(tool->watchedButtons(), made);
    // Taking index 2 and then index 0 removes both allocate buttons and leaves the two load
    // buttons. One deletion is from the middle and one from the front, so the watch cannot depend
    // on order.
    delete made.takeAt(2);
    delete made.takeAt(0);
    EXPECT_EQ(tool->watchedButtons(), made);
    // Going to the empty document first makes the next call a real change from disabled to
    // enabled. A destroyed button still on the watch would be touched here.
    tool->setCurrentDocument(-2);
    tool->setCurrentDocument(2);
    for (QToolButton *button : made)
        EXPECT_TRUE(button->isEnabled());
    tool->setCurrentDocument(-2);
    for (QToolButton *button : made)
        EXPECT_FALSE(button->isEnabled());
    qDeleteAll(made);
    EXPECT_TRUE(tool->watchedButtons().isEmpty());
    // Asking again after the watch has run empty makes new buttons and watches them as before.
    EXPECT_EQ(tool->toolWidgets(0x100).size(), 2);
    EXPECT_EQ(tool->watchedButtons().size(), 2);
    qDeleteAll(tool->watchedButtons());
}

TEST_F(TextureAllocatorTest, SettingTheDocumentReportsWhetherItIsAllocated)
{
    QSignalSpy reported(tool, &TextureAllocatorTool::currentAllocated);
    // A receiver of the report already sees the new document as current.
    QList<int> seen;
    // Serves as the context of the connection. It is declared after seen and so destroyed before
    // it, which cuts the connection while the list the lambda writes to still exists.
    QObject receiver;
    QObject::connect(tool, &TextureAllocatorTool::currentAllocated, &receiver,
        [this, &seen](bool) { seen.append(tool->currentId()); });
    tool->addAllocatedDoc(7);
    tool->setCurrentDocument(7);
    tool->setCurrentDocument(8);
    ASSERT_EQ(reported.count(), 2);
    EXPECT_TRUE(reported.at(0).at(0).toBool());
    EXPECT_FALSE(reported.at(1).at(0).toBool());
    EXPECT_EQ(tool->currentId(), 8);
    // The slot reads the ids 7 and 8 and not the previous ones, so the tool stores the id before
    // it emits. Receivers that query the tool rely on this order.
    EXPECT_EQ(seen, QList<int>({7, 8}));

    // The empty document keeps them disabled whatever the allocation state says.
    tool->setCurrentDocument(-2);
    // Invoked by name through the meta-object, which works whatever the slot's access level is.
    // False means not allocated, which for a real document would enable the actions.
    QMetaObject::invokeMethod(tool, "onAllocated", Q_ARG(bool, false));
    EXPECT_TRUE(actionsDisabled());
}

TEST_F(TextureAllocatorTest, NotificationsRecordAllocatedDocumentsButNeverTheEmptyOne)
{
    QSignalSpy reported(tool, &TextureAllocatorTool::currentAllocated);
    // One call does two things: it adds 4 to the allocated set and makes it the current document,
    // which then disables the actions.
    tool->allocateNotification(4);
    EXPECT_TRUE(tool->isAllocated(4));
    EXPECT_EQ(tool->currentId(), 4);
    EXPECT_TRUE(actionsDisabled());
    // The empty document becomes current as well but is kept out of the set, so the report is
    // false. The actions stay off all the same, because the id is -2.
    tool->allocateNotification(-2);
    EXPECT_FALSE(tool->isAllocated(-2));
    EXPECT_FALSE(tool->hasCurrentTexture());
    EXPECT_TRUE(actionsDisabled());
    ASSERT_EQ(reported.count(), 2);
    EXPECT_TRUE(reported.at(0).at(0).toBool());
    EXPECT_FALSE(reported.at(1).at(0).toBool());
}

TEST_F(TextureAllocatorTest, AllocateAsksTheSizeEachTimeAt800By800)
{
    // Document 5 is not allocated, so the action is enabled. Triggering a disabled action would do
    // nothing and the dialog would not open.
    tool->setCurrentDocument(5);
    {
        // The block ends this responder's life before the cancelling one is installed further
        // down.
        DialogAnswers answers(QDialog::Accepted, [](TextureAllocatorDialog &dialog) {
            dialog.form()->sbWidth->setValue(64);
            dialog.form()->sbHeight->setValue(32);
        });
        tool->allocateAction()->trigger();
        tool->allocateAction()->trigger();
        // The first dialog was left at 64 by 32, yet the second opens at 800 by 800 again: an
        // entered size is not carried over.
        EXPECT_EQ(answers.opened, QList<QSize>({QSize(800, 800), QSize(800, 800)}));
        EXPECT_EQ(answers.modal, QList<bool>({true, true}));
    }
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).size, QSize(64, 32));
    EXPECT_EQ(requests.at(0).id, 5);
    EXPECT_FALSE(requests.at(0).load);

    // Cancelled: nothing is asked for.
    DialogAnswers cancelled(QDialog::Rejected);
    tool->allocateAction()->trigger();
    EXPECT_EQ(cancelled.opened.size(), 1);
    // Still the two requests from before, so a rejected dialog ends without an emit.
    EXPECT_EQ(requests.size(), 2);
}

TEST_F(TextureAllocatorTest, ForcedAllocationAsksForAFreshDocumentUntilTheNextDocument)
{
    tool->addAllocatedDoc(5);
    tool->setCurrentDocument(5);
    // Without an edit the dialog is accepted as it opened, so the request below has the 800 by 800
    // start size.
    DialogAnswers answers(QDialog::Accepted);
    // Allocated and not forced: nothing happens, not even the dialog.
    tool->activateInStack();
    // The activation is called directly because a disabled action ignores trigger(). This way the
    // check inside the tool is tested, not just the state of the action.
    EXPECT_TRUE(answers.opened.isEmpty());

    tool->enableAllocation(true);
    tool->allocateAction()->trigger();
    ASSERT_EQ(requests.size(), 1);
    // The current document is 5, but a forced request carries -1 in place of its id, since 5
    // already has its texture.
    EXPECT_EQ(requests.at(0).id, -1);
    EXPECT_EQ(requests.at(0).size, QSize(800, 800));

    // The change of document clears the force, and 6 is not allocated, so the next request goes
    // out under its own id.
    tool->setCurrentDocument(6);
    EXPECT_FALSE(tool->allocationForced());
    tool->allocateAction()->trigger();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).id, 6);
}

TEST_F(TextureAllocatorTest, LoadAsksForAFileWithoutTheDialogOnce)
{
    tool->setCurrentDocument(3);
    DialogAnswers answers(QDialog::Accepted);
    tool->loadAction()->trigger();
    // The responder would have accepted a dialog and listed it. The empty list shows that none was
    // opened.
    EXPECT_TRUE(answers.opened.isEmpty());
    ASSERT_EQ(requests.size(), 1);
    // No size was asked for, so the request carries an invalid one. Receivers must look at the
    // load flag before they use the size.
    EXPECT_FALSE(requests.at(0).size.isValid());
    EXPECT_EQ(requests.at(0).id, 3);
    EXPECT_TRUE(requests.at(0).load);
    // The next allocation asks for the size again.
    tool->allocateAction()->trigger();
    EXPECT_EQ(answers.opened.size(), 1);
    ASSERT_EQ(requests.size(), 2);
    // The load mode covers a single request. If it stuck, this one would skip the dialog and come
    // out as a load too.
    EXPECT_FALSE(requests.at(1).load);
}

TEST_F(TextureAllocatorTest, ButtonsOnlyForTheirPlacementTriggeringTheActions)
{
    // For a placement the tool does not serve, the list is empty and holds no null entries.
    EXPECT_TRUE(tool->toolWidgets(0x12).isEmpty());
    // Set first so that the buttons are enabled, because click() on a disabled button does
    // nothing.
    tool->setCurrentDocument(2);
    const QList<QPair<unsigned int, QWidget *>> widgets = tool->toolWidgets(0x100);
    ASSERT_EQ(widgets.size(), 2);
    auto *allocate = qobject_cast<QToolButton *>(widgets.at(0).second);
    auto *load = qobject_cast<QToolButton *>(widgets.at(1).second);
    ASSERT_TRUE(allocate && load);
    EXPECT_EQ(widgets.at(0).first, 0x100u);
    EXPECT_EQ(allocate->text(), QStringLiteral("Allocate Texture..."));
    EXPECT_EQ(load->text(), QStringLiteral("Load Texture..."));
    load->click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.at(0).load);
    // A destroyed button is skipped from then on.
    delete load;
    tool->setCurrentDocument(-2);
    EXPECT_FALSE(allocate->isEnabled());
    delete allocate;
    // With both buttons gone, the change of document must still reach the two actions.
    tool->setCurrentDocument(2);
    EXPECT_TRUE(actionsEnabled());
}

TEST(TextureAllocatorDialogForm, NamesLimitsAndButtons)
{
    TextureAllocatorDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TextureAllocatorDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Allocate Texture"));
    EXPECT_EQ(dialog.size(), QSize(334, 162));
    auto *form = dialog.findChild<QFormLayout *>(QStringLiteral("formLayout"));
    ASSERT_NE(form, nullptr);
    struct Row
    {
        int row;
        const char *label;
        const char *labelText;
        // Null for the heading row, which has a label but no spin box to check.
        const char *spinBox;
    };
    const Row rows[] = {{1, "label_3", "Texture Size:", nullptr}, {2, "label", "Width", "sbWidth"},
        {3, "label_2", "Height", "sbHeight"}};
    // Row 0 has no label, which is why the table below starts at row 1. An empty cell is reported
    // as null, so the other rows are tested for null before use.
    EXPECT_EQ(form->itemAt(0, QFormLayout::LabelRole), nullptr);
    for (const Row &row : rows) {
        QLayoutItem *labelItem = form->itemAt(row.row, QFormLayout::LabelRole);
        ASSERT_NE(labelItem, nullptr) << row.label;
        auto *label = qobject_cast<QLabel *>(labelItem->widget());
        ASSERT_NE(label, nullptr) << row.label;
        EXPECT_EQ(label->objectName(), QString::fromLatin1(row.label));
        EXPECT_EQ(label->text(), QString::fromLatin1(row.labelText));
        if (!row.spinBox)
            continue;
        QLayoutItem *fieldItem = form->itemAt(row.row, QFormLayout::FieldRole);
        ASSERT_NE(fieldItem, nullptr);
        auto *spin = qobject_cast<QSpinBox *>(fieldItem->widget());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->objectName(), QString::fromLatin1(row.spinBox));
        EXPECT_EQ(spin->minimum(), 1);
        EXPECT_EQ(spin->maximum(), 2048);
        EXPECT_EQ(spin->value(), 800);
        EXPECT_EQ(spin->singleStep(), 1);
        // The form cannot give a size outside 1 to 2048.
        spin->setValue(5000);
        // The spin box clamps what it is given: 5000 becomes 2048 and 0 becomes 1. Callers can
        // therefore use the size without a range check of their own.
        EXPECT_EQ(spin->value(), 2048);
        spin->setValue(0);
        EXPECT_EQ(spin->value(), 1);
    }
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons->orientation(), Qt::Horizontal);
    // The loop left both boxes at 1. Two different values are set now, so that width and height
    // read from the wrong box would be noticed.
    dialog.form()->sbWidth->setValue(64);
    dialog.form()->sbHeight->setValue(48);
    EXPECT_EQ(dialog.documentWidth(), 64);
    EXPECT_EQ(dialog.documentHeight(), 48);
    // Shows that the Ok button is wired to accept the dialog, which a check of the button set
    // alone would not.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(accepted.count(), 1);
}

} // namespace
