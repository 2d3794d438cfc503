#pragma once

// A translator for the tests of texts meant for translation: every text asked for in the
// "QObject" context (where the tool tables and the tools' parameters mark theirs) comes back as
// "<text>"; texts of other contexts are left untranslated.

#include <QLatin1String>
#include <QString>
#include <QTranslator>

namespace OVNodesTest {

class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        return QStringLiteral("<") + QLatin1String(sourceText) + QStringLiteral(">");
    }
};

} // namespace OVNodesTest
