/*
 * Keeps one DocumentView per document in a map and shows at most one of them, the one m_shown
 * points to. addDocument must come before showDocument, which hands the group and lock actions
 * from the old list to the new one. When removeDocument deletes the shown list it clears m_shown,
 * and the forwarding slots do nothing until showDocument finds another list. The save progress
 * touches no list: repeated showSaveProgress calls move and repaint the bar, and hideSaveProgress
 * ends the run.
 */
#include "document/layermgrsettings.h"

#include "document/documentview.h"
#include "panels/documentviewpushbutton.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// Steps of the save's progress bar.
constexpr int SaveProgressSteps = 1000;

} // namespace

void Ui_LayerMgrSettings::setupUi(QWidget *LayerMgrSettings)
{
    if (LayerMgrSettings->objectName().isEmpty())
        LayerMgrSettings->setObjectName(QStringLiteral("LayerMgrSettings"));
    LayerMgrSettings->resize(400, 300);
    verticalLayout_2 = new QVBoxLayout(LayerMgrSettings);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    mainLayout = new QVBoxLayout();
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    verticalLayout_2->addLayout(mainLayout);
    retranslateUi(LayerMgrSettings);
    QMetaObject::connectSlotsByName(LayerMgrSettings);
}

void Ui_LayerMgrSettings::retranslateUi(QWidget *LayerMgrSettings)
{
    LayerMgrSettings->setWindowTitle(QCoreApplication::translate("LayerMgrSettings", "Form"));
}

LayerMgrSettings::LayerMgrSettings(MaterialHandler *handler, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_LayerMgrSettings)
    , m_handler(handler)
    , m_menu(new QMenu(this))
    , m_groupAction(new QAction(tr("Group/Ungroup Selected Layers"), this))
    , m_lockAction(new QAction(tr("Lock/Unlock Selected Layers"), this))
    , m_saveProgress(new QProgressBar(this))
{
    ui->setupUi(this);
    m_saveProgress->setObjectName(QStringLiteral("saveProgress"));
    m_saveProgress->setRange(0, SaveProgressSteps);
    m_saveProgress->hide();
    // The bar goes into the outer layout behind mainLayout, so lists added to mainLayout later
    // still stand above it.
    ui->verticalLayout_2->addWidget(m_saveProgress);
    m_menu->addActions(QList<QAction *>(m_actions));
}

LayerMgrSettings::~LayerMgrSettings()
{
    // This frees just the struct of pointers; the layouts and the lists belong to the widget and
    // go with it.
    delete ui;
}

void LayerMgrSettings::showSaveProgress(
    int layersDone, int layerCount, qint64 rowsDone, qint64 rowCount)
{
    // The fraction is scaled to a fixed number of steps, which keeps 64-bit row counts out of the
    // bar's int range: 300 of 1200 rows give 0.25 and step 250 of 1000. Without rows, 1 of 4
    // layers gives the same step, and with no layers either the bar is full.
    const double done = rowCount > 0 ? double(rowsDone) / double(rowCount)
        : layerCount > 0              ? double(layersDone) / double(layerCount)
                                      : 1.0;
    m_saveProgress->setValue(int(qBound(0.0, done, 1.0) * SaveProgressSteps));
    // layersDone counts finished layers, so the one being written is the next: with 2 of 5 done
    // the text says layer 3 of 5.
    m_saveProgress->setFormat(layersDone < layerCount
            ? tr("Saving layer %1 of %2").arg(layersDone + 1).arg(layerCount)
            : tr("Saved %1 layers").arg(layerCount));
    // isHidden() asks about the bar's own flag, so a bar inside a panel that is itself not visible
    // is not shown again at every report.
    if (m_saveProgress->isHidden())
        m_saveProgress->show();
    m_saveProgress->repaint();
}

void LayerMgrSettings::hideSaveProgress()
{
    m_saveProgress->hide();
    m_saveProgress->reset();
}

void LayerMgrSettings::addDocument(KHDocument *document)
{
    if (!document)
        return;
    // A second list for the same document would be unreachable: the first one stays.
    if (m_views.contains(document))
        return;
    auto *view = new DocumentView(document, m_handler, this);
    // Hidden widgets take no room in a layout, so the lists can share mainLayout and the shown one
    // gets the space.
    view->hide();
    ui->mainLayout->addWidget(view);
    m_views.insert(document, view);
}

void LayerMgrSettings::showDocument(KHDocument *document)
{
    if (m_shown) {
        m_shown->hide();
        // The actions press the shown list's buttons only.
        disconnect(m_groupAction, nullptr, m_shown->form()->btnGroup, nullptr);
        disconnect(m_lockAction, nullptr, m_shown->form()->btnLock, nullptr);
    }
    // The old list is detached before this lookup, so a null or unknown document leaves nothing
    // shown, and showing the same document again does not connect its buttons twice.
    m_shown = m_views.value(document, nullptr);
    if (!m_shown)
        return;
    m_shown->show();
    m_shown->connectToGroupOperation(m_groupAction, SIGNAL(triggered()));
    m_shown->connectToLockOperation(m_lockAction, SIGNAL(triggered()));
}

void LayerMgrSettings::removeDocument(KHDocument *document)
{
    DocumentView *view = m_views.value(document, nullptr);
    if (!view)
        return;
    // m_shown must not outlive the view, as the next showDocument would call hide() on it. No
    // other list takes its place here; that needs a showDocument call.
    if (view == m_shown)
        m_shown = nullptr;
    m_views.remove(document);
    delete view;
}

void LayerMgrSettings::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        OVUserPrompts::execMenu(m_menu, mapToGlobal(event->pos()));
}

void LayerMgrSettings::actionAddLayer()
{
    if (m_shown)
        m_shown->addLayer();
}

void LayerMgrSettings::actionRemoveSelectedLeyers()
{
    if (m_shown)
        m_shown->removeSelectedLayers();
}

void LayerMgrSettings::actionGroupLayers()
{
    if (m_shown)
        m_shown->groupSelected();
}

void LayerMgrSettings::actionMergeLayers()
{
    if (m_shown)
        m_shown->mergeSelected();
}

void LayerMgrSettings::actionUngroupLayers()
{
    if (m_shown)
        m_shown->ungroupSelected();
}

void LayerMgrSettings::actionCloneLayers()
{
    if (m_shown)
        m_shown->cloneSelected();
}

void LayerMgrSettings::actionRasterizeLayer()
{
    if (m_shown)
        m_shown->rasterizeLayer();
}

void LayerMgrSettings::actionChangeLayerVisibility()
{
    if (m_shown)
        m_shown->changeVisibilitySelected();
}

void LayerMgrSettings::actionChangeVectorVisibility()
{
    if (m_shown)
        m_shown->changeVectorVisibilitySelected();
}
