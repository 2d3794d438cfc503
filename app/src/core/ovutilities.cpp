// Template categories, tools by uuid, the first-use load of a template instance's graph, and the
// pictures made here (centred pictures, alpha channels).

#include "ovutilities.h"

#include "ltu_xmlcheck.h"
#include "ovcore.h"
#include "ovnodegraphiocallbacks.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "ltu_params_base.h"
#include "ltu_statusobserver.h"

#include "painttool.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QUuid>

namespace {

// The element of a tessellation preset whose first child element is the parameter state.
const QString presetNodesTag = QStringLiteral("nodes");

struct CategoryEntry
{
    const char *category;
    QStringList subCategories;
};

// The fixed categories that have sub-categories; every other category has none.
const QList<CategoryEntry> &categoryTable()
{
    static const QList<CategoryEntry> table = {
        {"Component", {"Furniture", "General", "Outdoor", "Vehicle"}},
        {"Light", {"Furniture", "General", "Outdoor", "Primitive"}},
        {"Individual Part", {"General", "House"}},
        {"Plant", {"Bush", "Flower", "General", "Palm", "Tree"}},
    };
    return table;
}

// The tools of the list that graph shares with its root scene graph whose uuid is the text read
// as a uuid (braced or not). Empty for a text that is no uuid: an unset descriptor uuid must not
// match it.
QList<const LTOVNodes::ToolDescriptor *> toolsWithUuid(
    const LTNodes::NodeGraph *graph, const QString &uuidText)
{
    QList<const LTOVNodes::ToolDescriptor *> found;
    const auto *sceneGraph = dynamic_cast<const LTOVNodes::OVNodeGraph *>(graph);
    const QUuid uuid(uuidText);
    if (!sceneGraph || uuid.isNull())
        return found;
    const QList<const LTOVNodes::ToolDescriptor *> *tools = sceneGraph->availableToolList();
    if (!tools)
        return found;
    for (const LTOVNodes::ToolDescriptor *tool : *tools) {
        if (tool && tool->uuid == uuid)
            found.append(tool);
    }
    return found;
}

} // namespace

QStringList OVUtilities::getSubCategoriesForCategory(const QString &category)
{
    for (const CategoryEntry &entry : categoryTable()) {
        if (category == QLatin1String(entry.category))
            return entry.subCategories;
    }
    return QStringList();
}

QString OVUtilities::createCategoryText(const LTTemplate *templ)
{
    if (!templ)
        return QString();
    const QString category = templ->type();
    if (getSubCategoriesForCategory(category).isEmpty())
        return category;
    const QString subCategory
        = templ->subType().isEmpty() ? QStringLiteral("General") : templ->subType();
    // Every category with sub-categories has at least two characters.
    return QStringLiteral("%1%2 > %3").arg(category.at(0)).arg(category.at(1)).arg(subCategory);
}

const LTOVNodes::ToolDescriptor *OVUtilities::getToolOfUuid(
    LTNodes::NodeGraph *sceneGraph, const QString &uuid)
{
    const QList<const LTOVNodes::ToolDescriptor *> tools = toolsWithUuid(sceneGraph, uuid);
    return tools.isEmpty() ? nullptr : tools.first();
}

QList<const LTOVNodes::OVNodeGraph *> OVUtilities::sceneGraphsOf(const QList<LTNGObject *> &objects)
{
    QList<const LTOVNodes::OVNodeGraph *> graphs;
    for (LTNGObject *object : objects) {
        const auto *objectGraph
            = object ? dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
        if (objectGraph)
            graphs.append(objectGraph);
    }
    return graphs;
}

bool OVUtilities::isToolOfUuidAvailable(
    LTNodes::NodeGraph *graph, const QList<LTNGObject *> &objects, const QString &uuid)
{
    const QList<const LTOVNodes::OVNodeGraph *> graphs = sceneGraphsOf(objects);
    for (const LTOVNodes::ToolDescriptor *tool : toolsWithUuid(graph, uuid)) {
        if (!tool->status)
            continue;
        const int status = tool->status(graphs, nullptr);
        if (status == 1 || status == 2)
            return true;
    }
    return false;
}

