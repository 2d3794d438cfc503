#include "ovtemplatecontainer.h"

#include "ovlocalchanges.h"

#include "ovcore.h"
#include "ovicorehost.h"
#include "ovnodegraphiocallbacks.h"
#include "ovutilities.h"
#include "ovwebutilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltu_savefile.h"
#include "ltu_versiontext.h"

#include "scriptconsent.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUndoStack>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {

// The type uuid of the Transform node a new object template starts with, and the type id of the
// material node a new material template starts with.
const char *const transformNodeType = "{e6c96b40-8b7d-47d2-8213-6831dd0ab941}";
const char *const materialNodeType = "material.material";

// Drag-and-drop kinds of browser rows (role Qt::UserRole) and the settings prefix of locally
// changed templates.
const char *const objectDragKind = "Insert:TemplateObject";
const char *const materialDragKind = "Insert:TemplateMaterial";

// Object rows: name, category, status; material rows: name, status.
const int objectStatusColumn = 2;
const int materialStatusColumn = 1;

// The status mark of a row: "C" with the tool tip "Changed" for a template with a uuid that the
// template editor saved locally, else nothing.
void setStatusMark(QTreeWidgetItem *item, int column, const LTTemplate *t)
{
    if (OVLocalChanges::has(t->uuid())) {
        item->setText(column, OVTemplateContainer::tr("C"));
        item->setToolTip(column, OVTemplateContainer::tr("Changed"));
    } else {
        item->setText(column, QString());
    }
}

// True when path names an entry directly inside folder (the entry itself may be missing). A path
// with "." or ".." segments is refused whatever it resolves to.
bool isDirectlyInside(const QString &path, const QString &folder)
{
    if (path.isEmpty())
        return false;
    const QStringList segments = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    if (segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral("..")))
        return false;
    const QFileInfo info(QDir::cleanPath(QDir(folder).absoluteFilePath(path)));
    if (info.fileName().isEmpty() || info.fileName() == QLatin1String(".")
        || info.fileName() == QLatin1String(".."))
        return false;
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

OVTemplateContainer::OVTemplateContainer(QWidget *parent, OVCore *core)
    : QObject(parent)
    , m_core(core)
{ }

OVTemplateContainer::~OVTemplateContainer()
{
    // Templates with their instances, graphs and undo stacks go while the store still hears
    // about the removed nodes; the subscriber part then lets go of what is left.
    clear();
}

// --- Paths -------------------------------------------------------------------------------------

bool OVTemplateContainer::isValidTemplateUuid(const QString &uuid)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
    return pattern.match(uuid).hasMatch();
}

QString OVTemplateContainer::templateFolder(bool isObject) const
{
    const QString storage
        = m_core ? m_core->getStorageLocation() : LTTemplate::getStorageLocation();
    return storage
        + (isObject ? QStringLiteral("/templates/objects_v2/")
                    : QStringLiteral("/templates/materials_v2/"));
}

QString OVTemplateContainer::templateFilePath(bool isObject, const QString &uuid) const
{
    if (!isValidTemplateUuid(uuid))
        return QString();
    return templateFolder(isObject) + uuid;
}

QString OVTemplateContainer::iconFilePath(bool isObject, const QString &uuid) const
{
    if (!isValidTemplateUuid(uuid))
        return QString();
    return templateFolder(isObject) + QStringLiteral("icons/") + uuid + QStringLiteral(".png");
}

// --- Browser rows ------------------------------------------------------------------------------

void OVTemplateContainer::setObjectBrowserTreeWidget(QTreeWidget *tree)
{
    m_objectBrowserTree = tree;
    for (LTTemplate *t : qAsConst(m_objectTemplates))
        addObjectBrowserItem(t, false);
}

void OVTemplateContainer::setMaterialBrowserTreeWidget(QTreeWidget *tree)
{
    m_materialBrowserTree = tree;
    for (LTTemplate *t : qAsConst(m_materialTemplates))
        addMaterialBrowserItem(t, false);
    if (m_materialBrowserTree)
        m_materialBrowserTree->sortByColumn(0, Qt::AscendingOrder);
}

