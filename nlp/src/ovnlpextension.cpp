// The language-extension record: its fields, the class-name rule and the expansion of its
// language patterns into the plain word sequences the expression parser matches.

#include "ovnlpextension.h"

#include <QTreeWidgetItem>
#include <QUuid>
#include <QtGlobal>

namespace {

const QString classNamePrefix = QStringLiteral("NLPExtension_");

// A group of one kind of brackets in a working text: the first opening mark and the first closing
// mark. False when the text holds an opening mark whose closing mark is missing or stands before
// it (a malformed group); true with open = -1 when there is no opening mark at all.
bool findGroup(const QString &text, QChar openMark, QChar closeMark, int *open, int *close)
{
    *open = text.indexOf(openMark);
    *close = text.indexOf(closeMark);
    if (*open < 0)
        return true;
    return *close > *open;
}

// Cuts text[open..close] out of text and returns what stood between the marks.
QString cutGroup(QString *text, int open, int close)
{
    const QString content = text->mid(open + 1, close - open - 1);
    text->remove(open, close - open + 1);
    return content;
}

// Counts what one extension's expansion has written out against the bound.
class ExpansionBudget
{
public:
    // Takes one written-out pattern; false once the bound is passed (the pattern is not kept).
    bool take(QStringList &expanded, const QString &pattern)
    {
        if (m_exhausted)
            return false;
        m_bytes += qint64(pattern.size()) * qint64(sizeof(QChar));
        if (expanded.size() >= OVNLPExtension::MaximumExpandedPatterns
            || m_bytes > OVNLPExtension::MaximumExpandedBytes) {
            m_exhausted = true;
            return false;
        }
        expanded.append(pattern);
        return true;
    }

private:
    qint64 m_bytes = 0;
    bool m_exhausted = false;
};

// The sets of alternatives "[a|b]" of one entry written out into expanded: a group with "|"
// gives one copy per alternative (trimmed) and is dropped from the text the next group works on;
// a group without "|" just loses its brackets. A malformed group ends the stage; an entry of which
// nothing came passes unchanged. Every round takes one opening mark out, so the loop ends; it
// stops as soon as the budget is spent. False when it is.
bool expandAlternatives(const QString &entry, ExpansionBudget &budget, QStringList &expanded)
{
    if (!entry.contains(QLatin1Char('[')))
        return budget.take(expanded, entry);
    bool any = false;
    QString working = entry;
    while (working.contains(QLatin1Char('['))) {
        int open = 0;
        int close = 0;
        if (!findGroup(working, QLatin1Char('['), QLatin1Char(']'), &open, &close))
            break;
        const QString content = cutGroup(&working, open, close);
        if (content.contains(QLatin1Char('|'))) {
            const QStringList pieces = content.split(QLatin1Char('|'));
            for (const QString &piece : pieces) {
                QString variant = working;
                variant.insert(open, piece.trimmed());
                if (!budget.take(expanded, variant))
                    return false;
                any = true;
            }
        } else {
            working.insert(open, content);
            if (!budget.take(expanded, working))
                return false;
            any = true;
        }
    }
    return any || budget.take(expanded, entry);
}

// The optional parts "( ... )" of one pattern written out, each entry's alternatives written out
// as it comes: for every group in turn the text without it (trimmed) and the text with its
// content, which the next group works on. A malformed group ends the stage; a pattern of which
// nothing came passes unchanged. Every round takes one opening mark out, so the loop ends; it
// stops as soon as the budget is spent. False when it is.
bool expandPattern(const QString &pattern, ExpansionBudget &budget, QStringList &expanded)
{
    if (!pattern.contains(QLatin1Char('(')))
        return expandAlternatives(pattern, budget, expanded);
    bool any = false;
    QString working = pattern;
    while (working.contains(QLatin1Char('('))) {
        int open = 0;
        int close = 0;
        if (!findGroup(working, QLatin1Char('('), QLatin1Char(')'), &open, &close))
            break;
        const QString content = cutGroup(&working, open, close);
        if (!expandAlternatives(working.trimmed(), budget, expanded))
            return false;
        working.insert(open, content);
        if (!expandAlternatives(working, budget, expanded))
            return false;
        any = true;
    }
    return any || expandAlternatives(pattern, budget, expanded);
}

} // namespace

