#include "effects/zeffilterdialog.h"

#include "panels/documentviewpushbutton.h"

#include "ltui_userprompts.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

namespace {

// Answers every modal dialog by running a step of the test while it would be open.
class DialogStep : public OVPromptResponder
{
public:
    explicit DialogStep(std::function<int(QDialog *)> step)
        : m_step(std::move(step))
    {
        m_previous = OVUserPrompts::setResponder(this);
    }
    ~DialogStep() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        ++runs;
        if (prompt.kind == OVPrompt::Dialog)
            reply.dialogResult = m_step(prompt.dialog);
        return reply;
    }
    int runs = 0;

private:
    std::function<int(QDialog *)> m_step;
    OVPromptResponder *m_previous = nullptr;
};

QTreeWidgetItem *item(const QString &uuid, const QString &name)
{
    auto *entry = new QTreeWidgetItem();
    entry->setText(0, name);
    entry->setData(0, 256, uuid);
    return entry;
}

TEST(ZefFilterDialog, FormsHoldTheirObjectsTextsAndSizes)
{
    ZefFilterDialog dialog;
    Ui_ZefFilterDialog *ui = dialog.form();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ZefFilterDialog"));
    EXPECT_EQ(dialog.currentMode(), ZefFilterDialog::NoMode);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ZEF Filters"));
    EXPECT_EQ(dialog.size(), QSize(693, 591));
    for (const char *name : {"verticalLayout", "splitter_2", "treeWidget", "splitter",
             "previewLabel", "scrollArea", "scrollAreaWidgetContents", "buttonBox"})
        EXPECT_NE(dialog.findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(ui->splitter_2->orientation(), Qt::Horizontal);
    EXPECT_EQ(ui->splitter->orientation(), Qt::Vertical);
    EXPECT_FALSE(ui->splitter->childrenCollapsible());
    EXPECT_EQ(ui->treeWidget->columnCount(), 1);
    EXPECT_TRUE(ui->treeWidget->isHeaderHidden() || !ui->treeWidget->header()->isVisible());
    EXPECT_EQ(ui->treeWidget->minimumWidth(), 180);
    EXPECT_EQ(ui->treeWidget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(ui->treeWidget->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(ui->previewLabel->text(), QStringLiteral("TextLabel"));
    EXPECT_TRUE(ui->previewLabel->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(ui->scrollArea->widgetResizable());

    QDialog *update = dialog.updateDialog();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->parent(), nullptr);
    Ui_ZefUpdateDialog *uu = dialog.updateForm();
    EXPECT_EQ(update->objectName(), QStringLiteral("ZefUpdateDialog"));
    EXPECT_EQ(update->windowTitle(), QStringLiteral("ZEF Filters Download"));
    EXPECT_EQ(update->size(), QSize(680, 320));
    ASSERT_EQ(uu->treeWidget->columnCount(), 4);
    const QStringList header{"Name", "Version", "Local", "Install"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(uu->treeWidget->headerItem()->text(c), header.at(c));
    EXPECT_EQ(uu->treeWidget->columnWidth(0), 300);
    EXPECT_EQ(uu->selectAll->text(), QStringLiteral("Select All"));
    EXPECT_EQ(uu->install->text(), QStringLiteral("Install"));
    EXPECT_EQ(uu->cancel->text(), QStringLiteral("Close"));
    EXPECT_NE(qobject_cast<DocumentViewPushButton *>(uu->cancel), nullptr);
}

TEST(ZefFilterDialog, ModeTable)
{
    struct Case
    {
        ZefFilterDialog::Mode mode;
        const char *title;
        QSize size;
        bool listShown;
    };
    const Case cases[] = {
        {ZefFilterDialog::FiltersMode, "ZEF Filters", QSize(640, 600), true},
        {ZefFilterDialog::PreviewMode, "Preview Dialog", QSize(380, 600), false},
        {ZefFilterDialog::EffectsMode, "ZEF Effects", QSize(640, 600), true},
        {ZefFilterDialog::FiltersMode, "ZEF Filters", QSize(640, 600), true},
    };
    ZefFilterDialog dialog;
    for (const Case &c : cases) {
        dialog.addFilterItem(item(QStringLiteral("a"), QStringLiteral("A")), true);
        QWidget settings;
        dialog.setSettingsWidget(&settings);
        dialog.setMode(c.mode);
        EXPECT_EQ(dialog.currentMode(), c.mode);
        EXPECT_EQ(dialog.windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(dialog.minimumSize(), c.size);
        EXPECT_EQ(dialog.maximumSize(), c.size);
        EXPECT_EQ(!dialog.form()->treeWidget->isHidden(), c.listShown) << c.title;
        // A change of mode empties the list and the settings area, without deleting the widget.
        EXPECT_EQ(dialog.form()->treeWidget->topLevelItemCount(), 0) << c.title;
        EXPECT_EQ(dialog.settingsWidget(), nullptr);
        EXPECT_NE(dialog.form()->scrollArea->widget(), &settings);
    }
}

TEST(ZefFilterDialog, SameModeKeepsListAndSettings)
{
    ZefFilterDialog dialog;
    dialog.setMode(ZefFilterDialog::EffectsMode);
    dialog.addFilterItem(item(QStringLiteral("u1"), QStringLiteral("One")), false);
    dialog.addFilterItem(item(QStringLiteral("u2"), QStringLiteral("Two")), true);
    auto *settings = new QWidget;
    dialog.setSettingsWidget(settings);
    dialog.setMode(ZefFilterDialog::EffectsMode);
    EXPECT_EQ(dialog.form()->treeWidget->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.settingsWidget(), settings);
    EXPECT_EQ(dialog.form()->scrollArea->widget(), settings);
    EXPECT_EQ(dialog.getCurrentUuid(), QStringLiteral("u2"));
    EXPECT_EQ(dialog.getCurrentData(Qt::DisplayRole).toString(), QStringLiteral("Two"));
    // Taken out, not deleted: the owner deletes it.
    dialog.setSettingsWidget(nullptr);
    EXPECT_EQ(settings->parent(), nullptr);
    delete settings;
}

TEST(ZefFilterDialog, EmptyListHasNoCurrentData)
{
    ZefFilterDialog dialog;
    dialog.setMode(ZefFilterDialog::FiltersMode);
    EXPECT_TRUE(dialog.getCurrentUuid().isEmpty());
    EXPECT_FALSE(dialog.getCurrentData(256).isValid());
    dialog.addFilterItem(item(QStringLiteral("u"), QStringLiteral("U")), false);
    dialog.clearFiltersList();
    EXPECT_TRUE(dialog.getCurrentUuid().isEmpty());
    EXPECT_FALSE(dialog.getCurrentData(Qt::DisplayRole).isValid());
}

TEST(ZefFilterDialog, SelectionChangeIsAnnounced)
{
    ZefFilterDialog dialog;
    dialog.setMode(ZefFilterDialog::FiltersMode);
    QSignalSpy changed(&dialog, &ZefFilterDialog::currentFilterChanged);
    dialog.addFilterItem(item(QStringLiteral("u1"), QStringLiteral("One")), false);
    dialog.addFilterItem(item(QStringLiteral("u2"), QStringLiteral("Two")), true);
    EXPECT_GE(changed.count(), 1);
}

TEST(ZefFilterDialog, TransparentPreviewShowsWhiteAndIsNotScaled)
{
    ZefFilterDialog dialog;
    QImage image(900, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(1, 1, qRgba(10, 20, 30, 255));
    image.setPixel(2, 1, qRgba(255, 0, 0, 128)); // half red over white
    dialog.setPreviewImage(image);
    const QImage seen = dialog.form()->previewLabel->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(seen.size(), QSize(900, 3));
    EXPECT_EQ(QColor(seen.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(seen.pixel(1, 1)), QColor(10, 20, 30));
    const QColor half(seen.pixel(2, 1));
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.green(), 127, 2);
    EXPECT_NEAR(half.blue(), 127, 2);
}

TEST(ZefFilterDialog, UpdateButtonsFollowTheSteps)
{
    ZefFilterDialog dialog;
    Ui_ZefUpdateDialog *uu = dialog.updateForm();
    QSignalSpy requested(&dialog, &ZefFilterDialog::updateRequest);
    QSignalSpy install(&dialog, &ZefFilterDialog::installRequest);
    // While the dialog "runs": the request went out first with both buttons off.
    DialogStep step([&](QDialog *shown) {
        EXPECT_EQ(shown, dialog.updateDialog());
        EXPECT_EQ(requested.count(), 1);
        EXPECT_FALSE(uu->selectAll->isEnabled());
        EXPECT_FALSE(uu->install->isEnabled());
        return 0;
    });
    dialog.addFilterUpdatesItem(item(QStringLiteral("old"), QStringLiteral("Old")));
    dialog.onUpdate();
    EXPECT_EQ(step.runs, 1);
    EXPECT_EQ(uu->treeWidget->topLevelItemCount(), 0);

    dialog.updateFinished(); // nothing offered
    EXPECT_FALSE(uu->selectAll->isEnabled());
    EXPECT_FALSE(uu->install->isEnabled());
    dialog.onSelectAll(); // nothing to tick

    for (const char *name : {"A", "B"}) {
        auto *entry = item(QLatin1String(name), QLatin1String(name));
        entry->setCheckState(3, Qt::Unchecked);
        dialog.addFilterUpdatesItem(entry);
    }
    dialog.updateFinished();
    EXPECT_TRUE(uu->selectAll->isEnabled());
    EXPECT_TRUE(uu->install->isEnabled());
    dialog.onSelectAll();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(uu->treeWidget->topLevelItem(i)->checkState(3), Qt::Checked);

    dialog.onInstall();
    EXPECT_EQ(install.count(), 1);
    EXPECT_FALSE(uu->selectAll->isEnabled());
    EXPECT_FALSE(uu->treeWidget->isEnabled());
    EXPECT_FALSE(uu->install->isEnabled());
    EXPECT_TRUE(uu->cancel->isEnabled());

    dialog.installFinished();
    EXPECT_EQ(uu->treeWidget->topLevelItemCount(), 0);
    EXPECT_TRUE(uu->treeWidget->isEnabled());
    EXPECT_FALSE(uu->selectAll->isEnabled());
    EXPECT_FALSE(uu->install->isEnabled());
}

TEST(ZefFilterDialog, CloseAndEscapeAskToCancel)
{
    ZefFilterDialog dialog;
    QSignalSpy cancel(&dialog, &ZefFilterDialog::cancelRequest);
    QTest::mouseClick(dialog.updateForm()->cancel, Qt::LeftButton);
    EXPECT_GE(cancel.count(), 1);
    const int afterClose = cancel.count();
    dialog.updateDialog()->show();
    QTest::keyClick(dialog.updateDialog(), Qt::Key_Escape);
    EXPECT_EQ(cancel.count(), afterClose + 1);
    EXPECT_FALSE(dialog.updateDialog()->isVisible());
}

} // namespace
