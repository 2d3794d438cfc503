#pragma once

// The description of the basic filters the two filter packs offer: an XML file of `filter`
// elements under one document element, each naming its pack ("simple" or "int32"), the image
// adapter operation that computes it (by key), its display name and description, and for the
// int32 pack its parameter's default, minimum and maximum:
//
//   <filters>
//     <filter pack="int32" operation="posterize" name="Posterize" description="..."
//             default="4" minimum="2" maximum="64"/>
//   </filters>
//
// The file comes from the resources folder, which users may change: it is read under a size
// bound and a nesting bound through the guarded XML entry point, and each bad row is skipped with
// a warning naming its line. GUI thread or any thread (no shared state).

#include "base/gfladapter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct FilterPackRow
{
    enum Pack {
        Simple = 0,
        Int32 = 1,
    };

    Pack pack = Simple;
    QString operationKey;
    GflAdapter::FilterOperation operation = nullptr;
    QString name;
    QString description;
    // The int32 pack's parameter; 0 for the simple pack.
    int defaultValue = 0;
    int minimum = 0;
    int maximum = 0;
};

namespace FilterPackFile {

constexpr qint64 MaximumFileSize = 1024 * 1024;
constexpr int MaximumDepth = 8;
constexpr int MaximumRows = 64;
constexpr int MaximumNameLength = 64;

// The operation of the pack under the key: "sepia" and "emboss" for the simple pack, "posterize"
// and "boxblur" for the int32 pack; null for any other key.
GflAdapter::FilterOperation operation(FilterPackRow::Pack pack, const QString &key);

// The rows of the text, in file order, at most MaximumRows. A text over MaximumFileSize, nested
// deeper than MaximumDepth or not well-formed gives no rows. A row with an unknown pack or
// operation, an empty name or one over MaximumNameLength characters, a number that is not an
// integer or a minimum above its maximum is skipped; a default outside its range is clamped into
// it. Every problem becomes one warning (appended to warnings when given, and sent to Qt's
// warning channel) that names source and, for a row, its line.
QList<FilterPackRow> readBytes(
    const QByteArray &bytes, const QString &source, QStringList *warnings = nullptr);
// The same for the file at path; a missing, unreadable or too large file gives no rows and one
// warning.
QList<FilterPackRow> readFile(const QString &path, QStringList *warnings = nullptr);
// The shipped description: resourcesPath() + "/filterpacks/basic_filters.xml".
QString shippedPath();

} // namespace FilterPackFile
