// The custom library browser on the offscreen platform over settings of a temporary folder: rows
// from "customList" in order, entry keys that are not braced uuids left out, material entries on
// their own page, names edited in place and stored at once, the context menu's delete, the page
// buttons, the material mode and the drag payload of a row.

#include "coretestsupport.h"
#include "scriptedprompts.h"

#include "ovcustombrowser.h"
#include "ui_ovcustombrowser.h"

#include "ltui_itemmodeldata.h"
#include "ltui_titlebar.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString ballKey = QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
const QString seatKey = QStringLiteral("{11111111-2222-4333-8444-555555555555}");
const QString paintKey = QStringLiteral("{ABCDEF01-2345-4678-9ABC-DEF012345678}");

struct Entry
{
    QString key;
    QString name;
    QString path;
    int nodeCount;
    bool isMaterial;
};

// Writes entry's five values as the window writes them.
void writeEntry(QSettings &settings, const Entry &entry)
{
    settings.setValue(entry.key + "_name", entry.name);
    settings.setValue(entry.key + "_path", entry.path);
    settings.setValue(entry.key + "_nodeCount", entry.nodeCount);
    settings.setValue(entry.key + "_data", QByteArray("<graph/>"));
    settings.setValue(entry.key + "_isMaterial", entry.isMaterial);
}

QStringList rowNames(const QTreeWidget *tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names << tree->topLevelItem(i)->text(0);
    return names;
}

QTreeWidgetItem *rowOfKey(const QTreeWidget *tree, const QString &key)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, OVCustomBrowser::KeyRole).toString() == key)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// A library of a node entry "Ball" (3 nodes), a single node "Seat" and a material "Paint".
class CustomBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings settings;
        writeEntry(settings, {ballKey, "Ball", "NodeGraph", 3, false});
        writeEntry(settings, {seatKey, "Seat", "geometry.shape", 1, false});
        writeEntry(settings, {paintKey, "Paint", "NodeGraph", 2, true});
        settings.setValue("customList", QStringList {seatKey, paintKey, ballKey});
        settings.sync();
        browser = std::make_unique<OVCustomBrowser>();
        browser->show();
    }

    QTreeWidget *nodes() const { return browser->nodesTreeWidget(); }
    QTreeWidget *materials() const { return browser->materialTreeWidget(); }

    // Right-clicks the row of key in tree and chooses "Delete" from the menu.
    void deleteThroughMenu(QTreeWidget *tree, const QString &key)
    {
        QTreeWidgetItem *row = rowOfKey(tree, key);
        ASSERT_NE(row, nullptr);
        // The page of the tree is shown, so that its rows have their places.
        (tree == materials() ? browser->showMaterialsButton() : browser->showNodesButton())
            ->click();
        prompts.chooseMenuAction(QStringLiteral("Delete"));
        emit tree->customContextMenuRequested(tree->visualItemRect(row).center());
    }

    CoreTest::SettingsSandbox sandbox;
    ScriptedPrompts prompts;
    std::unique_ptr<OVCustomBrowser> browser;
};

TEST(CustomBrowserKeys, OnlyBracedUuidsAreEntryKeys)
{
    const std::pair<const char *, bool> cases[] = {
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", true},
        {"{ABCDEF01-2345-4678-9ABC-DEF012345678}", true},
        {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", false}, // no braces
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4}", false}, // 37 characters
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4dd}", false}, // 39 characters
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g}", false}, // not hexadecimal
        {"{0a1b2c3d/4e5f-4a6b-8c7d-9e0f1a2b3c4d}", false}, // a group separator
        {"{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}/x", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OVCustomBrowser::isEntryKey(QString::fromLatin1(c.first)), c.second) << c.first;
}

TEST_F(CustomBrowserTest, RowsFollowTheListWithTheirNamesCountsAndRoles)
{
    EXPECT_EQ(rowNames(nodes()), (QStringList {"Seat", "Ball"}));
    EXPECT_EQ(rowNames(materials()), (QStringList {"Paint"}));
    EXPECT_EQ(browser->keyList(), (QStringList {seatKey, paintKey, ballKey}));
    struct Case
    {
        QTreeWidget *tree;
        QString key;
        const char *count;
        bool isMaterial;
    };
    const Case cases[] = {{nodes(), seatKey, "1", false}, {nodes(), ballKey, "3", false},
        {materials(), paintKey, "2", true}};
    for (const Case &c : cases) {
        QTreeWidgetItem *row = rowOfKey(c.tree, c.key);
        ASSERT_NE(row, nullptr) << c.key.toStdString();
        EXPECT_EQ(row->text(1), QLatin1String(c.count));
        EXPECT_EQ(row->data(0, 256).toString(), QStringLiteral("Insert:CustomLibraryItem"));
        EXPECT_EQ(row->data(0, 258).toBool(), c.isMaterial);
        EXPECT_EQ(row->flags(),
            Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    }
    for (QTreeWidget *tree : {nodes(), materials()}) {
        EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Name"));
        EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("Nodes"));
        EXPECT_EQ(tree->columnWidth(0), 260);
        EXPECT_FALSE(tree->acceptDrops());
    }
    EXPECT_EQ(browser->form().stackedWidget->currentIndex(), 0);
    EXPECT_EQ(browser->size(), QSize(400, 300));
}

