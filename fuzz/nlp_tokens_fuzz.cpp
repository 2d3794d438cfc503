// Fuzz target of the text-to-scene tokenizer (the texts users type, and the texts that templates
// and downloaded language extensions carry): the input, as UTF-8, is set as the text of a parse
// instance without core or parser. No token holds a blank, every position starts available in
// order, and every sentence break lies between 0 and the token count. Setting the same text again
// gives the same tokens; the pattern form of the same text gives no empty token and no blank.
// Then the word and quote utilities run at every position: a match or a quoted name ends at a
// position inside the tokens, not before where it started, and a miss leaves the end alone.

#include "fuzz_support.h"

#include "ovnlpinstance.h"
#include "ovnlputilities.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

bool noTokenHoldsABlank(const QStringList &tokens)
{
    for (const QString &token : tokens) {
        if (token.contains(QLatin1Char(' ')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));

    OVNLPInstance instance(text, nullptr, nullptr, 0);
    instance.setText(text);
    const QStringList tokens = instance.tokens();
    const int count = tokens.size();
    FuzzSupport::require(noTokenHoldsABlank(tokens), "no token holds a blank");

    const QList<int> available = instance.availableTokenPos();
    FuzzSupport::require(available.size() == count, "every position starts available");
    for (int i = 0; i < available.size(); ++i)
        FuzzSupport::require(available.at(i) == i, "the available positions start in order");
    for (int i = 0; i < count; ++i)
        FuzzSupport::require(instance.tokenAt(i) == tokens.at(i), "tokenAt gives the token");
    FuzzSupport::require(instance.tokenAt(count).isEmpty() && instance.tokenAt(-1).isEmpty(),
        "tokenAt outside the list is empty");

    FuzzSupport::require(!instance.isContextBreakInRange(INT_MIN, -1)
            && !instance.isContextBreakInRange(count + 1, INT_MAX),
        "every sentence break lies in 0 to the token count");

    instance.setText(text);
    FuzzSupport::require(instance.tokens() == tokens, "the same text gives the same tokens");

    const QStringList patterns = instance.tokenize(text, false);
    FuzzSupport::require(noTokenHoldsABlank(patterns), "no pattern token holds a blank");
    FuzzSupport::require(!patterns.contains(QString()), "no pattern token is empty");

    // Words taken from the text itself, single and as phrases, so that matches happen.
    QStringList words;
    for (int i = 0; i < count && words.size() < 8; i += 3)
        words.append(
            i + 1 < count ? tokens.at(i) + QLatin1Char(' ') + tokens.at(i + 1) : tokens.at(i));
    words.append(QStringLiteral("a"));
    for (int pos = -1; pos <= count; ++pos) {
        int end = INT_MIN;
        if (OVNLPUtilities::checkForWordAtPos(&instance, words, pos, end))
            FuzzSupport::require(end >= pos && end < count, "a match ends inside the tokens");
        else
            FuzzSupport::require(end == INT_MIN, "a miss leaves the end alone");
        end = INT_MIN;
        const QString name = OVNLPUtilities::parseNameInQuotes(&instance, pos, end);
        if (end != INT_MIN)
            FuzzSupport::require(end >= pos && end < count, "a quoted name ends inside the tokens");
        else
            FuzzSupport::require(name.isEmpty(), "no quoted name without its end");
    }
    OVNLPUtilities::createCleanAlternativeNamesList(text);
    OVNLPUtilities::coincidenceCount(text, tokens.join(QLatin1Char(',')));
    return 0;
}
