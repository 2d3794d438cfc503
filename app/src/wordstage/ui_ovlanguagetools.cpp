/*
 * Builds the widget tree of the tools form in code and then writes its visible texts. setupUi
 * creates containers before their contents, hands parentless pages and layouts to an owner as it
 * goes, and stores the pointers in the form's members. It calls retranslateUi near its end,
 * because that method writes through those members and needs them set. retranslateUi creates
 * nothing, so it can run again when the application's language changes.
 */
#include "ui_ovlanguagetools.h"

#include "ltui_titlebar.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Sets the object name and returns the same pointer with its own type, so that creating, naming
// and storing a widget or layout fit in one expression. The name is read as Latin-1.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Expects a form without a layout, since a QWidget holds only one and the first layout below
// installs itself on it.
void Ui_OVLanguageTools::setupUi(QWidget *form)
{
    // A name the caller has already given stays, so lookups and style sheets that use it keep
    // working.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVLanguageTools"));
    form->resize(300, 632);

    verticalLayout = named(new QVBoxLayout(form), "verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    toolsSplitter = named(new QSplitter(form), "toolsSplitter");
    toolsSplitter->setOrientation(Qt::Vertical);
    toolsStackedWidget = named(new QStackedWidget(toolsSplitter), "toolsStackedWidget");

    // Made without a parent: the page belongs to nobody until toolsStackedWidget->addWidget takes
    // it over at the end of this block.
    languageToolsPage = named(new QWidget(), "languageToolsPage");
    verticalLayout_2 = named(new QVBoxLayout(languageToolsPage), "verticalLayout_2");
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    verticalLayout_2->setSpacing(2);
    browserTreeWidget = named(new QTreeWidget(languageToolsPage), "browserTreeWidget");
    browserTreeWidget->setHeaderHidden(true);
    verticalLayout_2->addWidget(browserTreeWidget);
    // A nested layout starts without a parent too; addLayout below ties it to the page's own
    // layout.
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setContentsMargins(4, 0, 4, 0);
    reloadImagesButton = named(new QToolButton(languageToolsPage), "reloadImagesButton");
    addCategoryButton = named(new QToolButton(languageToolsPage), "addCategoryButton");
    removeItemButton = named(new QToolButton(languageToolsPage), "removeItemButton");
    horizontalLayout->addWidget(reloadImagesButton);
    // The stretch takes the spare width, which keeps the reload button at the left edge and the
    // other two at the right.
    horizontalLayout->addStretch(1);
    horizontalLayout->addWidget(addCategoryButton);
    horizontalLayout->addWidget(removeItemButton);
    verticalLayout_2->addLayout(horizontalLayout);
    statusLabel = named(new QLabel(languageToolsPage), "statusLabel");
    verticalLayout_2->addWidget(statusLabel);
    toolsStackedWidget->addWidget(languageToolsPage);

    extensionToolsPage = named(new QWidget(), "extensionToolsPage");
    verticalLayout_3 = named(new QVBoxLayout(extensionToolsPage), "verticalLayout_3");
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3->setSpacing(2);
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    extensionFilterEdit = named(new QLineEdit(extensionToolsPage), "extensionFilterEdit");
    extensionFilterEdit->setClearButtonEnabled(true);
    extensionFilterComboBox
        = named(new QComboBox(extensionToolsPage), "extensionFilterComboBox");
    horizontalLayout_2->addWidget(extensionFilterEdit);
    horizontalLayout_2->addWidget(extensionFilterComboBox);
    verticalLayout_3->addLayout(horizontalLayout_2);
    extensionTreeWidget = named(new QTreeWidget(extensionToolsPage), "extensionTreeWidget");
    extensionTreeWidget->setColumnCount(3);
    extensionTreeWidget->setRootIsDecorated(false);
    // This is the one stretch factor on the page, so spare height goes to the tree while the rows
    // below it stay near their preferred height.
    verticalLayout_3->addWidget(extensionTreeWidget, 1);
    extensionEditTitleBar = named(new LTTitleBar(extensionToolsPage), "extensionEditTitleBar");
    // Equal minimum and maximum pin the bar to 27 pixels, whatever the layout has to spare.
    extensionEditTitleBar->setMinimumHeight(27);
    extensionEditTitleBar->setMaximumHeight(27);
    verticalLayout_3->addWidget(extensionEditTitleBar);

    gridLayout = named(new QGridLayout(), "gridLayout");
    gridLayout->setContentsMargins(4, 2, 4, 2);
    // Next free row of the grid, shared by the helper below and the language row placed by hand.
    // Name, class, type and version get rows 0 to 3, language 4 and description 5.
    int row = 0;
    // Adds one label and widget pair and moves on to the next row. The label comes in as a
    // reference to the member pointer, so the call itself fills that member; the widget must exist
    // before the call. AlignTop keeps a label level with the top of a tall field.
    auto field = [this, &row](QLabel *&label, const char *labelName, QWidget *widget) {
        label = named(new QLabel(extensionToolsPage), labelName);
        gridLayout->addWidget(label, row, 0, Qt::AlignTop);
        gridLayout->addWidget(widget, row, 1);
        ++row;
    };
    extensionNameEdit = named(new QLineEdit(extensionToolsPage), "extensionNameEdit");
    field(extensionNameLabel, "extensionNameLabel", extensionNameEdit);
    extensionClassNameEdit = named(new QLineEdit(extensionToolsPage), "extensionClassNameEdit");
    // Read-only still lets the user select and copy the class name.
    extensionClassNameEdit->setReadOnly(true);
    field(extensionClassLabel, "extensionClassLabel", extensionClassNameEdit);
    extensionTypeComboBox = named(new QComboBox(extensionToolsPage), "extensionTypeComboBox");
    field(extensionTypeLabel, "extensionTypeLabel", extensionTypeComboBox);
    extensionVersionEdit = named(new QLineEdit(extensionToolsPage), "extensionVersionEdit");
    field(extensionVersionLabel, "extensionVersionLabel", extensionVersionEdit);

    // Placed by hand because its second column holds a layout, and the helper takes only a widget.
    extensionLanguageLabel = named(new QLabel(extensionToolsPage), "extensionLanguageLabel");
    gridLayout->addWidget(extensionLanguageLabel, row, 0, Qt::AlignTop);
    // Held only by this local pointer and left unnamed; the grid owns it once it is added below.
    auto *languageColumn = new QVBoxLayout();
    languageColumn->setSpacing(2);
    extensionListWidget = named(new QListWidget(extensionToolsPage), "extensionListWidget");
    languageColumn->addWidget(extensionListWidget);
    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    horizontalLayout_3->addStretch(1);
    extensionAddLanguageButton
        = named(new QToolButton(extensionToolsPage), "extensionAddLanguageButton");
    extensionRemoveLanguageButton
        = named(new QToolButton(extensionToolsPage), "extensionRemoveLanguageButton");
    horizontalLayout_3->addWidget(extensionAddLanguageButton);
    horizontalLayout_3->addWidget(extensionRemoveLanguageButton);
    languageColumn->addLayout(horizontalLayout_3);
    gridLayout->addLayout(languageColumn, row, 1);
    // Without this step the description would land in row 4, on top of the language cell.
    ++row;
    extensionDescriptionEdit
        = named(new QPlainTextEdit(extensionToolsPage), "extensionDescriptionEdit");
    extensionDescriptionEdit->setMaximumHeight(90);
    field(extensionDescriptionLabel, "extensionDescriptionLabel", extensionDescriptionEdit);
    verticalLayout_3->addLayout(gridLayout);
    toolsStackedWidget->addWidget(extensionToolsPage);

    languageOutput = named(new QPlainTextEdit(toolsSplitter), "languageOutput");
    languageOutput->setReadOnly(true);
    // Both widgets joined the splitter when they were created with it as parent. Adding them again
    // moves each to the end in turn, which fixes the order: stack at index 0, report at index 1.
    toolsSplitter->addWidget(toolsStackedWidget);
    toolsSplitter->addWidget(languageOutput);
    verticalLayout->addWidget(toolsSplitter);

    retranslateUi(form);
    // Indexes follow the addWidget calls above, so 0 is languageToolsPage.
    toolsStackedWidget->setCurrentIndex(0);
}

void Ui_OVLanguageTools::retranslateUi(QWidget *form)
{
    // The context string is part of the lookup key and must match the one in the translation
    // files. Where no translation is found, the English text itself is returned.
    auto tr = [](const char *text) { return QApplication::translate("OVLanguageTools", text); };
    form->setWindowTitle(tr("Language Tools"));
    addCategoryButton->setText(tr("New Category"));
    addCategoryButton->setToolTip(tr("Add a Category to the Local Browser"));
    removeItemButton->setText(tr("Remove"));
    removeItemButton->setToolTip(tr("Remove the Selected Item"));
    extensionFilterEdit->setPlaceholderText(tr("Filter"));
    // One label for each of the three columns set in setupUi; a longer list would add columns.
    extensionTreeWidget->setHeaderLabels({tr("Name"), tr("Type"), tr("State")});
    extensionNameLabel->setText(tr("Name:"));
    extensionClassLabel->setText(tr("Class:"));
    extensionTypeLabel->setText(tr("Type:"));
    extensionVersionLabel->setText(tr("Version:"));
    extensionLanguageLabel->setText(tr("Language:"));
    extensionAddLanguageButton->setText(tr("+"));
    extensionAddLanguageButton->setToolTip(tr("Add Language Pattern"));
    extensionRemoveLanguageButton->setText(tr("-"));
    extensionRemoveLanguageButton->setToolTip(tr("Remove Language Pattern"));
    extensionDescriptionLabel->setText(tr("Description:"));
    // Shows only while the report is empty.
    languageOutput->setPlaceholderText(tr("Processing report"));
}
