#pragma once

// "OBJ Export" of the mesh editor's table: the editable meshes of the chosen objects as one
// Wavefront OBJ file, one MTL material library beside it and a PNG picture per image texture of
// the objects' material dispatchers. Every rule of the three files lives in this class.

#include "lton_tool.h"
#include "lton_transformpath.h"

#include "ltu_transform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTTracer {
class NodeMaterialDispatcher;
} // namespace LTTracer

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;

// The one-shot export. Its constructor writes everything: the graphs in list order, in each the
// mesh editors of the export node list (exportMeshEditors), each instance of a node as its own
// block in world coordinates turned to the OBJ's Y-up axes (a world point (x, y, z) is written as
// (x, z, -y)), with relative indices only, so that no block refers to another; faces grouped by
// texture index under "usemtl" lines. The MTL file starts with the material "texture_dummy" and
// has one material "texture_<n>" per picture, n counted across the export, its picture the file
// "<library>_texture_<n>.png" beside the library (library: the MTL file's name without ".mtl"), so
// that exports of other names into the same folder keep their own pictures; a picture is the
// image node's own picture at its own size with its alpha, or the node's preview at 800 x 600 when
// it holds none. Every file is written whole or not at
// all; a failure is noted in InterchangeFailure (the OBJ file first: when it cannot be made,
// nothing else is written).
//
// Ownership: the host owns the tool and the container; nothing is kept after the constructor.
// Interface thread only.
class ObjExportTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ObjExportTool)

public:
    static constexpr const char *ClassName = "ObjExportTool";

    // Reads "fileName" ("export.obj" when empty) and "materialPrefix" (derived from the file name
    // when empty, see materialPrefixOf) from params and exports; the dispatcher and the callback
    // are not used.
    ObjExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ObjExportTool() override;

    // A new tool (which has exported), or null with the creation warning for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph holds a mesh editor at any depth, else 0 (also for an empty list).
    // With out given, *out is a new "Obj Export" container filled by generateParams (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "ObjExport" ("generalBox", "fileName", "materialPrefix") and the help.
    static void generateParams(VAZevir::IParameterContainer *container);

    // The material prefix of an OBJ file name when the parameter is empty: the file's folder
    // and its name without its extension (the part from the name's last "."; dots of folder
    // names do not count, nor a leading one), so "/d/a.b/model.v2.obj" gives "/d/a.b/model.v2".
    static QString materialPrefixOf(const QString &fileName);

    // 0: the tool has finished.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // The steps of the export, in the order the constructor runs them.
    void write_objects(
        const QList<OVNodeGraph *> &graphs, const QString &fileName, const QString &prefix);
    // The MTL file's path from prefix and the file counter (then counted up), its name (without
    // folder) into name, the picture folder (the prefix's folder and "/") into folder, and the
    // default material's six lines into stream.
    void create_mtl(const QString &prefix, QString &name, QString &folder, QByteArray &stream);
    // The pictures and materials of every material dispatcher on the first reference's path,
    // from the scene's top down; names receives the material of each texture index in turn.
    void write_mtl(const TransPathRefList &references, QByteArray &stream, const QString &folder,
        QStringList &names);
    // The pictures of one dispatcher's "tex1", "tex2", ... up to the first missing or unlinked
    // terminal; a terminal fed by another node than an image node adds none.
    void write_textures(const LTTracer::NodeMaterialDispatcher *dispatcher, QByteArray &stream,
        const QString &folder, QStringList &names);
    // One instance block after its "g" line: "v", "vn" and "vt" lines and the face groups.
    // transform null: the identity.
    void write_mesh(const Facetry::Mesh &mesh, const VAZevir::AffineTransform *transform,
        QByteArray &stream, const QStringList &names) const;

private:
    int m_materialFileCounter = 0;
    int m_textureCounter = 0;
    QString m_materialFileName;
    // What the names of the pictures start with: the library's name without ".mtl" and "_", so
    // that exports into one folder keep their pictures apart ("model0_texture_0.png").
    QString m_pictureStem;
    // The pictures made so far, (file name, PNG bytes), written after the OBJ file.
    QList<QPair<QString, QByteArray>> m_pictures;
};

} // namespace LTOVNodes
