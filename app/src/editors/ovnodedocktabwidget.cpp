/*
 * Runs a dock with three pages: the current node's picture at index 0, an object's parameters at
 * index 1 and a tree of node types at index 2. setNodeGraphEditor triggers the one-time setup that
 * creates the layouts and buttons the page methods use. Selecting a node shows its picture and,
 * for a graph node with an object, moves on to that object's parameter panel. The panel is built
 * in a callback that may run later, so dropping it also cancels a pending build.
 * nodeAboutToBeDeleted must come before the node goes, because it still compares against it.
 */
#include "ovnodedocktabwidget.h"

#include "ovcore.h"
#include "ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltnodedescription.h"
#include "ltparamatom.h"
#include "ltparamcrucial.h"
#include "ltui_titlebar.h"
#include "ltui_whenshown.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QMap>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Rows of the available-node tree sort by their labels in the user's locale.
class AvailableNodeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Compares by the tree's current sort column; an item outside a tree falls back to column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(column), other.text(column)) < 0;
    }
};

constexpr Qt::ItemFlags categoryFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
constexpr Qt::ItemFlags subCategoryFlags = categoryFlags | Qt::ItemIsEditable;
// Only entry rows carry the drag flag, so category and sub-category rows cannot be dragged out of
// the tree.
constexpr Qt::ItemFlags entryFlags = categoryFlags | Qt::ItemIsDragEnabled;

// The category key that is never listed.
const QString skippedCategory = QStringLiteral("aux");

// Category rows get no TypeIdRole value. Their id therefore reads back as an empty string, which
// is how the help display tells them from entries.
QTreeWidgetItem *makeCategoryRow(const QString &label, Qt::ItemFlags flags)
{
    auto *row = new AvailableNodeItem();
    row->setText(0, label);
    row->setFlags(flags);
    return row;
}

// The caption is only the label; the full dotted id is kept in TypeIdRole, where the help display
// reads it back.
QTreeWidgetItem *makeEntryRow(const LTOVNodes::OVNodeDescriptor *descriptor)
{
    auto *row = new AvailableNodeItem();
    row->setText(0, descriptor->caption);
    row->setData(0, OVNodeDockTabWidget::DragKindRole, QStringLiteral("Insert:NodePath"));
    row->setData(0, OVNodeDockTabWidget::TypeIdRole, descriptor->path);
    row->setFlags(entryFlags);
    return row;
}

