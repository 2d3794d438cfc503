// The "Adjectives" tab of the main window in template mode over the starter library of a fresh
// storage root: the chosen template's adjectives and the interface extensions, the object
// browser's unsaved mark after an added adjective, and a supported interface saved through the
// store and shown checked again by a new window. A picture of the tab (adjectiveEditor.png) is
// written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "ovattributeswidget.h"
#include "ovcore.h"
#include "ovobjectbrowser.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

const QString heightUuid = QStringLiteral("{6a8e2f1c-3b7d-4c59-9e41-d2f05a7b8c63}");
const QString chairUuid = QStringLiteral("{ab4318ed-236e-43c4-ab44-4ed961166802}");

class AdjectivesTab : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
    }

    // Template mode with the chair chosen in the object browser, on the "Adjectives" tab.
    void showChair()
    {
        QToolButton *tButton = nullptr;
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            if (button->text() == QLatin1String("T"))
                tButton = button;
        }
        ASSERT_NE(tButton, nullptr);
        tButton->click();
        runPendingEvents();
        chair = window->core->templateContainer()->getObjectTemplateFromUuid(chairUuid);
        ASSERT_NE(chair, nullptr);
        emit window->objectBrowser->templateHasBeenSelected(chair);
        runPendingEvents();
        editor = window->ui.templateAdjectiveEditor;
        window->ui.tabWidget->setCurrentWidget(editor);
        ASSERT_EQ(editor->currentObject(), chair->objectInstance());
    }

    QStringList adjectiveRows() const
    {
        QStringList names;
        for (int i = 0; i < editor->ui.adjectiveTreeWidget->topLevelItemCount(); ++i)
            names << editor->ui.adjectiveTreeWidget->topLevelItem(i)->text(0);
        return names;
    }

    QTreeWidgetItem *heightRow() const
    {
        QTreeWidget *interfaces = editor->ui.interface_treeWidget;
        for (int i = 0; i < interfaces->topLevelItemCount(); ++i) {
            if (interfaces->topLevelItem(i)->data(0, Qt::UserRole).toString() == heightUuid)
                return interfaces->topLevelItem(i);
        }
        return nullptr;
    }

    QTreeWidgetItem *browserRow(const LTTemplate *t) const
    {
        QTreeWidget *tree = window->objectBrowser->objectBrowserTreeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == t->uuid())
                return tree->topLevelItem(i);
        }
        return nullptr;
    }

    LTTemplate *chair = nullptr;
    OVAttributesWidget *editor = nullptr;
};

} // namespace

TEST_F(AdjectivesTab, ListsTheTemplatesAdjectivesAndTheInterfaceExtensions)
{
    showChair();
    // The chair's own size words first, in the template's order.
    QStringList names;
    for (const LTAdjective *adjective : chair->adjectives())
        names << adjective->name();
    EXPECT_EQ(adjectiveRows(), names);
    EXPECT_EQ(adjectiveRows().mid(0, 3),
        (QStringList{QStringLiteral("small"), QStringLiteral("large"), QStringLiteral("tall")}));
    QTreeWidgetItem *height = heightRow();
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->text(0), QStringLiteral("Height"));
    EXPECT_EQ(height->checkState(1), Qt::Unchecked);
    EXPECT_EQ(height->text(2), QStringLiteral("{lu} high, {lu} tall"));
    EXPECT_TRUE(height->text(3).startsWith(QStringLiteral("Sets the height of an object")));

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty()) {
        editor->ui.adjectiveTreeWidget->setCurrentItem(
            editor->ui.adjectiveTreeWidget->topLevelItem(2)->child(0));
        window->resize(1600, 900);
        runPendingEvents();
        const QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(QDir().mkpath(target));
        EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("adjectiveEditor.png"))));
    }
}

TEST_F(AdjectivesTab, AddingAnAdjectiveMarksTheTemplateInTheObjectBrowser)
{
    showChair();
    QTreeWidgetItem *row = browserRow(chair);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(2), QString());
    const int steps = window->core->undoStack()->count();
    const int adjectives = chair->adjectives().size();
    editor->ui.addAdjectiveButton->click();
    EXPECT_EQ(adjectiveRows().last(), QStringLiteral("New Adjective - Click to Change Name"));
    EXPECT_EQ(chair->adjectives().size(), adjectives + 1);
    EXPECT_TRUE(chair->hasUnsavedChanges());
    EXPECT_EQ(row->text(2), QStringLiteral("U"));
    EXPECT_EQ(window->core->undoStack()->count(), steps);
}

TEST_F(AdjectivesTab, SupportedInterfaceIsSavedAndShownCheckedAfterAReload)
{
    showChair();
    QTreeWidgetItem *height = heightRow();
    ASSERT_NE(height, nullptr);
    height->setCheckState(1, Qt::Checked);
    EXPECT_EQ(chair->interfaces(), QStringList{heightUuid});
    ASSERT_TRUE(
        window->core->templateContainer()->saveTemplate(chair->objectInstance(), true, false));
    QFile file(chair->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    EXPECT_TRUE(QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral("interfaces=\"%1\"").arg(LTTemplate::toBase64(heightUuid))));
    file.close();

    destroyWindow();
    ASSERT_NE(buildWindow(), nullptr);
    runPendingEvents();
    showChair();
    ASSERT_NE(heightRow(), nullptr);
    EXPECT_EQ(heightRow()->checkState(1), Qt::Checked);
    EXPECT_EQ(chair->interfaces(), QStringList{heightUuid});
}