void OVTemplateContainer::addObjectBrowserItem(LTTemplate *t, bool sort)
{
    if (!m_objectBrowserTree || !t || !t->objectInstance())
        return;
    LTNGObject *instance = t->objectInstance();
    // A row made for an earlier tree goes; the instance owns one row.
    delete instance->objectEditorTreeWidgetItem();
    instance->setObjectEditorTreeWidgetItem(nullptr);

    auto *item = new QTreeWidgetItem(m_objectBrowserTree);
    item->setText(0, t->name());
    QPixmap icon = t->objectIcon();
    if (icon.isNull()) {
        icon = QPixmap(45, 30);
        icon.fill(QColor(0, 0, 0, 0));
    }
    item->setIcon(0, QIcon(icon));
    item->setText(1, OVUtilities::createCategoryText(t));
    setStatusMark(item, objectStatusColumn, t);
    item->setData(0, Qt::UserRole, QString::fromLatin1(objectDragKind));
    item->setData(0, Qt::UserRole + 1, t->uuid());
    instance->setObjectEditorTreeWidgetItem(item);
    if (sort)
        m_objectBrowserTree->sortByColumn(0, Qt::AscendingOrder);
}

void OVTemplateContainer::addMaterialBrowserItem(LTTemplate *t, bool sort)
{
    if (!m_materialBrowserTree || !t || !t->materialInstance())
        return;
    LTNGObject *instance = t->materialInstance();
    delete instance->objectEditorMaterialTreeWidgetItem();
    instance->setObjectEditorMaterialTreeWidgetItem(nullptr);

    auto *item = new QTreeWidgetItem(m_materialBrowserTree);
    item->setText(0, t->name());
    item->setIcon(0, QIcon(t->materialIcon()));
    setStatusMark(item, materialStatusColumn, t);
    item->setData(0, Qt::UserRole, QString::fromLatin1(materialDragKind));
    item->setData(0, Qt::UserRole + 1, t->uuid());
    instance->setObjectEditorMaterialTreeWidgetItem(item);
    if (sort)
        m_materialBrowserTree->sortByColumn(0, Qt::AscendingOrder);
}

// --- Loading -----------------------------------------------------------------------------------

LTOVNodes::OVNodeGraph *OVTemplateContainer::newTemplateGraph(bool isObject) const
{
    auto *graph = new LTOVNodes::OVNodeGraph(
        nullptr, isObject && m_core ? m_core->painterCreator() : nullptr);
    graph->setNGUndoStackPtr(new QUndoStack);
    return graph;
}

void OVTemplateContainer::deleteTemplateGraph(LTOVNodes::OVNodeGraph *graph)
{
    if (!graph)
        return;
    unsubscribe(graph);
    delete static_cast<QUndoStack *>(graph->ngUndoStackPtr());
    graph->setNGUndoStackPtr(nullptr);
    delete graph;
}

LTNGObject *OVTemplateContainer::newInstanceOver(LTOVNodes::OVNodeGraph *graph)
{
    LTNodes::Node *last = graph->lastNode();
    LTNodes::NodeGraph *subGraph = last ? last->toNodeGraph() : nullptr;
    return new LTNGObject(subGraph ? subGraph : graph);
}

namespace {

// The files of a template folder not named by a uuid that held holds (compared ignoring case, as
// the store compares uuids): a file installed into the store before the folder is read (the
// starter library, put in when the folder is made) is held once. One pass over the store, so a
// large library does not make the start-up quadratic.
QFileInfoList filesNotHeld(const QString &folder, const QList<LTTemplate *> &held)
{
    QSet<QString> uuids;
    for (const LTTemplate *t : held)
        uuids.insert(t->uuid().toLower());
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    if (!uuids.isEmpty()) {
        files.erase(std::remove_if(files.begin(), files.end(),
                        [&uuids](const QFileInfo &file) {
                            return uuids.contains(file.fileName().toLower());
                        }),
            files.end());
    }
    return files;
}

} // namespace

void OVTemplateContainer::loadObjectTemplates()
{
    for (const QFileInfo &entry : filesNotHeld(templateFolder(true), m_objectTemplates)) {
        auto *t = new LTTemplate(entry.absoluteFilePath());
        if (loadObjectTemplate(t))
            keepNewerOfSameUuid(true, t);
    }
}

void OVTemplateContainer::loadMaterialTemplates()
{
    for (const QFileInfo &entry : filesNotHeld(templateFolder(false), m_materialTemplates)) {
        auto *t = new LTTemplate(entry.absoluteFilePath());
        if (loadMaterialTemplate(t))
            keepNewerOfSameUuid(false, t);
    }
}

