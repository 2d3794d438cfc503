/*
 * Supplies a mask-based filter with the weights for finding edges along a line or in all
 * directions. The constructor fills four member arrays once and ties the factor, bias and
 * direction to parameters; the filtering itself is left to the base class. prepareKernel then only
 * picks one of the arrays by the current direction, so changing the direction rebuilds nothing.
 */
#include "ltzn_edgedetection.h"

#include "ltzn_nodetypes.h"

#include <QCoreApplication>

namespace LTZEFNodes {

// The look-up result is dereferenced unchecked, so this uuid must be present in the type table
// when statics are initialised.
const LTNodes::NodeDescriptor &NodeEdgeDetection::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("b4bc225d-5bfc-4283-a815-0bada95eff01")));

LTNodes::Node *NodeEdgeDetection::create(int uid)
{
    return new NodeEdgeDetection(uid);
}

NodeEdgeDetection::NodeEdgeDetection(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , MaskFilterNode(uid, qRgba(128, 128, 128, 0))
    , m_container(this, m_descriptor.path, QString())
    , m_direction(0)
    , m_kernelHorizontal {}
    , m_kernelVertical {}
    , m_kernelDiagonal {}
    , m_kernelAllDirections {}
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeEdgeDetection", text);
    };
    // One size serves all four masks, so prepareKernel can switch between them without touching
    // the width or height.
    m_kernelWidth = 5;
    m_kernelHeight = 5;
    // The weights add up to 0 (-1 - 2 + 6 - 2 - 1), so an evenly coloured area cancels out.
    const float line[5] = {-1.0f, -2.0f, 6.0f, -2.0f, -1.0f};
    for (int i = 0; i < 5; ++i) {
        // The arrays are laid out row by row, five to a row. The same line goes into the middle
        // row, the middle column and the main diagonal: for i = 3 these are the indices 13, 17 and
        // 18. All other entries stay 0 from the initialiser list.
        m_kernelHorizontal[2 * 5 + i] = line[i];
        m_kernelVertical[i * 5 + 2] = line[i];
        m_kernelDiagonal[i * 5 + i] = line[i];
    }
    // Fills only the inner 3 × 3 block: 8 in the centre against eight neighbours of -1, again
    // adding up to 0. The outer ring stays 0.
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 3; ++x)
            m_kernelAllDirections[y * 5 + x] = (x == 2 && y == 2) ? 8.0f : -1.0f;
    }

    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("factor"),
        tr("Relief:"), &m_container, &m_factor, 1, 0.0f, 1.0f, 1.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("bias"),
        tr("Main Tone:"), &m_container, &m_bias, 1, 0.0f, 255.0f, 0.0f, true, 5));
    const char *const names[] = {"Horizontal", "Vertical", "Diagonal", "All Directions"};
    VAZevir::ListItem items[4];
    // The id is the number prepareKernel switches on, so the order of the names must follow its
    // cases.
    for (int i = 0; i < 4; ++i) {
        items[i].id = i;
        items[i].name = QLatin1String(names[i]);
    }
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("direction"),
        tr("Direction:"), &m_container, &m_direction, items, 4, 0, 5));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node detects edges in the image and removes all other datails."));
}

NodeEdgeDetection::~NodeEdgeDetection() = default;

const LTNodes::NodeDescriptor *NodeEdgeDetection::descriptor() const
{
    return &m_descriptor;
}

// The mask stays selected after the pass, so previews between passes show the same edges.
const float *NodeEdgeDetection::prepareKernel()
{
    switch (m_direction) {
    case 0:
        return m_kernelHorizontal;
    case 1:
        return m_kernelVertical;
    case 2:
        return m_kernelDiagonal;
    case 3:
        return m_kernelAllDirections;
    default:
        return nullptr;
    }
}

} // namespace LTZEFNodes