void OVUtilities::checkForValidTemplateNodeGraph(OVCore *core, LTNGObject *object)
{
    if (!core || !object || !object->templateInstance())
        return;
    LTNodes::NodeGraph *graph = object->nodeGraph();
    if (!graph || !graph->nodeList().isEmpty())
        return;

    PaintTool *paintTool = core->paintTool();
    if (paintTool)
        paintTool->setLoadingMode(true);
    VAZevir::StatusObserver *observer = core->globalStatusObserver();
    if (observer)
        observer->started();

    LTNodes::NodeGraph *loaded = nullptr;
    {
        OVNodeGraphGlobalProgress progress(core);
        LTNodes::NodeGraphLoadCallback registration(graph, &xmlLoadCallbackGlobalStatus, &progress);
        if (LTTemplate *templ = object->getValidTemplate())
            loaded = templ->loadNodeGraphFromFile(graph, false, false, false);
    }

    if (observer)
        observer->completed();
    if (paintTool)
        paintTool->setLoadingMode(false);

    // Switching to the loaded graph makes the objects of its sub-graphs. Objects made for it
    // beforehand would be cast off by the switch and never deleted, so the sub-graph objects of
    // the object's own graph are made here only when it stays on that graph.
    if (loaded)
        object->changeNodeGraph(loaded);
    else
        object->getChildObjectList(true);
}

QString OVUtilities::tessellationPresetText(const VAZevir::IParameterContainer *container)
{
    if (!container)
        return QString();
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("graph"));
    document.appendChild(root);
    QDomElement nodes = document.createElement(presetNodesTag);
    root.appendChild(nodes);
    container->storeState(document, nodes, true, false);
    return document.toString();
}

bool OVUtilities::loadTessellationPreset(
    const QString &text, VAZevir::IParameterContainer *container, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!container)
        return fail(QStringLiteral("there is no parameter container to load the preset into"));
    // Parsed as the text it is: the settings keep it as text, and a byte form would have to
    // drop what Latin-1 cannot hold.
    QDomDocument document;
    QString reason;
    if (!VAZevir::readOutsideXml(document, text, QStringLiteral("a tessellation preset"), &reason))
        return fail(QStringLiteral("the preset is no XML document (%1)").arg(reason));
    const QDomNodeList nodes = document.elementsByTagName(presetNodesTag);
    if (nodes.isEmpty())
        return fail(QStringLiteral("the preset has no \"%1\" element").arg(presetNodesTag));
    const QDomElement state = nodes.at(0).toElement().firstChildElement();
    if (state.isNull()) {
        return fail(QStringLiteral("the preset's \"%1\" element holds no parameter state")
                        .arg(presetNodesTag));
    }
    container->loadState(state);
    return true;
}

QImage OVUtilities::alphaChannelImage(const QImage &image)
{
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    if (alpha.isNull())
        return QImage();
    // The same bytes read as grey levels.
    return QImage(alpha.constBits(), alpha.width(), alpha.height(), alpha.bytesPerLine(),
        QImage::Format_Grayscale8)
        .copy();
}

QPixmap OVUtilities::createPixmapWithCenteredImage(const QSize &size, const QPixmap &picture)
{
    QPixmap canvas(size);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::transparent);
    if (picture.isNull())
        return canvas;
    // Integer halves, truncated toward zero: a picture larger than the canvas starts left of and
    // above it, and the painter clips what lies outside.
    const int x = (size.width() - picture.width()) / 2;
    const int y = (size.height() - picture.height()) / 2;
    QPainter painter(&canvas);
    painter.drawPixmap(x, y, picture);
    painter.end();
    return canvas;
}
