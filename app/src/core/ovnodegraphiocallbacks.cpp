/*
 * Moves the view state of nodes (position, colour, expansion, template uuid) between their aux
 * data and attributes of the node-graph XML, and reports progress while a graph is stored or
 * loaded. The plain hook functions at the end cast their userData to a callbacks object, which
 * handles one element per call and keeps the running count between calls. Storing formats each
 * value by its kind, while loading puts it back as text, so the writers also have to accept
 * strings. Progress needs a non-zero node total, either given beforehand or read from the
 * top-level graph's element on load. The layout functions work on aux data alone and clear or find
 * nodes by whether layout entries are present, not by their values.
 */
#include "ovnodegraphiocallbacks.h"

#include "ovcore.h"
#include "ovprogressdialog.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "ltu_statusobserver.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QLocale>
#include <QMetaType>
#include <QVariant>

#include <vector>

namespace {

// How a view-state entry is written as an attribute.
enum class AttributeForm { Flag, Text, Number };

struct ViewStateEntry
{
    const char *key;
    AttributeForm form;
};

// The entries in the order they are written; the attribute has the aux key's name.
const ViewStateEntry storedEntries[] = {
    {"hasCustomNodeColor", AttributeForm::Flag},
    {"customNodeColor", AttributeForm::Text},
    {"posX", AttributeForm::Number},
    {"posY", AttributeForm::Number},
    {"basedOnTemplateUuid", AttributeForm::Text},
    {"previewIsExpanded", AttributeForm::Flag},
    {"terminalsAreExpanded", AttributeForm::Flag},
};

// Attributes read on load, in order, with the aux key each fills. The object editor's positions
// come after the plain ones, so they win when both are present.
struct LoadedAttribute
{
    const char *attribute;
    const char *key;
};

// Each present attribute overwrites what an earlier row put under the same key: with posX 10 and
// objectEditor_posX 25, aux first gets "10" and then "25". Swapping the two rows would reverse
// that. The next store writes the result as plain posX.
const LoadedAttribute loadedAttributes[] = {
    {"posX", "posX"},
    {"objectEditor_posX", "posX"},
    {"posY", "posY"},
    {"objectEditor_posY", "posY"},
    {"hasCustomNodeColor", "hasCustomNodeColor"},
    {"customNodeColor", "customNodeColor"},
    {"basedOnTemplateUuid", "basedOnTemplateUuid"},
    {"previewIsExpanded", "previewIsExpanded"},
    {"terminalsAreExpanded", "terminalsAreExpanded"},
};

// The shortest decimal text that reads back to the same value: a float is written with the
// fewest digits that give the same float (a float widened to double would show its binary
// tail, 0.1f as 0.100000001...), anything else as the shortest text of its double.
QString numberText(const QVariant &value)
{
    if (value.userType() == QMetaType::Float) {
        const float number = value.toFloat();
        // Tries one digit, then two, and so on, reading each text back as a float: 0.1f already
        // matches at "0.1".
        for (int digits = 1; digits < 9; ++digits) {
            const QString text = QString::number(double(number), 'g', digits);
            if (text.toFloat() == number)
                return text;
        }
        // Nine significant digits tell any two floats apart, so the last step needs no check. A
        // NaN, which never compares equal, also ends here.
        return QString::number(double(number), 'g', 9);
    }
    // Positions that came from a load are strings and are parsed here, so "12.50" is written as
    // 12.5. Text that is no number gives 0.
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString attributeText(const QVariant &value, AttributeForm form)
{
    switch (form) {
    case AttributeForm::Flag:
        // A flag loaded as text works too: QVariant turns the strings "0", "false" and "" into
        // false and other text into true.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case AttributeForm::Number:
        return numberText(value);
    case AttributeForm::Text:
        break;
    }
    return value.toString();
}

// Writes the view-state entries of node's aux data into element.
void writeViewState(const LTNodes::Node *node, QDomElement &element)
{
    // Reading aux data needs the container's non-const interface; nothing is changed.
    VAZevir::IParameterContainer *container = const_cast<LTNodes::Node *>(node)->paramContainer();
    if (!container)
        return;
    const QMap<QString, QVariant> &aux = container->auxData();
    for (const ViewStateEntry &entry : storedEntries) {
        // A missing key writes no attribute instead of a default. forgetLayoutNotStored depends on
        // this, since it takes missing layout attributes to mean that the node had no layout.
        const auto found = aux.constFind(QLatin1String(entry.key));
        if (found != aux.constEnd())
            element.setAttribute(
                QLatin1String(entry.key), attributeText(found.value(), entry.form));
    }
}

// Puts the view-state attributes of element into node's aux data as text.
void readViewState(LTNodes::Node *node, const QDomElement &element)
{
    VAZevir::IParameterContainer *container = node->paramContainer();
    if (!container)
        return;
    QMap<QString, QVariant> &aux = container->auxData();
    // An absent attribute leaves the aux entry as it is, so a node that already had a position
    // keeps it when the element has none. An attribute that is present but empty still replaces
    // the entry.
    for (const LoadedAttribute &entry : loadedAttributes) {
        const QString attribute = QLatin1String(entry.attribute);
        if (element.hasAttribute(attribute))
            aux.insert(QLatin1String(entry.key), element.attribute(attribute));
    }
}

// The node count of a top-level graph's element, when it carries a number.
bool readNodeCount(const LTNodes::NodeGraph *graph, const QDomElement &element, double *count)
{
    // Only the top-level graph may set the total; the count of a nested graph would replace it in
    // the middle of a load.
    if (graph->parentGraph() || !element.hasAttribute(QStringLiteral("num_nodes")))
        return false;
    // The caller's count is written only after the text has parsed, so a failure leaves it
    // unchanged. A count of 0 is accepted and then means no progress, because the callers divide
    // only by a non-zero total.
    bool ok = false;
    const int value = element.attribute(QStringLiteral("num_nodes")).toInt(&ok);
    if (!ok)
        return false;
    *count = double(value);
    return true;
}

QString countText(double count)
{
    // Six significant digits show counts up to 999999 in full; 1000000 appears as 1e+06.
    return QString::number(count, 'g', 6);
}

// The aux keys of the node graph view's layout of a node, with the attributes that store them.
const char *const layoutKeys[] = {"hasCustomNodeColor", "customNodeColor", "posX", "posY",
    "previewIsExpanded", "terminalsAreExpanded"};
// Includes both position spellings that loading accepts, so an element with just objectEditor_posX
// counts as having a layout. The template uuid is in neither list: it is not layout and survives
// the clearing.
const char *const layoutAttributes[] = {"hasCustomNodeColor", "customNodeColor", "posX",
    "objectEditor_posX", "posY", "objectEditor_posY", "previewIsExpanded",
    "terminalsAreExpanded"};

} // namespace

// Indexes the nodes below graph by uid, then walks the elements and clears the layout of each node
// whose element has no layout attribute at all. One such attribute is enough to keep all of the
// node's entries. Nodes without a matching element are left alone, and so is graph itself, which
// is not put into the index.
void forgetLayoutNotStored(LTNodes::NodeGraph *graph, const QDomElement &element)
{
    if (!graph)
        return;
    // The tree's nodes by uid, gathered once: a look-up of each stored node in the whole tree
    // made a scene of thousands of objects quadratic.
    QHash<int, LTNodes::Node *> byUid;
    std::vector<const LTNodes::NodeGraph *> graphs {graph};
    while (!graphs.empty()) {
        const LTNodes::NodeGraph *inner = graphs.back();
        graphs.pop_back();
        for (LTNodes::Node *node : inner->nodeList()) {
            if (!node)
                continue;
            // The first found, as a search of the tree in order would find it.
            if (!byUid.contains(node->graphUid()))
                byUid.insert(node->graphUid(), node);
            if (const LTNodes::NodeGraph *nested = node->toNodeGraph())
                graphs.push_back(nested);
        }
    }
    std::vector<QDomElement> pending {element};
    while (!pending.empty()) {
        // Copied, not referenced: the pop and the pushes below would invalidate a reference into
        // the vector. The copy still refers to the same DOM element.
        const QDomElement current = pending.back();
        pending.pop_back();
        for (QDomElement child = current.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            pending.push_back(child);
        bool ok = false;
        const int uid = current.attribute(QStringLiteral("uid")).toInt(&ok);
        // A missing uid reads as empty text and fails to parse. The children were queued before
        // this test, so a wrapper element without a uid does not hide the nodes inside it.
        if (!ok || uid <= 0)
            continue;
        bool stored = false;
        for (const char *attribute : layoutAttributes)
            stored = stored || current.hasAttribute(QLatin1String(attribute));
        // A stored layout leaves node null, which skips the clearing through the container test
        // below.
        LTNodes::Node *node = stored ? nullptr : byUid.value(uid, nullptr);
        VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
        if (!container)
            continue;
        for (const char *key : layoutKeys)
            container->auxData().remove(QLatin1String(key));
    }
}

// Returns the given nodes and those nested in them, at any depth, that have no layout entry. Work
// is taken from the back, so the order is not that of the input: for a and b, with c inside b, the
// result is b, c, a. Nodes without a parameter container are not reported.
QList<LTNodes::Node *> nodesWithoutLayout(const QList<LTNodes::Node *> &nodes)
{
    QList<LTNodes::Node *> found;
    std::vector<LTNodes::Node *> pending(nodes.cbegin(), nodes.cend());
    while (!pending.empty()) {
        LTNodes::Node *node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // Done before the node's own tests, so nested nodes are examined even when the graph
        // around them has a layout or no container.
        if (const LTNodes::NodeGraph *nested = node->toNodeGraph())
            pending.insert(pending.end(), nested->nodeList().cbegin(), nested->nodeList().cend());
        VAZevir::IParameterContainer *container = node->paramContainer();
        if (!container)
            continue;
        // Presence alone counts: a previewIsExpanded entry holding false still makes the node laid
        // out.
        bool laidOut = false;
        for (const char *key : layoutKeys)
            laidOut = laidOut || container->auxData().contains(QLatin1String(key));
        if (!laidOut)
            found.append(node);
    }
    return found;
}

// Clears just the nodes listed and does not descend into graphs. A list from nodesWithoutLayout
// already names the nested nodes; its pointers must still be valid here.
void forgetLayout(const QList<LTNodes::Node *> &nodes)
{
    for (LTNodes::Node *node : nodes) {
        VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
        if (!container)
            continue;
        for (const char *key : layoutKeys)
            container->auxData().remove(QLatin1String(key));
    }
}

// --- OVNodeGraphIOCallbacks -------------------------------------------------------------------

OVNodeGraphIOCallbacks::OVNodeGraphIOCallbacks(
    OVCore *core, bool storeTemplate, bool objectTemplate)
    : m_core(core)
    , m_storeTemplate(storeTemplate)
    , m_objectTemplate(objectTemplate)
{ }

// A count of 0 turns progress off until a load finds a total in the top-level element.
void OVNodeGraphIOCallbacks::setProgressDialog(OVProgressDialog *dialog, int nodeCount)
{
    m_progressDialog = dialog;
    m_nodeCount = double(nodeCount);
}

void OVNodeGraphIOCallbacks::xmlStoreCallback(QDomDocument &document, QDomElement &element,
    const LTNodes::NodeGraph *graph, const LTNodes::Node *node)
{
    // A null node means the call is for the graph's own element, which is not counted here. The
    // dialog gets a fraction: the 50th of 200 nodes reports 0.25.
    if (m_progressDialog && node && m_nodeCount != 0.0) {
        m_count += 1.0;
        const double fraction = m_count / m_nodeCount;
        m_progressDialog->completePercentChanged(fraction, fraction);
    }

    // At most one template is written per callbacks object, into the element of the first graph
    // that qualifies. The flag is set only after a template was really stored, so an outer graph
    // that does not qualify leaves the chance to a later one.
    if (!node && graph && m_storeTemplate && !m_templateStored && m_core) {
        // The graph stands for itself as a node; the lookup only reads it.
        LTNodes::NodeGraph *ownNode = const_cast<LTNodes::NodeGraph *>(graph);
        LTNGObject *object = m_core->findObjectOfNode(ownNode);
        bool qualifies = false;
        if (object) {
            // With m_objectTemplate only a root object qualifies, whatever its graph is; otherwise
            // the object's graph must be a material.
            if (m_objectTemplate)
                qualifies = object->getRootObject() == object;
            else
                qualifies
                    = object->nodeGraph() && LTOVNodes::GraphUtils::isMaterial(object->nodeGraph());
        }
        if (qualifies && object->getTemplate()) {
            object->getTemplate()->store(document, element, 0);
            m_templateStored = true;
        }
    }

    // A graph's own element gets the view state of the graph, which is a node as well.
    const LTNodes::Node *viewStateNode = node ? node : graph;
    if (viewStateNode)
        writeViewState(viewStateNode, element);
}

void OVNodeGraphIOCallbacks::xmlLoadCallback(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element)
{
    m_count += 1.0;

    if (!node && graph) {
        // From here the graph is treated as the node, so its own view state is restored below. Its
        // total is read first, so this same call can already report progress.
        node = graph;
        double count = 0.0;
        if (m_progressDialog && readNodeCount(graph, element, &count)) {
            m_nodeCount = count;
            m_progressDialog->setStatusLabel(QCoreApplication::translate(
                "OVNodeGraphIOCallbacks", "Loading Graph of %1 Nodes...")
                                                 .arg(countText(m_nodeCount)));
        }
    }
    if (!node)
        return;

    // The zero test prevents a division by zero when no total is known. The view state is still
    // read in that case.
    if (m_nodeCount != 0.0 && m_progressDialog) {
        const double fraction = m_count / m_nodeCount;
        m_progressDialog->completePercentChanged(fraction, fraction);
    }
    readViewState(node, element);
}

// --- OVNodeGraphGlobalProgress ----------------------------------------------------------------

OVNodeGraphGlobalProgress::OVNodeGraphGlobalProgress(OVCore *core)
    : m_core(core)
{ }

void OVNodeGraphGlobalProgress::xmlLoadCallback(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element)
{
    // Counted before the observer is looked up, so the fraction stays right if an observer turns
    // up during the load. The observer is asked for again on each call and not kept. No view state
    // is restored by this class.
    m_count += 1.0;
    VAZevir::StatusObserver *observer = m_core ? m_core->globalStatusObserver() : nullptr;
    if (!observer)
        return;

    if (!node && graph) {
        node = graph;
        double count = 0.0;
        if (readNodeCount(graph, element, &count)) {
            m_nodeCount = count;
            observer->statusChanged(QCoreApplication::translate(
                "OVNodeGraphGlobalProgress", "Loading Template Graph of %1 Nodes...")
                                        .arg(countText(m_nodeCount)));
        }
    }
    if (node && m_nodeCount != 0.0) {
        const double fraction = m_count / m_nodeCount;
        observer->completePercentChanged(fraction, fraction);
    }
}

// --- Hook functions ---------------------------------------------------------------------------

void xmlStoreCallback(const LTNodes::NodeGraph *graph, const LTNodes::Node *node,
    QDomDocument &document, QDomElement &element, void *userData)
{
    // The cast from void pointer is unchecked: userData must point to an OVNodeGraphIOCallbacks.
    // With null the hook does nothing, and the XML is stored without view state from here.
    if (auto *callbacks = static_cast<OVNodeGraphIOCallbacks *>(userData))
        callbacks->xmlStoreCallback(document, element, graph, node);
}

void xmlLoadCallback(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element, void *userData)
{
    if (auto *callbacks = static_cast<OVNodeGraphIOCallbacks *>(userData))
        callbacks->xmlLoadCallback(graph, node, element);
}

void xmlLoadCallbackGlobalStatus(
    LTNodes::NodeGraph *graph, LTNodes::Node *node, const QDomElement &element, void *userData)
{
    // Expects an OVNodeGraphGlobalProgress, unlike the two hooks above. Passing the other class
    // would compile but be undefined behaviour.
    if (auto *progress = static_cast<OVNodeGraphGlobalProgress *>(userData))
        progress->xmlLoadCallback(graph, node, element);
}
