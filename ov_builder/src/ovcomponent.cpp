/*
 * Keeps the state of one component in the builder's tree: script code, parameters, attribute
 * bindings, face areas and links to its scene nodes. The parameter container and the face lists
 * are owned here; children, graph and nodes are plain pointers that the destructor leaves alone.
 * Those links therefore have to be cleared whenever scene nodes go away, which the release and
 * nullify methods do. During a build, faces are collected per area and then written into the mesh
 * editor in one go. A small material class at the end composes a lower-case path from its group
 * names and id.
 */
#include "ovcomponent.h"

#include "ltf_ngobject.h"

#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QtGlobal>

OVComponent::OVComponent(int id, QString className, QString code)
    : m_id(id)
    , m_className(std::move(className))
    , m_code(std::move(code))
    , m_paramContainer(newParamContainer())
{
    // These three area names are known from the start, with an empty alias each.
    m_areaNameAliases.insert(QStringLiteral("Default"), QString());
    m_areaNameAliases.insert(QStringLiteral("Inside"), QString());
    m_areaNameAliases.insert(QStringLiteral("Outside"), QString());
}

OVComponent::~OVComponent()
{
    qDeleteAll(m_areas);
    delete m_paramContainer;
}

// The caller owns the result. It holds one list, still without parameters.
VAZevir::IParameterContainer *OVComponent::newParamContainer()
{
    auto *container = new VAZevir::ParameterContainer(QStringLiteral("Container"), QString());
    container->paramLists().append(VAZevir::ParameterList(QStringLiteral("customContainer"), true));
    return container;
}

// Pointers to the old container are invalid afterwards. The bindings survive, since they are kept
// by attribute name in maps of their own.
void OVComponent::reallocParamContainer()
{
    delete m_paramContainer;
    m_paramContainer = newParamContainer();
}

void OVComponent::setName(const QString &name)
{
    m_name = name;
    // The graph's node carries the same name as the component; without a graph only the
    // component's own name changes.
    if (m_graph)
        static_cast<LTNodes::Node *>(m_graph)->setName(name);
}

void OVComponent::addChild(OVComponent *child)
{
    if (!child)
        return;
    // A cycle would keep the walks along the parents and the recursion over the children from
    // ending. If A is the parent of B, adding A to B is refused, and so is adding A to itself.
    if (isInSubtreeOf(child)) {
        qWarning("Component \"%s\" (%d): \"%s\" (%d) is not added as its child, since it is "
                 "the component itself or one of its ancestors.",
            qUtf8Printable(m_name), m_id, qUtf8Printable(child->m_name), child->m_id);
        return;
    }
    child->m_parent = this;
    m_children.append(child);
}

// The walk starts at this component, so a component counts as part of its own subtree.
bool OVComponent::isInSubtreeOf(const OVComponent *component) const
{
    for (const OVComponent *ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == component)
            return true;
    }
    return false;
}

// Only the link is cut; the child is not deleted.
void OVComponent::removeChild(OVComponent *child)
{
    if (child)
        child->m_parent = nullptr;
    m_children.removeAll(child);
}

// Null when no mesh node is registered or when the registered node is not a mesh editor.
LTOVNodes::NodeMeshEditor *OVComponent::mesh() const
{
    return dynamic_cast<LTOVNodes::NodeMeshEditor *>(m_mesh);
}

void OVComponent::registerNode(ComponentNode kind, LTNodes::Node *node)
{
    switch (kind) {
    case MasterTransform:
        m_masterTransform = node;
        break;
    case LocalTransform:
        m_localTransform = node;
        break;
    case MaterialDispatcher:
        m_materialDispatcher = node;
        break;
    case Texture:
        m_texture = node;
        break;
    case Mesh:
        m_mesh = node;
        // A Dynamic mesh is generated anew, so polygons left in the editor are dropped on
        // registration. Other mesh types keep theirs.
        if (m_meshType == Dynamic) {
            if (LTOVNodes::NodeMeshEditor *editor = mesh()) {
                if (Facetry::SharedPointer<Facetry::Mesh> polygons = editor->mesh())
                    polygons->clear();
            }
        }
        break;
    }
}

void OVComponent::addArea(const QString &name)
{
    // A known area keeps its list object and is only emptied, so pointers obtained from
    // faceIndexListForArea() stay valid.
    if (QList<unsigned int> *faces = m_areas.value(name, nullptr)) {
        faces->clear();
        return;
    }
    m_areas.insert(name, new QList<unsigned int>);
}

// The area must have been added before; a face for an unknown name is dropped silently.
void OVComponent::addFaceIndexToArea(const QString &name, unsigned int faceIndex)
{
    if (QList<unsigned int> *faces = m_areas.value(name, nullptr))
        faces->append(faceIndex);
}

QList<unsigned int> *OVComponent::faceIndexListForArea(const QString &name) const
{
    return m_areas.value(name, nullptr);
}

// The names stay, so writeAreasInto() still writes these areas, with empty face lists.
void OVComponent::clearAreas()
{
    for (QList<unsigned int> *faces : qAsConst(m_areas))
        faces->clear();
}

void OVComponent::editBinding(const QString &attribute, AttributeBinding type, const QString &value)
{
    m_bindingTypes.insert(attribute, type);
    m_bindingValues.insert(attribute, value);
}

