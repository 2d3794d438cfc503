// Fuzz target of material graphs: the input is a node-graph document (a scene, a template's or
// the clipboard's material nodes), loaded into a root graph that offers the tracer's node types,
// with the stored uids and every link found. Every material generator and operator node read is
// sampled at a few points with and without a footprint (scalar, colour, derivatives) and
// previewed at 8 x 8: its masks must lie in their sets (inputs 2, 4, 6; outputs 3, 5, 7) and
// every sample must end; a join, split or luma keeps the masks it was built with. The graph is then stored and reopened twice; the first reopening may
// still settle what the input left unsettled (a link the input held that the stored kinds no
// longer allow), and from then on every node must come back with the same masks and the same
// samples.

#include "fuzz_support.h"

#include "materialgenerators.h"
#include "materialoperators.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_terminal.h"

#include <QDomDocument>
#include <QImage>
#include <QList>
#include <QMap>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using LTOVNodes::OVNodeGraph;

bool isMaterialNode(const LTNodes::Node *node)
{
    return dynamic_cast<const LTOVNodes::BaseGeneratorNode *>(node)
        || dynamic_cast<const LTOVNodes::BaseMixNode *>(node)
        || dynamic_cast<const LTOVNodes::Base1DGeneratorNode *>(node)
        || dynamic_cast<const LTOVNodes::Base3DGeneratorNode *>(node);
}

std::unique_ptr<OVNodeGraph> newRoot()
{
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        return true;
    }();
    Q_UNUSED(registered)
    return std::make_unique<OVNodeGraph>(nullptr, nullptr);
}

bool inputMaskValid(unsigned mask)
{
    return mask == 2 || mask == 4 || mask == 6;
}

bool outputMaskValid(unsigned mask)
{
    return mask == 3 || mask == 5 || mask == 7;
}

// What one node shows: its masks, then the bits of every sample taken.
struct NodeState
{
    QVector<unsigned> masks;
    QVector<quint32> samples;
};