TEST_F(CustomBrowserTest, ListedKeysAreReadOnceAndOnlyInTheirOwnForm)
{
    const QString missingKey = QStringLiteral("{99999999-8888-4777-8666-555555555555}");
    const QString groupKey = QStringLiteral("evil/") + ballKey;
    {
        QSettings settings;
        // A value stored under the group the bad key would name stays untouched.
        settings.setValue(groupKey + "_name", "Evil");
        settings.setValue("customList",
            QStringList {ballKey, groupKey, "not-a-key", ballKey, missingKey, seatKey});
    }
    QSignalSpy modified(browser.get(), &OVCustomBrowser::customLibraryModified);
    browser->syncronize();
    // One row per key; the listed key without values has an empty name and count.
    EXPECT_EQ(rowNames(nodes()), (QStringList {"Ball", "", "Seat"}));
    ASSERT_NE(rowOfKey(nodes(), missingKey), nullptr);
    EXPECT_TRUE(rowOfKey(nodes(), missingKey)->text(1).isEmpty());
    EXPECT_EQ(materials()->topLevelItemCount(), 0);
    // Filling stores nothing and announces nothing.
    EXPECT_EQ(modified.count(), 0);
    EXPECT_FALSE(QSettings().contains(missingKey + "_name"));

    // Deleting the duplicated key takes every listing; the bad keys and their group stay.
    deleteThroughMenu(nodes(), ballKey);
    EXPECT_EQ(QSettings().value("customList").toStringList(),
        (QStringList {groupKey, "not-a-key", missingKey, seatKey}));
    EXPECT_EQ(QSettings().value(groupKey + "_name").toString(), QStringLiteral("Evil"));

    // A key shown already or of another form adds nothing; a deleted key written again shows
    // again, at the end.
    browser->addToBrowser(groupKey);
    browser->addToBrowser(seatKey);
    EXPECT_EQ(rowNames(nodes()), (QStringList {"", "Seat"}));
    {
        QSettings settings;
        writeEntry(settings, {ballKey, "Ball", "NodeGraph", 3, false});
    }
    browser->addToBrowser(ballKey);
    EXPECT_EQ(rowNames(nodes()), (QStringList {"", "Seat", "Ball"}));
}