// Type and value sit in separate maps. With only the type set, bindingValue() returns an empty
// string.
void OVComponent::setBindingType(const QString &attribute, AttributeBinding type)
{
    m_bindingTypes.insert(attribute, type);
}

void OVComponent::setBindingValue(const QString &attribute, const QString &value)
{
    m_bindingValues.insert(attribute, value);
}

void OVComponent::removeBinding(const QString &attribute)
{
    m_bindingTypes.remove(attribute);
    m_bindingValues.remove(attribute);
}

OVComponent::AttributeBinding OVComponent::bindingType(const QString &attribute) const
{
    return m_bindingTypes.value(attribute, NoBinding);
}

QString OVComponent::bindingValue(const QString &attribute) const
{
    return m_bindingValues.value(attribute);
}

QStringList OVComponent::bindings() const
{
    QStringList names;
    for (auto it = m_bindingTypes.constBegin(); it != m_bindingTypes.constEnd(); ++it) {
        // An attribute can be stored with NoBinding explicitly, so having an entry is not enough
        // to count as bound. The comparison needs the real binding kinds to be numbered above
        // NoBinding.
        if (it.value() > NoBinding)
            names.append(it.key());
    }
    return names;
}

// The first text parameter with the name wins. The result is empty when there is none, also when
// the name belongs to a list box.
QString OVComponent::getAttributeValueString(const QString &name) const
{
    for (const VAZevir::ParameterList &list : m_paramContainer->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (!parameter || parameter->name() != name
                || parameter->type() != VAZevir::ParamString)
                continue;
            if (VAZevir::StringParameter *text = *parameter)
                return text->value();
        }
    }
    return QString();
}

void OVComponent::writeAreasInto(LTOVNodes::NodeMeshEditor *editor) const
{
    if (!editor)
        return;
    QMap<QString, QList<int>> &areas = editor->areas();
    // The editor's areas are replaced as a whole, so names from an earlier build do not linger.
    areas.clear();
    for (auto it = m_areas.cbegin(); it != m_areas.cend(); ++it) {
        QList<int> faces;
        if (it.value()) {
            for (unsigned int face : *it.value())
                faces.append(int(face));
        }
        areas.insert(it.key(), faces);
    }
}

void OVComponent::deallocGraph()
{
    if (!m_graph)
        return;
    // The graph is removed while m_graph still points to it; only then are the links here and in
    // all descendants cleared.
    removeGraphFromScene(m_graph);
    nullifyGraph(this);
}

void OVComponent::removeGraphFromScene(LTOVNodes::OVNodeGraph *graph)
{
    if (!graph)
        return;
    // A graph that belongs to a scene object goes by deleting that object; otherwise the parent
    // graph removes it as a node. With neither, nothing happens.
    if (LTNGObject *object = LTNGObject::objectOf(graph)) {
        delete object;
    } else if (LTOVNodes::OVNodeGraph *parent = graph->LTOVNodes::OVNode::parentGraph()) {
        parent->removeNode(static_cast<LTNodes::Node *>(graph));
    }
}

// Clears links by position in the graph and deletes nothing. It has to run while the linked nodes
// still exist, because each of them is asked where it lies.
void OVComponent::releaseLinksInto(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return;
    if (m_graph && static_cast<LTNodes::Node *>(m_graph)->isInsideOf(graph))
        m_graph = nullptr;
    // The list holds the addresses of the members, so the assignment in the loop clears the member
    // itself.
    for (LTNodes::Node **node :
        {&m_masterTransform, &m_localTransform, &m_mesh, &m_materialDispatcher, &m_texture}) {
        if (*node && (*node)->isInsideOf(graph))
            *node = nullptr;
    }
}

// Compares addresses only, so just the links to this very node are cleared, not those to nodes
// inside it.
void OVComponent::releaseLinksTo(const LTNodes::Node *node)
{
    if (!node)
        return;
    for (LTNodes::Node **link :
        {&m_masterTransform, &m_localTransform, &m_mesh, &m_materialDispatcher, &m_texture}) {
        if (*link == node)
            *link = nullptr;
    }
}

void OVComponent::nullifyGraph(OVComponent *component)
{
    if (!component)
        return;
    // The registered nodes lay in the graph: none of them may be reached once it is gone.
    component->m_graph = nullptr;
    component->m_masterTransform = nullptr;
    component->m_localTransform = nullptr;
    component->m_mesh = nullptr;
    component->m_materialDispatcher = nullptr;
    component->m_texture = nullptr;
    for (OVComponent *child : qAsConst(component->m_children))
        nullifyGraph(child);
}

// Group "Wood", subgroup "Oak" and id 3 give the path "wood.oak.3"; the suggested material keeps
// its case. The path is composed from the lowered members, so these must be declared before m_path
// in the class, as members are initialized in declaration order.
OVBuilderMaterial::OVBuilderMaterial(
    const QString &group, const QString &subGroup, int subGroupId, const QString &suggested)
    : m_group(group.toLower())
    , m_subGroup(subGroup.toLower())
    , m_subGroupId(subGroupId)
    , m_path(
          m_group + QLatin1Char('.') + m_subGroup + QLatin1Char('.') + QString::number(subGroupId))
    , m_suggestedMaterial(suggested)
{ }
