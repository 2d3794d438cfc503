/*
 * Builds two windows in code, the filter dialog itself and a separate update window, and passes
 * what the user does in them on as signals; the owner answers through the setters. An update round
 * starts in onUpdate, which asks for the list and then blocks in the modal run. Entries come in
 * through addFilterUpdatesItem, updateFinished unlocks the buttons, onInstall locks them and asks
 * for the install, and installFinished empties the list and closes the window. The check marks in
 * column 3 of the update list are the only record of what the user wants installed.
 */
#include "effects/zeffilterdialog.h"

#include "panels/documentviewpushbutton.h"

#include <ltui_userprompts.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

// Item data role of an entry's uuid.
const int UuidRole = 256;

} // namespace

void Ui_ZefFilterDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("ZefFilterDialog"));
    dialog->resize(693, 591);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    splitter_2 = new QSplitter(Qt::Horizontal, dialog);
    splitter_2->setObjectName(QStringLiteral("splitter_2"));
    treeWidget = new QTreeWidget(splitter_2);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(1);
    treeWidget->headerItem()->setText(0, QStringLiteral("1"));
    treeWidget->header()->setVisible(false);
    QSizePolicy listPolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    treeWidget->setSizePolicy(listPolicy);
    treeWidget->setMinimumWidth(180);
    // A widget created with a splitter as parent is already in it; addWidget moves it to the end,
    // so these calls fix the order: list left, preview and settings right.
    splitter_2->addWidget(treeWidget);
    splitter = new QSplitter(Qt::Vertical, splitter_2);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    previewLabel = new QLabel(splitter);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    splitter->addWidget(previewLabel);
    scrollArea = new QScrollArea(splitter);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    // The scroll area now owns this placeholder and deletes it when another widget is set, so
    // scrollAreaWidgetContents is valid only until the first settings widget arrives.
    scrollArea->setWidget(scrollAreaWidgetContents);
    splitter->addWidget(scrollArea);
    splitter_2->addWidget(splitter);
    verticalLayout->addWidget(splitter_2);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    // Runs after the widgets exist, because it writes to them through the member pointers.
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_ZefFilterDialog::retranslateUi(QDialog *dialog)
{
    // This title lasts until the first mode change, when setMode sets its own.
    dialog->setWindowTitle(QDialog::tr("ZEF Filters"));
    previewLabel->setText(QStringLiteral("TextLabel"));
}

void Ui_ZefUpdateDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("ZefUpdateDialog"));
    dialog->resize(680, 320);
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    treeWidget = new QTreeWidget(dialog);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    // The columns are name, offered version, local version and the install check mark;
    // retranslateUi, onSelectAll and the tool address them by these positions.
    treeWidget->setColumnCount(4);
    verticalLayout->addWidget(treeWidget);
    verticalLayout_2->addLayout(verticalLayout);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    selectAll = new QPushButton(dialog);
    selectAll->setObjectName(QStringLiteral("selectAll"));
    horizontalLayout_2->addWidget(selectAll);
    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    horizontalLayout_2->addWidget(statusLabel);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    install = new QPushButton(dialog);
    install->setObjectName(QStringLiteral("install"));
    horizontalLayout_2->addWidget(install);
    cancel = new DocumentViewPushButton(dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    horizontalLayout_2->addWidget(cancel);
    verticalLayout_2->addLayout(horizontalLayout_2);
    retranslateUi(dialog);
}

void Ui_ZefUpdateDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QDialog::tr("ZEF Filters Download"));
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, QDialog::tr("Name"));
    header->setText(1, QDialog::tr("Version"));
    header->setText(2, QDialog::tr("Local"));
    header->setText(3, QDialog::tr("Install"));
    selectAll->setText(QDialog::tr("Select All"));
    statusLabel->setText(QStringLiteral("TextLabel"));
    install->setText(QDialog::tr("Install"));
    cancel->setText(QDialog::tr("Close"));
}

ZefFilterDialog::ZefFilterDialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Index 0 is the preview and index 1 the settings area, as added in setupUi; the larger factor
    // favours the settings when there is height to share.
    ui.splitter->setStretchFactor(0, 1);
    ui.splitter->setStretchFactor(1, 5);
    updateDialogWindow = new QDialog(nullptr);
    updateUi.setupUi(updateDialogWindow);
    updateUi.treeWidget->setColumnWidth(0, 300);
    ui.previewLabel->setAlignment(Qt::AlignCenter);
    connect(ui.treeWidget, &QTreeWidget::itemSelectionChanged, this,
        &ZefFilterDialog::onCurrentFilterChanged);
    connect(updateUi.selectAll, &QPushButton::released, this, &ZefFilterDialog::onSelectAll);
    connect(updateUi.install, &QPushButton::released, this, &ZefFilterDialog::onInstall);
    // The Close button only asks. ZefFilterTool::cancel marks running work as stopped on the first
    // press and calls closeUpdateDialog once nothing is running or it was already stopped.
    connect(updateUi.cancel, &QPushButton::released, this, &ZefFilterDialog::cancelRequest);
    connect(updateDialogWindow, &QDialog::rejected, this, &ZefFilterDialog::cancelRequest);
}

ZefFilterDialog::~ZefFilterDialog()
{
    // The settings widget belongs to the tool: take it out before the scroll area dies.
    setSettingsWidget(nullptr);
    // The widgets updateUi points to are children of this window and go with it.
    delete updateDialogWindow;
}

