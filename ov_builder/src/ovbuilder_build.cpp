// The build: every component's graph made by its script and wrapped in a scene object, children
// linked below their parent's transform and placed (ovbuilder_placement.cpp), material slots
// wired into the components' dispatchers, and a summary of each built component left in its
// graph's aux data. Also the removal of components and the graph links that go with them.

#include "ovbuilder.h"

#include "ltf_ngobject.h"

#include "lton_geometricnode.h"
#include "lton_mesh_utils.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltn_terminal.h"

#include "ltu_boundingbox.h"

void OVBuilder::clearMaterialRefs()
{
    for (OVBuilderMaterial *slot : qAsConst(m_materials))
        slot->setGraph(nullptr);
}

void OVBuilder::deallocGraph(OVComponent *component)
{
    if (!component || !component->graph())
        return;
    LTOVNodes::OVNodeGraph *graph = component->graph();
    releaseEveryLinkInto(graph, component);
    OVComponent::removeGraphFromScene(graph);
}

void OVBuilder::releaseEveryLinkInto(const LTNodes::NodeGraph *graph, OVComponent *also)
{
    if (!graph)
        return;
    // The slots' sub-graphs, and the graphs and nodes of any component, by where they lie rather
    // than by the tree (a component moved to another parent keeps the graph it was given inside
    // its first parent's).
    for (OVBuilderMaterial *slot : qAsConst(m_materials)) {
        if (slot->graph() && static_cast<LTNodes::Node *>(slot->graph())->isInsideOf(graph))
            slot->setGraph(nullptr);
    }
    for (OVComponent *each : qAsConst(m_components))
        each->releaseLinksInto(graph);
    if (also)
        also->releaseLinksInto(graph);
}

void OVBuilder::scriptRemovesNode(LTNodes::Node *node)
{
    if (!node)
        return;
    if (LTNodes::NodeGraph *graph = node->toNodeGraph()) {
        scriptRemovesGraph(graph);
        return;
    }
    for (OVComponent *each : qAsConst(m_components))
        each->releaseLinksTo(node);
    if (m_currentComponent)
        m_currentComponent->releaseLinksTo(node);
}

void OVBuilder::scriptRemovesGraph(LTNodes::NodeGraph *graph)
{
    // The current component may be one outside the list (a rebuild of a single component).
    releaseEveryLinkInto(graph, m_currentComponent);
}

void OVBuilder::deleteComponent(OVComponent *component)
{
    if (!component || !m_components.contains(component))
        return;
    // Deepest first, so that every graph is still there when its own component lets it go.
    const QList<OVComponent *> children = component->children();
    for (OVComponent *child : children) {
        if (child != component)
            deleteComponent(child);
    }
    deallocGraph(component);
    if (OVComponent *parent = component->parent())
        parent->removeChild(component);
    m_components.removeAll(component);
    if (m_baseComponent == component)
        m_baseComponent = nullptr;
    if (m_currentComponent == component)
        m_currentComponent = nullptr;
    delete component;
}

bool OVBuilder::getComponentActiveState(OVComponent *component) const
{
    if (!component)
        return false;
    if (!component->activeVariableBinding().isEmpty()) {
        const QString value = getVariableValueString(component->activeVariableBinding());
        if (value.isEmpty())
            return false;
        return getValueFromString(value) != 0.0f;
    }
    return component->active();
}

LTNGObject *OVBuilder::baseObject() const
{
    if (!m_baseComponent || !m_baseComponent->graph())
        return nullptr;
    return LTNGObject::objectOf(m_baseComponent->graph());
}

void OVBuilder::refreshBaseGraph()
{
    if (!m_baseGraph)
        return;
    m_baseGraph->renew();
    m_baseGraph->updateTransPaths();
}

void OVBuilder::buildWarning(OVComponent *component, const QString &what)
{
    const QString key = QStringLiteral("%1:%2").arg(component ? component->id() : -1).arg(what);
    if (m_buildWarnings.contains(key))
        return;
    m_buildWarnings.insert(key);
    logMessage(QStringLiteral("%1: the build skips what needs its %2, which its script did not "
                              "register")
                   .arg(componentLabel(component), what));
}

void OVBuilder::buildGraph()
{
    if (!m_baseComponent || !m_baseGraph)
        return;
    m_buildWarnings.clear();
    // Every child object comes off its parent's transform; the build links the placed ones again.
    for (OVComponent *component : qAsConst(m_components)) {
        if (!component->graph() || component == m_baseComponent)
            continue;
        LTNodes::Node *last = component->graph()->lastNode();
        if (!last)
            continue;
        const QList<LTNodes::Terminal *> terminals = last->terminalList();
        for (LTNodes::Terminal *terminal : terminals) {
            if (terminal && terminal->outConnectFlags() != 0)
                terminal->disconnectAll(false);
        }
    }
    buildComponent(m_baseComponent);
}