// A vertical layout without margins or spacing on the scroll area's content widget.
QVBoxLayout *contentLayoutOf(QScrollArea *area)
{
    auto *layout = new QVBoxLayout(area->widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

OVNodeDockTabWidget::OVNodeDockTabWidget(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
}

OVNodeDockTabWidget::~OVNodeDockTabWidget()
{
    // The panel's widgets are bound to nodes that may outlive the dock.
    if (m_crucialPanel)
        m_crucialPanel->setInDestruction();
}

LTNGObject *OVNodeDockTabWidget::object() const
{
    return m_object;
}

LTNGNode *OVNodeDockTabWidget::shownNodePicture() const
{
    return m_shownPicture;
}

void OVNodeDockTabWidget::setNodeGraphEditor(OVNodeGraphEditor *editor)
{
    // A later call only replaces the editor; the widgets are set up once.
    m_editor = editor;
    if (!m_initialized)
        init();
}

void OVNodeDockTabWidget::init()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_crucialPanel = nullptr;

    // The layouts and the deferred-build helper must exist before the first page is shown at the
    // end of this setup, since that call may already build a panel.
    m_importantNodesContentLayout = contentLayoutOf(ui.importantNodeScrollArea);
    m_crucialPanelWhenShown = new LTWhenShown(ui.importantNodeScrollArea);
    m_currentNodeContentLayout = contentLayoutOf(ui.currentNodeScrollArea);

    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    // The slots hang on clicked, which setChecked does not emit, so showPage can check a button
    // without running its slot again.
    auto makeButton = [this](const QString &text, void (OVNodeDockTabWidget::*slot)()) {
        auto *button = new QToolButton(ui.titleBar);
        button->setText(text);
        button->setCheckable(true);
        m_pageButtons->addButton(button);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    ui.titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_importantNodesButton = makeButton(
        tr("Object Parameters"), &OVNodeDockTabWidget::showImportantNodesButton_clicked);
    m_importantNodesButton->setChecked(true);
    ui.titleBar->addToolButton(m_importantNodesButton);
    m_currentNodeButton
        = makeButton(tr("Current Node"), &OVNodeDockTabWidget::showCurrentNodeButton_clicked);
    ui.titleBar->addToolButton(m_currentNodeButton);
    m_availableNodesButton
        = makeButton(tr("Available Nodes"), &OVNodeDockTabWidget::showAvailableNodesButton_clicked);
    ui.titleBar->addToolButton(m_availableNodesButton);
    ui.titleBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Opens the object page first. If an object was set before the setup, its panel is requested
    // here, because crucialObjectSettingsFor returns early while the layout is missing.
    showImportantNodesButton_clicked();

    buildAvailableNodeTree();
}

void OVNodeDockTabWidget::buildAvailableNodeTree()
{
    QTreeWidget *tree = ui.availableNodesTreeWidget;
    tree->setColumnWidth(0, 160);
    tree->setDragEnabled(true);
    tree->setAcceptDrops(false);
    tree->setDragDropMode(QAbstractItemView::DragOnly);

    // Each link of this chain may be null; the tree then stays empty and the rest of the dock
    // still works.
    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;
    const QList<const LTOVNodes::OVNodeDescriptor *> *descriptors
        = root ? root->availableNodeList() : nullptr;
    if (!descriptors)
        return;

    // First pass: the categories (first parts of dotted ids) and the entries without a dot.
    QMap<QString, QTreeWidgetItem *> categories;
    for (const LTOVNodes::OVNodeDescriptor *descriptor : *descriptors) {
        const QString &id = descriptor->path;
        if (id.contains(QLatin1Char('.'))) {
            // For an id "a.b.c" the key is "a". Its row is made at the first such id and reused
            // for later ones.
            const QString key = id.split(QLatin1Char('.')).first();
            if (!categories.contains(key) && key != skippedCategory) {
                QTreeWidgetItem *row = makeCategoryRow(firstCharToUpper(key), categoryFlags);
                tree->addTopLevelItem(row);
                categories.insert(key, row);
            }
        } else if (id != skippedCategory) {
            tree->addTopLevelItem(makeEntryRow(descriptor));
        }
    }

    // Second pass, category by category in key order: the entries of two parts below their
    // category, those of three parts below their sub-category; longer ids are not listed.
    QMap<QString, QTreeWidgetItem *> subCategories;
    // Walks only the categories collected above, so dotted ids under the skipped key drop out here
    // without a test of their own.
    for (auto category = categories.constBegin(); category != categories.constEnd(); ++category) {
        for (const LTOVNodes::OVNodeDescriptor *descriptor : *descriptors) {
            const QString &id = descriptor->path;
            if (!id.contains(QLatin1Char('.')))
                continue;
            const QStringList parts = id.split(QLatin1Char('.'));
            if (parts.first() != category.key())
                continue;
            if (parts.size() == 2) {
                category.value()->addChild(makeEntryRow(descriptor));
            } else if (parts.size() == 3) {
                // The key holds both parts because the second alone is not unique: "a.x.n" and
                // "b.x.n" need separate "X" rows, found under "a.x" and "b.x".
                const QString subKey = parts.at(0) + QLatin1Char('.') + parts.at(1);
                // value() yields a null pointer for a missing key, which marks the first entry of
                // this sub-category.
                QTreeWidgetItem *sub = subCategories.value(subKey);
                if (!sub) {
                    sub = makeCategoryRow(firstCharToUpper(parts.at(1)), subCategoryFlags);
                    category.value()->addChild(sub);
                    subCategories.insert(subKey, sub);
                }
                sub->addChild(makeEntryRow(descriptor));
            }
        }
    }

    // Sorted once all rows are in place. This orders the children at every level too, so the
    // insertion order above does not affect the display.
    tree->sortItems(0, Qt::AscendingOrder);
}

// The object is remembered as well as shown, so that the object page's button can rebuild the
// panel after it has been dropped.
void OVNodeDockTabWidget::adjustUI(LTNGObject *object)
{
    hide();
    m_object = object;
    crucialObjectSettingsFor(object);
    show();
}

void OVNodeDockTabWidget::dropCrucialPanel()
{
    // Cancelled before the panel test, because a build can be pending while no panel exists yet;
    // it would otherwise bring up a panel for an object already dropped.
    if (m_crucialPanelWhenShown)
        m_crucialPanelWhenShown->cancel();
    if (!m_crucialPanel)
        return;
    if (m_importantNodesContentLayout)
        m_importantNodesContentLayout->removeWidget(m_crucialPanel);
    // Tells the panel it is going away before the delete, as the destructor of this dock does too.
    m_crucialPanel->setInDestruction();
    delete m_crucialPanel;
    m_crucialPanel = nullptr;
}

// Replaces the parameter panel with one for the given object; null only removes it. Does not
// switch pages.
void OVNodeDockTabWidget::crucialObjectSettingsFor(LTNGObject *object)
{
    // Null drops even without a panel, since a build may still be pending.
    if (!object || m_crucialPanel)
        dropCrucialPanel();
    if (!object || !m_importantNodesContentLayout)
        return;
    // The callback may run after the object is deleted. The guarded pointer is null by then, and
    // no panel is made.
    const QPointer<LTNGObject> shown = object;
    m_crucialPanelWhenShown->run([this, shown]() {
        if (!shown)
            return;
        m_crucialPanel = new LTParamCrucial(shown, nullptr, true);
        connect(m_crucialPanel, &LTParamCrucial::addParamUndo, this,
            &OVNodeDockTabWidget::crucialParameterEdited);
        m_importantNodesContentLayout->addWidget(m_crucialPanel);
        // Made while the page is shown, too (from the page's show): shown with it at once.
        m_crucialPanel->show();
    });
}

void OVNodeDockTabWidget::crucialNodeGraphSettingsFor(LTNGObject *object)
{
    crucialObjectSettingsFor(object);
    showPage(1, m_importantNodesButton);
}

// The snapshot arrives with its ownership: it is passed on to the graph view for the undo entry,
// or deleted here when there is no view to take it.
void OVNodeDockTabWidget::crucialParameterEdited(LTParamAtom *atom, QBuffer *snapshot)
{
    LTNGNodeGraphView *view = m_editor ? m_editor->graphView() : nullptr;
    if (view)
        view->addNodeUndo(atom, snapshot);
    else
        delete snapshot;
}

// Shows the picture of the selected node on page 0. A graph node that belongs to an object ends on
// page 1 instead, because the last step switches pages again.
void OVNodeDockTabWidget::selectedNodeChanged(LTNGNode *picture)
{
    if (!picture || !picture->node() || !m_currentNodeContentLayout)
        return;
    showPage(0, m_currentNodeButton);

    LTNodes::Node *node = picture->node();
    LTNodes::NodeGraph *graph = node->toNodeGraph();
    // Stays the graph's own picture if the graph has no last node.
    LTNGNode *shown = picture;
    if (graph) {
        // A graph node shows the panel of the graph's last node; its picture is made when the
        // node has none yet, and belongs to the node from then on.
        if (LTNodes::Node *last = graph->lastNode())
            shown = LTNGNode::ofOrNew(last);
    }

    // Leaving the layout does not hide a widget or change its parent, so the old picture has to be
    // hidden explicitly or it would stay visible on the page.
    if (m_shownPicture && m_shownPicture != shown) {
        m_currentNodeContentLayout->removeWidget(m_shownPicture);
        m_shownPicture->hide();
    }
    // Selecting the same node again finds its picture already in the layout, and it is not added
    // twice.
    if (m_currentNodeContentLayout->indexOf(shown) < 0)
        m_currentNodeContentLayout->addWidget(shown);
    shown->show();
    m_shownPicture = shown;

    // Looks up the object by the selected graph node, not by the last node whose picture is shown.
    if (graph && m_core) {
        if (LTNGObject *object = m_core->findObjectOfNode(node))
            crucialNodeGraphSettingsFor(object);
    }
}

void OVNodeDockTabWidget::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    if (!node)
        return;
    // The whole panel goes if it holds a parameter of this node, even when it also shows
    // parameters of others.
    if (m_crucialPanel && m_crucialPanel->containsNodeParameter(node))
        dropCrucialPanel();
    if (m_shownPicture && m_shownPicture->node() == node) {
        // The node-graph view owns the picture; it only leaves this page.
        if (m_currentNodeContentLayout)
            m_currentNodeContentLayout->removeWidget(m_shownPicture);
        // Forgotten here so that the next selection does not try to remove and hide a picture
        // whose node is gone.
        m_shownPicture = nullptr;
    }
}

// Removes the panel, cancels a pending build and leaves the dock on the object page. The
// remembered object stays, so a click on that page's button builds its panel anew.
void OVNodeDockTabWidget::deleteCrucialWidgets()
{
    crucialObjectSettingsFor(nullptr);
    crucialNodeGraphSettingsFor(nullptr);
}

void OVNodeDockTabWidget::nodeParameterChanged(LTNodes::Node *node)
{
    if (m_crucialPanel)
        m_crucialPanel->checkUpdateNodeParameters(node);
}

int OVNodeDockTabWidget::currentMode() const
{
    return ui.stackedWidget->currentIndex();
}

// Changes only the first character: "myType" becomes "MyType". Used for labels, while the map keys
// keep the original spelling.
QString OVNodeDockTabWidget::firstCharToUpper(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// Index 0 is the current node, 1 the object parameters, 2 the available nodes. Callers pass the
// matching button; the exclusive group unchecks the others.
void OVNodeDockTabWidget::showPage(int index, QToolButton *button)
{
    if (button)
        button->setChecked(true);
    ui.stackedWidget->setCurrentIndex(index);
}

void OVNodeDockTabWidget::showImportantNodesButton_clicked()
{
    // Rebuilds only when no panel exists, so clicking the button again keeps the present panel.
    if (!m_crucialPanel && m_object)
        crucialObjectSettingsFor(m_object);
    showPage(1, m_importantNodesButton);
}

void OVNodeDockTabWidget::showCurrentNodeButton_clicked()
{
    showPage(0, m_currentNodeButton);
}

void OVNodeDockTabWidget::showAvailableNodesButton_clicked()
{
    showPage(2, m_availableNodesButton);
}

// Shows help for the row that became current. No current row, or a category row with its empty id,
// clears the description.
void OVNodeDockTabWidget::on_availableNodesTreeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!current) {
        ui.nodeDescriptionWidget->clear();
        return;
    }
    const QString id = current->data(0, TypeIdRole).toString();
    // A scratch scene graph, which can make a node of every registered type, for this one help.
    auto scratch = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
    if (id.isEmpty())
        ui.nodeDescriptionWidget->clear();
    else
        ui.nodeDescriptionWidget->displayHelpForNodeName(id, scratch.get());
}

void OVNodeDockTabWidget::on_availableNodesTreeWidget_itemDoubleClicked(
    QTreeWidgetItem *row, int column)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
}