void OVTemplateContainer::keepNewerOfSameUuid(bool isObject, LTTemplate *loaded)
{
    QList<LTTemplate *> &list = isObject ? m_objectTemplates : m_materialTemplates;
    LTTemplate *other = nullptr;
    for (LTTemplate *t : qAsConst(list)) {
        if (t != loaded && t->uuid().compare(loaded->uuid(), Qt::CaseInsensitive) == 0) {
            other = t;
            break;
        }
    }
    if (!other)
        return;
    // Two files of one uuid (an update written under the uuid in other letter case, or a copy):
    // the newer version stays, at equal versions the file changed last. The other file stays
    // where it is; only the store forgets it.
    int order = VAZevir::compareVersionTexts(loaded->version(), other->version());
    if (order == 0) {
        const QDateTime loadedTime = QFileInfo(loaded->fileName()).lastModified();
        const QDateTime otherTime = QFileInfo(other->fileName()).lastModified();
        order = loadedTime > otherTime ? 1 : -1;
    }
    LTTemplate *kept = order > 0 ? loaded : other;
    LTTemplate *dropped = order > 0 ? other : loaded;
    qWarning("OVTemplateContainer: the files \"%s\" and \"%s\" hold the template %s; the "
             "version %s of \"%s\" is kept",
        qPrintable(QDir::toNativeSeparators(other->fileName())),
        qPrintable(QDir::toNativeSeparators(loaded->fileName())), qPrintable(loaded->uuid()),
        qPrintable(kept->version()), qPrintable(QDir::toNativeSeparators(kept->fileName())));
    emit templateAboutToBeDeleted(isObject, dropped);
    list.removeAll(dropped);
    if (isObject)
        dropped->deleteObjectInstance();
    else
        dropped->deleteMaterialInstance();
    delete dropped;
}

bool OVTemplateContainer::loadObjectTemplate(LTTemplate *t)
{
    if (!t)
        return false;
    LTOVNodes::OVNodeGraph *graph = newTemplateGraph(true);
    // Metadata and icons only.
    t->loadNodeGraphFromFile(nullptr, true, true, true);
    if (!t->isValid()) {
        deleteTemplateGraph(graph);
        delete t;
        return false;
    }
    subscribe(graph);

    LTNGObject *instance = nullptr;
    if (t->type() == tr("Primitive")) {
        // Primitives are small and instantiated often: their nodes are read now.
        t->loadNodeGraphFromFile(graph, false, false, false);
        instance = newInstanceOver(graph);
    } else {
        // The nodes are read when the template is first instantiated.
        instance = new LTNGObject(graph);
        instance->setName(t->name());
    }
    instance->setTemplateInstance(true);
    instance->setTemplate(t);
    t->setObjectInstance(instance);
    m_objectTemplates.append(t);
    return true;
}

bool OVTemplateContainer::loadMaterialTemplate(LTTemplate *t)
{
    if (!t)
        return false;
    LTOVNodes::OVNodeGraph *graph = newTemplateGraph(false);
    {
        OVNodeGraphIOCallbacks callbacks(m_core, false, true);
        LTNodes::NodeGraphLoadCallback hook(graph, &xmlLoadCallback, &callbacks);
        t->loadNodeGraphFromFile(graph, true, true, false);
    }
    if (!t->isValid()) {
        deleteTemplateGraph(graph);
        delete t;
        return false;
    }
    subscribe(graph);

    LTNGObject *instance = newInstanceOver(graph);
    instance->setTemplateInstance(true);
    instance->setTemplate(t);
    instance->setGenerateMaterialPreviews(true);
    t->setMaterialInstance(instance);
    m_materialTemplates.append(t);
    return true;
}

// --- New templates and copies ------------------------------------------------------------------

