#pragma once

// "FBX Export" of the mesh editor's table: the editable meshes of the chosen objects with their
// materials and textures as one binary FBX file (through our own FBX layer, lton_fbxwriter.h),
// and a PNG picture per textured material beside it, which the file also embeds.

#include "lton_tool.h"
#include "lton_transformpath.h"

#include "ltu_transform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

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

namespace Fbx {
struct FileTexture;
struct PhongMaterial;
class Scene;
} // namespace Fbx

class IEventDispatcher;

// The one-shot export. Its constructor writes everything: every instance of every mesh editor of
// the export node list (exportMeshEditors) is one model "Mesh" under the root, named after the
// graph that holds the node, with its own mesh whose control points are the world positions; the
// scene is declared Z up in metres while it is empty and converted to Y up in centimetres once
// filled, so that every model carries the rotation (-90, 0, 0) and the scaling 100 and a reader
// that applies them sees a world point (x, y, z) at (100x, 100z, -100y).
//
// Materials come from the material dispatcher nearest to the node on its first path: per
// "mat<k>" terminal (up to the first missing or unlinked one) T + 1 Phong materials, the
// untextured one and one per picture of the dispatcher's texture list ("tex1", "tex2", ... up to
// the first terminal that is missing, unlinked or not fed by an image node), shared by all the
// node's instances; a polygon takes m * (T + 1) + t + 1 with its material id m and texture id t,
// or m * (T + 1) (the untextured one of its material) when t is none or past the list, so that
// it names its own material's entry even when the mesh's texture count N differs from T.
// Without a dispatcher (no materials) it keeps m * (N + 1) + t + 1. Corner normals are written
// at unit length.
//
// The file is written whole or not at all, the old one staying; the pictures follow a written
// file. Every failure is noted in InterchangeFailure. Ownership: the host owns the tool and the
// container; the tool keeps only its texture counter. Interface thread only.
class FBXExportTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::FBXExportTool)

public:
    static constexpr const char *ClassName = "FBXExportTool";

    // Reads "fileName" ("export.dmx" when empty) and exports; the dispatcher and the callback are
    // not used.
    FBXExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FBXExportTool() override;

    // A new tool (which has exported), or null with the creation warning for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 when the first graph holds a mesh editor at any depth, else 0 (also for an empty list).
    // With out given, *out is a new "FBX Export" container filled by generateParams (the
    // caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "DMXExport" ("generalBox", "fileName") and the help with its link.
    static void generateParams(VAZevir::IParameterContainer *container);

    // 0: the tool has finished.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // The steps of the export, in the order the constructor runs them; folder ends with "/".
    void write_objects(const QList<OVNodeGraph *> &graphs, const QString &fileName);
    void fill_scene(Fbx::Scene &scene, const QList<OVNodeGraph *> &graphs, const QString &folder);
    // The materials of a node from the dispatcher on the first reference's path; empty without
    // one. With perTerminal given, *perTerminal is the number of materials written per terminal
    // (T + 1), 0 without a dispatcher.
    QList<const Fbx::PhongMaterial *> write_materials(const TransPathRefList &instances,
        Fbx::Scene &scene, const QString &folder, int *perTerminal = nullptr);
    // The pictures of the dispatcher's texture list, in order; a null image stands for an image
    // node without a picture.
    QList<QImage> get_textures(const LTTracer::NodeMaterialDispatcher *dispatcher) const;
    QList<const Fbx::PhongMaterial *> write_material(
        const LTTracer::NodeMaterialDispatcher *dispatcher, Fbx::Scene &scene,
        const QList<QImage> &images, const QString &folder);
    // The file texture of one picture: "<file>_texture_<counter>.png" in folder (then counted
    // up), <file> the FBX file's name without its suffix, so that the pictures of an OBJ export
    // ("texture_<n>.png") or of another FBX file in the same folder are never replaced; its PNG
    // bytes kept to be embedded and saved after the file; null when the picture cannot be encoded
    // (noted as a failure).
    Fbx::FileTexture *create_tex(Fbx::Scene &scene, const QImage &image, const QString &folder);
    // One model with its mesh under the scene's root. transform null: the identity. perTerminal:
    // the materials written per terminal (as write_materials reports), 0 for none.
    void write_mesh(const Facetry::Mesh &mesh, const VAZevir::AffineTransform *transform,
        Fbx::Scene &scene, const QByteArray &name,
        const QList<const Fbx::PhongMaterial *> &materials, int perTerminal = 0);

private:
    int m_textureCounter = 0;
    // What the pictures' names start with: the FBX file's name without its suffix, and "_".
    QString m_pictureStem;
    // The pictures made for the file, (file name, PNG bytes), saved once it is written.
    QList<QPair<QString, QByteArray>> m_pictures;
};

} // namespace LTOVNodes
