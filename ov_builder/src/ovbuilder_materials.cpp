// Material slots: how component scripts declare them, how components share them, which are used,
// and the sub-graphs that hold their materials in the built object.

#include "ovbuilder.h"

#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_core.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

// Keeps one list of material slots, which components share by path, and gives the used ones a
// sub-graph in the built object. A script's declaration enters through registerMaterial;
// addMaterial then reuses a listed slot or appends a new one and notes its path and areas on the
// component. The choice rests on counts taken from the list and from the component's own paths, so
// the order of declarations matters. Later initMaterials walks the component tree to see which
// slots are used, loads their templates and stores each new sub-graph on its slot.
QUuid OVBuilder::materialNodeType()
{
    // The search runs on the first call only; its result, a null id included, is kept for the rest
    // of the run.
    static const QUuid type = [] {
        for (const LTOVNodes::OVNodeDescriptor *descriptor : LTOVNodes::BuiltinNodeTypes::list()) {
            if (descriptor && descriptor->path == QLatin1String("material.material"))
                return descriptor->uuid;
        }
        return QUuid();
    }();
    return type;
}

// Group and subgroup are lowered because slots are compared with exact case; the areas and the
// suggestion keep the script's spelling.
void OVBuilder::registerMaterial(
    std::string group, std::string subGroup, std::string areas, std::string suggested)
{
    addMaterial(m_currentComponent, QString::fromStdString(group).toLower(),
        QString::fromStdString(subGroup).toLower(), QString::fromStdString(areas),
        QString::fromStdString(suggested));
}

void OVBuilder::addMaterial(OVComponent *component, const QString &group, const QString &subGroup,
    const QString &areas, const QString &suggested)
{
    if (m_loading || !component)
        return;
    // n counts the slots that exist for this group, k those the component already holds. With
    // wood.floor.0 and wood.floor.1 in the list, a component's first declaration (k = 0) shares
    // slot 0 and its second (k = 1) slot 1; its third finds k = n = 2 and creates wood.floor.2.
    const int n = numberOfMaterialsInGroup(group, subGroup);
    const int k = numberOfMaterialGroupInComponent(component, group, subGroup);
    OVBuilderMaterial *slot = nullptr;
    if (n != 0 && k < n) {
        slot = findMaterialOfPath(
            group + QLatin1Char('.') + subGroup + QLatin1Char('.') + QString::number(k));
        // A gap in the slot indices (a document may bring one): nothing to share.
        if (!slot)
            return;
    } else {
        slot = new OVBuilderMaterial(group, subGroup, n, suggested);
        m_materials.append(slot);
    }
    // Path and areas are added as a pair: isMaterialUsed finds the index of a path and reads the
    // areas at that same index, so the two lists must stay in step.
    component->addMaterialPath(slot->path());
    component->addMaterialAreas(areas);
}

// Unlike the overload for components, this one never shares: it appends a new slot at the next
// index and ties it to no component. The returned slot is the one held in m_materials.
OVBuilderMaterial *OVBuilder::addMaterial(const QString &group, const QString &subGroup)
{
    auto *slot = new OVBuilderMaterial(
        group, subGroup, numberOfMaterialsInGroup(group, subGroup), QStringLiteral("Default"));
    m_materials.append(slot);
    return slot;
}

int OVBuilder::numberOfMaterialsInGroup(const QString &group, const QString &subGroup) const
{
    int count = 0;
    for (const OVBuilderMaterial *slot : m_materials) {
        if (slot->group() == group && slot->subGroup() == subGroup)
            ++count;
    }
    return count;
}

int OVBuilder::numberOfMaterialGroupInComponent(
    OVComponent *component, const QString &group, const QString &subGroup) const
{
    if (!component)
        return 0;
    // No closing dot: paths of a longer subgroup with the same beginning count too.
    const QString prefix = group + QLatin1Char('.') + subGroup;
    int count = 0;
    for (const QString &path : component->materialPaths()) {
        if (path.startsWith(prefix, Qt::CaseSensitive))
            ++count;
    }
    return count;
}

