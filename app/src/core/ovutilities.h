#pragma once

// Static operations shared by the interface, the core and its undo commands. The implementation
// is split by concern: ovutilities_buffers.cpp (objects kept as node-graph XML in byte buffers,
// moving nodes between object graphs), ovutilities_material.cpp (applying materials to objects,
// material adjectives, textures on a material's colour input), ovutilities_editor.cpp (script
// code editors and their lexers, trees of row widgets) and ovutilities.cpp (template categories,
// tools by uuid, loading a template instance's graph on first use, centred pictures).

#include <QList>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QBuffer;
class QByteArray;
class QFont;
class QImage;
class QObject;
class QPixmap;
class QSize;
class QTreeWidget;
QT_END_NAMESPACE

class QsciScintilla;

class LTNGObject;
class LTTemplate;
class OVCore;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class OVNodeGraph;
struct ToolDescriptor;
} // namespace LTOVNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// A class of static operations without state; nothing is owned except what a call says it hands
// over. Interface thread only.
class OVUtilities
{
public:
    OVUtilities() = default;

    // --- Objects as node-graph XML ---------------------------------------------------------------

    // Writes the graph of object (with view state, and every link that touches it, also links to
    // nodes outside it) into buffer, replacing its content. A null buffer makes a new buffer
    // without parent, which the caller owns. Returns the buffer; a buffer that cannot be opened
    // for writing comes back unchanged. Null core or object: the buffer (or null) unchanged.
    static QBuffer *storeObjectToXML(OVCore *core, LTNGObject *object, QBuffer *buffer = nullptr);
    // The same for several objects in one document, in list order, stored by the root scene
    // graph.
    static QBuffer *storeObjectsToXML(
        OVCore *core, const QList<LTNGObject *> &objects, QBuffer *buffer = nullptr);
    // Reads buffer into parentGraph as new nodes, restoring the stored links whose two ends exist
    // afterwards. keepUids keeps the stored uids, else fresh ones are drawn. topLevel off (the
    // parent graph belongs to an object): a scene object is made here over the last loaded graph
    // and the parent's root object is marked for an update; on: the core makes the scene objects.
    // UV painters get paint documents of their own. index is accepted and not used. Returns the
    // last loaded node as a graph, null when nothing was loaded or it is no graph. The selection
    // and transforms are not changed; after a load the paint editor shows what the selection asks
    // for (OVCore::notifyUvPainterSelectionChanged).
    static LTNodes::NodeGraph *loadObjectFromBuffer(OVCore *core, LTNodes::NodeGraph *parentGraph,
        QBuffer *buffer, int index, bool topLevel, bool keepUids);
    // One read of loadObjectsFromBuffers: buffer into parentGraph, topLevel as above.
    struct BufferLoad
    {
        LTNodes::NodeGraph *parentGraph;
        QBuffer *buffer;
        bool topLevel;
    };
    // The reads of loadObjectFromBuffer one after another, in list order, with one renewal of the
    // scene and its objects after the last: a renewal rebuilds the whole scene's transformation
    // paths, so that one after each read made pasting or restoring many objects in a large scene
    // cost their number times the scene. Each read's parent must be there before the first read
    // starts. Returns each read's graph, in list order (null where nothing was loaded).
    static QList<LTNodes::NodeGraph *> loadObjectsFromBuffers(
        OVCore *core, const QList<BufferLoad> &loads, bool keepUids);
    // As loadObjectFromBuffer, but UV painters keep the paint document ids recorded in the buffer
    // and the load itself activates none.
    static LTNodes::NodeGraph *restoreObjectFromBuffer(OVCore *core,
        LTNodes::NodeGraph *parentGraph, QBuffer *buffer, int index, bool topLevel, bool keepUids);
    // Moves node (usually an object's graph), keeping its uid, into the graph of the object that
    // owns target (into target itself taken as a graph when it has no object) and marks the root
    // objects on both sides for an update.
    static void moveNodeToNodeGraph(OVCore *core, LTNodes::Node *node, LTNodes::Node *target);

    // --- Materials -------------------------------------------------------------------------------

