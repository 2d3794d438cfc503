/*
 * Shows a document's layers as a table of LayerView rows, the highest layer on top, with buttons
 * that act on the checked layers. A row's layer follows from its place alone (layer = rowCount - 1
 * - row), so rows are added and dropped at the bottom and then all are renumbered by
 * updateLayersPreview. Clicks on rows set the checked flags in the document; the button slots read
 * them back as indices and pass the work to UndoStack or straight to KHDocument, whose signals
 * bring the table up to date. m_currentLayer is shared by these paths: it is the anchor of a Shift
 * selection and decides whether the group button groups or ungroups.
 */
#include "document/documentview.h"

#include "document/document.h"
#include "panels/documentviewpushbutton.h"
#include "document/layerview.h"
#include "document/materialhandler.h"
#include "document/tablewidget.h"
#include "document/undostack.h"

#include "ltui_styleconfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One toolbar button as data, so that a single loop in setupUi can create, name and size each
// button and store it in its own field.
struct ButtonForm
{
    // Pointer to the field of Ui_DocumentView that receives the button; setupUi assigns through it
    // with this->*form.member.
    DocumentViewPushButton *Ui_DocumentView::*member;
    const char *objectName;
    QSize iconSize; // invalid: not set
};

// The order here is the order of the buttons from left to right. A default QSize() is -1 x -1 and
// thus invalid, so btnVisible keeps the icon size the widget starts with.
const ButtonForm ButtonForms[] = {
    {&Ui_DocumentView::btnAddNormalLayer, "btnAddNormalLayer", QSize(36, 36)},
    {&Ui_DocumentView::btnAddMaterialLayer, "btnAddMaterialLayer", QSize(36, 36)},
    {&Ui_DocumentView::btnRemove, "btnRemove", QSize(36, 36)},
    {&Ui_DocumentView::btnMerge, "btnMerge", QSize(36, 36)},
    {&Ui_DocumentView::btnGroup, "btnGroup", QSize(36, 36)},
    {&Ui_DocumentView::btnLock, "btnLock", QSize(36, 36)},
    {&Ui_DocumentView::btnVisible, "btnVisible", QSize()},
    {&Ui_DocumentView::btnClone, "btnClone", QSize(20, 20)},
    {&Ui_DocumentView::btnVectorVisibility, "btnVectorVisibility", QSize(22, 22)},
};

// One line of the composition mode box. Both texts are stored untranslated: QT_TRANSLATE_NOOP only
// marks them for extraction, and initCompositionMode translates them when the box is filled, which
// works only while both use the context "DocumentView".
struct CompositionModeEntry
{
    QPainter::CompositionMode mode;
    const char *name;
    const char *description;
};