OVBuilderMaterial *OVBuilder::findMaterialOfPath(const QString &path) const
{
    for (OVBuilderMaterial *slot : m_materials) {
        if (slot->path() == path)
            return slot;
    }
    return nullptr;
}

// A slot counts as used when an active component lists its path with a non-empty area entry. An
// inactive component does not count itself, yet its children are still searched.
bool OVBuilder::isMaterialUsed(OVBuilderMaterial *material, OVComponent *component) const
{
    if (!material || !component)
        return false;
    if (component->active()) {
        const int index = component->materialPaths().indexOf(material->path());
        if (index >= 0 && !component->materialAreas().value(index).isEmpty())
            return true;
    }
    const QList<OVComponent *> children = component->children();
    for (OVComponent *child : children) {
        if (isMaterialUsed(material, child))
            return true;
    }
    return false;
}

void OVBuilder::initMaterials(OVComponent *base)
{
    if (!base || !base->graph())
        return;
    LTTemplateContainer *store = m_core ? m_core->baseTemplateContainer() : nullptr;
    for (OVBuilderMaterial *slot : qAsConst(m_materials)) {
        // Slots that already have a graph are passed over, so a repeated call adds no second
        // sub-graph for them. Use is judged from m_baseComponent, while the sub-graphs go into the
        // graph of base.
        if (slot->graph() || slot->materialUuid().isEmpty()
            || !isMaterialUsed(slot, m_baseComponent))
            continue;
        LTOVNodes::OVNodeGraph *subGraph = base->graph()->addSubGraph(-1);
        if (!subGraph)
            continue;
        const bool main = slot->materialWDSGKeywords() == QLatin1String("main");
        static_cast<LTNodes::Node *>(subGraph)->setName(
            main ? slot->path() + QStringLiteral(";main") : slot->path());

        LTTemplate *templ
            = store ? store->getMaterialTemplateFromUuid(slot->materialUuid()) : nullptr;
        if (templ) {
            m_core->dynamicMaterialFetch(templ, nullptr);
            if (LTNodes::NodeGraph *loaded
                = templ->loadNodeGraphFromFile(subGraph, false, false, false)) {
                LTNodes::Node *material = loaded->findFirstNode(materialNodeType(), true);
                if (!slot->materialAdjective().isEmpty() && material) {
                    for (LTAdjective *adjective : templ->adjectives()) {
                        if (adjective->name() == slot->materialAdjective())
                            OVNLPUtilities::applyAdjectiveToObject(
                                nullptr, loaded, adjective, nullptr);
                    }
                }
                // The default adjectives come after the slot's own adjective and work on its
                // result. They are taken from the material template named Default, not from the
                // slot's template.
                if (!slot->materialDefaultAdjectives().isEmpty()) {
                    LTTemplate *defaults = nullptr;
                    for (LTTemplate *candidate : store->materialTemplates()) {
                        if (candidate->name() == QLatin1String("Default"))
                            defaults = candidate;
                    }
                    // The first adjective may have replaced nodes: look the node up again.
                    material = loaded->findFirstNode(materialNodeType(), true);
                    if (defaults && material) {
                        for (LTAdjective *adjective : defaults->adjectives()) {
                            if (adjective->name() == slot->materialDefaultAdjectives())
                                OVNLPUtilities::applyAdjectiveToObject(
                                    nullptr, loaded, adjective, material);
                        }
                    }
                }
            }
        }
        // The sub-graph is stored even if no template was found or loading failed; the slot then
        // counts as done and the next call skips it.
        slot->setGraph(subGraph);
    }
}

// Tests for a substring, ignoring case, in the area text of the current component's material at
// this index. An index out of range leaves that text empty, so a named area gives false.
bool OVBuilder::materialIndexSupportsArea(int index, std::string area)
{
    QString areas;
    if (m_currentComponent && index >= 0 && index < m_currentComponent->materialAreas().size())
        areas = m_currentComponent->materialAreas().at(index);
    return areas.contains(QString::fromStdString(area), Qt::CaseInsensitive);
}
