/*
 * Keeps a selection as a list of painter paths and works from their union, which fullPath() folds
 * on demand and caches. Edits of the list mark that cache stale through m_dirty, except a union,
 * which extends the cache itself. Validity, bounds, derived selections and the stream writer read
 * the union, so they lose the division into regions. Derived selections are built by the
 * two-argument constructor, which turns a result of two elements or fewer into an empty selection.
 */
#include "base/khselection.h"

#include "khv_checkedstream.h"

#include <QPointF>
#include <QRect>
#include <QTransform>

namespace {

// The selection and its mode travel through queued signals and tool option blobs.
const int registeredTypes = [] {
    qRegisterMetaType<KHSelection>("KHSelection");
    qRegisterMetaType<KHSelection::Mode>("KHSelection::Mode");
    qRegisterMetaTypeStreamOperators<KHSelection>("KHSelection");
    return 0;
}();

QPainterPath rectanglePath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

} // namespace

KHSelection::KHSelection() = default;

KHSelection::KHSelection(const QPainterPath &path, double indentation)
    : m_indentation(indentation)
{
    // A single line is two elements (a move and a line) and encloses nothing; a rectangle from
    // addRect has five.
    if (path.elementCount() > 2) {
        m_paths.append(path);
        m_dirty = true;
    }
}

KHSelection::KHSelection(const KHSelection &other) = default;

KHSelection &KHSelection::operator=(const KHSelection &other) = default;

KHSelection::~KHSelection() = default;

void KHSelection::update(const QPainterPath &path, KHSelection::Mode mode)
{
    switch (mode) {
    case Replacement:
        replaceSelection(path);
        break;
    case Union:
        uniteSelection(path);
        break;
    case Subtraction:
        subtractSelection(path);
        break;
    case Intersection:
        intersectSelection(path);
        break;
    }
}

void KHSelection::replaceSelection(const QPainterPath &path)
{
    m_paths.clear();
    m_paths.append(path);
    m_dirty = true;
}

void KHSelection::uniteSelection(const QPainterPath &path)
{
    // Besides returning the union, this call folds pending edits into m_fullPath. Without it,
    // clearing m_dirty below would keep a stale union.
    const QPainterPath current = fullPath();
    if (current.contains(path))
        return;
    // The cache is clean here, so the union of the list is the cache united with the new region:
    // the same left fold without refolding every region.
    m_paths.append(path);
    m_fullPath = current.united(path);
    m_dirty = false;
}

void KHSelection::subtractSelection(const QPainterPath &path)
{
    keepValidRegions([&path](const QPainterPath &region) { return region - path; });
}

void KHSelection::intersectSelection(const QPainterPath &path)
{
    keepValidRegions([&path](const QPainterPath &region) { return region & path; });
}

void KHSelection::keepValidRegions(const std::function<QPainterPath(const QPainterPath &)> &op)
{
    QList<QPainterPath> kept;
    for (const QPainterPath &region : qAsConst(m_paths)) {
        // The temporary selection lends its constructor's element check and isValid() to the
        // single region; the 0.0 has no effect, as neither looks at the indentation.
        const KHSelection rest(op(region), 0.0);
        if (rest.isValid())
            kept.append(rest.fullPath());
    }
    m_paths = kept;
    m_dirty = true;
}

void KHSelection::translate(const QPointF &offset)
{
    for (QPainterPath &region : m_paths)
        region.translate(offset);
    m_dirty = true;
}

void KHSelection::clear()
{
    m_paths.clear();
    m_dirty = true;
}

void KHSelection::setIndentation(double indentation)
{
    // The cache stays valid, since the union does not depend on the indentation.
    m_indentation = indentation;
}

QPainterPath KHSelection::fullPath() const
{
    if (m_dirty) {
        m_fullPath = QPainterPath();
        for (const QPainterPath &region : m_paths)
            m_fullPath = m_fullPath.united(region);
        m_dirty = false;
    }
    return m_fullPath;
}

double KHSelection::indentation() const
{
    return m_indentation;
}

QRectF KHSelection::boundingRect(bool withIndentation) const
{
    const QRectF bounds = fullPath().boundingRect();
    if (!withIndentation)
        return bounds;
    const double i = m_indentation;
    // With bounds from 10 to 110 in x and an indentation of 5, the result runs from 5 to 120.
    return bounds.adjusted(-i, -i, 2 * i, 2 * i);
}

bool KHSelection::isValid() const
{
    const QPainterPath path = fullPath();
    if (path.isEmpty())
        return false;
    if (path.elementCount() <= 2)
        return false;
    // Rejects flat paths that pass the element count: three points on one horizontal line have
    // bounds of height 0.
    return path.boundingRect().isValid();
}

bool KHSelection::isEmpty() const
{
    return !isValid();
}

KHSelection KHSelection::transformed(const QTransform &transform) const
{
    return KHSelection(transform.map(fullPath()), m_indentation);
}

KHSelection KHSelection::intersected(const QPainterPath &path) const
{
    QPainterPath result = fullPath().intersected(path);
    result.closeSubpath();
    return KHSelection(result, m_indentation);
}

KHSelection KHSelection::intersected(const QRect &rect) const
{
    return intersected(rectanglePath(QRectF(rect)));
}

KHSelection KHSelection::inverted(bool withIndentation) const
{
    // Without the indentation a plain rectangle inverts to an empty selection, as it fills its own
    // bounds; with a positive one a frame around it remains.
    return KHSelection(rectanglePath(boundingRect(withIndentation)) - fullPath(), m_indentation);
}

KHSelection KHSelection::subtractFrom(const KHSelection &other) const
{
    return KHSelection(other.fullPath() - fullPath(), m_indentation);
}

KHSelection KHSelection::subtractFrom(const QPainterPath &path) const
{
    // A path of two elements or fewer becomes an empty selection here, so the result is empty too.
    return subtractFrom(KHSelection(path, m_indentation));
}

KHSelection KHSelection::subtractFrom(const QRectF &rect) const
{
    return subtractFrom(rectanglePath(rect));
}

QDataStream &operator<<(QDataStream &stream, const KHSelection &selection)
{
    stream << selection.indentation() << selection.fullPath();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, KHSelection &selection)
{
    double indentation = 0.0;
    stream >> indentation;
    QPainterPath path;
    kh_vector::readPainterPath(stream, path);
    selection.setIndentation(indentation);
    // The union comes back as one region, so later subtractions and intersections treat formerly
    // separate areas as a whole.
    selection.update(path, KHSelection::Replacement);
    return stream;
}
