#pragma once

// What the model exports have in common: the list of mesh editors they write, the instances of a
// node, the normal of a vertex under an instance's transform, the whole-or-nothing writing of
// their files, and the report of the last failure, which the main window shows in its "Export
// Error" box and which the OBJ import and the STL export fill as well.

#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <vector>

namespace LTTracer {
class BaseGeometricNode;
} // namespace LTTracer

namespace LTOVNodes {

class NodeMeshEditor;
class OVNodeGraph;

// The process-wide report of what the last interchange run (export or import) could not do: one
// line per file that could not be written or read, "<file>: <reason>", in the order the failures
// happened. A run clears it when it starts; a run without failure leaves it empty. Each failure
// also goes to the message log as a warning, which is all a script host sees of it. Guarded by one
// mutex of its own, so another thread may read the text while a run goes on.
//
// A run that went on despite something the user should hear of (an import that dropped faces or
// found no material library) adds a note: a line of the same form in the same report, logged as
// information, not as a failure. failed() tells a run with failures from one with notes only.
class InterchangeFailure
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::InterchangeFailure)

public:
    // A run starts: the report is emptied.
    static void clear();
    // Notes that fileName could not be written or read, for reason (the file system's own text),
    // and writes the warning "Model interchange failed: <line>". Without a file name (none was
    // chosen) the line is the reason alone.
    static void add(const QString &fileName, const QString &reason);
    // Notes what became of fileName in a run that went on ("<file>: <text>", or the text alone
    // without a file name), logged as information "Model interchange: <line>".
    static void note(const QString &fileName, const QString &text);
    // The report; empty when the last run had neither failure nor note.
    static QString text();
    // Whether the report holds a failure (not only notes).
    static bool failed();
};

// The mesh editors an export writes for one graph: the graph's own mesh editors in node order,
// then those of each sub-graph in node order, depth first (the node search by the mesh editor's
// type uuid, sub-graphs included). Empty for a null graph.
QList<NodeMeshEditor *> exportMeshEditors(const OVNodeGraph *graph);
// Whether the graph holds a mesh editor at any depth; false for a null graph.
bool holdsMeshEditor(const OVNodeGraph *graph);
// What an export of editable meshes leaves out of a graph: the graphs, the given one or one nested
// in it at any depth, that hold a shape of their own which takes part in the scene (the graph is
// active, the shape is placed by at least one transform path and has a display mesh with
// vertices) but is no mesh editor. Each graph once, in the order of the shape search (the graph's
// own nodes in node order, each sub-graph's where it stands). Empty for a null graph.
QList<const OVNodeGraph *> graphsLeftOutOfExport(const OVNodeGraph *graph);
// Whether an export of editable meshes writes anything of the graph: a mesh editor at any depth
// placed by at least one transform path. False for a null graph.
bool exportWritesMeshOf(const OVNodeGraph *graph);

// The instances of a node: one object-to-world transform per transform-path reference, in
// reference order. A null entry stands for the identity (a reference without a transform).
QList<const VAZevir::AffineTransform *> exportInstances(const LTTracer::BaseGeometricNode *node);

// The normal n of a vertex carried through the linear part of transform (null: the identity) by
// way of two tangents: t = n x (1, 0, 0), or n x (0, 1, 0) when |t|^2 < 0.0001; b = n x t; the
// result is L t x L b, not normalised. It points along the transformed normal (against it for a
// transform that mirrors), its length |t|^2 times the scale L gives to areas of the surface.
VAZevir::Vector tangentNormal(const VAZevir::Vector &n, const VAZevir::AffineTransform *transform);

// The vertices an export writes for a mesh, so that edges where faces meet at more than the
// mesh's smoothing angle stay hard in another program: every vertex of the mesh keeps its index
// and, while all its face corners share one corner normal (smooth there, or no face at all), its
// stored normal; a vertex whose corners have different corner normals keeps the corner normal of
// its first corner (faces in index order, corners in face order), and each further distinct
// corner normal gets a copy of the vertex after the mesh's vertices, in the order met. Faces
// marked deleted have no corners.
struct ExportVertices
{
    // The mesh vertex each written vertex stands for (its position and texture coordinates).
    std::vector<int> source;
    // The normal written with each vertex, in object coordinates.
    std::vector<Facetry::Vec3> normals;
    // The written vertex of every face corner, faces in index order; face f's corners are
    // corners[offsets[f]] .. corners[offsets[f + 1] - 1].
    std::vector<int> corners;
    std::vector<int> offsets;
};
ExportVertices exportVertices(const Facetry::Mesh &mesh);

// One file of an export, written whole or not at all: the bytes go to a temporary file beside it
// (QSaveFile), which takes the file's place only when every byte was written, so a failed export
// keeps the old file. Every failure is added to InterchangeFailure. Not copyable; the file is the
// object's own.
class ExportFile
{
public:
    explicit ExportFile(const QString &fileName);
    ExportFile(const ExportFile &) = delete;
    ExportFile &operator=(const ExportFile &) = delete;

    // Opens the temporary file; false (with the failure noted) when it cannot be made.
    bool open();
    // Writes bytes to the opened file and puts it in the file's place; false (with the failure
    // noted) when the file was not opened, fewer bytes were written or the commit failed. The old
    // file then stays as it was.
    bool commit(const QByteArray &bytes);

    const QString &fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QSaveFile m_file;
    bool m_opened = false;
};

// ExportFile's open and commit in one step.
bool writeExportFile(const QString &fileName, const QByteArray &bytes);

} // namespace LTOVNodes