quint32 bitsOf(float value)
{
    // Every NaN compares as one value.
    if (value != value)
        return 0x7fc00000u;
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

NodeState examine(const LTNodes::Node *node)
{
    NodeState state;
    if (const auto *generator = dynamic_cast<const LTOVNodes::BaseGeneratorNode *>(node)) {
        if (const LTOVNodes::OVTerminal *in = generator->inputTerminal()) {
            FuzzSupport::require(inputMaskValid(in->inConnectFlags()), "input masks in 2, 4, 6");
            state.masks.append(in->inConnectFlags());
        }
        if (const LTOVNodes::OVTerminal *out = generator->outputTerminal()) {
            FuzzSupport::require(
                outputMaskValid(out->outConnectFlags()), "output masks in 3, 5, 7");
            state.masks.append(out->outConnectFlags());
        }
    } else if (const auto *mix = dynamic_cast<const LTOVNodes::BaseMixNode *>(node)) {
        for (int k = 0; k < 2; ++k) {
            FuzzSupport::require(
                inputMaskValid(mix->input(k)->inConnectFlags()), "input masks in 2, 4, 6");
            state.masks.append(mix->input(k)->inConnectFlags());
        }
        FuzzSupport::require(outputMaskValid(mix->outputTerminal()->outConnectFlags()),
            "output masks in 3, 5, 7");
        state.masks.append(mix->outputTerminal()->outConnectFlags());
        FuzzSupport::require(mix->connectedInputs() == mix->input(0)->numConnections()
                + mix->input(1)->numConnections(),
            "a mix counts its linked inputs");
    } else {
        // The channel nodes' terminals have fixed kinds: inputs 2 or 4, outputs 3 or 5.
        for (const LTNodes::Terminal *terminal : node->terminalList()) {
            const unsigned in = terminal->inConnectFlags();
            const unsigned out = terminal->outConnectFlags();
            FuzzSupport::require(in == 0 || in == 2 || in == 4, "channel inputs keep 2 or 4");
            FuzzSupport::require(out == 0 || out == 3 || out == 5, "channel outputs keep 3 or 5");
            state.masks.append(in);
            state.masks.append(out);
        }
    }

    const auto *scalar = dynamic_cast<const LTOVNodes::Base1DGenerator *>(node);
    const auto *colour = dynamic_cast<const LTOVNodes::Base3DGenerator *>(node);
    const VAZevir::Point points[] = {{0.1f, 0.2f, 0.3f}, {-0.7f, 0.45f, 0.5f}};
    const float uv[2] = {0.3f, 0.6f};
    const VAZevir::Vector footprint[2] = {{0.01f, 0.0f, 0.002f}, {0.0f, 0.01f, 0.0f}};
    for (const VAZevir::Point &p : points) {
        for (const VAZevir::Vector *f : {static_cast<const VAZevir::Vector *>(nullptr), footprint}) {
            if (scalar)
                state.samples.append(bitsOf(scalar->getSample(p, uv, f)));
            if (colour) {
                float rgb[3] = {0.0f, 0.0f, 0.0f};
                colour->getSample3(p, uv, rgb, f);
                for (float c : rgb)
                    state.samples.append(bitsOf(c));
            }
        }
        // Channel outputs (a split's "r", "g", "b") are sources of their own.
        for (const LTNodes::Terminal *terminal : node->terminalList()) {
            if (const auto *channel = dynamic_cast<const LTOVNodes::Terminal1D *>(terminal))
                state.samples.append(bitsOf(channel->getSample(p, uv, footprint)));
        }
        if (scalar) {
            float derivatives[2] = {0.0f, 0.0f};
            scalar->getDerivatives(p, uv, derivatives, footprint);
            state.samples.append(bitsOf(derivatives[0]));
            state.samples.append(bitsOf(derivatives[1]));
        }
    }
    QImage preview(8, 8, QImage::Format_ARGB32);
    FuzzSupport::require(node->getPreview(&preview) == 0, "a material node previews");
    FuzzSupport::require(node->getPreview(nullptr) == 0, "a null preview answers 0");
    return state;
}

// Every material node of the tree by uid, examined.
QMap<int, NodeState> examineAll(const OVNodeGraph &root)
{
    QMap<int, NodeState> states;
    QList<const LTNodes::Node *> pending;
    for (int i = 0; i < root.numNodes(); ++i)
        pending.append(root.node(i));
    while (!pending.isEmpty()) {
        const LTNodes::Node *node = pending.takeFirst();
        if (const LTNodes::NodeGraph *graph = node ? node->toNodeGraph() : nullptr) {
            for (int i = 0; i < graph->numNodes(); ++i)
                pending.append(graph->node(i));
        } else if (node && isMaterialNode(node)) {
            states.insert(node->graphUid(), examine(node));
        }
    }
    return states;
}

// The graph stored and read into a new root, with its uids and every link.
std::unique_ptr<OVNodeGraph> reopen(const OVNodeGraph &graph)
{
    const std::unique_ptr<QDomDocument> stored(graph.store(false));
    QDomDocument written;
    FuzzSupport::require(written.setContent(stored->toString()), "a stored graph is well-formed");
    std::unique_ptr<OVNodeGraph> root = newRoot();
    FuzzSupport::require(root->load(written.documentElement(), true,
                             LTNodes::LoadConnectionsFound, nullptr, nullptr)
            == 0,
        "a stored graph reads whole");
    return root;
}

bool sameStates(const QMap<int, NodeState> &a, const QMap<int, NodeState> &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const NodeState &other = b.value(it.key());
        if (it->masks != other.masks || it->samples != other.samples)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    std::unique_ptr<OVNodeGraph> opened = newRoot();
    opened->load(input.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr);
    const QMap<int, NodeState> first = examineAll(*opened);

    const std::unique_ptr<OVNodeGraph> settled = reopen(*opened);
    const QMap<int, NodeState> second = examineAll(*settled);
    FuzzSupport::require(second.size() == first.size(), "a stored graph keeps its material nodes");
    const std::unique_ptr<OVNodeGraph> again = reopen(*settled);
    FuzzSupport::require(sameStates(second, examineAll(*again)),
        "a reopened material graph comes back with the same masks and samples");
    return 0;
}
