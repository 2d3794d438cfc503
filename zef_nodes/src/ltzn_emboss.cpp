/*
 * Supplies a mask-based filter with one fixed set of weights that sets the pixels on one side of
 * the centre against those on the other. Only the factor and the bias are open to the user;
 * prepareKernel hands out the same array for every pass.
 */
#include "ltzn_emboss.h"

#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QUrl>

namespace LTZEFNodes {

const LTNodes::NodeDescriptor &NodeEmboss::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("de658df6-3845-454c-8f00-5dfa3cf0d264")));

LTNodes::Node *NodeEmboss::create(int uid)
{
    return new NodeEmboss(uid);
}

// The nine weights are mirrored with opposite sign around the middle entry, so they add up to 0
// and an even area cancels out.
NodeEmboss::NodeEmboss(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , MaskFilterNode(uid, qRgba(128, 128, 128, 0))
    , m_container(this, m_descriptor.path, QString())
    , m_kernel {-1.0f, -1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("LTZEFNodes::NodeEmboss", text);
    };
    // Matches the default of 128 given to the bias parameter below; the two should be changed
    // together.
    m_bias = 128.0f;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), &m_container, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("factor"),
        tr("Relief:"), &m_container, &m_factor, 1, 0.0f, 1.0f, 1.0f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("bias"),
        tr("Main Tone:"), &m_container, &m_bias, 1, 0.0f, 255.0f, 128.0f, true, 5));
    m_container.paramLists().append(list);
    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(tr("The node extracts relief features from the input image and creates an image "
                    "vaguely resembling a steel sheet with hammered relief."));
    help.addLink(VAZevir::HelpLink(QStringLiteral("Embossing"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Image_embossing"))));
    // Selects the mask at construction already, not only once prepareKernel has been called. It
    // points into this object, so it is valid as long as the node is.
    m_kernelInUse = m_kernel;
}

NodeEmboss::~NodeEmboss() = default;

const LTNodes::NodeDescriptor *NodeEmboss::descriptor() const
{
    return &m_descriptor;
}

// Never returns null, unlike the edge detection's version: there is no choice here that could be
// out of range.
const float *NodeEmboss::prepareKernel()
{
    return m_kernel;
}

} // namespace LTZEFNodes