namespace {

// The object graph of a copy read from the source's file into graph: the last loaded node's
// sub-graph. Null (graph emptied again) when the file cannot be read or holds no sub-graph.
LTNodes::NodeGraph *copyFromFile(
    OVCore *core, LTTemplate *copy, LTOVNodes::OVNodeGraph *graph, bool isObject)
{
    {
        OVNodeGraphIOCallbacks callbacks(core, false, true);
        LTNodes::NodeGraphLoadCallback hook(graph, &xmlLoadCallback, &callbacks);
        copy->loadNodeGraphFromFile(graph, false, isObject, isObject);
    }
    LTNodes::Node *last = graph->lastNode();
    if (last && last->toNodeGraph())
        return last->toNodeGraph();
    graph->unload();
    return nullptr;
}

// The object graph of a copy taken from the source instance's graph in memory, through
// node-graph XML: a sub-graph instance is copied whole into graph, the nodes of a parentless
// instance graph into a new sub-graph of graph. Null when the instance has nothing to copy.
LTNodes::NodeGraph *copyFromInstance(
    OVCore *core, LTNGObject *instance, LTOVNodes::OVNodeGraph *graph, bool isObject)
{
    LTNodes::NodeGraph *sourceGraph = instance ? instance->nodeGraph() : nullptr;
    if (!sourceGraph)
        return nullptr;
    QList<LTNodes::Node *> nodes;
    if (sourceGraph->parentGraph())
        nodes.append(sourceGraph);
    else
        nodes = sourceGraph->nodeList();
    if (nodes.isEmpty())
        return nullptr;

    LTNodes::NodeGraph *topLevel = sourceGraph->topLevelGraph();
    std::unique_ptr<QDomDocument> document;
    {
        OVNodeGraphIOCallbacks callbacks(core, false, isObject);
        LTNodes::NodeGraphStoreCallback hook(topLevel, &xmlStoreCallback, &callbacks);
        document.reset(topLevel->store(nodes, true, true, true));
    }
    if (!document)
        return nullptr;

    LTNodes::NodeGraph *target = sourceGraph->parentGraph() ? graph : graph->addSubGraph(-1);
    int result = 0;
    {
        OVNodeGraphIOCallbacks callbacks(core, false, true);
        LTNodes::NodeGraphLoadCallback hook(graph, &xmlLoadCallback, &callbacks);
        result = target->load(
            document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr);
    }
    LTNodes::Node *last = graph->lastNode();
    if (result < 0 || !last || !last->toNodeGraph()) {
        graph->unload();
        return nullptr;
    }
    return last->toNodeGraph();
}

} // namespace

LTTemplate *OVTemplateContainer::createObjectTemplate(LTTemplate *source)
{
    return createTemplate(source, true);
}

LTTemplate *OVTemplateContainer::createMaterialTemplate(LTTemplate *source)
{
    return createTemplate(source, false);
}

LTTemplate *OVTemplateContainer::createTemplate(LTTemplate *source, bool isObject)
{
    auto *t = source ? new LTTemplate(*source) : new LTTemplate(QString());
    LTOVNodes::OVNodeGraph *graph = newTemplateGraph(isObject);

    LTNodes::NodeGraph *objectGraph = nullptr;
    if (source) {
        // The saved file of the source when it lies in the store; a source that was never saved
        // is copied from its instance's graph in memory.
        if (isDirectlyInside(source->fileName(), templateFolder(isObject))
            && QFileInfo(source->fileName()).isFile())
            objectGraph = copyFromFile(m_core, t, graph, isObject);
        if (!objectGraph) {
            objectGraph = copyFromInstance(m_core,
                isObject ? source->objectInstance() : source->materialInstance(), graph, isObject);
        }
        t->setName(tr("Copy of") + QLatin1Char(' ') + source->name());
        t->setVersion(QStringLiteral("00.001"));
    } else {
        t->setName(tr("New Template"));
    }
    if (!objectGraph) {
        // A new template, or a copy with nothing to copy: the object graph of a new template.
        objectGraph = graph->addSubGraph(-1);
        objectGraph->addNode(
            QString::fromLatin1(isObject ? transformNodeType : materialNodeType), -1);
    }

    auto *instance = new LTNGObject(objectGraph);
    instance->setTemplateInstance(true);
    instance->setTemplate(t);
    if (isObject) {
        t->setObjectInstance(instance);
    } else {
        instance->setGenerateMaterialPreviews(true);
        t->setMaterialInstance(instance);
    }
    instance->setName(t->name());

    subscribe(graph);
    t->setHasUnsavedChanges(true);

    const QString uuid = QUuid::createUuid().toString();
    t->setUuid(uuid);
    t->setFileName(templateFilePath(isObject, uuid));

    if (isObject) {
        addObjectBrowserItem(t, true);
        m_objectTemplates.append(t);
    } else {
        addMaterialBrowserItem(t, true);
        m_materialTemplates.append(t);
    }
    emit templateHasBeenAddedOrUpdated(isObject, t);
    return t;
}

