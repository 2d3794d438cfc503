#include "ovtextureview.h"

#include "ovcanvascommandkeys.h"

#include "ovcore.h"
#include "ovutilities.h"
#include "uvpainterbridge.h"

#include "ltf_ngobject.h"
#include "ltui_styleconfig.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_imagenode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_uvpainter.h"

#include "ltu_params_base.h"

#include "options/comboboxoption.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "canvas/scale.h"
#include "base/tool.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The mesh tool that takes one texture out of an object: its image node out of the material and
// its UV set out of the mesh, as one undoable scene step.
const char *const RemoveTextureToolUuid = "fcde7dca-82d2-4331-8f52-ffa7844f8973";

// The placement bits of a tool widget that the bar reads: 0x2 and 0x10 together put a widget
// on the texture view's bar.
constexpr unsigned BarPlacement = 0x2;
constexpr unsigned ViewPlacement = 0x10;

QFrame *newSeparator(QWidget *parent)
{
    auto *separator = new QFrame(parent);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    return separator;
}

LTOVNodes::OVNodeGraph *sceneGraphOf(LTNGObject *object)
{
    return object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
}

// The image node that owns the painter; null for a painter without one.
LTOVNodes::NodeImage *imageNodeOf(const LTOVNodes::UvPainter *painter)
{
    return painter ? dynamic_cast<LTOVNodes::NodeImage *>(painter->owner()) : nullptr;
}

// The painter as a QObject that announces its activations, or null.
QObject *activationSender(LTOVNodes::UvPainter *painter)
{
    auto *object = dynamic_cast<QObject *>(painter);
    if (!object || object->metaObject()->indexOfSignal("activated(int)") < 0)
        return nullptr;
    return object;
}

} // namespace

TextureSwitcherCombobox::TextureSwitcherCombobox(QWidget *parent)
    : QComboBox(parent)
{ }

void TextureSwitcherCombobox::keyReleaseEvent(QKeyEvent *event)
{
    QComboBox::keyReleaseEvent(event);
    if (event && !event->text().isEmpty())
        emit textChangedByUser(currentText());
}

OVTextureView::OVTextureView(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    PaintTool *tool = paintTool();

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    if (tool) {
        {
            // The new viewport shows the current document again, which the paint editor reports
            // as a change of its image: the project's modified mark stays as it was.
            const UvPainterImpl::ShowingHold showing;
            m_canvas = tool->createViewport();
        }
        m_canvas->setShowTabBar(false);
        layout->addWidget(m_canvas);
        // Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+Shift+V over the canvas are the editor's, not the
        // window's scene clipboard commands.
        auto *keys = new OVCanvasCommandKeys(this, tool->editCommands());
        keys->watch(m_canvas);
        keys->watch(m_canvas->canvas());
    }
    DiscretValueComboBoxOption *zoom
        = tool && tool->scaleTool() ? tool->scaleTool()->createScaleComboBox() : nullptr;
    if (m_canvas && zoom)
        m_canvas->setScaleComboBox(zoom);

    auto *bar = new QHBoxLayout;
    m_barLayout = bar;
    layout->addLayout(bar);

    m_textureCombo = new TextureSwitcherCombobox(this);
    m_textureCombo->setMinimumWidth(100);
    m_textureCombo->setToolTip(tr("Texture Name"));
    m_textureCombo->setStatusTip(tr("Texture Name"));
    m_textureCombo->setEditable(true);
    // A typed name renames the current texture; Return must not add an entry that no painter
    // stands behind.
    m_textureCombo->setInsertPolicy(QComboBox::NoInsert);
    connect(m_textureCombo, &TextureSwitcherCombobox::textChangedByUser, this,
        &OVTextureView::textureTextChanged);

    m_deleteButton = new QToolButton(this);
    m_deleteButton->setToolTip(tr("Delete Texture"));
    m_deleteButton->setIcon(
        QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("delete"))));
    connect(m_deleteButton, &QToolButton::clicked, this, &OVTextureView::deleteTexture);
    connect(m_textureCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &OVTextureView::textureIndexChanged);

    bar->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(new QLabel(tr("Texture:"), this));
    bar->addWidget(m_textureCombo);
    bar->addWidget(m_deleteButton);
    bar->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    bar->addWidget(new QLabel(tr("Scale:"), this));
    if (zoom)
        bar->addWidget(zoom->makeWidget());
    if (tool) {
        // Each tool's bar widgets go in from its last pair to its first.
        for (Tool *each : tool->toolPlainList()) {
            const QList<QPair<unsigned int, QWidget *>> pairs
                = each->toolWidgets(BarPlacement | ViewPlacement);
            for (int i = pairs.size() - 1; i >= 0; --i) {
                const unsigned flags = pairs.at(i).first;
                QWidget *widget = pairs.at(i).second;
                if (!(flags & BarPlacement) || !(flags & ViewPlacement)) {
                    ToolWidgetHost::drop(each, widget);
                    continue;
                }
                bar->addWidget(widget ? widget : newSeparator(this));
                m_hosted.place(each, widget);
            }
        }
    }
    bar->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    if (tool) {
        connect(tool, &PaintTool::textureAllocatedByUser, this, &OVTextureView::onAllocated,
            Qt::QueuedConnection);
    }
    m_deleteButton->setEnabled(false);
    m_textureCombo->setEnabled(false);
}

OVTextureView::~OVTextureView()
{
    // Before the bar's widgets go with the view: the tools keep some of them.
    m_hosted.release(this);
}

