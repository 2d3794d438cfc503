// Not a check of its own beyond the polish having happened: stores a picture of a form holding
// every kind of control under the shipped grey skin with the application style installed, as the
// test artifact <working folder>/test-artifacts/style-form.png (under CTest the tests' build
// folder), for a person to look at. The test skin and the "windows" style are put back after.

#include "ltui_paths.h"
#include "ltui_style.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"
#include "ltui_tabwidget.h"
#include "ltui_toolbox.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Returns what the style loader reports. The process's working folder is switched only for the
// duration of the call and put back before returning, whether loading succeeded or not.
bool loadGreySkin()
{
    // The test later builds its "test-artifacts" path from the current folder, so without this
    // saved value the picture would be written inside the skin's folder.
    const QString previous = QDir::currentPath();
    // The file name passed to the loader below is relative, so the skin's folder has to be current
    // at that moment.
    QDir::setCurrent(resourcesPath() + QStringLiteral("/skin_gray"));
    LTStyleParser parser;
    const bool loaded = LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false);
    QDir::setCurrent(previous);
    return loaded;
}

// A main window with menu bar, tool bars, a dock, a status bar and a central form with one or
// more of every control kind the style paints.
void buildForm(QMainWindow &window)
{
    // Qt hides the "[*]" placeholder while the window is not marked as modified, so the title
    // reads "Controls".
    window.setWindowTitle(QStringLiteral("Controls[*]"));
    QMenuBar *menuBar = window.menuBar();
    menuBar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Open"));
    menuBar->addMenu(QStringLiteral("Edit"))->addAction(QStringLiteral("Undo"));
    QMenu *rollOut = menuBar->addMenu(QStringLiteral("{Modelling}"));
    rollOut->addAction(QStringLiteral("Modelling"));
    rollOut->addAction(QStringLiteral("Painting"));

    auto *top = window.addToolBar(QStringLiteral("Main"));
    top->addAction(QStringLiteral("Render"));
    auto *left = new QToolBar(QStringLiteral("Tools"));
    window.addToolBar(Qt::LeftToolBarArea, left);
    left->addAction(QStringLiteral("Move"));
    left->addAction(QStringLiteral("Rotate"));

    auto *dock = new QDockWidget(QStringLiteral("Materials"));
    auto *list = new QListWidget;
    list->addItems({QStringLiteral("Chrome"), QStringLiteral("Glass"), QStringLiteral("Wood")});
    // Row 1 is "Glass"; making it current gives the picture a selected entry between two
    // unselected ones.
    list->setCurrentRow(1);
    dock->setWidget(list);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);

    window.statusBar()->showMessage(QStringLiteral("Ready"));

    // Created without a parent, like most widgets here. Adding a widget to a layout installed on a
    // parent, to a container or to the window hands over its ownership, so nothing is deleted by
    // hand.
    auto *splitter = new QSplitter;
    auto *form = new QWidget;
    auto *grid = new QGridLayout(form);
    // Each grid row is filled from left to right, and the cell in column 2 uses row++, which
    // places the widget and then moves on. The disabled edit lands in row 0 and the push button in
    // row 1; the tabs end up in row 7. A control added after the column 2 call belongs to the next
    // row.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Label")), row, 0);
    grid->addWidget(new QLineEdit(QStringLiteral("Line edit")), row, 1);
    auto *disabledEdit = new QLineEdit(QStringLiteral("Disabled"));
    disabledEdit->setEnabled(false);
    grid->addWidget(disabledEdit, row++, 2);

    grid->addWidget(new QPushButton(QStringLiteral("Push button")), row, 0);
    auto *check = new QCheckBox(QStringLiteral("Check box"));
    check->setChecked(true);
    grid->addWidget(check, row, 1);
    grid->addWidget(new QRadioButton(QStringLiteral("Radio button")), row++, 2);

    auto *toolButton = new QToolButton;
    toolButton->setText(QStringLiteral("Tool"));
    grid->addWidget(toolButton, row, 0);
    auto *rollOutButton = new QToolButton;
    rollOutButton->setText(QStringLiteral("{Mode}"));
    // setMenu() does not take ownership, so the button is made the menu's parent. The menu stays
    // empty because it is never opened; it only has to exist for the button to count as one with a
    // menu.
    rollOutButton->setMenu(new QMenu(rollOutButton));
    rollOutButton->setPopupMode(QToolButton::InstantPopup);
    grid->addWidget(rollOutButton, row, 1);
    auto *disabledButton = new QPushButton(QStringLiteral("Disabled"));
    disabledButton->setEnabled(false);
    grid->addWidget(disabledButton, row++, 2);

    auto *spin = new QSpinBox;
    // Fits the default range 0 to 99; a value outside the range would be clamped.
    spin->setValue(42);
    grid->addWidget(spin, row, 0);
    auto *doubleSpin = new QDoubleSpinBox;
    doubleSpin->setValue(1.5);
    grid->addWidget(doubleSpin, row, 1);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Combo box"), QStringLiteral("Second")});
    grid->addWidget(combo, row++, 2);

    auto *editableCombo = new QComboBox;
    editableCombo->setEditable(true);
    // The first item added to an empty combo box becomes the current one, so its text appears in
    // the edit field.
    editableCombo->addItem(QStringLiteral("Editable"));
    grid->addWidget(editableCombo, row, 0);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setValue(30);
    grid->addWidget(slider, row, 1);
    auto *progress = new QProgressBar;
    progress->setValue(60);
    grid->addWidget(progress, row++, 2);

    auto *scrollBar = new QScrollBar(Qt::Horizontal);
    scrollBar->setRange(0, 100);
    // By Qt's usual proportion the thumb takes 20 / (100 + 20), a sixth of the groove.
    scrollBar->setPageStep(20);
    grid->addWidget(scrollBar, row, 0);
    auto *verticalSlider = new QSlider(Qt::Vertical);
    verticalSlider->setFixedHeight(60);
    grid->addWidget(verticalSlider, row, 1);
    auto *group = new QGroupBox(QStringLiteral("Group box"));
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(new QRadioButton(QStringLiteral("Inside")), 0, 0);
    grid->addWidget(group, row++, 2);

    auto *tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Object"), QStringLiteral("Type")});
    auto *parentItem = new QTreeWidgetItem(tree, {QStringLiteral("Scene"), QStringLiteral("Group")});
    // The constructor attaches the item to its parent, and the tree deletes it, so the pointer
    // need not be kept.
    new QTreeWidgetItem(parentItem, {QStringLiteral("Sphere"), QStringLiteral("Shape")});
    // Has to follow the creation of the items, otherwise "Scene" stays collapsed and "Sphere" is
    // missing from the picture.
    tree->expandAll();
    grid->addWidget(tree, row, 0);
    auto *table = new QTableWidget(3, 2);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    // Only this cell gets an item; the other five have none and appear empty.
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Radius")));
    grid->addWidget(table, row, 1);
    grid->addWidget(new QTextEdit(QStringLiteral("Text edit")), row++, 2);

    auto *tabs = new LTTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("First page")), QStringLiteral("Scene"));
    tabs->addTab(new QLabel(QStringLiteral("Second page")), QStringLiteral("Closable"));
    // Index 1 is the "Closable" page, which must already have been added.
    tabs->setTabClosable(1, true);
    tabs->setProperty("addTabButtonVisible", true);
    // Spans columns 0 and 1, leaving column 2 of the same row to the frame below.
    grid->addWidget(tabs, row, 0, 1, 2);
    auto *frame = new QFrame;
    // A plain QFrame draws no frame by default, and with no content it would have next to no
    // height, hence the minimum below.
    frame->setFrameShape(QFrame::Box);
    frame->setMinimumHeight(40);
    grid->addWidget(frame, row++, 2);

    auto *box = new LTToolBox;
    box->addItem(new QLabel(QStringLiteral("Position and size")), QStringLiteral("Transform"));
    box->addItem(new QLabel(QStringLiteral("Colour and shine")), QStringLiteral("Material"));
    box->setExpanded(1, true);

    splitter->addWidget(form);
    splitter->addWidget(box);
    window.setCentralWidget(splitter);
}

} // namespace

