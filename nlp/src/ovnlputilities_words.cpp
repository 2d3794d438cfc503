// Word matching at a token position, finite numbers, quoted names, name lists, "#" comments and
// the "#import " preprocessors of OVNLPUtilities.

#include "ovnlputilities.h"

#include "ovnlpextension.h"

#include "ltf_core.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

bool isQuote(QChar character)
{
    return character == QLatin1Char('"') || character == QLatin1Char('\'');
}

bool isLineEnd(QChar character)
{
    return character == QLatin1Char('\n') || character == QLatin1Char('\r');
}

// Removes the "#import " directives of code one by one, always the first one left, and appends
// what expand(name) gives for each name met for the first time; a name met again only loses its
// directive. The name runs to the next ";" (removed with the directive) or to the end of its line
// (the line end stays). Every round removes text or expands a new name, so the loop ends as long
// as expand brings finitely many new names.
template<typename Expand>
QString resolveImports(QString code, QSet<QString> expanded, Expand expand)
{
    static const QString directive = QStringLiteral("#import ");
    int position = code.indexOf(directive);
    while (position >= 0) {
        const int nameStart = position + directive.size();
        int nameEnd = nameStart;
        while (nameEnd < code.size() && code.at(nameEnd) != QLatin1Char(';')
            && !isLineEnd(code.at(nameEnd)))
            ++nameEnd;
        const QString name = code.mid(nameStart, nameEnd - nameStart);
        const bool closed = nameEnd < code.size() && code.at(nameEnd) == QLatin1Char(';');
        code.remove(position, (closed ? nameEnd + 1 : nameEnd) - position);
        if (!expanded.contains(name)) {
            expanded.insert(name);
            code += expand(name);
        }
        // The text before position held no directive; one can only have formed across the cut.
        position = code.indexOf(directive, qMax(0, position - (directive.size() - 1)));
    }
    return code;
}

} // namespace

bool OVNLPUtilities::finiteNumber(const QString &token, float &value)
{
    bool ok = false;
    value = token.toFloat(&ok);
    return ok && std::isfinite(value);
}

bool OVNLPUtilities::checkForWordAtPos(
    const OVNLPTokenView &tokens, const QStringList &words, int pos, int &end)
{
    static const QRegularExpression separators(
        QStringLiteral("\\W+"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &listed : words) {
        const QString word = listed.toLower();
        if (!tokens.isTokenAvailable(pos))
            return false;
        if (!word.contains(QLatin1Char(' '))) {
            if (tokens.tokenAt(pos) == word) {
                end = pos;
                return true;
            }
            continue;
        }
        const QStringList parts = word.split(separators);
        bool matched = true;
        for (int i = 0; i < parts.size() && matched; ++i)
            matched = tokens.isTokenAvailable(pos + i) && tokens.tokenAt(pos + i) == parts.at(i);
        if (matched) {
            end = pos + parts.size() - 1;
            return true;
        }
    }
    return false;
}

QString OVNLPUtilities::parseNameInQuotes(const OVNLPTokenView &tokens, int pos, int &end)
{
    const QString first = tokens.isTokenAvailable(pos) ? tokens.tokenAt(pos) : QString();
    if (first.isEmpty() || !isQuote(first.at(0)))
        return QString();
    QString rest = first.mid(1);
    QString name;
    if (!rest.isEmpty()) {
        if (isQuote(rest.back())) {
            rest.chop(1);
            end = pos;
            return rest;
        }
        name = rest + QLatin1Char(' ');
    }
    for (int position = pos + 1; tokens.isTokenAvailable(position); ++position) {
        QString token = tokens.tokenAt(position);
        if (!token.isEmpty() && isQuote(token.back())) {
            token.chop(1);
            if (!token.isEmpty())
                name += token;
            end = position;
            return name;
        }
        name += token + QLatin1Char(' ');
    }
    return QString();
}

QStringList OVNLPUtilities::createCleanAlternativeNamesList(QString names)
{
    QStringList clean;
    const QStringList parts = names.toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        clean.append(part.simplified());
    return clean;
}

int OVNLPUtilities::coincidenceCount(const QString &a, const QString &b)
{
    const QStringList first = createCleanAlternativeNamesList(a);
    const QStringList second = createCleanAlternativeNamesList(b);
    int count = 0;
    for (const QString &name : first) {
        if (second.contains(name))
            ++count;
    }
    return count;
}

QString OVNLPUtilities::stripHashComments(QString text)
{
    int hash = text.indexOf(QLatin1Char('#'));
    while (hash >= 0) {
        int end = hash + 1;
        while (end < text.size() && !isLineEnd(text.at(end)))
            ++end;
        if (end < text.size())
            ++end; // the line end goes with the comment
        text.replace(hash, end - hash, QStringLiteral(" "));
        hash = text.indexOf(QLatin1Char('#'), hash);
    }
    return text;
}

QString OVNLPUtilities::extensionPreprocessor(
    OVNLPExtension *extension, QList<OVNLPExtension *> &extensions, QStringList *importedClassNames)
{
    if (!extension)
        return QString();
    const QList<OVNLPExtension *> list = extensions;
    return resolveImports(extension->code(), QSet<QString> {extension->className()},
        [&list, importedClassNames](const QString &name) {
            if (importedClassNames)
                importedClassNames->append(name);
            QString appended;
            for (const OVNLPExtension *candidate : list) {
                if (candidate && candidate->className() == name)
                    appended += QStringLiteral("\n\n") + candidate->code();
            }
            return appended;
        });
}

QString OVNLPUtilities::scriptIncludePreprocessor(LTCore *core, QString code, QStringList *refused)
{
    return resolveImports(std::move(code), QSet<QString>(), [core, refused](const QString &name) {
        const QString included = core ? core->dynamicScriptIncludeFetch(name, nullptr) : QString();
        // A fetch that handed out nothing may have been refused: the caller reports that rather
        // than the compiler's complaint about what the include would have declared.
        if (refused && included.isEmpty() && core && core->scriptIncludeRefused(name))
            refused->append(name);
        return QStringLiteral("\n\n") + included;
    });
}
