#include "lton_mesh_utils.h"

#include "ltu_savefile.h"

#include "FacetryTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace LTOVNodes {

namespace {

// "%f" of the C locale: QByteArray::number never follows the user's locale.
void appendNumber(QByteArray &text, float value)
{
    text += QByteArray::number(double(value), 'f', 6);
}

} // namespace

void saveMeshToObj(Facetry::SharedPointer<Facetry::Mesh> mesh, const char *path)
{
    if (!mesh || !path || !*path)
        return;

    QByteArray text;
    const int vertexCount = mesh->vertexCount();
    const int faceCount = mesh->faceCount();
    text.reserve(vertexCount * 32 + faceCount * 16);
    for (int i = 0; i < vertexCount; ++i) {
        const Facetry::Vec3 p = mesh->vertex(i);
        text += "v ";
        appendNumber(text, p[0]);
        text += ' ';
        appendNumber(text, p[1]);
        text += ' ';
        appendNumber(text, p[2]);
        text += '\n';
    }
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        text += 'f';
        for (int c = 0; c < face.vertexCount(); ++c) {
            text += ' ';
            text += QByteArray::number(face.v(c).idx() + 1);
        }
        text += '\n';
    }
    // A failure has nowhere to go but the log: the export is a diagnostic aid.
    QString error;
    if (!VAZevir::writeFileAtomically(QFile::decodeName(path), text, &error))
        qWarning("Mesh OBJ dump to %s failed: %s", path, qPrintable(error));
}

} // namespace LTOVNodes
