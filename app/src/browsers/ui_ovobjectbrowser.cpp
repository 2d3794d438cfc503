/*
 * Builds the object template browser as two panes of a vertical splitter: a filter row with a list
 * on top, and a tabbed panel with template details and tessellation settings below. setupUi
 * creates all widgets, leaves tab titles and labels blank, has retranslateUi fill them, and then
 * connects the slots by name. Some parts are left open on purpose of the structure: the category
 * box has no entries and the tessellation stack no pages until other code adds them.
 */
#include "ui_ovobjectbrowser.h"

#include "ltui_titlebar.h"

#include <QAction>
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
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Must run once, on a widget without a layout. Each page is assembled completely before it is
// handed to the tab widget, and the texts come last because retranslateUi finds the tabs through
// their pages.
void Ui_OVObjectBrowser::setupUi(QWidget *browser)
{
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVObjectBrowser"));
    browser->resize(400, 600);

    // As a child of the browser the action can be found by the name-based connection below. Being
    // a child doesn't put it into any menu or make it visible.
    actionObjectPreview = new QAction(browser);
    actionObjectPreview->setObjectName(QStringLiteral("actionObjectPreview"));

    browserLayout = new QVBoxLayout(browser);
    browserLayout->setObjectName(QStringLiteral("browserLayout"));
    browserLayout->setSpacing(0);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(Qt::Vertical, browser);
    splitter->setObjectName(QStringLiteral("splitter"));
    browserLayout->addWidget(splitter);

    // Upper pane: filter row and list.
    upperPane = new QWidget(splitter);
    upperPane->setObjectName(QStringLiteral("upperPane"));
    upperLayout = new QVBoxLayout(upperPane);
    upperLayout->setSpacing(0);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout = new QHBoxLayout();
    filterLayout->setSpacing(4);
    filterLayout->setContentsMargins(4, 2, 4, 2);
    filterLabel = new QLabel(upperPane);
    filterLabel->setObjectName(QStringLiteral("filterLabel"));
    filterLayout->addWidget(filterLabel);
    filterEdit = new QLineEdit(upperPane);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    filterLayout->addWidget(filterEdit);
    showLabel = new QLabel(upperPane);
    showLabel->setObjectName(QStringLiteral("showLabel"));
    filterLayout->addWidget(showLabel);
    showComboBox = new QComboBox(upperPane);
    showComboBox->setObjectName(QStringLiteral("showComboBox"));
    // The box is still empty here, and retranslateUi sets no entries either, so whoever fills it
    // also has to translate its texts.
    filterLayout->addWidget(showComboBox);
    upperLayout->addLayout(filterLayout);
    objectBrowserTreeWidget = new QTreeWidget(upperPane);
    objectBrowserTreeWidget->setObjectName(QStringLiteral("objectBrowserTreeWidget"));
    objectBrowserTreeWidget->setFrameShape(QFrame::NoFrame);
    objectBrowserTreeWidget->setRootIsDecorated(false);
    // The list keeps the order in which its rows are inserted, and a click on the header leaves it
    // unchanged.
    objectBrowserTreeWidget->setSortingEnabled(false);
    objectBrowserTreeWidget->setColumnCount(3);
    objectBrowserTreeWidget->header()->setSortIndicatorShown(false);
    // The three sections start at 20 pixels each; the first two stay that narrow unless they are
    // resized elsewhere, while the last one stretches by default.
    objectBrowserTreeWidget->header()->setDefaultSectionSize(20);
    upperLayout->addWidget(objectBrowserTreeWidget);
    // The pane already joined the splitter when it was constructed with it as parent. Adding it
    // again only moves it to the end, which changes nothing while it is the only pane.
    splitter->addWidget(upperPane);

    // Lower pane: the info panel.
    presetsWidget = new QWidget(splitter);
    presetsWidget->setObjectName(QStringLiteral("presetsWidget"));
    // Dragging the splitter can't make the panel lower than this, except by collapsing it
    // entirely, which a splitter permits by default.
    presetsWidget->setMinimumHeight(190);
    presetsLayout = new QVBoxLayout(presetsWidget);
    presetsLayout->setSpacing(0);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(presetsWidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    presetsLayout->addWidget(tabWidget);

    // Created without a parent, since addTab below places the page inside the tab widget, which
    // then owns it.
    templatePage = new QWidget();
    templatePage->setObjectName(QStringLiteral("templatePage"));
    templatePageLayout = new QVBoxLayout(templatePage);
    templatePageLayout->setSpacing(0);
    templatePageLayout->setContentsMargins(0, 0, 0, 0);
    titleBar = new LTTitleBar(templatePage);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    templatePageLayout->addWidget(titleBar);
    infoLayout = new QHBoxLayout();
    infoLayout->setSpacing(0);
    imageColumn = new QVBoxLayout();
    // The spacer above the label takes up the spare height, so the picture sits at the bottom of
    // its column. The layout owns the spacer, and no member is needed for it.
    imageColumn->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    infoImageLabel = new QLabel(templatePage);
    infoImageLabel->setObjectName(QStringLiteral("infoImageLabel"));
    // The ratio is 8:5 and the contents are scaled to fill the label: a picture of 320 x 200
    // pixels is halved evenly, one of 200 x 200 is flattened to half its height but keeps four
    // fifths of its width.
    infoImageLabel->setFixedSize(160, 100);
    infoImageLabel->setTextFormat(Qt::PlainText);
    infoImageLabel->setScaledContents(true);
    // A scaled picture fills the whole label, so the alignment matters only while the label shows
    // text.
    infoImageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    imageColumn->addWidget(infoImageLabel);
    infoLayout->addLayout(imageColumn);
    infoFormLayout = new QFormLayout();
    infoFormLayout->setVerticalSpacing(4);
    infoFormLayout->setContentsMargins(4, 4, 4, 4);
    timeRangeLabel = new QLabel(templatePage);
    timeRangeLabel->setObjectName(QStringLiteral("timeRangeLabel"));
    infoTimeRangeLabel = new QLabel(templatePage);
    infoTimeRangeLabel->setObjectName(QStringLiteral("infoTimeRangeLabel"));
    infoFormLayout->addRow(timeRangeLabel, infoTimeRangeLabel);
    adjectivesLabel = new QLabel(templatePage);
    adjectivesLabel->setObjectName(QStringLiteral("adjectivesLabel"));
    infoAdjectivesEdit = new QPlainTextEdit(templatePage);
    infoAdjectivesEdit->setObjectName(QStringLiteral("infoAdjectivesEdit"));
    infoAdjectivesEdit->setReadOnly(true);
    infoFormLayout->addRow(adjectivesLabel, infoAdjectivesEdit);
    styleLabel = new QLabel(templatePage);
    styleLabel->setObjectName(QStringLiteral("styleLabel"));
    infoStyleEdit = new QLineEdit(templatePage);
    infoStyleEdit->setObjectName(QStringLiteral("infoStyleEdit"));
    infoStyleEdit->setReadOnly(true);
    infoFormLayout->addRow(styleLabel, infoStyleEdit);
    tagsLabel = new QLabel(templatePage);
    tagsLabel->setObjectName(QStringLiteral("tagsLabel"));
    infoTagsEdit = new QLineEdit(templatePage);
    infoTagsEdit->setObjectName(QStringLiteral("infoTagsEdit"));
    infoTagsEdit->setReadOnly(true);
    infoFormLayout->addRow(tagsLabel, infoTagsEdit);
    infoLayout->addLayout(infoFormLayout);
    templatePageLayout->addLayout(infoLayout);
    // The title is blank until retranslateUi sets it.
    tabWidget->addTab(templatePage, QString());

    tessellationPage = new QWidget();
    tessellationPage->setObjectName(QStringLiteral("tessellationPage"));
    tessellationLayout = new QVBoxLayout(tessellationPage);
    tessellationLayout->setContentsMargins(0, 0, 0, 0);
    // No page is added here, so the stack has no current page and its index is -1. That is why
    // setupUi selects a start page for the tabs but not for this stack.
    stackedWidget = new QStackedWidget(tessellationPage);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    tessellationLayout->addWidget(stackedWidget);
    tessellationRow = new QHBoxLayout();
    tessellationRow->setSpacing(4);
    tesselationLabel = new QLabel(tessellationPage);
    tesselationLabel->setObjectName(QStringLiteral("tesselationLabel"));
    tesselationLabel->setFrameShape(QFrame::Panel);
    tesselationLabel->setFrameShadow(QFrame::Sunken);
    // Wrapping lets a long note grow in height instead of forcing the panel wider. The form itself
    // gives the label no text.
    tesselationLabel->setWordWrap(true);
    tesselationLabel->setMargin(2);
    tessellationRow->addWidget(tesselationLabel);
    // This name, like that of the label, has a single "l" after the "e", unlike tessellationPage.
    // A slot connected by name has to use the same spelling, as in
    // on_tesselationResetButton_clicked.
    tesselationResetButton = new QPushButton(tessellationPage);
    tesselationResetButton->setObjectName(QStringLiteral("tesselationResetButton"));
    tessellationRow->addWidget(tesselationResetButton);
    tessellationLayout->addLayout(tessellationRow);
    tabWidget->addTab(tessellationPage, QString());
    // Moves the panel to the end of the splitter, where it already is, which keeps it below the
    // list.
    splitter->addWidget(presetsWidget);

    retranslateUi(browser);
    // Selecting the first tab before the connection below keeps name-connected slots from reacting
    // to it.
    tabWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(browser);
}

// Can be repeated after a language change, since it replaces texts and creates nothing. The
// contents of the info fields, the category entries and the tessellation note aren't touched.
void Ui_OVObjectBrowser::retranslateUi(QWidget *browser)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVObjectBrowser", text); };
    browser->setWindowTitle(tr("Object Template Browser"));
    actionObjectPreview->setText(tr("Object Preview"));
    actionObjectPreview->setToolTip(tr("Preview the Object"));
    filterLabel->setText(tr("Filter:"));
    showLabel->setText(tr("Show:"));
    QTreeWidgetItem *header = objectBrowserTreeWidget->headerItem();
    header->setText(0, tr("Name"));
    header->setText(1, tr("Category"));
    header->setText(2, tr("Status"));
    // The tab is looked up through its page, not by a fixed number, so the titles stay right when
    // tabs are reordered. For a page that is no longer in the widget, indexOf gives -1 and no
    // title changes.
    tabWidget->setTabText(tabWidget->indexOf(templatePage), tr("Template"));
    tabWidget->setTabText(tabWidget->indexOf(tessellationPage), tr("Tessellation"));
    timeRangeLabel->setText(tr("Time Range:"));
    adjectivesLabel->setText(tr("Adjectives:"));
    styleLabel->setText(tr("Style:"));
    tagsLabel->setText(tr("Tags:"));
    tesselationResetButton->setText(tr("Reset"));
}
