/*
 * Supplies the weights for a sharpening mask filter, all derived from the single value m_base. The
 * constructor exposes the parameters and fills the kernel once, and prepareKernel rewrites it in
 * place from the current m_base.
 */
#include "ltzn_sharpen.h"

#include "ltzn_nodetypes.h"

#include <QCoreApplication>

namespace LTZEFNodes {

const LTNodes::NodeDescriptor &NodeSharpen::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("7c519af2-b693-467e-8c0d-81641a8c0fc5")));

LTNodes::Node *NodeSharpen::create(int uid)
{
    return new NodeSharpen(uid);
}

NodeSharpen::NodeSharpen(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , MaskFilterNode(uid, qRgba(0, 0, 0, 0))
    , m_container(this, m_descriptor.path, QString())
    , m_base(1.0f)
    , m_kernel {}
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeSharpen", text);
    };
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("base"),
        tr("Base:"), &m_container, &m_base, 1, 0.1f, 3.0f, 1.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("factor"),
        tr("Factor:"), &m_container, &m_factor, 1, 0.0f, 1.0f, 1.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("bias"),
        tr("Bias:"), &m_container, &m_bias, 1, 0.0f, 255.0f, 0.0f, true, 5));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("Makes image more sharpen."));
    // The weights exist before the first pass, so a sample asked earlier is defined.
    m_kernelInUse = prepareKernel();
}

NodeSharpen::~NodeSharpen() = default;

const LTNodes::NodeDescriptor *NodeSharpen::descriptor() const
{
    return &m_descriptor;
}

const float *NodeSharpen::prepareKernel()
{
    const double b = m_base;
    for (float &w : m_kernel)
        w = static_cast<float>(-b);
    // The entry at index 4 offsets eight weights of −b, so these nine add up to 1 and an even area
    // keeps its level before factor and bias. A base of 0.5 gives 5 against −0.5, a base of 3
    // gives 25 against −3.
    m_kernel[4] = static_cast<float>(8.0 * b + 1.0);
    return m_kernel;
}

} // namespace LTZEFNodes
