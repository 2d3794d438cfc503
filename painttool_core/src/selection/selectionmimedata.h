#pragma once
// The clipboard payload of a copied selection: the copied pixels travel as the base's image data,
// the selection's outline (document pixels) as the bytes of a QPainterPath under FormatString,
// so that a paste in the paint editor restores the shape and place and not only a rectangle.
// Other programs may post this type too, so the outline is read through the checked path reader.
// The clipboard owns the object once it is handed over. Interface thread only.
#include <QMetaType>
#include <QMimeData>
#include <QPainterPath>
#include <QStringList>
#include <QVariant>

class SelectionMimeData : public QMimeData
{
    Q_OBJECT

public:
    // "application/khorvane-selection".
    static const QString FormatString;

    SelectionMimeData();

    bool hasFormat(const QString &mimeType) const override;
    // The base's formats with FormatString at the end, always.
    QStringList formats() const override;

    // Stores path under FormatString, replacing earlier bytes.
    void setPathData(const QPainterPath &path);
    // The stored outline as a QVariant holding a QPainterPath; an empty path when nothing is
    // stored or the bytes are refused.
    QVariant pathData() const;

    // The outline in bytes as setPathData writes them. False, with path empty, when the bytes do
    // not start with one well-formed path in exactly that form (the checked reader's rules, and
    // the path written again must give the bytes read).
    static bool decodePath(const QByteArray &bytes, QPainterPath &path);
    static QByteArray encodePath(const QPainterPath &path);

protected:
    QVariant retrieveData(const QString &mimeType, QVariant::Type type) const override;
};

// The outline travels in a QVariant.
Q_DECLARE_METATYPE(QPainterPath)
