#pragma once

// The selection value of the paint editor: a list of closed areas in document pixel coordinates
// with their union (the full path) computed lazily and cached. Selectors, the selection tool, the
// outline item and the stored selections pass it by value. Interface thread only: the const
// fullPath() writes the cache, so one object is never read from two threads at once (copies
// may be).

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QPainterPath>
#include <QRectF>

#include <functional>

class QPointF;
class QRect;
class QTransform;

class KHSelection
{
public:
    // How a new area combines with the selection; one value at a time. Any other value makes
    // update() do nothing.
    enum Mode { Replacement = 1, Union = 2, Subtraction = 4, Intersection = 8 };

    // An empty selection: no paths, an empty cache, indentation 0.0.
    KHSelection();
    // path becomes the only area when it has more than two elements; otherwise the selection
    // stays empty. The indentation is kept either way.
    KHSelection(const QPainterPath &path, double indentation);
    KHSelection(const KHSelection &other);
    KHSelection &operator=(const KHSelection &other);
    ~KHSelection();

    void update(const QPainterPath &path, KHSelection::Mode mode);
    // Stores path alone, whatever its element count (isValid then tells whether it is usable).
    void replaceSelection(const QPainterPath &path);
    // Appends path unless the full path already contains it.
    void uniteSelection(const QPainterPath &path);
    // Region by region: each stored path minus (or intersected with) path; regions that shrink to a
    // line, a point or nothing are dropped.
    void subtractSelection(const QPainterPath &path);
    void intersectSelection(const QPainterPath &path);
    void translate(const QPointF &offset);
    void clear();
    // Only boundingRect(true) uses the indentation; derived selections inherit it.
    void setIndentation(double indentation);

    // The union of the stored paths, recomputed after a change.
    QPainterPath fullPath() const;
    double indentation() const;
    // The full path's bounds; with the flag the left and top move out by the indentation, the
    // right and bottom by twice it.
    QRectF boundingRect(bool withIndentation) const;
    // A non-empty full path of more than two elements with bounds of positive size.
    bool isValid() const;
    bool isEmpty() const;

    KHSelection transformed(const QTransform &transform) const;
    KHSelection intersected(const QPainterPath &path) const;
    KHSelection intersected(const QRect &rect) const;
    // The selection's own bounding rectangle minus the selection (not the document's).
    KHSelection inverted(bool withIndentation) const;
    // other minus this selection, with this selection's indentation.
    KHSelection subtractFrom(const KHSelection &other) const;
    KHSelection subtractFrom(const QPainterPath &path) const;
    KHSelection subtractFrom(const QRectF &rect) const;

private:
    // Replaces each stored region by op(region), dropping those that are no longer a usable area.
    void keepValidRegions(const std::function<QPainterPath(const QPainterPath &)> &op);

    mutable QPainterPath m_fullPath;
    mutable bool m_dirty = false;
    QList<QPainterPath> m_paths;
    double m_indentation = 0.0;
};

// The indentation as a double, then the full path (the regions are written as their union).
QDataStream &operator<<(QDataStream &stream, const KHSelection &selection);
// Reads the indentation and a path (through the checked path reader) and replaces whatever the
// selection held. A damaged path reads as an empty one, with the stream status ReadCorruptData.
QDataStream &operator>>(QDataStream &stream, KHSelection &selection);

Q_DECLARE_METATYPE(KHSelection)
Q_DECLARE_METATYPE(KHSelection::Mode)
