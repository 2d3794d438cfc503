/*
 * Keeps the parameters of a shape and its lazily built mesh. The constructor opens a named list in
 * the listing container, which is the host if there is one and the shape's own container
 * otherwise. The add methods then fill that list, and the tessellation ones also enter their
 * parameters in the separate mesh settings. A record of the shape's own parameters lets the
 * destructor take them out of a host that lives on.
 */
#include "analyticshape.h"

#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

AnalyticShape::AnalyticShape(VAZevir::IParameterContainer *host, const QString &shapeName,
    const QString &listName, bool withMeshSettings)
    : params(shapeName + QStringLiteral("Params"), QString())
    , hostContainer(host)
    , meshParams(shapeName + QStringLiteral("MeshParams"), QString())
    , meshData()
    , meshValid(false)
    , m_listName(listName)
    , m_hasMeshSettings(withMeshSettings)
    , m_listener(nullptr)
{
    // The list has to exist before a parameter is added, because appendParameter looks it up by
    // name and creates none.
    listingContainer()->paramLists().append(VAZevir::ParameterList(listName, true));
    if (withMeshSettings)
        meshParams.paramLists().append(VAZevir::ParameterList(QStringLiteral("mesh"), true));
}

// The host is still used here, so it must outlive the shape.
AnalyticShape::~AnalyticShape()
{
    VAZevir::IParameterContainer *listing = listingContainer();
    if (m_listener)
        listing->removeFromParamCallbacks(m_listener);

    // Our list first (the last one of that name that holds our parameters: several shapes of one
    // kind may share a host), then any further entry of our parameters, which also drops them
    // from the changes a blocked container has recorded for its replay.
    QList<VAZevir::ParameterList> &lists = listing->paramLists();
    for (int i = lists.size() - 1; i >= 0; --i) {
        const VAZevir::ParameterList &list = lists.at(i);
        if (list.name != m_listName)
            continue;
        // A shape without parameters can't recognise its list by content, so it takes an empty one
        // of the right name; otherwise one shared parameter is enough.
        bool ours = list.parameters.isEmpty() && m_ownParameters.isEmpty();
        for (VAZevir::Parameter *p : m_ownParameters)
            ours = ours || list.parameters.contains(p);
        if (ours) {
            lists.removeAt(i);
            break;
        }
    }
    for (VAZevir::Parameter *p : qAsConst(m_ownParameters)) {
        listing->dereferenceParam(p);
        for (VAZevir::ParameterList &list : lists)
            list.parameters.removeAll(p);
    }

    // Deleting a parameter takes it out of its referencing containers (`meshParams`, copies made
    // for tools); the listing container was cleared above.
    for (VAZevir::Parameter *p : qAsConst(m_ownParameters)) {
        // A parameter that belongs to another container is left for that container to delete.
        if (p->container() == listing)
            delete p;
    }
    m_ownParameters.clear();
}

VAZevir::IParameterContainer *AnalyticShape::paramContainer()
{
    return listingContainer();
}

const VAZevir::IParameterContainer *AnalyticShape::paramContainer() const
{
    return listingContainer();
}

VAZevir::ParameterContainer *AnalyticShape::meshSettings() const
{
    return m_hasMeshSettings ? const_cast<VAZevir::ParameterContainer *>(&meshParams) : nullptr;
}

// Builds on first use and then returns the stored mesh while meshValid stays true, so a change
// that affects the geometry must clear the flag to be seen.
Facetry::SharedPointer<Facetry::Mesh> AnalyticShape::mesh() const
{
    if (!meshValid)
        updateMesh();
    meshValid = true;
    return meshData.meshPtr();
}

VAZevir::IParameterContainer *AnalyticShape::listingContainer() const
{
    if (hostContainer)
        return hostContainer;
    return const_cast<VAZevir::ParameterContainer *>(&params);
}

// Does nothing for a shape without mesh settings, so the tessellation helpers work for both kinds.
// The same parameter object then appears in both containers.
void AnalyticShape::addMeshSetting(VAZevir::Parameter *p)
{
    if (!m_hasMeshSettings || meshParams.paramLists().isEmpty())
        return;
    VAZevir::injectParam(meshParams.paramLists().last(), p, &meshParams);
}

VAZevir::Parameter *AnalyticShape::addWedgeAngle(const QString &name, float *value)
{
    return addParam(new VAZevir::NumGroupParameter<float>(
        name, tr("Wedge Angle:"), listingContainer(), value, 1, 0.01f, 360.0f, 360.0f, true, 1));
}

