/*
 * Builds the material template browser: a filter row over a splitter that holds a stack of trees
 * and, below it, a stack of detail pages. setupUi creates the widgets with empty texts,
 * retranslateUi fills them in, and the slots are connected by name at the very end. The entries of
 * the page box and the pages of the tree stack are created in the same order, so one index can
 * serve both. The third tree page embeds a complete OVCustomBrowser instead of a plain tree.
 */
#include "ui_ovmaterialbrowser.h"

#include "ovcustombrowser.h"

#include "ltui_titlebar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Installs a vertical layout on the page and removes its outer margins, so the content reaches the
// page's edges. The spacing between items stays at the style's default; a caller that wants none,
// as for the lower panel, sets it afterwards.
QVBoxLayout *bareColumn(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// Expects a browser that has no layout yet, because the outer layout is installed directly on it.
// The pointers of the form are valid only after this call, and retranslateUi depends on nearly all
// of the widgets created here.
void Ui_OVMaterialBrowser::setupUi(QWidget *browser)
{
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVMaterialBrowser"));
    browser->resize(776, 597);

    verticalLayout = new QVBoxLayout(browser);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // The row layout is created without a parent and gets one when it is added to verticalLayout
    // below. Its widgets name the browser as parent themselves, so they belong to it from the
    // start.
    filterLayout = new QHBoxLayout();
    filterLayout->setSpacing(4);
    filterLayout->setContentsMargins(4, 2, 4, 2);
    filterLabel = new QLabel(browser);
    filterLabel->setObjectName(QStringLiteral("filterLabel"));
    filterLayout->addWidget(filterLabel);
    filterEdit = new QLineEdit(browser);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterLayout->addWidget(filterEdit);
    label_6 = new QLabel(browser);
    label_6->setObjectName(QStringLiteral("label_6"));
    filterLayout->addWidget(label_6);
    showComboBox = new QComboBox(browser);
    showComboBox->setObjectName(QStringLiteral("showComboBox"));
    // Three blank entries reserve the indices 0 to 2, because retranslateUi changes the texts of
    // existing entries and adds none. The order must stay that of the pages in treeStackedWidget:
    // 0 materials, 1 adjectives, 2 custom library. A new entry therefore needs a page at the same
    // position and a text in retranslateUi.
    showComboBox->addItem(QString());
    showComboBox->addItem(QString());
    showComboBox->addItem(QString());
    filterLayout->addWidget(showComboBox);
    verticalLayout->addLayout(filterLayout);

    // A widget constructed with the splitter as its parent becomes a pane at once, without an
    // addWidget call. The order of construction below thus decides the layout: the tree stack
    // comes first and lies on top, presetsWidget second and beneath it.
    splitter = new QSplitter(Qt::Vertical, browser);
    splitter->setObjectName(QStringLiteral("splitter"));
    verticalLayout->addWidget(splitter);

    // The three trees.
    treeStackedWidget = new QStackedWidget(splitter);
    treeStackedWidget->setObjectName(QStringLiteral("treeStackedWidget"));
    materialBrowserPage = new QWidget();
    materialBrowserPage->setObjectName(QStringLiteral("materialBrowserPage"));
    materialPageLayout = bareColumn(materialBrowserPage);
    materialBrowserTreeWidget = new QTreeWidget(materialBrowserPage);
    materialBrowserTreeWidget->setObjectName(QStringLiteral("materialBrowserTreeWidget"));
    materialBrowserTreeWidget->setFrameShape(QFrame::NoFrame);
    materialBrowserTreeWidget->setRootIsDecorated(false);
    // Rows stay in the order in which they are inserted, since clicking a header doesn't sort
    // them.
    materialBrowserTreeWidget->setSortingEnabled(false);
    materialBrowserTreeWidget->setColumnCount(2);
    // Sections start at 20 pixels, which is narrow for a name, so the first column needs an
    // explicit width elsewhere to be wider. The last column stretches by default in a tree view.
    materialBrowserTreeWidget->header()->setDefaultSectionSize(20);
    materialBrowserTreeWidget->header()->setSortIndicatorShown(false);
    materialPageLayout->addWidget(materialBrowserTreeWidget);
    treeStackedWidget->addWidget(materialBrowserPage);

    adjectivesBrowserPage = new QWidget();
    adjectivesBrowserPage->setObjectName(QStringLiteral("adjectivesBrowserPage"));
    adjectivesPageLayout = bareColumn(adjectivesBrowserPage);
    adjectivesBrowserTreeWidget = new QTreeWidget(adjectivesBrowserPage);
    adjectivesBrowserTreeWidget->setObjectName(QStringLiteral("adjectivesBrowserTreeWidget"));
    adjectivesBrowserTreeWidget->setRootIsDecorated(false);
    adjectivesBrowserTreeWidget->setColumnCount(1);
    adjectivesPageLayout->addWidget(adjectivesBrowserTreeWidget);
    treeStackedWidget->addWidget(adjectivesBrowserPage);

    customLibraryBrowserPage = new QWidget();
    customLibraryBrowserPage->setObjectName(QStringLiteral("customLibraryBrowserPage"));
    customPageLayout = bareColumn(customLibraryBrowserPage);
    customLibraryBrowser = new OVCustomBrowser(customLibraryBrowserPage);
    // Replaces any name the embedded browser got during its construction, so that the outer form
    // knows it under this one.
    customLibraryBrowser->setObjectName(QStringLiteral("customLibraryBrowser"));
    customPageLayout->addWidget(customLibraryBrowser);
    treeStackedWidget->addWidget(customLibraryBrowserPage);

    // The lower panel.
    presetsWidget = new QWidget(splitter);
    presetsWidget->setObjectName(QStringLiteral("presetsWidget"));
    // However the splitter is dragged, the panel grows no taller than this; further height goes to
    // the trees.
    presetsWidget->setMaximumHeight(180);
    presetsLayout = bareColumn(presetsWidget);
    presetsLayout->setSpacing(0);
    titleBar = new LTTitleBar(presetsWidget);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    presetsLayout->addWidget(titleBar);
    stackedWidget = new QStackedWidget(presetsWidget);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    presetsLayout->addWidget(stackedWidget);

    infoPage = new QWidget();
    infoPage->setObjectName(QStringLiteral("infoPage"));
    infoLayout = new QHBoxLayout(infoPage);
    infoImageLabel = new QLabel(infoPage);
    infoImageLabel->setObjectName(QStringLiteral("infoImageLabel"));
    infoImageLabel->setFixedSize(116, 116);
    // The picture is stretched to fill the fixed square without regard to its proportions: one of
    // 232 x 116 pixels would be squeezed to half its width. Pictures that must not be distorted
    // have to be square when they are set.
    infoImageLabel->setScaledContents(true);
    infoLayout->addWidget(infoImageLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    infoTextColumn = new QVBoxLayout();
    // The stretch comes before the form, so spare height can gather above it and the form ends at
    // the bottom of the column.
    infoTextColumn->addStretch();
    infoFormLayout = new QFormLayout();
    infoFormLayout->setVerticalSpacing(4);
    timeRangeLabel = new QLabel(infoPage);
    timeRangeLabel->setObjectName(QStringLiteral("timeRangeLabel"));
    infoTimeRangeLabel = new QLabel(infoPage);
    infoTimeRangeLabel->setObjectName(QStringLiteral("infoTimeRangeLabel"));
    infoFormLayout->addRow(timeRangeLabel, infoTimeRangeLabel);
    adjectivesLabel = new QLabel(infoPage);
    adjectivesLabel->setObjectName(QStringLiteral("adjectivesLabel"));
    infoAdjectivesEdit = new QPlainTextEdit(infoPage);
    infoAdjectivesEdit->setObjectName(QStringLiteral("infoAdjectivesEdit"));
    // Read-only fields still let the user select and copy the text, which a disabled field would
    // not.
    infoAdjectivesEdit->setReadOnly(true);
    infoFormLayout->addRow(adjectivesLabel, infoAdjectivesEdit);
    styleLabel = new QLabel(infoPage);
    styleLabel->setObjectName(QStringLiteral("styleLabel"));
    infoStyleEdit = new QLineEdit(infoPage);
    infoStyleEdit->setObjectName(QStringLiteral("infoStyleEdit"));
    infoStyleEdit->setReadOnly(true);
    infoFormLayout->addRow(styleLabel, infoStyleEdit);
    tagsLabel = new QLabel(infoPage);
    tagsLabel->setObjectName(QStringLiteral("tagsLabel"));
    infoTagsEdit = new QLineEdit(infoPage);
    infoTagsEdit->setObjectName(QStringLiteral("infoTagsEdit"));
    infoTagsEdit->setReadOnly(true);
    infoFormLayout->addRow(tagsLabel, infoTagsEdit);
    infoTextColumn->addLayout(infoFormLayout);
    infoLayout->addLayout(infoTextColumn);
    stackedWidget->addWidget(infoPage);

    adjectivePage = new QWidget();
    adjectivePage->setObjectName(QStringLiteral("adjectivePage"));
    adjectiveLayout = new QHBoxLayout(adjectivePage);
    adjectiveImageColumn = new QVBoxLayout();
    // Pushes the picture to the bottom of its column, as its own height is fixed.
    adjectiveImageColumn->addStretch();
    infoAdjectiveImageLabel = new QLabel(adjectivePage);
    infoAdjectiveImageLabel->setObjectName(QStringLiteral("infoAdjectiveImageLabel"));
    // The label has the ratio 3:2. With scaled contents, a picture of 324 x 216 pixels is halved
    // evenly, while a square one is widened.
    infoAdjectiveImageLabel->setFixedSize(162, 108);
    infoAdjectiveImageLabel->setScaledContents(true);
    adjectiveImageColumn->addWidget(infoAdjectiveImageLabel);
    adjectiveLayout->addLayout(adjectiveImageColumn);
    adjectiveTextColumn = new QVBoxLayout();
    adjectiveTextColumn->addStretch();
    adjectiveFormLayout = new QFormLayout();
    groupsLabel = new QLabel(adjectivePage);
    groupsLabel->setObjectName(QStringLiteral("groupsLabel"));
    infoGroupEdit = new QPlainTextEdit(adjectivePage);
    infoGroupEdit->setObjectName(QStringLiteral("infoGroupEdit"));
    infoGroupEdit->setReadOnly(true);
    adjectiveFormLayout->addRow(groupsLabel, infoGroupEdit);
    altNamesLabel = new QLabel(adjectivePage);
    altNamesLabel->setObjectName(QStringLiteral("altNamesLabel"));
    infoAltNamesEdit = new QLineEdit(adjectivePage);
    infoAltNamesEdit->setObjectName(QStringLiteral("infoAltNamesEdit"));
    infoAltNamesEdit->setReadOnly(true);
    adjectiveFormLayout->addRow(altNamesLabel, infoAltNamesEdit);
    adjectiveTextColumn->addLayout(adjectiveFormLayout);
    adjectiveLayout->addLayout(adjectiveTextColumn);
    stackedWidget->addWidget(adjectivePage);

    retranslateUi(browser);
    // Both stacks start on their first page, which for the trees agrees with the page box, whose
    // first entry became current when it was added. This happens before the slots are connected by
    // name, so none of those slots runs during the setup.
    treeStackedWidget->setCurrentIndex(0);
    stackedWidget->setCurrentIndex(0);
    // The search covers the children at every depth, including those of the embedded browser, and
    // goes by object name alone.
    QMetaObject::connectSlotsByName(browser);
}

// Sets only the fixed texts and leaves the values in the info fields alone. Needs a completed
// setupUi, since it writes through the form's pointers without checking them.
void Ui_OVMaterialBrowser::retranslateUi(QWidget *browser)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVMaterialBrowser", text); };
    browser->setWindowTitle(tr("Form"));
    filterLabel->setText(tr("Filter:"));
    label_6->setText(tr("Show:"));
    // The indices refer to the blank entries added in setupUi; changing the texts leaves the
    // selected entry as it is.
    showComboBox->setItemText(0, tr("Materials"));
    showComboBox->setItemText(1, tr("Default Adjectives"));
    showComboBox->setItemText(2, tr("Custom Library"));
    materialBrowserTreeWidget->headerItem()->setText(0, tr("Name"));
    materialBrowserTreeWidget->headerItem()->setText(1, tr("Status"));
    adjectivesBrowserTreeWidget->headerItem()->setText(0, tr("Adjectives"));
    infoImageLabel->setText(QString());
    infoAdjectiveImageLabel->setText(QString());
    timeRangeLabel->setText(tr("Time Range:"));
    adjectivesLabel->setText(tr("Adjectives:"));
    styleLabel->setText(tr("Style:"));
    tagsLabel->setText(tr("Tags:"));
    groupsLabel->setText(tr("Groups:"));
    altNamesLabel->setText(tr("Alt. Names:"));
}
