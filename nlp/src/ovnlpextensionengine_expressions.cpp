// The engine's lookups of extension expressions in a parse: the patterns of one extension type
// matched against the parse's tokens by its expression parser, and each match attributed to the
// extension whose patterns produced it.

#include "ovnlpextensionengine.h"

#include "ovnlpexpparser.h"
#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

OVNLPExtension *OVNLPExtensionEngine::firstExtensionDeclaring(
    OVNLPExtension::ExtensionType type, const QString &pattern) const
{
    for (OVNLPExtension *extension : m_extensions) {
        if (extension->type() == type && extension->supportedLanguage(true).contains(pattern))
            return extension;
    }
    return nullptr;
}

QList<OVNLPExpression *> OVNLPExtensionEngine::findExtensionExpressionsOfType(
    OVNLPExtension::ExtensionType type, OVNLPInstance *instance, int start, int &end)
{
    QList<OVNLPExpression *> found;
    const QStringList patterns = getExtensionLanguageOfType(type);
    if (patterns.isEmpty())
        return found;
    int position = start;
    for (;;) {
        // The parser moves its end to the match's last token; the caller's end stays.
        int limit = end;
        OVNLPExpression *expression
            = instance->parser().findExpression(position, limit, patterns, true);
        if (!expression)
            break;
        // The match's tokens are taken now; the search goes on after its first token (the same
        // as from it, and sure to move on).
        position = expression->startPos() + 1;
        OVNLPExtension *extension = firstExtensionDeclaring(type, expression->expression());
        if (!extension)
            continue;
        expression->setExtension(extension);
        found.append(expression);
    }
    return found;
}

bool OVNLPExtensionEngine::testForExtensionExpressionsOfType(
    OVNLPExtension::ExtensionType type, OVNLPInstance *instance, int position)
{
    return testForExpressions(getExtensionLanguageOfType(type), instance, position);
}

bool OVNLPExtensionEngine::testForExpressions(
    const QStringList &patterns, OVNLPInstance *instance, int position)
{
    if (patterns.isEmpty())
        return false;
    // A parser of its own, so that the expression it may find goes with it.
    OVNLPExpParser parser(instance);
    int start = position;
    int end = position + 1;
    return parser.findExpression(start, end, patterns, false) != nullptr;
}

void OVNLPExtensionEngine::addRightNounToExpression(OVNLPNoun *noun, OVNLPExpression *expression)
{
    if (!expression)
        return;
    expression->rightNoun = noun;
    expression->resolvedRightNoun = noun && noun->isReferenceTo() ? noun->referenceTo() : noun;
}

OVNLPExtension *findExtension(OVNLPExpression *expression, OVNLPExtensionEngine *engine)
{
    if (!expression || !engine)
        return nullptr;
    OVNLPExtension *extension
        = engine->firstExtensionDeclaring(OVNLPExtension::NounNoun, expression->expression());
    if (extension)
        expression->setExtension(extension);
    return extension;
}
