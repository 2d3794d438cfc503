#pragma once

// "BIN Export" of the mesh editor's table: the scene package of the Pellmarsh renderer, three
// files in the folder of the chosen file name, each named after it (its name without the
// extension, then "_"): "<name>_geometry.bin" (the triangles and quads of the objects' mesh
// editors in world coordinates with one normal per vertex, in the binary model layout "Three.js
// 003"), "<name>_materials.pmr", the fixed model description that names that geometry file as its
// buffer, and "<name>_scene.pmr", the fixed scene description; packages of other names in one
// folder keep their own files. Every rule of the three files lives in this unit.

#include "lton_tool.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;
class NodeMeshEditor;

// The model description: it names "geometry.bin" as its buffer and declares one material, which
// every face uses. Ends with one line feed.
extern const char materials_pmr_text[];
// The model description written for a package: materials_pmr_text with buffer (escaped as a JSON
// string's content) named in place of "geometry.bin".
QByteArray materialsPmrText(const QString &buffer);
// The scene description (film, one light, camera, depth of field, vignetting, blur, background),
// written unchanged, whatever the scene holds. Not one JSON document; no final line feed.
extern const char scene_pmr_text[];

// Raw little-endian bytes of a value on the stream: count zero bytes, a float (4 bytes), a signed
// byte, an int (4 bytes) and a short (2 bytes).
void fill(QIODevice &stream, int count);
void write_float(QIODevice &stream, float value);
void write_char(QIODevice &stream, qint8 value);
void write_int(QIODevice &stream, qint32 value);
void write_short(QIODevice &stream, qint16 value);
// One component c of a unit normal as its signed byte: c * 127 + 0.5 in double precision,
// truncated toward zero (1 gives 127, 0.5 gives 64, -0.5 gives -63, -1 gives -126).
qint8 normalByte(double c);

// The one-shot export. "geometry.bin": a 64-byte header (the signature, eight zero bytes, the
// eleven counts of which only the vertex and normal counts V, the smooth triangle count T and
// the smooth quad count Q are not zero), then V positions (three floats each), V normals (three
// signed bytes each, c * 127 + 0.5 truncated), zero bytes up to a multiple of 4, the triangle
// block and the quad block (vertex indices, the same numbers again as normal indices, material
// 0 per face as a short, two zero bytes after an odd count). The nodes are those of the export
// node list (exportMeshEditors), each instance a full copy of the mesh; indices address the whole
// position array. Faces of five or more corners are split into triangles (MeshTriangulator's
// triangulate2) and written in the triangle block at their face's place, so no face is lost.
//
// Every file is written whole or not at all; a failure is noted in InterchangeFailure. When
// "geometry.bin" cannot be made nothing is written. Ownership: the host owns the tool and the
// container; nothing is kept after the constructor. Interface thread only.
class PMBinExportTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::PMBinExportTool)

public:
    static constexpr const char *ClassName = "PMBinExportTool";

    // Reads "fileName" ("export_to_pellmarsh.zip" when empty) and exports into its folder (the
    // current directory when it names none) the three files named after it; the file itself is
    // not written. The dispatcher and the callback are not used.
    PMBinExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~PMBinExportTool() override;

    // A new tool (which has exported), or null with the creation warning for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph holds a mesh editor at any depth, else 0 (also for an empty list).
    // With out given, *out is a new "Bin Export" container filled by generateParams (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "BinExport" ("generalBox", "fileName") and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    // 0: the tool has finished.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // The steps of the export; folder ends with "/". The files are named after the chosen file
    // (the plain names "geometry.bin", "materials.pmr" and "scene.pmr" when its name without the
    // extension is empty).
    void write_objects(const QList<OVNodeGraph *> &graphs, const QString &folder);
    void write_materials_pmr(const QString &folder);
    void write_scene_pmr(const QString &folder);
    // The whole "geometry.bin" onto stream, which must allow positioning (the counts are written
    // over the header's zeros at the end).
    void write_geometry_bin(const QList<OVNodeGraph *> &graphs, QIODevice &stream);
    // The positions, then the normals; returns V.
    int write_vertices(const QList<NodeMeshEditor *> &nodes, QIODevice &stream);
    // The vertex-index, normal-index and material runs of the block of n = 3 or 4 corners;
    // returns its face count. The caller writes the padding.
    int write_polys(const QList<NodeMeshEditor *> &nodes, QIODevice &stream, int n);

private:
    // What the names of the three files start with: the chosen file's name without its
    // extension, then "_"; empty for a name that is all extension.
    QString m_fileStem;
};

} // namespace LTOVNodes