QLayout *OVTextureView::barLayout() const
{
    return m_barLayout;
}

PaintTool *OVTextureView::paintTool() const
{
    return m_core ? m_core->paintTool() : nullptr;
}

LTOVNodes::UvPainter *OVTextureView::painterAt(int index) const
{
    if (index < 0 || index >= m_listed.size())
        return nullptr;
    const Listed &listed = m_listed.at(index);
    return listed.guarded && !listed.guard ? nullptr : listed.painter;
}

QList<LTOVNodes::UvPainter *> OVTextureView::painters() const
{
    QList<LTOVNodes::UvPainter *> listed;
    for (int i = 0; i < m_listed.size(); ++i)
        listed.append(painterAt(i));
    return listed;
}

void OVTextureView::adjustUI(LTNGObject *object)
{
    int index = 0;
    if (object && object == m_object && m_textureCombo->currentIndex() != -1)
        index = m_textureCombo->currentIndex();

    m_textureCombo->clear();
    m_object = object;
    m_listed.clear();

    if (LTOVNodes::OVNodeGraph *graph = sceneGraphOf(object)) {
        const QList<LTOVNodes::UvPainter *> painters = graph->uvPainters();
        for (int i = 0; i < painters.size(); ++i) {
            LTOVNodes::UvPainter *painter = painters.at(i);
            auto *guard = dynamic_cast<QObject *>(painter);
            m_listed.append({painter, guard, guard != nullptr});
            // A painter without an image node is listed without a name.
            LTOVNodes::NodeImage *node = imageNodeOf(painter);
            {
                const QSignalBlocker blocker(m_textureCombo);
                m_textureCombo->addItem(node ? node->name() : QString());
            }
            // The list is made again on every selection change: one connection per painter.
            if (QObject *sender = activationSender(painter))
                connect(sender, SIGNAL(activated(int)), this, SLOT(onPainterActivated(int)),
                    Qt::UniqueConnection);
            if (painter && painter->isActive())
                index = i;
        }
        {
            const QSignalBlocker blocker(m_textureCombo);
            m_textureCombo->setCurrentIndex(index < m_listed.size() ? index : -1);
        }
        if (LTOVNodes::UvPainter *chosen = painterAt(index))
            chosen->activate();
    }
    const bool listed = m_textureCombo->count() > 0;
    m_textureCombo->setEnabled(listed);
    m_deleteButton->setEnabled(listed);

    if (m_listed.isEmpty()) {
        PaintTool *tool = paintTool();
        if (tool)
            tool->deactivate();
        LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (tool && graph
            && graph->findNode(LTOVNodes::NodeTypes::meshEditor().toString(), nullptr, false) > 0)
            tool->enableAllocation(true);
    }
}

void OVTextureView::textureIndexChanged(int idx)
{
    LTOVNodes::UvPainter *painter = painterAt(idx);
    if (!painter)
        return;
    painter->activate();
    if (m_materialUpdatePending) {
        painter->materialUpdated();
        m_materialUpdatePending = false;
    }
}

void OVTextureView::onAllocated()
{
    adjustUI(m_object);
}

void OVTextureView::onPainterActivated(int id)
{
    for (int i = 0; i < m_listed.size(); ++i) {
        LTOVNodes::UvPainter *painter = painterAt(i);
        if (painter && painter->documentId() == id) {
            const QSignalBlocker blocker(m_textureCombo);
            m_textureCombo->setCurrentIndex(i);
            return;
        }
    }
}

void OVTextureView::textureTextChanged(QString text)
{
    const int index = m_textureCombo->currentIndex();
    LTOVNodes::NodeImage *node = m_object ? imageNodeOf(painterAt(index)) : nullptr;
    if (!node)
        return;
    // The name is stored with the project; without the mark a close would lose it unasked.
    if (node->name() != text && m_core)
        m_core->setModified(true);
    node->setName(text);
    m_textureCombo->setItemText(index, text);
}

void OVTextureView::deleteTexture()
{
    if (!m_object || m_listed.isEmpty())
        return;
    // The object may go while the tool runs (the view does not watch it).
    QPointer<LTNGObject> object = m_object;

    LTTracer::ITracer *tracer = m_core ? m_core->tracer() : nullptr;
    const LTOVNodes::ToolDescriptor *descriptor = tracer
        ? OVUtilities::getToolOfUuid(tracer->graph(), QLatin1String(RemoveTextureToolUuid))
        : nullptr;
    const int index = m_textureCombo->currentIndex();
    LTOVNodes::OVNodeGraph *graph = sceneGraphOf(object);
    LTOVNodes::UvPainter *painter = painterAt(index);
    if (descriptor && descriptor->status && descriptor->create && graph && painter) {
        const QList<const LTOVNodes::OVNodeGraph *> constantGraphs {graph};
        const QList<LTOVNodes::OVNodeGraph *> graphs {graph};
        VAZevir::IParameterContainer *created = nullptr;
        descriptor->status(constantGraphs, &created);
        // The tool applies itself at once; the view keeps neither the tool nor its container.
        std::unique_ptr<VAZevir::IParameterContainer> container(created);
        if (container)
            container->setIntParam(
                QStringLiteral("textureId"), painter->atlas().activeTextureId(), 0);
        painter->deactivate();
        // The removal deletes the painter, and the core may activate another one meanwhile:
        // the list is made again afterwards.
        m_listed.clear();
        std::unique_ptr<LTOVNodes::ITool> tool(
            descriptor->create(graphs, m_core, m_core, container.get()));
    }
    adjustUI(object);
}