// The order here is the order in the box. The mode travels as item data and not as the item's
// position, so entries may be moved without changing what a choice means.
const CompositionModeEntry CompositionModes[] = {
    {QPainter::CompositionMode_SourceOver, QT_TRANSLATE_NOOP("DocumentView", "Source Over"),
        QT_TRANSLATE_NOOP("DocumentView",
            "This is the default mode. The alpha of the source is used to blend the pixel on top "
            "of the destination.")},
    {QPainter::CompositionMode_DestinationOver,
        QT_TRANSLATE_NOOP("DocumentView", "Destination Over"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The alpha of the destination is used to blend it on top of the source pixels. This "
            "mode is the inverse of \"Source Over\".")},
    {QPainter::CompositionMode_Clear, QT_TRANSLATE_NOOP("DocumentView", "Clear"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The pixels in the destination are cleared (set to fully transparent) independent of "
            "the source.")},
    {QPainter::CompositionMode_Source, QT_TRANSLATE_NOOP("DocumentView", "Source"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The output is the source pixel. (This means a basic copy operation and is identical "
            "to SourceOver when the source pixel is opaque).")},
    {QPainter::CompositionMode_Destination, QT_TRANSLATE_NOOP("DocumentView", "Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Destination, The output is the destination pixel. This means that the blending has no "
            "effect. This mode is the inverse of \"Source\".")},
    {QPainter::CompositionMode_SourceIn, QT_TRANSLATE_NOOP("DocumentView", "Source In"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The output is the source where the alpha is reduced by that of the destination.")},
    {QPainter::CompositionMode_DestinationIn, QT_TRANSLATE_NOOP("DocumentView", "Destination In"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The output is the destination where the alpha is reduced by that of the source. This "
            "mode is the inverse of \"Source In\".")},
    {QPainter::CompositionMode_SourceOut, QT_TRANSLATE_NOOP("DocumentView", "Source Out"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The output is the source where the alpha is reduced by the inverse of destination.")},
    {QPainter::CompositionMode_DestinationOut, QT_TRANSLATE_NOOP("DocumentView", "Destination Out"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The output is the destination where the alpha is reduced by the inverse of the "
            "source. This mode is the inverse of \"Source Out\".")},
    {QPainter::CompositionMode_SourceAtop, QT_TRANSLATE_NOOP("DocumentView", "Source Atop"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The source pixel is blended on top of the destination with the alpha of the source "
            "pixel reduced by the alpha of the destination pixel.")},
    {QPainter::CompositionMode_DestinationAtop,
        QT_TRANSLATE_NOOP("DocumentView", "Destination Atop"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The destination pixel is blended on top of the source with the alpha of the "
            "destination pixel is reduced by the alpha of the destination pixel. This mode is the "
            "inverse of \"Source Atop\".")},
    {QPainter::CompositionMode_Xor, QT_TRANSLATE_NOOP("DocumentView", "Xor"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The source whose alpha is reduced with the inverse of the destination alpha is merged "
            "with the destination whose alpha is reduced by the inverse of the source alpha. "
            "\"Xor\" is not the same as the bitwise Xor.")},
    {QPainter::CompositionMode_Plus, QT_TRANSLATE_NOOP("DocumentView", "Plus"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Both the alpha and color of the source and destination pixels are added together.")},
    {QPainter::CompositionMode_Multiply, QT_TRANSLATE_NOOP("DocumentView", "Multiply"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The output is the source color multiplied by the destination. Multiplying a color "
            "with white leaves the color unchanged while multiplying a color with black produces "
            "black.")},
    {QPainter::CompositionMode_Screen, QT_TRANSLATE_NOOP("DocumentView", "Screen"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The source and destination colors are inverted and then multiplied. Screening a color "
            "with white produces white whereas screening a color with black leaves the color "
            "unchanged.")},
    {QPainter::CompositionMode_Overlay, QT_TRANSLATE_NOOP("DocumentView", "Overlay"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Multiplies or screens the colors depending on the destination color. The destination "
            "color is mixed with the source color to reflect the lightness or darkness of the "
            "destination.")},
    {QPainter::CompositionMode_Darken, QT_TRANSLATE_NOOP("DocumentView", "Darken"),
        QT_TRANSLATE_NOOP(
            "DocumentView", "The darker of the source and destination colors is selected.")},
    {QPainter::CompositionMode_Lighten, QT_TRANSLATE_NOOP("DocumentView", "Lighten"),
        QT_TRANSLATE_NOOP(
            "DocumentView", "The lighter of the source and destination colors is selected.")},
    {QPainter::CompositionMode_ColorDodge, QT_TRANSLATE_NOOP("DocumentView", "Color Dodge"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The destination color is brightened to reflect the source color. A black source color "
            "leaves the destination color unchanged.")},
    {QPainter::CompositionMode_ColorBurn, QT_TRANSLATE_NOOP("DocumentView", "Color Burn"),
        QT_TRANSLATE_NOOP("DocumentView",
            "The destination color is darkened to reflect the source color. A white source color "
            "leaves the destination color unchanged.")},
    {QPainter::CompositionMode_HardLight, QT_TRANSLATE_NOOP("DocumentView", "Hard Light"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Multiplies or screens the colors depending on the source color. A light source color "
            "will lighten the destination color whereas a dark source color will darken the "
            "destination color.")},
    {QPainter::CompositionMode_SoftLight, QT_TRANSLATE_NOOP("DocumentView", "Soft Light"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Darkens or lightens the colors depending on the source color. Similar to \"Hard "
            "Light\".")},
    {QPainter::CompositionMode_Difference, QT_TRANSLATE_NOOP("DocumentView", "Difference"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Subtracts the darker of the colors from the lighter. Painting with white inverts the "
            "destination color whereas painting with black leaves the destination color "
            "unchanged.")},
    {QPainter::CompositionMode_Exclusion, QT_TRANSLATE_NOOP("DocumentView", "Exclusion"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Similar to Difference but with a lower contrast. Painting with white inverts the "
            "destination color whereas painting with black leaves the destination color "
            "unchanged.")},
    {QPainter::RasterOp_SourceOrDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Source Or Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise OR operation on the source and destination pixels [src OR dst].")},
    {QPainter::RasterOp_SourceAndDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Source And Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise AND operation on the source and destination pixels [src AND dst].")},
    {QPainter::RasterOp_SourceXorDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Source Xor Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise XOR operation on the source and destination pixels [src XOR dst].")},
    {QPainter::RasterOp_NotSourceAndNotDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Not Source And Not Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise NOR operation on the source and destination pixels [[NOT src] AND [NOT "
            "dst]].")},
    {QPainter::RasterOp_NotSourceOrNotDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Not Source Or Not Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise NAND operation on the source and destination pixels [[NOT src] OR [NOT "
            "dst]].")},
    {QPainter::RasterOp_NotSourceXorDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Not Source Xor Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise operation where the source pixels are inverted and then XOR with the "
            "destination [[NOT src] XOR dst].")},
    {QPainter::RasterOp_NotSource, QT_TRANSLATE_NOOP("DocumentView", "Not Source"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise operation where the source pixels are inverted [NOT src].")},
    {QPainter::RasterOp_NotSourceAndDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Not Source And Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise operation where the source is inverted and then AND with the "
            "destination [[NOT src] AND dst].")},
    {QPainter::RasterOp_SourceAndNotDestination,
        QT_TRANSLATE_NOOP("DocumentView", "Source And Not Destination"),
        QT_TRANSLATE_NOOP("DocumentView",
            "Does a bitwise operation where the source is AND with the inverted destination pixels "
            "[src AND [NOT dst]].")},
};

// Fetches the pixmap stored under key in the style configuration. The constructor asks once per
// button, and the icon keeps the pixmap it was given then.
QPixmap skinPixmap(const QString &key)
{
    return LTStyleConfig::instance()->value<QPixmap>(key);
}

} // namespace

// Builds the widgets from top to bottom: button bar, layer table, composition mode line. The
// widgets are children of DocumentView and are deleted with it. The texts are set last, since
// retranslateUi uses the buttons and the label created here.
void Ui_DocumentView::setupUi(QWidget *DocumentView)
{
    // A name the caller has already given to the widget is kept.
    if (DocumentView->objectName().isEmpty())
        DocumentView->setObjectName(QStringLiteral("DocumentView"));
    DocumentView->resize(308, 297);
    verticalLayout = new QVBoxLayout(DocumentView);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addLayout below hands it to verticalLayout, which then owns it.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(2);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    for (const ButtonForm &form : ButtonForms) {
        auto *button = new DocumentViewPushButton(DocumentView);
        button->setObjectName(QString::fromLatin1(form.objectName));
        // Equal minimum and maximum fix each button at 32 x 22, whatever room the bar has; the
        // spacer after the buttons takes up the rest and keeps them to the left.
        button->setMinimumSize(QSize(32, 22));
        button->setMaximumSize(QSize(32, 22));
        if (form.iconSize.isValid())
            button->setIconSize(form.iconSize);
        horizontalLayout->addWidget(button);
        this->*form.member = button;
    }
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    verticalLayout->addLayout(horizontalLayout);

    tableWidget = new TableWidget(DocumentView);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setFrameShape(QFrame::Box);
    tableWidget->setAutoScrollMargin(0);
    // Scrolling by pixels lets a row be partly visible, so tall rows do not jump past as whole
    // items.
    tableWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableWidget->setShowGrid(false);
    tableWidget->setGridStyle(Qt::NoPen);
    tableWidget->setWordWrap(false);
    tableWidget->setCornerButtonEnabled(false);
    // With a minimum and a default of 0 the headers impose no size of their own: a new row has no
    // height until addAbstractLayer sets it from the height of its LayerView.
    for (QHeaderView *header : {tableWidget->horizontalHeader(), tableWidget->verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setDefaultSectionSize(0);
    }
    tableWidget->verticalHeader()->setHighlightSections(false);
    verticalLayout->addWidget(tableWidget);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    lblCompositionMode = new QLabel(DocumentView);
    lblCompositionMode->setObjectName(QStringLiteral("lblCompositionMode"));
    horizontalLayout_2->addWidget(lblCompositionMode);
    cbCompositionMode = new QComboBox(DocumentView);
    cbCompositionMode->setObjectName(QStringLiteral("cbCompositionMode"));
    horizontalLayout_2->addWidget(cbCompositionMode);
    verticalLayout->addLayout(horizontalLayout_2);

    retranslateUi(DocumentView);
    // Connects slots named on_<object name>_<signal> to the child of that name, as with
    // on_cbCompositionMode_currentIndexChanged. It must run after the children have their object
    // names; renaming cbCompositionMode would silently break such a match.
    QMetaObject::connectSlotsByName(DocumentView);
}

// Sets all visible texts in the current language. It also gives every button its text again, so
// calling it after the constructor would undo the clearing done there for buttons that show only a
// picture.
void Ui_DocumentView::retranslateUi(QWidget *DocumentView)
{
    struct Texts
    {
        DocumentViewPushButton *button;
        const char *tip;
        const char *text;
    };
    // A local table, because it holds the button pointers themselves, which exist only once
    // setupUi has created them.
    const Texts texts[] = {
        {btnAddNormalLayer, QT_TRANSLATE_NOOP("DocumentView", "Add New Layer"),
            QT_TRANSLATE_NOOP("DocumentView", "Add layer")},
        {btnAddMaterialLayer, QT_TRANSLATE_NOOP("DocumentView", "Add New Material Layer"),
            QT_TRANSLATE_NOOP("DocumentView", "Add material layer")},
        {btnRemove, QT_TRANSLATE_NOOP("DocumentView", "Remove Selected Layers"),
            QT_TRANSLATE_NOOP("DocumentView", "Remove")},
        {btnMerge, QT_TRANSLATE_NOOP("DocumentView", "Merge Selected Layers"),
            QT_TRANSLATE_NOOP("DocumentView", "Merge")},
        {btnGroup, QT_TRANSLATE_NOOP("DocumentView", "Group/Ungroup Selected Layers"),
            QT_TRANSLATE_NOOP("DocumentView", "Group")},
        {btnLock, QT_TRANSLATE_NOOP("DocumentView", "Lock/Unlock Selected Layers"),
            QT_TRANSLATE_NOOP("DocumentView", "Lock")},
        {btnVisible, QT_TRANSLATE_NOOP("DocumentView", "Hide/Show Selected Layers"),
            QT_TRANSLATE_NOOP("DocumentView", "Visible")},
        {btnClone, QT_TRANSLATE_NOOP("DocumentView", "Clone Selected Layers"),
            QT_TRANSLATE_NOOP("DocumentView", "Clone")},
        {btnVectorVisibility, QT_TRANSLATE_NOOP("DocumentView", "Hide/Show Vector"),
            QT_TRANSLATE_NOOP("DocumentView", "Vector")},
    };
    DocumentView->setWindowTitle(QCoreApplication::translate("DocumentView", "Form"));
    for (const Texts &entry : texts) {
        const QString tip = QCoreApplication::translate("DocumentView", entry.tip);
        entry.button->setToolTip(tip);
        entry.button->setStatusTip(tip);
        entry.button->setText(QCoreApplication::translate("DocumentView", entry.text));
    }
    lblCompositionMode->setText(QCoreApplication::translate("DocumentView", "Composition Mode:"));
}

// Gives the button the skin picture "<key>_hover", for example "merge_hover" for the key "merge",
// and clears the text that retranslateUi set, so that only the picture shows. The tool tip stays.
void setupButton(QAbstractButton *button, QString const &key)
{
    button->setIcon(QIcon(skinPixmap(key + QStringLiteral("_hover"))));
    button->setText(QString());
}

// The document is used without a null check throughout and is not owned here, so it must be valid
// as long as the view is in use. The handler may be null; the view then offers no materials.
DocumentView::DocumentView(KHDocument *document, MaterialHandler *handler, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_DocumentView)
    , m_document(document)
    , m_handler(handler)
{
    ui->setupUi(this);

    // Hidden until matListChanged reports a list that is not empty.
    ui->btnAddMaterialLayer->hide();
    ui->tableWidget->setRowCount(0);

    connect(ui->btnAddNormalLayer, &QAbstractButton::clicked, this, &DocumentView::addLayer);
    connect(
        ui->btnAddMaterialLayer, &QAbstractButton::clicked, this, &DocumentView::addMaterialLayer);
    connect(ui->btnRemove, &QAbstractButton::clicked, this, &DocumentView::removeSelectedLayers);
    if (m_handler) {
        connect(
            m_handler, &MaterialHandler::materialListChange, this, &DocumentView::matListChanged);
    }
    // The table follows the document through these signals; the operations below add or remove no
    // rows themselves, so a change made by undo or redo can arrive by the same path as one made by
    // a button.
    connect(m_document, &KHDocument::addedLayer, this, &DocumentView::addedLayer);
    connect(m_document, &KHDocument::removedLayer, this, &DocumentView::removedLayer);
    connect(m_document, &KHDocument::updateLayer, this, &DocumentView::updateLayer);
    connect(m_document, &KHDocument::vectorUpdate, this, &DocumentView::vectorUpdate);
    connect(m_document, &KHDocument::lockChanged, this, &DocumentView::lockChanged);
    connect(this, &DocumentView::needDeleteDocument, m_document, &KHDocument::needDeleted);
    connect(ui->btnMerge, &QAbstractButton::clicked, this, &DocumentView::mergeSelected);
    connect(ui->btnLock, &QAbstractButton::clicked, this, &DocumentView::lockSelected);
    connect(
        ui->btnVisible, &QAbstractButton::clicked, this, &DocumentView::changeVisibilitySelected);
    connect(ui->btnClone, &QAbstractButton::clicked, this, &DocumentView::cloneSelected);
    connect(ui->btnVectorVisibility, &QAbstractButton::clicked, this,
        &DocumentView::changeVectorVisibilitySelected);
    connect(ui->tableWidget, &TableWidget::swapLayers, this, &DocumentView::swapLayers);

    setupButton(ui->btnMerge, QStringLiteral("merge"));
    setupButton(ui->btnAddNormalLayer, QStringLiteral("plus"));
    setupButton(ui->btnRemove, QStringLiteral("minus"));
    setupButton(ui->btnLock, QStringLiteral("lock"));
    // These pictures are stored under their plain key, without the "_hover" that setupButton
    // appends. btnAddMaterialLayer is in neither group and keeps its text.
    const QPair<QAbstractButton *, const char *> pictures[] = {
        {ui->btnGroup, "group_layer"},
        {ui->btnVisible, "visibility_lm"},
        {ui->btnVectorVisibility, "vector_visible"},
        {ui->btnClone, "clone_layer"},
    };
    for (const auto &picture : pictures) {
        picture.first->setIcon(QIcon(skinPixmap(QString::fromLatin1(picture.second))));
        picture.first->setText(QString());
    }

    initCompositionMode();
    ui->lblCompositionMode->hide();
    ui->cbCompositionMode->hide();

    // Connected only after the box is filled: adding the first item makes index 0 current, and the
    // change signal this causes would otherwise reach the document as a choice of mode.
    connect(this, &DocumentView::changeCompositionMode, m_document,
        &KHDocument::setCompositionModeToLayer);
}

// Frees the structure of pointers; the widgets it points to are children of this view and are
// deleted by the QWidget destructor.
DocumentView::~DocumentView()
{
    delete ui;
}

TableWidget *DocumentView::table() const
{
    return ui->tableWidget;
}

// Finds the row view of a layer by counting from the bottom: with 5 rows, layer 0 is in row 4 and
// layer 4 in row 0. Returns null for an index outside the table, so callers must check: layer 5
// gives row -1, and layer -1 gives row 5, where the table has no cell widget.
LayerView *DocumentView::rowOf(int layerId) const
{
    const int row = ui->tableWidget->rowCount() - 1 - layerId;
    if (row < 0)
        return nullptr;
    return qobject_cast<LayerView *>(ui->tableWidget->cellWidget(row, 0));
}

// Makes another object's signal act as a click on the group button by chaining signal to signal.
// The button is the receiver here, so the link survives testGroup, which cuts only the connections
// going out of the button, and it follows whichever of grouping or ungrouping is connected at that
// moment. signal must be a string made with SIGNAL().
void DocumentView::connectToGroupOperation(QObject const *sender, char const *signal)
{
    connect(sender, signal, ui->btnGroup, SIGNAL(clicked()));
}

// Chains the given signal to the lock button's clicked(), so lockSelected runs as if the button
// had been pressed; signal is again a SIGNAL() string.
void DocumentView::connectToLockOperation(QObject const *sender, char const *signal)
{
    connect(sender, signal, ui->btnLock, SIGNAL(clicked()));
}

void DocumentView::initCompositionMode()
{
    for (const CompositionModeEntry &entry : CompositionModes) {
        addItem(int(entry.mode), QCoreApplication::translate("DocumentView", entry.name),
            QCoreApplication::translate("DocumentView", entry.description));
    }
}

void DocumentView::addItem(int mode, QString const &name, QString const &description)
{
    // The mode is stored in the item's user data, where the change slot reads it back.
    ui->cbCompositionMode->addItem(name, mode);
    // The item just appended is the last one, at count() - 1, so the description can be attached
    // only after addItem.
    ui->cbCompositionMode->setItemData(
        ui->cbCompositionMode->count() - 1, description, Qt::ToolTipRole);
}

// Passes on the mode stored in the chosen item, not the index. An index of -1 (no item) has no
// data, and toInt then gives 0, the value of CompositionMode_SourceOver.
void DocumentView::on_cbCompositionMode_currentIndexChanged(int index)
{
    emit changeCompositionMode(ui->cbCompositionMode->itemData(index).toInt());
}

// Rows.

void DocumentView::addAbstractLayer(int layer)
{
    // The new row goes to the bottom although a new top layer belongs in row 0. This is put right
    // by the renumbering in updateLayersPreview, which the caller must run afterwards.
    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->setRowCount(row + 1);
    addAbstractLayer(layer, row);
}

// Fills an existing row with a view of the given layer and makes that layer the current one. The
// views are interchangeable: which layer a view shows later depends on the id that
// updateLayersPreview gives it.
void DocumentView::addAbstractLayer(int layer, int row)
{
    const QList<Material> materials = m_handler ? m_handler->materials() : QList<Material>();
    auto *view = new LayerView(m_document->layer(layer), materials, this);
    // Needed because the default row height is 0; without it the row would exist but not be seen.
    ui->tableWidget->setRowHeight(row, view->height());
    // The table takes ownership of the view, so shortening the table later also deletes the view
    // with its row.
    ui->tableWidget->setCellWidget(row, 0, view);
    if (m_handler) {
        connect(
            m_handler, &MaterialHandler::materialListChange, view, &LayerView::materialListChanged);
    }
    connect(view, &LayerView::checked, this, &DocumentView::layerChecked);
    connect(view, &LayerView::startDraggin, ui->tableWidget, &TableWidget::startDraggin);
    connect(view, &LayerView::stopDraggin, ui->tableWidget, &TableWidget::stopDraggin);
    m_currentLayer = layer;
}

// Assumes the document already counts the new layer, so the highest index is layersCount() - 1.
// With 3 rows and a fourth layer, the new view lands in row 3 as layer 3; the renumbering then
// gives rows 0 to 3 the layers 3, 2, 1, 0.
void DocumentView::addedLayer()
{
    addAbstractLayer(m_document->layersCount() - 1);
    updateLayersPreview();
}

// Drops the bottom row whichever layer went, since the renumbering reassigns the rest. If layer 2
// of 4 is removed, row 3 goes and rows 0 to 2 now stand for layers 2, 1 and 0 of the shortened
// document.
void DocumentView::removedLayer()
{
    if (ui->tableWidget->rowCount() > 0)
        ui->tableWidget->setRowCount(ui->tableWidget->rowCount() - 1);
    updateLayersPreview();
}

// Restores the rule that rowOf relies on, by giving each view the layer index that belongs to its
// row. It must run after every change in the number of rows. Cells without a LayerView are passed
// over.
void DocumentView::updateLayersPreview()
{
    const int rows = ui->tableWidget->rowCount();
    for (int row = 0; row < rows; ++row) {
        if (auto *view = qobject_cast<LayerView *>(ui->tableWidget->cellWidget(row, 0)))
            view->setId(rows - 1 - row);
    }
}

// The index is not used: every row gets its id again, which also covers changes that touch more
// than one layer.
void DocumentView::updateLayer(int index)
{
    (void)index;
    updateLayersPreview();
}

void DocumentView::lockChanged(bool locked)
{
    (void)locked;
    updateLayersPreview();
}

// Only the pixels of one row are out of date here, so a repaint is enough; an index without a row
// is ignored.
void DocumentView::vectorUpdate(int index)
{
    if (LayerView *view = rowOf(index))
        view->update();
}

// Used by the operations on checked layers to show a changed lock, visibility or vector state at
// once, without renumbering the table.
void DocumentView::refreshRow(int layer)
{
    if (LayerView *view = rowOf(layer))
        view->update();
}

// A material layer can be made only from an existing material, so its button is shown just while
// the list has entries. The list is then passed on to the listeners of this view.
void DocumentView::matListChanged(QList<Material> list)
{
    ui->btnAddMaterialLayer->setVisible(!list.isEmpty());
    emit materialListChanged(list);
}

// Selection.

void DocumentView::layerChecked(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    (void)buttons;
    // The clicked row is known only as the sender of the signal, so this slot does nothing when
    // called directly.
    auto *row = qobject_cast<LayerView *>(sender());
    if (!row)
        return;
    LayerAdapter clicked = row->layer();
    const int index = clicked.index();
    const QList<LayerAdapter> layers = m_document->layers();
    // Ctrl is tested first and so wins when Shift is held as well. It toggles the clicked layer
    // and leaves the others as they are.
    if (modifiers & Qt::ControlModifier) {
        int checkedCount = 0;
        bool onlyClicked = false;
        for (const LayerAdapter &layer : layers) {
            if (layer.isChecked()) {
                ++checkedCount;
                // Holds the answer for the last checked layer seen, so it means something only
                // when checkedCount ends at 1.
                onlyClicked = layer.index() == index;
            }
        }
        // The only checked layer cannot be unchecked by a Ctrl click, so such a click never leaves
        // the selection empty.
        if (!(checkedCount == 1 && onlyClicked)) {
            // Asked before the toggle: a layer that is about to be checked becomes the current
            // one, while unchecking leaves the current layer where it was.
            if (!clicked.isChecked())
                m_currentLayer = index;
            clicked.setChecked(!clicked.isChecked());
        }
    } else if (modifiers & Qt::ShiftModifier) {
        // Shift checks the range from the current layer to the clicked one, both included and in
        // either direction, and unchecks everything outside it. The clicked layer is the next
        // anchor: with 1 current, a click on 4 checks 1 to 4, and a further Shift click on 6
        // checks 4 to 6 only.
        const int lo = std::min(index, m_currentLayer);
        const int hi = std::max(index, m_currentLayer);
        m_currentLayer = index;
        for (LayerAdapter layer : layers)
            layer.setChecked(lo <= layer.index() && layer.index() <= hi);
    } else {
        // A plain click selects this layer alone, so all are cleared before the clicked one is
        // checked.
        for (LayerAdapter layer : layers)
            layer.setChecked(false);
        clicked.setChecked(true);
        m_currentLayer = index;
    }
    testGroup();
}

// Connects the group button to ungrouping when the current layer is a group and to grouping
// otherwise; the other checked layers play no part. If the current layer has no row, the former
// connection stays.
void DocumentView::testGroup()
{
    ui->btnGroup->setVisible(true);
    if (!rowOf(m_currentLayer) || m_currentLayer < 0)
        return;
    // Without this each call would add another connection, and one click would group or ungroup
    // several times. It removes every outgoing connection of the button, including any made
    // elsewhere. When this runs from the button's own click, the slot connected next is first
    // called at the following click, since Qt skips connections made during an emission.
    disconnect(ui->btnGroup, nullptr, nullptr, nullptr);
    if (m_document->layer(m_currentLayer).isGroup())
        connect(ui->btnGroup, &QAbstractButton::clicked, this, &DocumentView::ungroupSelected);
    else
        connect(ui->btnGroup, &QAbstractButton::clicked, this, &DocumentView::groupSelected);
}

// A snapshot in the order of the document's layers. The callers can therefore change layers while
// looping over it, but an index goes stale once layers are inserted or removed below it.
QList<int> DocumentView::checkedIndices() const
{
    QList<int> indices;
    for (const LayerAdapter &layer : m_document->layers()) {
        if (layer.isChecked())
            indices << layer.index();
    }
    return indices;
}

// Operations.

void DocumentView::addLayer()
{
    // The index layersCount() lies one past the last layer, which puts the new one on top. The
    // null image and the empty last argument ask for no content and no material.
    UndoStack::instance()->addLayer(
        m_document->id(), m_document->layersCount(), QImage(), QString());
}

void DocumentView::addMaterialLayer()
{
    // Also protects first() below, which must not be called on an empty list.
    if (!m_handler || m_handler->materials().isEmpty())
        return;
    UndoStack::instance()->addLayer(
        m_document->id(), m_document->layersCount(), QImage(), m_handler->materials().first().uuid);
}

void DocumentView::removeSelectedLayers()
{
    QList<int> indices;
    // Collected from the highest index down, because removing a layer shifts those above it. With
    // 1 and 3 checked, 3 goes first and 1 is still 1; the other way round, layer 3 would have
    // become 2.
    for (int index = m_document->layersCount() - 1; index >= 0; --index) {
        if (m_document->layer(index).isChecked())
            indices << index;
    }
    // The list never empties a document by itself.
    if (indices.size() == m_document->layersCount())
        return;
    for (int index : indices)
        UndoStack::instance()->removeLayer(m_document->layer(index));
    // The former current index may no longer exist, so the top layer takes its place, even when
    // nothing was checked.
    m_currentLayer = m_document->layersCount() - 1;
}

// Needs at least two checked layers; with fewer there is nothing to merge and the document is not
// called.
void DocumentView::mergeSelected()
{
    const QList<int> indices = checkedIndices();
    if (indices.size() >= 2)
        m_document->mergeLayers(indices);
}

// Moves the checked layers next to each other, starting from the lowest, and then groups them. The
// swaps and the grouping lie in one macro, so a single undo takes back the whole step. Both early
// returns come before beginMacro, which must be matched by endMacro.
void DocumentView::groupSelected()
{
    QList<int> indices = checkedIndices();
    QUndoStack *stack = UndoStack::instance()->stack();
    if (indices.size() < 2 || !stack)
        return;
    const int id = m_document->id();
    stack->beginMacro(tr("Group"));
    for (int i = 0; i + 1 < indices.size(); ++i) {
        // Closes each gap by swapping the next checked layer down to the place just above the
        // previous one. With 1, 3, 6 checked: 3 swaps with 2, then 6 swaps with 3, and the list
        // becomes 1, 2, 3. This relies on ascending indices.
        if (indices.at(i) + 1 != indices.at(i + 1)) {
            UndoStack::instance()->swapLayers(id, indices.at(i) + 1, indices.at(i + 1));
            // The list must follow the swap, because the next turn measures its gap from this
            // entry and groupLayers receives the final places.
            indices[i + 1] = indices.at(i) + 1;
        }
    }
    m_currentLayer = indices.first();
    UndoStack::instance()->groupLayers(id, indices);
    stack->endMacro();
    // The current layer is now the lowest of the group, so the button is connected anew to match
    // its state.
    testGroup();
}

void DocumentView::ungroupSelected()
{
    QUndoStack *stack = UndoStack::instance()->stack();
    if (!stack)
        return;
    const int id = m_document->id();
    stack->beginMacro(tr("Ungroup"));
    // Taken once before the loop, so ungrouping does not change the list being walked. The last
    // checked layer in it ends up as the current one.
    const QList<LayerAdapter> layers = m_document->layers();
    for (const LayerAdapter &layer : layers) {
        if (layer.isChecked()) {
            UndoStack::instance()->ungroupLayer(id, layer.index());
            m_currentLayer = layer.index();
        }
    }
    stack->endMacro();
    testGroup();
}

// Each checked layer is toggled by its own state, so a mixed selection is inverted and not brought
// to one common state.
void DocumentView::lockSelected()
{
    const int id = m_document->id();
    for (int index : checkedIndices()) {
        if (m_document->layer(index).isLocked())
            UndoStack::instance()->unlockLayer(id, index);
        else
            UndoStack::instance()->lockLayer(id, index);
        refreshRow(index);
    }
}

// Works like lockSelected: every checked layer switches by itself, so visible ones are hidden and
// hidden ones shown in the same click.
void DocumentView::changeVisibilitySelected()
{
    for (int index : checkedIndices()) {
        const LayerAdapter layer = m_document->layer(index);
        if (layer.isVisible())
            UndoStack::instance()->offLayer(layer);
        else
            UndoStack::instance()->onLayer(layer);
        refreshRow(index);
    }
}

void DocumentView::cloneSelected()
{
    const QList<int> indices = checkedIndices();
    // Goes from the highest index down, so a clone inserted at or above the layer being cloned
    // does not shift the lower indices still to come.
    for (int i = indices.size() - 1; i >= 0; --i)
        m_document->cloneLayer(indices.at(i), -1);
}

// Converts only the checked text layers and passes over the others. All conversions share one
// macro and are undone together.
void DocumentView::rasterizeLayer()
{
    QUndoStack *stack = UndoStack::instance()->stack();
    if (!stack)
        return;
    const QList<int> indices = checkedIndices();
    stack->beginMacro(tr("Rasterize layers"));
    for (int i = indices.size() - 1; i >= 0; --i) {
        if (m_document->layer(indices.at(i)).isTextLayer())
            UndoStack::instance()->rasterizeLayer(m_document->id(), indices.at(i));
    }
    stack->endMacro();
}

void DocumentView::changeVectorVisibilitySelected()
{
    for (int index : checkedIndices()) {
        LayerAdapter layer = m_document->layer(index);
        // Set on the layer itself and not through UndoStack, unlike locking and visibility, so
        // this method records no undo step.
        layer.setVisibleVector(!layer.isVisibleVector());
        refreshRow(index);
    }
}

// Receives the two layer indices from the table's swapLayers signal. A layer dropped on its own
// place is ignored, which keeps a step without effect off the undo stack.
void DocumentView::swapLayers(int f, int s)
{
    if (f != s)
        UndoStack::instance()->swapLayers(m_document->id(), f, s);
}
