#include "lton_polylineselement.h"

#include "trianglemesh.h"

#include "FacetryBlobText.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>

namespace LTOVNodes {

namespace {

const char ElementName[] = "polylines";
const char DataAttribute[] = "data";

} // namespace

void PolylinesElement::store(QDomDocument &document, QDomElement &element,
    const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines,
    const LTTracer::TriangleMesh &shape)
{
    // The mesh goes first, the polylines after it; readers take entries kind by kind, so the
    // order only matters for the exact bytes.
    Facetry::IOBuffer buffer;
    buffer.addMesh(shape.mesh());
    for (const Facetry::PolylineT<Facetry::Vec3> &polyline : polylines)
        buffer.addPolyline(polyline);

    QDomElement stored = document.createElement(QLatin1String(ElementName));
    stored.setAttribute(QLatin1String(DataAttribute), Facetry::BlobText::encode(buffer));
    element.appendChild(stored);
}

namespace {

// How the element read: absent, present with an empty or missing "data", refused, or read into
// the buffer.
enum class Block { Missing, Empty, Damaged, Read };

Block readBlock(const QDomElement &element, Facetry::IOBuffer &buffer, const char *who)
{
    const QDomElement stored = element.firstChildElement(QLatin1String(ElementName));
    if (stored.isNull())
        return Block::Missing;
    const QString data = stored.attribute(QLatin1String(DataAttribute));
    if (data.isEmpty())
        return Block::Empty;
    // A damaged value must not cost the user the lines and the mesh the node already has.
    if (!Facetry::BlobText::decode(data, buffer, PolylinesElement::maxBlobSize)) {
        qWarning().noquote() << QStringLiteral(
            "%1: the stored polylines are damaged or too large; the node keeps its lines and "
            "its mesh")
                                    .arg(QLatin1String(who));
        return Block::Damaged;
    }
    return Block::Read;
}

} // namespace

bool PolylinesElement::load(const QDomElement &element,
    std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines, LTTracer::TriangleMesh &shape,
    const char *who)
{
    Facetry::IOBuffer buffer;
    switch (readBlock(element, buffer, who)) {
    case Block::Missing:
    case Block::Damaged:
        return false;
    case Block::Empty:
        // A stored node without lines: no polylines, and no mesh to take either.
        polylines.clear();
        return true;
    case Block::Read:
        break;
    }

    std::vector<Facetry::PolylineT<Facetry::Vec3>> read;
    buffer.getPolylines(read);
    polylines.swap(read);

    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    if (buffer.getMeshes(meshes) > 0 && meshes.front())
        shape.setMesh(meshes.front());
    return true;
}

void PolylinesElement::storePolylines(QDomDocument &document, QDomElement &element,
    const std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines)
{
    Facetry::IOBuffer buffer;
    for (const Facetry::PolylineT<Facetry::Vec3> &polyline : polylines)
        buffer.addPolyline(polyline);

    QDomElement stored = document.createElement(QLatin1String(ElementName));
    stored.setAttribute(QLatin1String(DataAttribute), Facetry::BlobText::encode(buffer));
    element.appendChild(stored);
}

bool PolylinesElement::loadPolylines(const QDomElement &element,
    std::vector<Facetry::PolylineT<Facetry::Vec3>> &polylines, const char *who)
{
    Facetry::IOBuffer buffer;
    switch (readBlock(element, buffer, who)) {
    case Block::Missing:
    case Block::Damaged:
        return false;
    case Block::Empty:
        polylines.clear();
        return true;
    case Block::Read:
        break;
    }
    std::vector<Facetry::PolylineT<Facetry::Vec3>> read;
    buffer.getPolylines(read);
    polylines.swap(read);
    return true;
}

} // namespace LTOVNodes
