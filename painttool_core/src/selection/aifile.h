#pragma once
// Selection outlines as Illustrator 3 path files: a minimal document of header comments and path
// operators, written by the selection tool's "Save" and read back by its "Load". The reader is a
// line-by-line pattern matcher that takes the bounding box comment and the move, line and curve
// operators, so it also reads simple outlines written by other programs.
//
// Files are outside input: the reader refuses files above MaxFileSize, skips a line holding a
// number that is not finite or lies beyond MaxCoordinate in magnitude (also once mapped into
// the path), and stops adding at
// MaxElements path elements. The writer prints only numbers the reader's pattern accepts (no
// exponent form). Stateless: callers make an instance on the stack for each call; any thread.
#include <QPainterPath>
#include <QRectF>
#include <QString>

class AIFile
{
public:
    // "application/illustrator".
    static const QString MimeType;
    static const qint64 MaxFileSize; // 16 MiB
    static const double MaxCoordinate; // 1e7
    static const int MaxElements; // 1,000,000

    // Replaces fileName, whole or not at all, by the document of path with rect as its box. False
    // when the file could not be written; the old file is then left as it was.
    bool savePath(const QString &fileName, const QRectF &rect, const QPainterPath &path);
    // The operator lines of path, y mapped to height - y, each ended by a line feed; empty for an
    // empty path or one that does not start with a move.
    QString pathToAIFormat(const QPainterPath &path, double height);
    // Reads fileName into path. False, with path untouched, when the file cannot be opened or is
    // larger than MaxFileSize; otherwise true, with the path built from the file (maybe empty).
    bool loadPath(const QString &fileName, QPainterPath &path);
    // The reading of loadPath over the file's bytes.
    QPainterPath pathFromAIFormat(const QByteArray &bytes);

    // A number as the writer prints it: six significant digits, no trailing zeros, and no
    // exponent ("1000000", "0.00001").
    static QString formatNumber(double value);
};
