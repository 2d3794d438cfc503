#pragma once

// "OBJ Import" of the mesh editor's table: a Wavefront OBJ file with its MTL material libraries
// read into new editable mesh objects of the scene. Every rule of both formats lives in this
// class (lton_import_tool.cpp): the line reader of the OBJ file, the objects and groups it makes,
// the material graphs of the libraries and the material switches of the faces.

#include "lton_tool.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

namespace VAZevir {
class IParameterContainer;
class StatusObserver;
} // namespace VAZevir

namespace LTOVNodes {

class IEventDispatcher;
class NodeMeshEditor;
class OVNode;

// The unit factors of "lengthUnits", by item id: mm, cm, m, inch, foot, yard.
extern const float g_scales[6];

// The one-shot import. Its constructor reads the file named by "fileName" into new object graphs
// of the root scene graph (one per "o" line, the first named after the file when it has none),
// each holding a mesh editor, a transform, a material dispatcher and a "Default Material"; "g"
// lines add group graphs with the same four nodes inside the current object; "mtllib" lines make
// material graphs, "usemtl" lines wire them to the dispatchers. Positions turn from the file's
// Y-up axes to the scene's ((x, y, z) becomes (x, -z, y)) and scale by the chosen unit. What the
// file leaves empty is removed again at the end. With "compatibilityMode" the mesh library's own
// reader reads the file into one object instead, in the file's axes.
//
// Outside input is bounded at the border: the OBJ file and its libraries are read only when they
// are regular files, a library over 64 MiB is not read, a line over 16 MiB is skipped, and the
// libraries and texture files are taken only from the OBJ file's folder (below it for textures),
// whatever paths the files name. Every failure goes to the message log and to InterchangeFailure.
//
// Ownership: the objects it makes belong to their graphs; the progress receiver the callback
// hands out (it may be null) is the tool's and is deleted before the constructor returns. The
// import is not undoable. Interface thread only.
class ImportTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ImportTool)

public:
    static constexpr const char *ClassName = "ImportTool";
    // The image texture node's type id: a texture line makes one of these (nothing while the type
    // has no factory).
    static constexpr const char *ImageNodeType = "material.texture.image";
    // The bounds of outside input.
    static constexpr qint64 MaxLibraryBytes = qint64(64) << 20;
    static constexpr int MaxLineBytes = 16 << 20;
    // The least time between two progress reports.
    static constexpr int ReportIntervalMs = 50;

    // Runs the whole import; the dispatcher is not used, the callback may be null.
    ImportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ImportTool() override;

    // A new tool (which has imported), or null with the creation warning for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 1 when graphs is exactly one graph that is the root scene graph or holds a camera, else 0.
    // With out given and the answer 1, *out is a new "import" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Import Tool" ("generalBox", "lengthUnits", "fileName", "loadNormals",
    // "compatibilityMode") and the help item.
    static void generateParams(VAZevir::IParameterContainer *container);

    // 0: the tool has finished.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    // One object: a sub-graph of the root named name, holding a mesh editor, a transform, a
    // material in its "Default Material" sub-graph and a dispatcher, wired editor -> "geom",
    // material -> "mat1", dispatcher -> transform. Returns the editor (null when a node type is
    // missing); each out-pointer may be null.
    NodeMeshEditor *createObject(const QString &name, OVNode **transform,
        LTNodes::NodeGraph **materialGraph, OVNode **dispatcher);
    // Multiplies every vertex position by factor.
    static void scale(Facetry::Mesh &mesh, float factor);
    // True when every edge of face borders one and the same other face (a back side of it).
    static bool duplicatedFaces(const Facetry::MeshKernel &kernel, const Facetry::FaceHandle &face);

    // The material switch to name in graph: the index of the dispatcher input its material is (or
    // now gets) wired to, -1 when none.
    int getMtlIdx(LTNodes::NodeGraph *graph, const QString &name);
    // The lowest-numbered free "mat" input of dispatcher (into *input) and its index; 17 (and
    // *input null) when every one is taken.
    static int findMatTerm(LTNodes::Node *dispatcher, LTNodes::Terminal **input);
    // Reads the library libraryName into graph; folder is the OBJ file's absolute folder. False
    // (with the failure noted) when the library could not be read.
    bool parseMtl(LTNodes::NodeGraph *graph, const QString &folder, const QString &libraryName);
    // A material graph named name in graph, with its material node (returned), listed.
    OVNode *addMaterial(LTNodes::NodeGraph *graph, const QString &name);
    // The image node of one texture line wired to the material's input; null when none is made.
    LTNodes::Node *readMap(
        OVNode *material, const QString &input, const QStringList &tokens, const QString &folder);

    // The material graphs made from the libraries, oldest first.
    const QList<LTNodes::NodeGraph *> &materialGraphs() const { return m_materialGraphs; }

private:
    struct Reader;

    void runImport(const QString &fileName, float factor, bool compatibility);
    void importCompatible(const QString &fileName, float factor);
    // The line reader; false when the user cancelled.
    bool parse(const QString &objectName, QIODevice &file, const QString &folder, float factor);
    void finishMeshes();
    void cleanUp();
    // The clean-up's steps for one graph: its material dispatcher when nothing feeds "geom", and
    // the materials whose "out" is linked to nothing (directly in graph, or in a sub-graph
    // directly in it that holds no mesh editor), the libraries' graphs aside when asked.
    void removeUnfedDispatcher(LTNodes::NodeGraph *graph);
    void removeUnlinkedMaterials(LTNodes::NodeGraph *graph, bool keepLibraryGraphs);
    // Removes the faceless editor of m_meshes[slot] with what only it used (the libraries'
    // graphs, which later switches copy, wait for the clean-up).
    void pruneObjectMesh(int slot);
    // Removes every object graph this import made.
    void removeAll();
    // Reports the fraction done (at most every ReportIntervalMs); false when the user cancelled.
    bool report(double fraction, bool force);

    LTNodes::NodeGraph *m_root = nullptr;
    bool m_loadNormals = false;
    VAZevir::StatusObserver *m_progress = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lastReport = -1;
    QList<LTNodes::NodeGraph *> m_materialGraphs;
    // Each mesh made, in creation order: its editor (null once removed early) and the graph
    // holding it, which the clean-up visits.
    struct MeshSlot
    {
        NodeMeshEditor *editor;
        LTNodes::NodeGraph *graph;
    };
    QList<MeshSlot> m_meshes;
    // The object graphs made, in creation order (the groups lie inside them).
    QList<LTNodes::NodeGraph *> m_objects;
    // Libraries with texture lines while the image node type has no factory, warned once each.
    QStringList m_warnedLibraries;
};

} // namespace LTOVNodes