TEST(StyleFormScreenshot, StoresAPictureOfEveryControlUnderTheGreySkin)
{
    ASSERT_TRUE(loadGreySkin());
    // The application owns the style and deletes it when useTestSkin() replaces it.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));

    // Both results are declared outside the block so that they outlive the window they are taken
    // from.
    QPixmap picture;
    QColor windowColour;
    {
        // The block destroys the window and all its controls before the test skin is put back, so
        // none of them lives through the change of style.
        QMainWindow window;
        buildForm(window);
        window.resize(900, 640);
        window.show();
        // Delivers the events queued by show(), so that layouts have settled before the colour is
        // read and the picture is taken.
        QApplication::processEvents();
        windowColour = window.palette().color(QPalette::Window);
        picture = window.grab();
    }
    // Restoring comes before the checks on the results, because a failing ASSERT leaves the test
    // at once and would otherwise leave the grey skin in place for later tests.
    ASSERT_TRUE(useTestSkin());

    // "AppPalette.active.windowColor" of the grey skin is its background grey #4a4a4a.
    EXPECT_EQ(windowColour, QColor(0x4a, 0x4a, 0x4a));
    // The colour check above does not stop the test, so a picture with wrong colours is still
    // stored for inspection; a null picture ends it here.
    ASSERT_FALSE(picture.isNull());
    // Saving does not create folders. mkpath() also succeeds when the folder already exists, so
    // repeated runs pass and overwrite the earlier picture.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path = QDir::current().filePath(QStringLiteral("test-artifacts/style-form.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}