VAZevir::NumGroupParameter<int> *AnalyticShape::addSqueezeUV(const QString &name, int *value)
{
    return addParam(new VAZevir::NumGroupParameter<int>(
        name, tr("Squeeze UV:"), listingContainer(), value, 1, 0, 1, 0, false, 1));
}

void AnalyticShape::addTessellationBox(
    const QString &boxName, const QString &boxTitle, const QString &quadsName, int *useQuads)
{
    VAZevir::IParameterContainer *c = listingContainer();
    VAZevir::Parameter *box
        = addParam(new VAZevir::GroupBoxParameter(boxName, boxTitle, c, 1, false));
    VAZevir::Parameter *quads = addParam(new VAZevir::NumGroupParameter<int>(
        quadsName, tr("Use Quads:"), c, useQuads, 1, 0, 1, 1, false, 5));
    addMeshSetting(box);
    addMeshSetting(quads);
}

VAZevir::Parameter *AnalyticShape::addTessellationCount(
    const QString &name, const QString &label, int *value, int minimum, int maximum, int def)
{
    VAZevir::Parameter *count = addParam(new VAZevir::NumGroupParameter<int>(
        name, label, listingContainer(), value, 1, minimum, maximum, def, true, 5));
    addMeshSetting(count);
    return count;
}

VAZevir::Parameter *AnalyticShape::addTessellationFaces(
    const QString &name, int *value, int minimum, int maximum, int def)
{
    VAZevir::Parameter *faces
        = addTessellationCount(name, tr("Faces:"), value, minimum, maximum, def);
    faces->setHelpItem(VAZevir::HelpItem(tr("Faces"), tr("Number of faces after tessellation.")));
    return faces;
}

void AnalyticShape::showActive(VAZevir::Parameter *p, bool active)
{
    if (active)
        p->setActive();
    else
        p->setInactive();
}

// Maps a cap height from -1 to 1 to v by its polar angle: -1 gives 0, 0 gives 0.5, 0.5 gives about
// 0.667 and 1 gives 1. The clamp keeps acos from returning NaN when rounding pushes cap past
// either end.
float AnalyticShape::capV(float cap)
{
    const float InvPi = 0.31830987f;
    return 1.0f - std::acos(std::min(1.0f, std::max(-1.0f, cap))) * InvPi;
}

// Finds the scale and offset that stretch the band between the caps over the full 0 to 1. Caps 0
// and 1 span v 0.5 to 1, giving scale 2 and offset -1. An empty or reversed band gets the
// identity, which avoids dividing by zero.
void AnalyticShape::capBandSqueeze(float bottomCap, float topCap, float &vScale, float &vOffset)
{
    const float vb = capV(bottomCap);
    const float vt = capV(topCap);
    if (vt - vb > 0.0f) {
        vScale = 1.0f / (vt - vb);
        vOffset = -vb * vScale;
    } else {
        vScale = 1.0f;
        vOffset = 0.0f;
    }
}

// The cap just edited wins and the other is moved to meet it: if top is lowered to 0.2 with bottom
// at 0.5, bottom becomes 0.2. Equal caps are accepted, and a null or unrelated p changes nothing.
void AnalyticShape::keepCapsOrdered(const VAZevir::Parameter *p,
    VAZevir::NumGroupParameter<float> *topCapParam,
    VAZevir::NumGroupParameter<float> *bottomCapParam, float topCap, float bottomCap)
{
    if (!p || !(topCap < bottomCap))
        return;
    if (p == static_cast<const VAZevir::Parameter *>(topCapParam))
        bottomCapParam->setValue(topCap, 0, false);
    else if (p == static_cast<const VAZevir::Parameter *>(bottomCapParam))
        topCapParam->setValue(bottomCap, 0, false);
}

// Null stands for a change of everything and so concerns every prefix.
bool AnalyticShape::concerns(const VAZevir::Parameter *p, const QString &prefix)
{
    return p == nullptr || p->name().startsWith(prefix);
}

void AnalyticShape::appendParameter(VAZevir::Parameter *p)
{
    QList<VAZevir::ParameterList> &lists = listingContainer()->paramLists();
    // Searching from the end finds the newest list of that name. On a shared host, a shape should
    // therefore add its parameters before the next shape with the same list name is constructed.
    for (int i = lists.size() - 1; i >= 0; --i) {
        if (lists[i].name == m_listName) {
            lists[i].parameters.append(p);
            break;
        }
    }
    // Recorded even if no list matched, so the destructor still handles it.
    m_ownParameters.append(p);
}

} // namespace LTTracer
