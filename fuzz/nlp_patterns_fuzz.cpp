// Fuzz target of the expression parser (the patterns of language extensions, which come from
// extension files and downloads, matched against the texts users type): the input, as UTF-8, holds
// the patterns, one a line, up to a line "---", and then the text. The text is set on a parse
// instance without core, with "m" and "cm" as unit words, "left" and "right" as direction words,
// and nouns at every "table", "chair", "camera" and "lamp" (references at odd positions, the lamp
// describing words that may run past the text). The patterns are searched from every position on,
// first without consumption, then with it from the start until nothing is found. Every search
// ends; every expression starts at an available position no earlier than the search's start and
// ends inside the tokens, not before its start; a search without consumption never consumes; with
// consumption each match takes its tokens, so the searches end after at most one per token; and
// no result holds a null noun.

#include "fuzz_support.h"

#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<OVNLPInstance> makeInstance(const QString &text)
{
    auto instance = std::make_unique<OVNLPInstance>(text, nullptr, nullptr, 0);
    instance->setText(text);
    const QStringList tokens = instance->tokens();
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (token != QLatin1String("table") && token != QLatin1String("chair")
            && token != QLatin1String("camera") && token != QLatin1String("lamp"))
            continue;
        auto *noun = new OVNLPNoun(instance.get());
        noun->setStartPos(i);
        noun->setEndPos(i);
        if (i > 0 && tokens.at(i - 1) == QLatin1String("the"))
            noun->setAttributeStartPos(i - 1);
        if (token == QLatin1String("lamp"))
            noun->setAttributeEndPos(i + text.size() % 7);
        noun->setIsReferenceTo(i % 2 == 1);
        noun->setIsCamera(token == QLatin1String("camera"));
        if (i % 5 == 4)
            noun->flags.insert(QStringLiteral("Unreferenced"), 1);
        instance->addNoun(noun, true);
    }
    return instance;
}

void requireSoundExpression(
    const OVNLPExpression *expression, int from, int start, int end, int count, bool wasAvailable)
{
    FuzzSupport::require(expression->startPos() == start && expression->endPos() == end,
        "the expression's range is the one handed back");
    FuzzSupport::require(start >= from, "a match starts no earlier than the search");
    FuzzSupport::require(start <= end && end < count, "a match lies within the tokens");
    FuzzSupport::require(wasAvailable, "a match starts at an available token");
    for (const OVNLPExpResult *result : expression->results()) {
        FuzzSupport::require(result != nullptr, "no null result");
        FuzzSupport::require(!result->nouns.contains(nullptr), "no null noun in a result");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QString input = QString::fromUtf8(FuzzSupport::bytesOf(data, size));
    const QStringList lines = input.split(QLatin1Char('\n'));
    QStringList patterns;
    int line = 0;
    for (; line < lines.size() && lines.at(line).trimmed() != QLatin1String("---"); ++line) {
        if (patterns.size() < 32)
            patterns.append(lines.at(line));
    }
    const QString text = lines.mid(line + 1).join(QLatin1Char('\n'));

    const QStringList units = OVNLPInstance::LengthUnits;
    const QStringList directions = OVNLPInstance::Directions;
    OVNLPInstance::setLengthUnits({QStringLiteral("m"), QStringLiteral("cm")});
    OVNLPInstance::setDirections({QStringLiteral("left"), QStringLiteral("right")});

    {
        std::unique_ptr<OVNLPInstance> instance = makeInstance(text);
        const int count = instance->tokens().size();
        int found = 0;
        for (int from = 0; from < count; ++from) {
            int start = from;
            int end = count;
            OVNLPExpression *expression
                = instance->parser().findExpression(start, end, patterns, false);
            if (!expression) {
                FuzzSupport::require(start == count && end == count, "a miss runs to the end");
                break;
            }
            ++found;
            requireSoundExpression(
                expression, from, start, end, count, instance->isTokenAvailable(start));
            from = start;
        }
        FuzzSupport::require(instance->availableTokenPos().size() == count,
            "a search without consumption consumes nothing");
        FuzzSupport::require(
            instance->parser().expressions().size() == found, "every match is recorded once");
    }

    {
        std::unique_ptr<OVNLPInstance> instance = makeInstance(text);
        const int count = instance->tokens().size();
        int matches = 0;
        for (;;) {
            int start = 0;
            int end = count;
            const QList<int> available = instance->availableTokenPos();
            OVNLPExpression *expression
                = instance->parser().findExpression(start, end, patterns, true);
            if (!expression)
                break;
            requireSoundExpression(expression, 0, start, end, count, available.contains(start));
            for (int p = start; p <= end; ++p)
                FuzzSupport::require(!instance->isTokenAvailable(p), "a match takes its tokens");
            FuzzSupport::require(++matches <= count, "consuming searches end");
        }
    }

    OVNLPInstance::setLengthUnits(units);
    OVNLPInstance::setDirections(directions);
    return 0;
}