// --- Saving ------------------------------------------------------------------------------------

int OVTemplateContainer::showMessage(
    int icon, const QString &title, const QString &text, int buttons)
{
    ICoreHost *host = m_core ? m_core->mainWindow() : nullptr;
    if (!host)
        return QMessageBox::Cancel;
    return host->message(
        static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::StandardButtons(buttons));
}

bool OVTemplateContainer::saveTemplate(LTNGObject *object, bool isObject)
{
    return saveTemplate(object, isObject, true);
}

bool OVTemplateContainer::saveTemplate(LTNGObject *object, bool isObject, bool askIfFileExists)
{
    if (!object)
        return false;
    LTTemplate *t = object->getValidTemplate();
    if (!t)
        return false;

    const QString title = tr("Object") + QLatin1Char(' ') + tr("Template");
    if (t->name().isEmpty()) {
        showMessage(QMessageBox::Critical, title,
            tr("The template has an empty name.\n\nPlease assign a name to the template first."),
            QMessageBox::Ok);
        return false;
    }
    // The uuid names the file: only the braced form may become a path.
    if (!isValidTemplateUuid(t->uuid())) {
        showMessage(QMessageBox::Critical, title,
            tr("The template \"%1\" does not contain a valid UUID.\n\nPlease generate a UUID "
               "first.")
                .arg(object->name()),
            QMessageBox::Ok);
        return false;
    }

    const QString fileName = templateFilePath(isObject, t->uuid());
    t->setFileName(fileName);

    if (askIfFileExists && QFileInfo::exists(fileName)) {
        const int answer = showMessage(QMessageBox::Warning, title,
            tr("The template \"%1\" already exists.\nDo you want to save anyway ?")
                .arg(object->name()),
            QMessageBox::Save | QMessageBox::Cancel);
        if (answer != QMessageBox::Save)
            return false;
    }

    // A template whose instance is made from its text or script alone stores an empty graph when
    // it has no instance in the store; the graph is freed with this call.
    std::unique_ptr<LTOVNodes::OVNodeGraph> preparedGraph;
    LTNodes::Node *storedNode = object->nodeGraph();
    if (t->instanceTextMode() == LTTemplate::TextModeCreate
        || t->instanceScriptMode() == LTTemplate::ScriptModeCreate) {
        preparedGraph.reset(
            new LTOVNodes::OVNodeGraph(nullptr, m_core ? m_core->painterCreator() : nullptr));
        if (!t->materialInstance() && !t->objectInstance())
            storedNode = preparedGraph.get();
    }
    if (!storedNode)
        return false;

    const auto failed = [&](const QString &reason) {
        QString text = tr("The template \"%1\" could not be written to the file \"%2\".")
                           .arg(object->name(), QDir::toNativeSeparators(fileName));
        if (!reason.isEmpty())
            text += QStringLiteral("\n\n") + reason;
        showMessage(QMessageBox::Critical, title, text, QMessageBox::Ok);
        return false;
    };

    LTNodes::NodeGraph *topLevel = storedNode->topLevelGraph();
    std::unique_ptr<QDomDocument> document;
    {
        OVNodeGraphIOCallbacks callbacks(m_core, true, isObject);
        LTNodes::NodeGraphStoreCallback hook(topLevel, &xmlStoreCallback, &callbacks);
        document.reset(topLevel->store(QList<LTNodes::Node *>() << storedNode, true, true, true));
    }
    if (!document)
        return failed(QString());
    // The text is made in memory (in the text stream's encoding, which the document names) and
    // written in one piece, so that a write cut short is seen by its count.
    QByteArray bytes;
    {
        QTextStream stream(&bytes, QIODevice::WriteOnly);
        document->save(stream, 4, QDomNode::EncodingFromTextStream);
        stream.flush();
    }

    // The file is replaced whole when everything was written, and left as it was otherwise.
    QDir().mkpath(templateFolder(isObject));
    QString reason;
    if (!VAZevir::writeFileAtomically(fileName, bytes, &reason))
        return failed(reason);

    t->setHasUnsavedChanges(false);
    if (!t->materialInstance() && !t->objectInstance())
        addUpdatedTemplate(isObject, t->uuid(), fileName);
    return true;
}

// --- Deleting and replacing --------------------------------------------------------------------