    // Loads the material named by key (a material template uuid, else a custom-library entry)
    // into object's graph, wraps it in a new scene object and applies it. Unless noRefresh, the
    // core is refreshed afterwards. An unknown key changes nothing.
    static void applyMaterialTemplateToObject(
        OVCore *core, const QString &key, LTNGObject *object, bool noRefresh);
    // Connects the already loaded material graph of materialObject (inside object's graph) to
    // object's material dispatcher. While "Edit Faces" is the core's tool and has faces selected
    // (on the mesh editor that supplies the dispatcher's atlas), those faces take the first free
    // material id and the material goes to that id's input; otherwise every face takes id 0 and
    // the material replaces what the dispatcher shows, alone on "mat1". False, with no face
    // changed and nothing connected, when a face selection finds no free material id.
    static bool applyMaterialToObject(OVCore *core, LTNGObject *object, LTNGObject *materialObject);
    // Loads the material template of templateUuid into the graph of object's first material
    // dispatcher (sub-graphs searched) and connects it to the input of materialIndex ("mat1" for
    // 0), wrapped in a new scene object, when that input exists and is free. image is not used.
    static void applyMaterialTemplateToDispatcher(OVCore *core, const QString &templateUuid,
        LTNGObject *object, int materialIndex, const QImage &image);
    // About the "color" input of object's material node (the nearest node upstream of its last
    // node with a material output): whether it exists with nothing linked to it, and whether an
    // image texture node is linked to it. Both false without a material node or such an input.
    static bool colorTerminalIsUnconnected(OVCore *core, LTNGObject *object);
    static bool colorTerminalIsConnectedToImageNode(OVCore *core, LTNGObject *object);
    // Links a new image texture node reading fileName to the material's "color" input when
    // nothing is linked there, and refreshes the object.
    static void attachTexture(OVCore *core, LTNGObject *object, const QString &fileName);
    // The file name of the first image texture node linked to the material's "color" input
    // (empty when there is none); the object is refreshed and the node stays linked, for the
    // caller to take away.
    static QString removeTexture(OVCore *core, LTNGObject *object);
    // Reads a material of the user's custom library as the settings keep it (data: the node-graph
    // document of its key + "_data", name: its key + "_name") into a new sub-graph of
    // objectGraph, named name, with the links among its own nodes. Returns the sub-graph; null,
    // with the reason in *error when given, when data is no readable node-graph document, and
    // objectGraph then holds just what it held before.
    static LTNodes::NodeGraph *loadLibraryMaterial(LTNodes::NodeGraph *objectGraph,
        const QByteArray &data, const QString &name, QString *error = nullptr);
    // The default adjectives of a material graph (its aux entry "adjectives", split at "::").
    static QStringList getMaterialAdjectives(LTNodes::NodeGraph *graph);
    static void addMaterialAdjective(LTNodes::NodeGraph *graph, const QString &adjective);
    static void removeMaterialAdjective(LTNodes::NodeGraph *graph, const QString &adjective);

    // --- Templates and tools ---------------------------------------------------------------------

    // The sub-categories of a template category, in their fixed order; empty for any other
    // category (matching is exact and case-sensitive).
    static QStringList getSubCategoriesForCategory(const QString &category);
    // The short category text shown beside a template: the category itself when it has no
    // sub-categories, else its first two characters, " > " and the sub-category ("General" when
    // empty). Empty for a null template.
    static QString createCategoryText(const LTTemplate *templ);
    // The first tool with uuid in the tool list sceneGraph shares with its root scene graph; null
    // when there is none (or sceneGraph is no scene graph).
    static const LTOVNodes::ToolDescriptor *getToolOfUuid(
        LTNodes::NodeGraph *sceneGraph, const QString &uuid);
    // The scene graphs of objects, in order, as tool status functions take them: objects without
    // one (and null entries) are left out, since status functions look into every graph given.
    static QList<const LTOVNodes::OVNodeGraph *> sceneGraphsOf(const QList<LTNGObject *> &objects);
    // Whether some tool with uuid in graph's tool list answers applicable (1) or available (2) for
    // the graphs of objects.
    static bool isToolOfUuidAvailable(
        LTNodes::NodeGraph *graph, const QList<LTNGObject *> &objects, const QString &uuid);
    // Loads the graph of a template instance on first use: when object is a template instance
    // whose graph has no nodes, its (or its nearest enclosing object's) template reads its file
    // into the graph, with progress to the core's global status observer. Anything else: nothing.
    static void checkForValidTemplateNodeGraph(OVCore *core, LTNGObject *object);
    // A tessellation preset as the settings keep it under "PrimitiveDefaults_" and a primitive
    // template's uuid: the text of a document whose first "nodes" element holds the state of
    // the "Make Editable" tool's parameter container as its first child element.
    static QString tessellationPresetText(const VAZevir::IParameterContainer *container);
    // Loads such a preset text into container. False, with the reason in *error when given, when
    // the text is no such document; container is then left as it was.
    static bool loadTessellationPreset(
        const QString &text, VAZevir::IParameterContainer *container, QString *error = nullptr);

    // --- Widgets ---------------------------------------------------------------------------------

    // Empties tree after disconnecting receiver from every row widget of it (any column), so that
    // the widgets going with their rows report nothing to receiver on the way.
    static void clearTreeWithRowWidgets(QTreeWidget *tree, const QObject *receiver);

    // --- Code editors ----------------------------------------------------------------------------

    // Sets editor up for the script language: its own script lexer (owned by the editor) in the
    // code font (codeEditorFont) for every style on grey, completion from all sources,
    // auto-indent with width 4, tab indents, word wrap, line numbers in margin 1 (40 pixels, dark
    // grey), strict brace matching on grey and backspace unindents. The flag changes nothing;
    // every caller passes true.
    static void setupQsciScintilla(QsciScintilla *editor, bool script);
    // The font of the code editors, 12 points, regular: Monaco where the system has it as a
    // fixed-width font, else the system's fixed-width font, else any fixed-width family the
    // system has. A font the system lacks would be replaced by a proportional one, in which
    // the editor's columns do not line up.
    static QFont codeEditorFont();

    // --- Images ----------------------------------------------------------------------------------

    // A new picture of size, fully transparent, with picture drawn at its centre: at
    // ((width - picture width) / 2, (height - picture height) / 2), divided as integers
    // (truncated toward zero); a larger picture lands at a negative offset and is clipped.
    static QPixmap createPixmapWithCenteredImage(const QSize &size, const QPixmap &picture);

    // The alpha channel of image as an 8-bit grey picture (alpha 255 white, 0 black); an image
    // without alpha gives white, a null image a null one.
    static QImage alphaChannelImage(const QImage &image);
};