void OVBuilder::buildComponent(OVComponent *component)
{
    if (!component)
        return;
    OVComponent *const c = component;

    // 1. The graph.
    if (!c->graph()) {
        if (c->meshType() == OVComponent::Dynamic || getComponentActiveState(c)) {
            onInitGraph(c);
            if (LTOVNodes::OVNodeGraph *graph = c->graph()) {
                LTNGObject *object = LTNGObject::objectOf(graph);
                if (!object)
                    object = new LTNGObject(graph);
                static_cast<LTNodes::Node *>(graph)->setName(c->name());
                object->setMasterTransform(c->masterTransform());
                object->setLocalTransform(c->localTransform());
            }
        }
    } else if (c->meshType() == OVComponent::Dynamic) {
        // The script builds the mesh anew.
        if (LTOVNodes::NodeMeshEditor *editor = c->mesh()) {
            if (Facetry::SharedPointer<Facetry::Mesh> polygons = editor->mesh())
                polygons->clear();
        } else {
            buildWarning(c, QStringLiteral("mesh node"));
        }
    } else if (!getComponentActiveState(c)) {
        deallocGraph(c);
    }

    // 2. Without a graph the build of this subtree ends here.
    if (!c->graph())
        return;

    // 3. The root sets up the material slots of its tree.
    if (!c->parent())
        initMaterials(c);

    // 4. The script's build and the summary.
    QMap<QString, QVariant> summary;
    if (getComponentActiveState(c)) {
        c->clearAreas();
        onBuild(c);
        if (c->meshType() == OVComponent::Dynamic) {
            if (LTOVNodes::NodeMeshEditor *editor = c->mesh()) {
                c->writeAreasInto(editor);
            } else {
                buildWarning(c, QStringLiteral("mesh node"));
            }
        }
        summary = storeComponentAttributesIntoGraphAuxData(c);
    }

    // 5. The parent box every child is placed against; an empty box at the origin without a
    // geometric local transform.
    refreshBaseGraph();
    VAZevir::BoundingBox parentBox(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Point(0.0f, 0.0f, 0.0f));
    if (!c->localTransform())
        buildWarning(c, QStringLiteral("local transform"));
    else if (LTTracer::BaseGeometricNode *local = LTOVNodes::geometricNodeOf(c->localTransform()))
        parentBox = local->worldBox();

    // 6.-7. The children: each subtree built, then the child linked and placed.
    QList<LTOVNodes::ObjectEmbedData> embedList;
    QString embedAreaName;
    const QList<OVComponent *> children = c->children();
    for (OVComponent *child : children) {
        buildComponent(child);
        if (!child->active() || !child->graph())
            continue;
        LTNodes::Node *target = c == m_baseComponent ? c->localTransform() : c->masterTransform();
        if (!child->masterTransform()) {
            buildWarning(child, QStringLiteral("master transform"));
        } else if (!target) {
            buildWarning(c, c == m_baseComponent ? QStringLiteral("local transform")
                                                 : QStringLiteral("master transform"));
        } else {
            child->masterTransform()->connect(target);
        }
        placeChild(c, child, parentBox, embedList, embedAreaName);
    }

    // 8. The children placed inside go into the parent's mesh.
    embedChildren(c, embedList, embedAreaName);

    // 9. The materials of the slots into the dispatcher, "mat1" for the first path and so on.
    if (!c->materialPaths().isEmpty()) {
        LTNodes::Node *dispatcher = c->materialDispatcher();
        if (!dispatcher) {
            buildWarning(c, QStringLiteral("material dispatcher"));
        } else {
            int index = 1;
            for (const QString &path : c->materialPaths()) {
                LTNodes::Terminal *input
                    = dispatcher->getTerminal(QStringLiteral("mat%1").arg(index));
                if (input && input->numConnections() == 0) {
                    OVBuilderMaterial *slot = findMaterialOfPath(path);
                    LTNodes::Node *material = slot && slot->graph()
                        ? slot->graph()->findFirstNode(materialNodeType(), true)
                        : nullptr;
                    if (material) {
                        material->connect(QStringLiteral("out"), dispatcher,
                            QStringLiteral("mat%1").arg(index));
                        if (index == 1 && c->texture())
                            c->texture()->connect(
                                QStringLiteral("rgb"), material, QStringLiteral("color"));
                    }
                }
                // The index counts every path, so the others keep their terminals.
                ++index;
            }
        }
    }

    // 10. The summary into the graph's aux data; other keys stay.
    if (c->graph()) {
        QMap<QString, QVariant> &aux = c->graph()->graphAuxData();
        for (auto it = summary.cbegin(); it != summary.cend(); ++it)
            aux.insert(it.key(), it.value());
    }
}
