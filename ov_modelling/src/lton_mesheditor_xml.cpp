// The mesh editor node's element in the node-graph XML of scenes, templates, the clipboard and
// undo snapshots. Inside the node's own element:
//
//   <mesh data="..." subdiv_iter="n">
//     <areas area0="..." ids0="..." area1="..." .../>
//   </mesh>
//
// - "data": the geometry blob of one mesh in the text form of Facetry::BlobText (Base64 of the
//   qCompress block); the base mesh while a subdivision is applied, else the edited mesh.
// - "subdiv_iter": the level count of the applied subdivision, else 0.
// - "areas", only with at least one named area: per area i, in ascending name order, "area<i>"
//   the name (VAZevir::toBase64, UTF-16) and, when the area lists faces, "ids<i>" the face
//   indices as 32-bit little-endian integers, compressed by qCompress and Base64 encoded.
//
// Reading takes outside input (downloaded templates, the clipboard): every inflate is bounded by
// Facetry::BlobLimits::maxBlobSize, a "data" that does not give a mesh leaves the mesh as it was,
// and a level count is applied only within the bounds of subdivisionFits (a count outside them
// is kept and written again, but the mesh stays unsubdivided).

#include "lton_mesheditor.h"

#include "lton_meshsubdivision.h"

#include "ltu_params_xml.h"

#include "FacetryBlobLimits.h"
#include "FacetryBlobText.h"
#include "FacetryCCMeshSubdivider.h"
#include "FacetryIOBuffer.h"
#include "FacetryMesh.h"

#include <QByteArray>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>

#include <vector>

namespace LTOVNodes {

namespace {

const QString MeshTag = QStringLiteral("mesh");
const QString DataAttribute = QStringLiteral("data");
const QString LevelsAttribute = QStringLiteral("subdiv_iter");
const QString AreasTag = QStringLiteral("areas");

QString areaNameAttribute(int i)
{
    return QStringLiteral("area%1").arg(i);
}

QString areaIdsAttribute(int i)
{
    return QStringLiteral("ids%1").arg(i);
}

QString encodeFaceIds(const QList<int> &faces)
{
    QByteArray bytes(faces.size() * 4, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    for (int k = 0; k < faces.size(); ++k)
        qToLittleEndian<qint32>(faces.at(k), out + 4 * k);
    return QString::fromLatin1(qCompress(bytes).toBase64());
}

// Every complete 4-byte integer of the inflated block, in order; none when it does not inflate.
QList<int> decodeFaceIds(const QString &text)
{
    const QByteArray bytes = VAZevir::uncompressBounded(
        QByteArray::fromBase64(text.toLatin1()), Facetry::BlobLimits::maxBlobSize);
    const int count = bytes.size() / 4;
    const uchar *in = reinterpret_cast<const uchar *>(bytes.constData());
    QList<int> faces;
    faces.reserve(count);
    for (int k = 0; k < count; ++k)
        faces.append(qFromLittleEndian<qint32>(in + 4 * k));
    return faces;
}

} // namespace

int NodeMeshEditor::storeStateSpecific(
    QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    Facetry::IOBuffer buffer;
    buffer.addMesh(baseMesh ? baseMesh : mesh());
    QDomElement meshElement = document.createElement(MeshTag);
    meshElement.setAttribute(DataAttribute, Facetry::BlobText::encode(buffer));
    element.appendChild(meshElement);
    meshElement.setAttribute(LevelsAttribute, QString::number(baseMesh ? subdivIterations : 0));

    if (m_areas.isEmpty())
        return 0;
    QDomElement areasElement = document.createElement(AreasTag);
    meshElement.appendChild(areasElement);
    int i = 0;
    for (auto area = m_areas.cbegin(); area != m_areas.cend(); ++area, ++i) {
        areasElement.setAttribute(areaNameAttribute(i), VAZevir::toBase64(area.key()));
        if (!area->isEmpty())
            areasElement.setAttribute(areaIdsAttribute(i), encodeFaceIds(*area));
    }
    return 0;
}

int NodeMeshEditor::loadStateSpecific(const QDomElement &element)
{
    m_areas.clear();
    const QDomElement meshElement = element.firstChildElement(MeshTag);
    if (meshElement.isNull()) {
        generatePreviewMesh();
        return 0;
    }

    Facetry::IOBuffer buffer;
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> meshes;
    const bool read = Facetry::BlobText::decode(meshElement.attribute(DataAttribute), buffer)
        && buffer.getMeshes(meshes) > 0;
    bool isNumber = false;
    qint64 levels = meshElement.attribute(LevelsAttribute).toInt(&isNumber, 10);
    if (!isNumber)
        levels = 0;

    Facetry::SharedPointer<Facetry::Mesh> edited = read ? meshes.front() : mesh();
    if (read) {
        edited->setSmoothShadingAngle(edgeSmoothingAngle());
        // The stored mesh is the node's own: no input is bound any more.
        clearSource();
        edited->updateNormals(true, true);
        // The element's mesh and level count replace the subdivision state the node had, or the
        // next writing would store the old base mesh in place of the one read.
        baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
        subdivIterations = 0;
    }
    // Without a mesh read, a node that is subdivided already stays as it is: its mesh is the
    // subdivided one, which must not be subdivided again.
    if (levels > 0 && (read || !baseMesh)) {
        subdivIterations = qint32(levels);
        if (subdivisionFits(edited->faceCount(), levels)) {
            setBoundariesSharp(edited);
            baseMesh = Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*edited));
            Facetry::CCMeshSubdivider().subdivide(edited, unsigned(levels), nullptr);
        } else {
            qWarning().noquote()
                << QStringLiteral("Mesh editor: subdivision of %1 levels not applied").arg(levels);
            // The stored mesh and count stay the base, so that writing keeps them; the edited
            // mesh is an unsubdivided copy.
            baseMesh = edited;
            edited = Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*edited));
        }
    }
    // One face-tree build for the final mesh.
    setMesh(edited);

    const QDomElement areasElement = meshElement.firstChildElement(AreasTag);
    if (!areasElement.isNull()) {
        for (int i = 0;; ++i) {
            const QString encodedName = areasElement.attribute(areaNameAttribute(i));
            if (encodedName.isEmpty())
                break;
            // A name that decodes to nothing ends the list as a missing one does.
            const QString name = VAZevir::fromBase64(encodedName);
            if (name.isEmpty())
                break;
            const QString ids = areasElement.attribute(areaIdsAttribute(i));
            m_areas.insert(name, ids.isEmpty() ? QList<int>() : decodeFaceIds(ids));
        }
    }

    generatePreviewMesh();
    return 0;
}

} // namespace LTOVNodes
