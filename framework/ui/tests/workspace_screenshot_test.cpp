// Not a check of its own beyond the layout having been built: stores a picture of a small
// workspace under the application style and the test skin (two rows of panes kept aligned by a
// splitter synchronizer, a colour field, a tab widget with its add-tab button, a menu bar with a
// roll-out title, a tree and a list view) as the test artifact
// <working folder>/test-artifacts/workspace.png (under CTest the tests' build folder), for a
// person to look at. The "windows" style is put back after.

#include "ltui_colorfield.h"
#include "ltui_document.h"
#include "ltui_splittersynchronizer.h"
#include "ltui_style.h"
#include "ltui_tabwidget.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void buildWorkspace(QMainWindow &window)
{
    QMenuBar *menuBar = window.menuBar();
    menuBar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
    QMenu *rollOut = menuBar->addMenu(QStringLiteral("{Modelling}"));
    rollOut->addAction(QStringLiteral("Modelling"));
    rollOut->addAction(QStringLiteral("Painting"));

    auto *outer = new QSplitter(Qt::Horizontal);

    // Two rows of panes; the rows' columns are kept aligned.
    auto *rows = new QSplitter(Qt::Vertical);
    QList<QSplitter *> rowSplitters;
    for (int r = 0; r < 2; ++r) {
        auto *row = new QSplitter(Qt::Horizontal);
        auto *pane = new LTDocumentEditor;
        auto *label = new QLabel(QStringLiteral("Pane %1").arg(r + 1));
        pane->document()->setWidget(label);
        row->addWidget(pane);
        if (r == 0) {
            auto *tree = new QTreeWidget;
            tree->setHeaderLabel(QStringLiteral("Scene"));
            auto *root = new QTreeWidgetItem(tree, {QStringLiteral("Root")});
            new QTreeWidgetItem(root, {QStringLiteral("Sphere")});
            new QTreeWidgetItem(root, {QStringLiteral("Camera")});
            root->setExpanded(true);
            row->addWidget(tree);
        } else {
            auto *list = new QListWidget;
            list->addItems({QStringLiteral("Chrome"), QStringLiteral("Glass"),
                QStringLiteral("Wood")});
            list->setCurrentRow(1);
            row->addWidget(list);
        }
        rows->addWidget(row);
        rowSplitters.append(row);
    }
    rowSplitters.first()->setSizes({300, 175});
    new LTSplitterSynchronizer(rowSplitters);
    outer->addWidget(rows);

    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    auto *colour = new LTColorField;
    colour->setColor(QColor(0xd0, 0x60, 0x20));
    sideLayout->addWidget(colour);
    auto *tabs = new LTTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("Objects")), QStringLiteral("Objects"));
    tabs->addTab(new QLabel(QStringLiteral("Materials")), QStringLiteral("Materials"));
    tabs->setAddTabButtonVisible(true);
    sideLayout->addWidget(tabs);
    outer->addWidget(side);
    // Wide enough for both tabs and the add-tab button after them.
    outer->setSizes({480, 420});

    window.setCentralWidget(outer);
}

} // namespace

TEST(WorkspaceScreenshot, StoresAPictureOfPanesColourFieldAndTabs)
{
    ASSERT_TRUE(useTestSkin());
    // The application owns the style and deletes it when useTestSkin() replaces it.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));

    QPixmap picture;
    {
        QMainWindow window;
        buildWorkspace(window);
        window.resize(900, 560);
        window.show();
        // Runs the synchronizer's delayed start, so that both rows show the same columns.
        QApplication::processEvents();
        picture = window.grab();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(useTestSkin());

    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path = QDir::current().filePath(QStringLiteral("test-artifacts/workspace.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}
