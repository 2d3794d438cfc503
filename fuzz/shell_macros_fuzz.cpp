// Fuzz target of the script shell's macro expansion (the macros come from Include scripts, which
// downloads fill; the line is whatever the user types). The input is UTF-8 text: lines up to a
// line "---" are the macro table, one "name<TAB>expansion" a line (a later name replaces an
// earlier one; a line without a tab names a macro with an empty expansion); the rest is the
// line. The expansion must end, and its result is never longer than the line plus every
// expansion times the line's length (at least one): each rule puts at most the line's remainder
// in for each placeholder of one expansion.

#include "fuzz_support.h"

#include "ovscriptshellwidget.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    const QString text = QString::fromUtf8(FuzzSupport::bytesOf(data, size));
    const int separator = text.indexOf(QStringLiteral("\n---\n"));
    const QString table = separator < 0 ? QString() : text.left(separator);
    const QString line = separator < 0 ? text : text.mid(separator + 5);

    QMap<QString, QString> macros;
    if (separator >= 0) {
        for (const QString &entry : table.split(QLatin1Char('\n'))) {
            const int tab = entry.indexOf(QLatin1Char('\t'));
            if (tab < 0)
                macros.insert(entry, QString());
            else
                macros.insert(entry.left(tab), entry.mid(tab + 1));
        }
    }

    const QString result = OVScriptShellWidget::expandMacro(line, macros);
    qint64 bound = line.size();
    for (const QString &expansion : macros)
        bound += qint64(expansion.size()) * qMax(1, line.size());
    FuzzSupport::require(result.size() <= bound, "an expansion grew beyond its bound");
    // A line ending in ";" and a line no macro names come back as they are.
    if (line.endsWith(QLatin1Char(';')) || macros.isEmpty())
        FuzzSupport::require(result == line, "a line that names no macro was changed");
    // The expansion is a function of the line and the table.
    FuzzSupport::require(
        OVScriptShellWidget::expandMacro(line, macros) == result, "the expansion is not stable");
    return 0;
}