TEST_F(CustomBrowserTest, WithoutAListBothPagesAreEmpty)
{
    QSettings().remove("customList");
    OVCustomBrowser empty;
    EXPECT_EQ(empty.nodesTreeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(empty.materialTreeWidget()->topLevelItemCount(), 0);
    EXPECT_TRUE(empty.keyList().isEmpty());
}

TEST_F(CustomBrowserTest, AnEditedNameIsStoredAtOnceAndNothingElse)
{
    QSettings before;
    QMap<QString, QVariant> stored;
    for (const QString &key : before.allKeys())
        stored.insert(key, before.value(key));
    QSignalSpy modified(browser.get(), &OVCustomBrowser::customLibraryModified);

    struct Case
    {
        QTreeWidget *tree;
        QString key;
        const char *name;
    };
    // Node entries and, likewise, material entries keep the names given in place.
    const Case cases[] = {{nodes(), ballKey, "Big Ball"}, {materials(), paintKey, "Red Paint"}};
    int edits = 0;
    for (const Case &c : cases) {
        rowOfKey(c.tree, c.key)->setText(0, QString::fromLatin1(c.name));
        ++edits;
        stored.insert(c.key + "_name", QString::fromLatin1(c.name));
        EXPECT_EQ(modified.count(), edits);
        EXPECT_EQ(modified.last().at(0).value<OVCustomBrowser *>(), browser.get());
    }
    // The count column is no name: nothing is stored or announced.
    rowOfKey(nodes(), seatKey)->setText(1, QStringLiteral("7"));
    EXPECT_EQ(modified.count(), edits);

    QSettings after;
    QMap<QString, QVariant> now;
    for (const QString &key : after.allKeys())
        now.insert(key, after.value(key));
    EXPECT_EQ(now, stored);
}

TEST_F(CustomBrowserTest, DeleteRemovesTheEntryEverywhere)
{
    struct Case
    {
        bool materialPage;
        QString key;
        QStringList listAfter;
    };
    const Case cases[] = {{false, ballKey, {seatKey, paintKey}}, {true, paintKey, {seatKey}}};
    QSignalSpy modified(browser.get(), &OVCustomBrowser::customLibraryModified);
    int deletes = 0;
    for (const Case &c : cases) {
        QTreeWidget *tree = c.materialPage ? materials() : nodes();
        deleteThroughMenu(tree, c.key);
        ++deletes;
        EXPECT_EQ(prompts.pendingAnswers(), 0);
        EXPECT_EQ(modified.count(), deletes);
        EXPECT_EQ(rowOfKey(tree, c.key), nullptr);
        EXPECT_EQ(browser->currentRow(), nullptr);
        QSettings settings;
        EXPECT_EQ(settings.value("customList").toStringList(), c.listAfter);
        for (const char *suffix : {"_name", "_path", "_nodeCount", "_data", "_isMaterial"})
            EXPECT_FALSE(settings.contains(c.key + QLatin1String(suffix))) << suffix;
    }
    EXPECT_TRUE(QSettings().contains(seatKey + "_data"));
    ASSERT_FALSE(prompts.prompts().isEmpty());
    EXPECT_EQ(prompts.prompts().last().kind, OVPrompt::Menu);

    // A key another browser removed already: only the row goes, and the change is announced.
    QSettings().setValue("customList", QStringList());
    deleteThroughMenu(nodes(), seatKey);
    EXPECT_EQ(modified.count(), deletes + 1);
    EXPECT_EQ(nodes()->topLevelItemCount(), 0);
    EXPECT_TRUE(QSettings().contains(seatKey + "_data"));

    // Without a current row the action does nothing.
    browser->form().actionDelete->trigger();
    EXPECT_EQ(modified.count(), deletes + 1);
}

TEST_F(CustomBrowserTest, ARightClickOnEmptySpaceShowsNoMenu)
{
    nodes()->setCurrentItem(rowOfKey(nodes(), ballKey));
    ASSERT_NE(browser->currentRow(), nullptr);
    const QPoint below(20, nodes()->visualItemRect(nodes()->topLevelItem(1)).bottom() + 60);
    ASSERT_EQ(nodes()->itemAt(below), nullptr);
    emit nodes()->customContextMenuRequested(below);
    EXPECT_TRUE(prompts.prompts().isEmpty());
    EXPECT_EQ(browser->currentRow(), nullptr);
    EXPECT_EQ(nodes()->topLevelItemCount(), 2);
}

TEST_F(CustomBrowserTest, PageButtonsAndMaterialMode)
{
    EXPECT_TRUE(browser->showNodesButton()->isChecked());
    EXPECT_EQ(browser->showNodesButton()->text(), QStringLiteral("Nodes / Objects Library"));
    EXPECT_EQ(browser->showMaterialsButton()->text(), QStringLiteral("Materials Library"));
    browser->showMaterialsButton()->click();
    EXPECT_EQ(browser->form().stackedWidget->currentIndex(), 1);
    EXPECT_FALSE(browser->showNodesButton()->isChecked());
    browser->showNodesButton()->click();
    EXPECT_EQ(browser->form().stackedWidget->currentIndex(), 0);

    browser->setMaterialMode();
    EXPECT_EQ(browser->form().stackedWidget->currentIndex(), 1);
    EXPECT_TRUE(browser->form().titleBar->isHidden());
    EXPECT_EQ(browser->materialTreeWidget(), browser->form().materialsTreeWidget);
}

TEST_F(CustomBrowserTest, ARowDragsAsTheItemModelPayloadWithItsKey)
{
    struct Case
    {
        QTreeWidget *tree;
        QString key;
        bool isMaterial;
    };
    for (const Case &c : {Case {nodes(), ballKey, false}, Case {materials(), paintKey, true}}) {
        c.tree->setCurrentItem(rowOfKey(c.tree, c.key));
        const QModelIndex index = c.tree->currentIndex();
        std::unique_ptr<QMimeData> mime(c.tree->model()->mimeData({index}));
        ASSERT_NE(mime, nullptr);
        QMap<int, QVariant> values;
        ASSERT_TRUE(LTItemModelData::readRoles(
            mime->data(QLatin1String(LTItemModelData::mimeType)), {256, 257, 258}, values));
        EXPECT_EQ(values.value(256).toString(), QStringLiteral("Insert:CustomLibraryItem"));
        EXPECT_EQ(values.value(257).toString(), c.key);
        EXPECT_EQ(values.value(258).toBool(), c.isMaterial);
    }
}

} // namespace
