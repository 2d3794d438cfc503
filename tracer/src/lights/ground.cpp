/*
 * Registers the ground's settings in the container in use and keeps the detail size active only
 * while a ground type is chosen. The container calls back into paramChanged, which the constructor
 * also runs once with null to bring the initial state in line. The graph pointers are plain
 * references that setGraph and a null paramChanged drop.
 */
#include "ground.h"

Ground::Ground(VAZevir::IParameterContainer *container)
    : m_ownContainer(QStringLiteral("GroundParams"), QString())
    , m_outerContainer(container)
    , m_sceneGraph(nullptr)
    , m_groundGraph(nullptr)
    , m_groundType(None)
    , m_detailSize(3.0f)
    , m_detailSizeParam(nullptr)
    , m_groundNode(nullptr)
{
    VAZevir::IParameterContainer *target = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("groundMain"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("groundBox"), tr("Ground"), target, 1, false));
    const VAZevir::ListItem types[] = {
        VAZevir::ListItem(None, tr("None")),
        VAZevir::ListItem(Sand, tr("Sand")),
        VAZevir::ListItem(Gravel, tr("Gravel")),
        VAZevir::ListItem(Tarmac, tr("Tarmac")),
        VAZevir::ListItem(Sea, tr("Sea")),
    };
    // The count 5 must equal the number of entries in types.
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("groundType"), tr("Type:"), target, &m_groundType, types, 5, None, 1));
    // Flag 4 lists the detail size among the object's key parameters.
    m_detailSizeParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("detailSize"),
        tr("Detail Size:"), target, &m_detailSize, 1, 0.5f, 10.0f, 3.0f, true, 5);
    list.parameters.append(m_detailSizeParam);
    target->paramLists().append(list);

    target->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<Ground>, this});
    // Has to come after m_detailSizeParam is set, since paramChanged uses it without a null check.
    paramChanged(nullptr);
}

Ground::~Ground()
{
    // A container passed in may outlive this object, and its callback entry holds this.
    paramContainer()->removeFromParamCallbacks(this);
}

VAZevir::IParameterContainer *Ground::paramContainer()
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

const VAZevir::IParameterContainer *Ground::paramContainer() const
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

void Ground::setGraph(LTNodes::NodeGraph *graph)
{
    // Setting the same graph again keeps the known ground graph and node.
    if (graph == m_sceneGraph)
        return;
    m_sceneGraph = graph;
    m_groundGraph = nullptr;
    m_groundNode = nullptr;
}

void Ground::paramChanged(VAZevir::Parameter *p)
{
    if (!p) {
        m_groundNode = nullptr;
        m_groundGraph = nullptr;
    }
    if (!p || p->named(QStringLiteral("groundType"))) {
        if (m_groundType != None)
            m_detailSizeParam->setActive();
        else
            m_detailSizeParam->setInactive();
    }
}