OVNLPExtension::OVNLPExtension()
    : m_uuid(QUuid::createUuid().toString())
    , m_version(QStringLiteral("00.000"))
{ }

OVNLPExtension::OVNLPExtension(const QString &uuid)
    : m_uuid(uuid)
{ }

OVNLPExtension::~OVNLPExtension()
{
    delete m_treeWidgetItem;
}

void OVNLPExtension::setName(const QString &name)
{
    m_name = name;
    m_isChanged = true;
}

void OVNLPExtension::setClassName(const QString &className)
{
    // The prefix goes on before the simplification, so a leading blank becomes a second
    // underscore after it.
    QString normalised = className;
    if (!normalised.contains(QLatin1String("NLP")))
        normalised.prepend(classNamePrefix);
    normalised = normalised.simplified();
    normalised.replace(QLatin1Char(' '), QLatin1Char('_'));
    m_className = normalised;
    m_isChanged = true;
}

void OVNLPExtension::setVersion(const QString &version)
{
    m_version = version;
    m_isChanged = true;
}

void OVNLPExtension::setDescription(const QString &description)
{
    m_description = description;
    m_isChanged = true;
}

void OVNLPExtension::setCode(const QString &code)
{
    m_code = code;
    m_isChanged = true;
}

void OVNLPExtension::setType(ExtensionType type)
{
    m_type = type;
    m_isChanged = true;
}

void OVNLPExtension::setSupportedLanguage(const QStringList &patterns)
{
    m_supportedLanguage = patterns;
    m_expansion = Expansion::Pending;
    m_isChanged = true;
}

QStringList OVNLPExtension::supportedLanguage(bool expand) const
{
    if (!expand)
        return m_supportedLanguage;
    return isLanguageWithinBound() ? m_expandedLanguage : QStringList();
}

bool OVNLPExtension::isLanguageWithinBound() const
{
    if (m_expansion == Expansion::Pending) {
        m_expandedLanguage.clear();
        ExpansionBudget budget;
        bool within = true;
        for (const QString &pattern : m_supportedLanguage) {
            if (!expandPattern(pattern, budget, m_expandedLanguage)) {
                within = false;
                break;
            }
        }
        m_expansion = within ? Expansion::WithinBound : Expansion::OverBound;
        if (!within) {
            m_expandedLanguage.clear();
            qWarning("The language extension \"%s\" (%s) is not used: its patterns expand to more "
                     "than %d patterns or %lld bytes.",
                qPrintable(m_name.left(80)), qPrintable(m_uuid.left(80)), MaximumExpandedPatterns,
                static_cast<long long>(MaximumExpandedBytes));
        }
    }
    return m_expansion == Expansion::WithinBound;
}

void OVNLPExtension::addLanguageText(const QString &pattern)
{
    m_supportedLanguage.append(pattern);
    m_expansion = Expansion::Pending;
    m_isChanged = true;
}

void OVNLPExtension::removeLanguageText(const QString &pattern)
{
    m_supportedLanguage.removeOne(pattern);
    m_expansion = Expansion::Pending;
    m_isChanged = true;
}

void OVNLPExtension::replaceLanguageText(const QString &before, const QString &after)
{
    m_supportedLanguage.replaceInStrings(before, after, Qt::CaseSensitive);
    m_expansion = Expansion::Pending;
    m_isChanged = true;
}

QString OVNLPExtension::extensionTypeName(ExtensionType type)
{
    switch (type) {
    case NounNoun:
        return QStringLiteral("Noun...Noun");
    case LengthUnit:
        return QStringLiteral("Length Unit");
    case Distribution:
        return QStringLiteral("Distribution");
    case NounModifier:
        return QStringLiteral("Noun Modifier");
    case Direction:
        return QStringLiteral("Direction");
    case Interface:
        return QStringLiteral("Interface");
    case Tools:
        return QStringLiteral("Tools");
    }
    return QString();
}
