/*
 * Turns a filter description in XML into a list of checked rows, each already bound to the
 * function that computes it. readFile() loads the bytes under the size bound and hands them to
 * readBytes(), which parses them and walks the filter elements in document order. An oversized or
 * unparsable text gives an empty list, while a problem in one row costs at most that row and the
 * walk goes on. No state is kept between calls.
 */
#include "filters/filterpackfile.h"

#include "ltu_fileread.h"
#include "ltu_xmlcheck.h"
#include "ltui_paths.h"

#include <QDomDocument>
#include <QDomElement>
#include <QtDebug>

namespace {

// The text goes to Qt's log even when no list was given, so a caller that passes null still leaves
// a trace.
void warn(QStringList *warnings, const QString &text)
{
    qWarning().noquote() << text;
    if (warnings)
        warnings->append(text);
}

// The attribute as an integer; false when it is missing or not a decimal integer.
bool integerAttribute(const QDomElement &element, const QString &name, int *value)
{
    // Base 10 refuses "0x10"; "4.5", the empty text of a missing attribute and a number outside
    // int fail too, while " 4 " passes thanks to the trimming. A failure leaves 0 in value, so the
    // result must be tested.
    bool ok = false;
    *value = element.attribute(name).trimmed().toInt(&ok, 10);
    return ok;
}

} // namespace

namespace FilterPackFile {

GflAdapter::FilterOperation operation(FilterPackRow::Pack pack, const QString &key)
{
    // A key counts only within its own pack: "sepia" asked for with Int32 ends in null. Keys are
    // case-sensitive.
    if (pack == FilterPackRow::Simple) {
        if (key == QLatin1String("sepia"))
            return &GflAdapter::sepia;
        if (key == QLatin1String("emboss"))
            return &GflAdapter::emboss;
        return nullptr;
    }
    if (key == QLatin1String("posterize"))
        return &GflAdapter::posterize;
    if (key == QLatin1String("boxblur"))
        return &GflAdapter::boxBlur;
    return nullptr;
}

QList<FilterPackRow> readBytes(
    const QByteArray &bytes, const QString &source, QStringList *warnings)
{
    QList<FilterPackRow> rows;
    // Tested here as well as in readFile(), since bytes can be passed in directly; exactly
    // MaximumFileSize bytes are still read.
    if (bytes.size() > MaximumFileSize) {
        warn(warnings,
            QStringLiteral("Filter description %1: larger than %2 bytes, not read")
                .arg(source)
                .arg(MaximumFileSize));
        return rows;
    }
    QDomDocument document;
    QString reason;
    if (!VAZevir::readOutsideXml(document, bytes, source, &reason, MaximumDepth)) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside source is not
        // mistaken for the second place.
        warn(warnings, QStringLiteral("Filter description %1: not read (%2)").arg(source, reason));
        return rows;
    }
    const QString tag = QStringLiteral("filter");
    // Only direct children of the document element are visited; elements with another name are
    // passed over without a warning.
    for (QDomElement element = document.documentElement().firstChildElement(tag); !element.isNull();
         element = element.nextSiblingElement(tag)) {
        const QString where = QStringLiteral("Filter description %1, line %2: ")
                                  .arg(source)
                                  .arg(element.lineNumber());
        // Counts accepted rows, so skipped ones do not use up the limit. Once 64 are accepted, one
        // more filter element ends the walk, whatever it holds.
        if (rows.size() == MaximumRows) {
            warn(warnings,
                where
                    + QStringLiteral("more than %1 filters, the rest is not read")
                          .arg(MaximumRows));
            break;
        }
        FilterPackRow row;
        const QString pack = element.attribute(QStringLiteral("pack"));
        if (pack == QLatin1String("simple")) {
            row.pack = FilterPackRow::Simple;
        } else if (pack == QLatin1String("int32")) {
            row.pack = FilterPackRow::Int32;
        } else {
            warn(warnings, where + QStringLiteral("unknown pack \"%1\", skipped").arg(pack));
            continue;
        }
        row.operationKey = element.attribute(QStringLiteral("operation"));
        row.operation = operation(row.pack, row.operationKey);
        if (!row.operation) {
            warn(warnings,
                where + QStringLiteral("unknown operation \"%1\", skipped").arg(row.operationKey));
            continue;
        }
        row.name = element.attribute(QStringLiteral("name")).trimmed();
        // Measured after trimming and in UTF-16 units, so a character outside the basic plane
        // counts as two.
        if (row.name.isEmpty() || row.name.size() > MaximumNameLength) {
            warn(warnings,
                where
                    + QStringLiteral("a name of 1 to %1 characters is needed, skipped")
                          .arg(MaximumNameLength));
            continue;
        }
        row.description = element.attribute(QStringLiteral("description"));
        if (row.pack == FilterPackRow::Int32) {
            if (!integerAttribute(element, QStringLiteral("default"), &row.defaultValue)
                || !integerAttribute(element, QStringLiteral("minimum"), &row.minimum)
                || !integerAttribute(element, QStringLiteral("maximum"), &row.maximum)) {
                warn(warnings,
                    where
                        + QStringLiteral("default, minimum and maximum must be integers, skipped"));
                continue;
            }
            // qBound() below needs an ordered range. Equal bounds pass and leave a single possible
            // value.
            if (row.minimum > row.maximum) {
                warn(warnings, where + QStringLiteral("minimum above maximum, skipped"));
                continue;
            }
            if (row.defaultValue < row.minimum || row.defaultValue > row.maximum) {
                warn(warnings,
                    where
                        + QStringLiteral("default %1 outside %2..%3, clamped")
                              .arg(row.defaultValue)
                              .arg(row.minimum)
                              .arg(row.maximum));
                // With the range 2..64, a default of 100 becomes 64 and one of 0 becomes 2; the
                // row is kept.
                row.defaultValue = qBound(row.minimum, row.defaultValue, row.maximum);
            }
        }
        rows.append(row);
    }
    return rows;
}

QList<FilterPackRow> readFile(const QString &path, QStringList *warnings)
{
    QByteArray bytes;
    QString reason;
    if (!VAZevir::readFileBounded(
            path, MaximumFileSize, &bytes, &reason, QStringLiteral("the filter description"))) {
        warn(warnings, QStringLiteral("Filter description %1: not read (%2)").arg(path, reason));
        return {};
    }
    // The path serves as the source name, so warnings about single rows also point to the file.
    return readBytes(bytes, path, warnings);
}

QString shippedPath()
{
    return resourcesPath() + QStringLiteral("/filterpacks/basic_filters.xml");
}

} // namespace FilterPackFile