void OVTemplateContainer::deleteTemplate(LTTemplate *t, bool ask)
{
    if (!t)
        return;
    if (ask) {
        const int answer = showMessage(QMessageBox::Warning, tr("Template Deletion"),
            tr("Really delete template \"%1\" ?\nThe template will be permanently deleted.")
                .arg(t->name()),
            QMessageBox::Yes | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes)
            return;
    }

    const bool isMaterial = t->materialInstance() != nullptr;
    // The browsers drop what they show of t while it is still whole.
    emit templateAboutToBeDeleted(!isMaterial, t);
    if (isMaterial)
        m_materialTemplates.removeAll(t);
    else
        m_objectTemplates.removeAll(t);

    const QString fileName = t->fileName();
    // Icon files are named by the uuid: only the braced form names one.
    if (t->materialInstance()) {
        const QString icon = iconFilePath(false, t->uuid());
        if (!icon.isEmpty())
            QFile::remove(icon);
    }
    if (t->objectInstance()) {
        const QString icon = iconFilePath(true, t->uuid());
        if (!icon.isEmpty())
            QFile::remove(icon);
    }

    // A template downloaded again later must be marked again by its download.
    VEDoriro::ScriptConsent::forget(t->uuid());
    t->deleteObjectInstance();
    t->deleteMaterialInstance();
    delete t;

    // Only a file of the store's own folders is removed.
    if (isDirectlyInside(fileName, templateFolder(!isMaterial)))
        QFile::remove(fileName);
}

void OVTemplateContainer::deleteAllObjectTemplates()
{
    while (!m_objectTemplates.isEmpty())
        deleteTemplate(m_objectTemplates.first(), false);
}

void OVTemplateContainer::deleteAllMaterialTemplates()
{
    while (!m_materialTemplates.isEmpty())
        deleteTemplate(m_materialTemplates.first(), false);
    emit updateDefaultMaterialAdjectives();
}

void OVTemplateContainer::addUpdatedTemplate(bool objectTemplate, QString uuid, QString fileName)
{
    // Downloads and other callers name the file: only files of the store's folder are read.
    if (!isDirectlyInside(fileName, templateFolder(objectTemplate))) {
        qWarning("OVTemplateContainer: not reading template file \"%s\" from outside the "
                 "template folder",
            qPrintable(fileName));
        return;
    }
    fileName = QDir::cleanPath(QDir(templateFolder(objectTemplate)).absoluteFilePath(fileName));

    if (objectTemplate) {
        if (LTTemplate *old = uuid.isEmpty() ? nullptr : getObjectTemplateFromUuid(uuid)) {
            emit templateAboutToBeDeleted(true, old);
            m_objectTemplates.removeAll(old);
            old->deleteObjectInstance();
            delete old;
        }
        auto *t = new LTTemplate(fileName);
        if (loadObjectTemplate(t)) {
            addObjectBrowserItem(t, true);
            emit templateHasBeenAddedOrUpdated(true, t);
        }
    } else {
        if (LTTemplate *old = uuid.isEmpty() ? nullptr : getMaterialTemplateFromUuid(uuid)) {
            emit templateAboutToBeDeleted(false, old);
            m_materialTemplates.removeAll(old);
            old->deleteMaterialInstance();
            delete old;
        }
        auto *t = new LTTemplate(fileName);
        if (loadMaterialTemplate(t)) {
            addMaterialBrowserItem(t, true);
            emit templateHasBeenAddedOrUpdated(false, t);
        }
    }
}

// --- Web, preview buttons and graph events -----------------------------------------------------

void OVTemplateContainer::uploadTemplateToDatabase(LTNGObject *object, bool isObject)
{
    if (m_core)
        m_core->webUtilities()->uploadTemplateToDatabase(object, isObject);
}

void OVTemplateContainer::checkForTemplateUpdatesInDatabase(bool quietMode)
{
    Q_UNUSED(quietMode)
    if (ICoreHost *host = m_core ? m_core->mainWindow() : nullptr)
        host->openTemplateDatabase();
}

void OVTemplateContainer::previewButtonClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    emit showPreviewForUuid(button->property("Uuid").toString());
}

void OVTemplateContainer::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    if (event != LTNodes::NodeSubscriber::NodeRemoved || !node)
        return;
    if (m_core)
        m_core->nodeAboutToBeDeleted(node);
    if (void *picture = node->ngNodePtr()) {
        delete static_cast<QObject *>(picture);
        node->setNGNodePtr(nullptr);
    }
}