void ZefFilterDialog::setMode(Mode newMode)
{
    // Setting the same mode again keeps the list and its selection. NoMode on a fresh dialog
    // therefore does nothing, while NoMode after FiltersMode reaches the fatal default branch.
    if (newMode != mode) {
        clearFiltersList();
        setSettingsWidget(nullptr);
        mode = newMode;
        switch (newMode) {
        case PreviewMode:
            ui.treeWidget->hide();
            setWindowTitle(tr("Preview Dialog"));
            setFixedSize(380, 600);
            break;
        case EffectsMode:
            ui.treeWidget->show();
            setWindowTitle(tr("ZEF Effects"));
            setFixedSize(640, 600);
            break;
        case FiltersMode:
            ui.treeWidget->show();
            setWindowTitle(tr("ZEF Filters"));
            setFixedSize(640, 600);
            break;
        default:
            qFatal("Unknown view mode");
        }
    }
    if (layout())
        layout()->activate();
    update();
}

void ZefFilterDialog::clearFiltersList()
{
    // Deletes the items too, so pointers to them held elsewhere become invalid.
    ui.treeWidget->clear();
}

// The tree takes ownership of item. Fill in its data first: making it current can emit
// currentFilterChanged before this call returns, and the receiver reads the uuid from it.
void ZefFilterDialog::addFilterItem(QTreeWidgetItem *item, bool makeCurrent)
{
    ui.treeWidget->addTopLevelItem(item);
    if (makeCurrent)
        ui.treeWidget->setCurrentItem(item);
}

void ZefFilterDialog::addFilterUpdatesItem(QTreeWidgetItem *item)
{
    // The list owns the item, while the tool keeps plain pointers in updateItems; whoever clears
    // this list must see that those are dropped as well.
    updateUi.treeWidget->addTopLevelItem(item);
}

QString ZefFilterDialog::getCurrentUuid() const
{
    // The number must match the role under which the tool stores the uuid. A local project's item
    // carries none, so the result is empty and the tool looks for a graph pointer instead.
    return getCurrentData(UuidRole).toString();
}

QVariant ZefFilterDialog::getCurrentData(int role) const
{
    QTreeWidgetItem *item = ui.treeWidget->currentItem();
    return item ? item->data(0, role) : QVariant();
}

void ZefFilterDialog::setPreviewImage(const QImage &image)
{
    QImage shown(image.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and drawImage blends onto them: black at alpha 128 over
    // white comes out as grey 127.
    shown.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is converted to a pixmap.
        QPainter painter(&shown);
        painter.drawImage(0, 0, image);
    }
    ui.previewLabel->setPixmap(QPixmap::fromImage(shown));
}

void ZefFilterDialog::clearPreviewImage()
{
    ui.previewLabel->clear();
}

void ZefFilterDialog::setStatusMessage(const QString &text)
{
    updateUi.statusLabel->setText(text);
}

void ZefFilterDialog::closeUpdateDialog()
{
    // Closing a visible dialog goes through reject(), so cancelRequest is emitted again from here
    // and its receiver must cope with the repeat.
    updateDialogWindow->close();
}

void ZefFilterDialog::setSettingsWidget(QWidget *widget)
{
    // setWidget deletes the widget it replaces, so the tool's widget has to be taken out first.
    // With null passed, the area simply stays empty.
    if (currentSettings && ui.scrollArea->widget() == currentSettings)
        ui.scrollArea->takeWidget();
    currentSettings = widget;
    if (widget)
        ui.scrollArea->setWidget(widget);
}

void ZefFilterDialog::onUpdate()
{
    updateUi.treeWidget->clear();
    updateUi.selectAll->setEnabled(false);
    updateUi.install->setEnabled(false);
    // The request may be answered within this emit, as when the tool has no web service and calls
    // updateFinished at once. Clearing and disabling must come before it, and the blocking modal
    // run after it.
    emit updateRequest();
    OVUserPrompts::execDialog(updateDialogWindow);
}

void ZefFilterDialog::updateFinished()
{
    const bool any = updateUi.treeWidget->topLevelItemCount() > 0;
    updateUi.selectAll->setEnabled(any);
    updateUi.install->setEnabled(any);
}

void ZefFilterDialog::installFinished()
{
    updateUi.treeWidget->clear();
    // Undoes the lock set by onInstall, so the next round's check marks can be changed.
    updateUi.treeWidget->setEnabled(true);
    updateUi.selectAll->setEnabled(false);
    updateUi.install->setEnabled(false);
    // Accepting does not emit rejected, so a finished install sends no cancelRequest.
    updateDialogWindow->accept();
}

void ZefFilterDialog::onInstall()
{
    updateUi.selectAll->setEnabled(false);
    // The tool reads the check marks one entry at a time between downloads; the lock keeps them
    // fixed meanwhile. Close stays enabled so the user can stop.
    updateUi.treeWidget->setEnabled(false);
    updateUi.install->setEnabled(false);
    emit installRequest();
}

void ZefFilterDialog::onSelectAll()
{
    for (int i = 0; i < updateUi.treeWidget->topLevelItemCount(); ++i)
        updateUi.treeWidget->topLevelItem(i)->setCheckState(3, Qt::Checked);
}

void ZefFilterDialog::onCurrentFilterChanged()
{
    // Carries no item: the receiver asks back through getCurrentUuid or getCurrentData.
    emit currentFilterChanged();
}
