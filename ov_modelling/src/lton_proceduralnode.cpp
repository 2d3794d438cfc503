/*
 * Links and unlinks the sample inputs of procedural nodes: the exported overloads for scalar and
 * colour generators pass their arguments to one template each, so both kinds follow the same rule.
 */
#include "lton_proceduralnode.h"

#include "ltu_params_base.h"

namespace LTOVNodes {

namespace {

template<typename Interface>
int connectInput(const LTNodes::Node *consumer, const Interface **input,
    const LTNodes::Terminal *source, VAZevir::Parameter *fallback)
{
    // Tested before anything is written, so a refused link leaves *input and the fallback's state
    // as they were.
    if (linkClosesSampleLoop(consumer, source))
        return -1;
    // The result is 0 even when source yields no interface; *input, not the return value, tells
    // whether there is something to sample.
    getGeneratorInterface(input, source, fallback);
    return 0;
}

template<typename Interface>
void disconnectInput(const Interface **input, VAZevir::Parameter *fallback)
{
    *input = nullptr;
    if (fallback)
        fallback->setActive();
}

} // namespace

int connectSampleInput(const LTNodes::Node *consumer, const Base1DGenerator **input,
    const LTNodes::Terminal *source, VAZevir::Parameter *fallback)
{
    return connectInput(consumer, input, source, fallback);
}

int connectSampleInput(const LTNodes::Node *consumer, const Base3DGenerator **input,
    const LTNodes::Terminal *source, VAZevir::Parameter *fallback)
{
    return connectInput(consumer, input, source, fallback);
}

void disconnectSampleInput(const Base1DGenerator **input, VAZevir::Parameter *fallback)
{
    disconnectInput(input, fallback);
}

void disconnectSampleInput(const Base3DGenerator **input, VAZevir::Parameter *fallback)
{
    disconnectInput(input, fallback);
}

} // namespace LTOVNodes
