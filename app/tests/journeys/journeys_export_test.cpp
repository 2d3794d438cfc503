// Export and material journeys through the main window: every object template of the starter
// library dropped into the scene away from the origin (as the top view hands a drop to the core;
// the Pavilion built from its builder document, its blocks objects nested in its floor), made
// editable from the Object menu and written with File > Export as WDSG json, Wavefront OBJ,
// Autodesk FBX, the Pellmarsh scene package and STL, with no question or box; the OBJ and FBX
// files read back with Debian's assimp hold what the json file holds (FBX: one model per part,
// with its face and corner counts and its world box; OBJ, whose parts share the object's group:
// the same faces, corners and world box), and the OBJ, FBX and package files (the package read by
// its documented layout) hold the triangles of the STL file in its box. The templates with
// nothing to make editable get the box that says so. A second journey makes the starter table
// editable with every step undone and redone at once: its five parts stay where they were, and
// undone the table is the one the scene held before. The material "bricks" dropped on the table
// and on the stool (whose seat and frame have a material each) covers every part of the object,
// and the render shows it. A scene of a box with a texture of its own, a chair, a lamp and a
// table, all made editable, reads back from OBJ, FBX and STL with every part in place (the STL
// moved into the positive octant), the texture beside the OBJ at its own size with its
// transparency. Two scenes exported as OBJ into one folder under two names read back with their
// own pictures. A room saved and opened again, the camera alone selected, is exported as the
// scene, and the OBJ export names the objects it leaves out.

#include "journeytest.h"

#include "coretestsupport.h"
#include "recordingprompts.h"
#include "scriptedprompts.h"

#include "ovcore.h"
#include "painttool.h"
#include "uv/textureallocatortool.h"
#include "ovmainwindow.h"
#include "ovrenderdialog.h"
#include "ovtemplatecontainer.h"
#include "ui_ovrenderdialog.h"
#include "windowtestsupport.h"

#include "itracer.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_exportsupport.h"
#include "lton_graphutils.h"
#include "lton_imagenode.h"
#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char TableTemplate[] = "{3e076781-13a6-45d4-8d53-7c462e07c0b3}";
const char StoolTemplate[] = "{fd062a78-c8f7-4e91-aa73-c0fbac44373f}";
const char BoxTemplate[] = "{2208e775-a7ff-4fe3-9e49-b243ba411c81}";
const char ChairTemplate[] = "{ab4318ed-236e-43c4-ab44-4ed961166802}";
const char LampTemplate[] = "{c403e7db-407c-4b4a-a7fa-cd6f858e09bc}";
// The starter library's "Pavilion", built from its builder document: a floor with a block at two
// opposite edges, each block an object nested in the floor.
const char PavilionTemplate[] = "{148fc6f1-57b8-4203-a2af-3bce7b463fc7}";
// The starter library's "bricks" material.
const char BricksMaterial[] = "{3f1b7a52-6c0e-4d8a-9b21-5e7d2c4a8f13}";
// The size of the renders before and after a material drop: tiny, at the lowest quality.
const QSize DropRenderSize(64, 48);

// Where the objects go: away from the origin, as a user drops them.
const VAZevir::Point DropPoint(3.0f, -2.0f, 0.0f);

// One placed part as a file holds it, in world coordinates (z up, metres): its faces, its face
// corners and its box.
struct Part
{
    int faces = 0;
    int corners = 0;
    float low[3] = {1e30f, 1e30f, 1e30f};
    float high[3] = {-1e30f, -1e30f, -1e30f};

    void add(float x, float y, float z)
    {
        const float p[3] = {x, y, z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    void add(const Part &other)
    {
        faces += other.faces;
        corners += other.corners;
        add(other.low[0], other.low[1], other.low[2]);
        add(other.high[0], other.high[1], other.high[2]);
    }
};

// Tolerance of a coordinate read back: the OBJ writes six significant digits.
constexpr float Tolerance = 2e-3f;

bool partBefore(const Part &a, const Part &b)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(a.low[axis] - b.low[axis]) > Tolerance)
            return a.low[axis] < b.low[axis];
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(a.high[axis] - b.high[axis]) > Tolerance)
            return a.high[axis] < b.high[axis];
    }
    return a.faces < b.faces;
}

void expectSamePart(const Part &expected, const Part &actual, const std::string &what)
{
    EXPECT_EQ(actual.faces, expected.faces) << what;
    EXPECT_EQ(actual.corners, expected.corners) << what;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual.low[axis], expected.low[axis], Tolerance) << what << " axis " << axis;
        EXPECT_NEAR(actual.high[axis], expected.high[axis], Tolerance) << what << " axis " << axis;
    }
}

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parts of a WDSG json file: one per reference, its mesh placed by the reference's matrix
// (column-major, as OpenGL takes it).
std::vector<Part> jsonParts(const QString &fileName)
{
    std::vector<Part> parts;
    const QJsonObject scene = QJsonDocument::fromJson(bytesOf(fileName))
                                  .object()
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("scene"))
                                  .toObject();
    const QJsonArray meshes = scene.value(QStringLiteral("meshes")).toArray();
    for (const QJsonValue &value : scene.value(QStringLiteral("references")).toArray()) {
        const QJsonObject reference = value.toObject();
        const QJsonArray matrix = reference.value(QStringLiteral("matrix")).toArray();
        const QJsonObject mesh
            = meshes.at(reference.value(QStringLiteral("mesh")).toInt()).toObject();
        Part part;
        for (auto it = mesh.constBegin(); it != mesh.constEnd(); ++it) {
            static const QRegularExpression faceKey(QStringLiteral("^faces(\\d+)$"));
            const QRegularExpressionMatch match = faceKey.match(it.key());
            if (!match.hasMatch())
                continue;
            const int size = match.captured(1).toInt();
            const int entries = it.value().toArray().size();
            part.faces += size > 0 ? entries / size : 0;
            part.corners += entries;
        }
        const QJsonArray vertices = mesh.value(QStringLiteral("vertices")).toArray();
        if (vertices.isEmpty() || matrix.size() != 16)
            continue;
        for (int i = 0; i + 2 < vertices.size(); i += 3) {
            const double v[3]
                = {vertices.at(i).toDouble(), vertices.at(i + 1).toDouble(),
                    vertices.at(i + 2).toDouble()};
            float world[3];
            for (int row = 0; row < 3; ++row) {
                double sum = matrix.at(12 + row).toDouble();
                for (int column = 0; column < 3; ++column)
                    sum += matrix.at(column * 4 + row).toDouble() * v[column];
                world[row] = float(sum);
            }
            part.add(world[0], world[1], world[2]);
        }
        parts.push_back(part);
    }
    std::sort(parts.begin(), parts.end(), partBefore);
    return parts;
}

// The parts of a file as assimp reads it: one per node that holds meshes (its meshes together),
// placed by the node's transforms and brought back to world coordinates by toWorld.
template<typename ToWorld>
std::vector<Part> assimpParts(const QString &fileName, ToWorld toWorld, std::string *error)
{
    std::vector<Part> parts;
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(QFile::encodeName(fileName).constData(), 0);
    if (!scene || !scene->mRootNode) {
        *error = importer.GetErrorString();
        return parts;
    }
    std::vector<const aiNode *> pending {scene->mRootNode};
    while (!pending.empty()) {
        const aiNode *node = pending.back();
        pending.pop_back();
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            pending.push_back(node->mChildren[c]);
        if (node->mNumMeshes == 0)
            continue;
        aiMatrix4x4 world;
        for (const aiNode *up = node; up; up = up->mParent)
            world = up->mTransformation * world;
        Part part;
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            const aiMesh *mesh = scene->mMeshes[node->mMeshes[m]];
            part.faces += int(mesh->mNumFaces);
            for (unsigned f = 0; f < mesh->mNumFaces; ++f)
                part.corners += int(mesh->mFaces[f].mNumIndices);
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D p = world * mesh->mVertices[v];
                float xyz[3];
                toWorld(p, xyz);
                part.add(xyz[0], xyz[1], xyz[2]);
            }
        }
        parts.push_back(part);
    }
    std::sort(parts.begin(), parts.end(), partBefore);
    return parts;
}

Part wholeOf(const std::vector<Part> &parts)
{
    Part whole;
    for (const Part &part : parts)
        whole.add(part);
    return whole;
}

// The axes of the files: FBX is Y up in centimetres, a world point (x, y, z) at (100x, 100z,
// -100y); OBJ is Y up, (x, y, z) at (x, z, -y); STL is the world's.
void fbxToWorld(const aiVector3D &p, float *xyz)
{
    xyz[0] = p.x / 100.0f;
    xyz[1] = -p.z / 100.0f;
    xyz[2] = p.y / 100.0f;
}

void objToWorld(const aiVector3D &p, float *xyz)
{
    xyz[0] = p.x;
    xyz[1] = -p.z;
    xyz[2] = p.y;
}

void stlToWorld(const aiVector3D &p, float *xyz)
{
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
}

// What the STL file holds of the same triangles: one triangle a facet, and the box moved along
// each axis where it reaches below 0 so that its lowest point lies at 0. polygons: the part counts
// faces and corners of polygons (n - 2 triangles each); else its faces are triangles already.
Part asStl(const Part &part, bool polygons)
{
    Part stl;
    stl.faces = polygons ? part.corners - 2 * part.faces : part.faces;
    stl.corners = 3 * stl.faces;
    for (int axis = 0; axis < 3; ++axis) {
        const float shift = part.low[axis] < 0.0f ? -part.low[axis] : 0.0f;
        stl.low[axis] = part.low[axis] + shift;
        stl.high[axis] = part.high[axis] + shift;
    }
    return stl;
}

quint32 littleWord(const QByteArray &bytes, qint64 at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(int(at) + i));
    return value;
}

// The triangles of a binary scene package (one a face of the triangle block, two a face of the
// quad block) and the box of the positions they use, read by the package's layout: the model
// description "<name>_materials.pmr" beside the chosen file names the geometry file under
// "buffers"; that file is the signature "Three.js 003", eight zero bytes, eleven counts (vertices
// V, normals, UVs, flat, smooth, flat textured and smooth textured triangles T, the same four of
// quads Q; only V, the normals (V), T and Q not zero), V positions of three floats, V normals of
// three bytes, zeros to a multiple of 4, T vertex-index triples, T normal-index triples, T
// material shorts, 2 zero bytes when T is odd, then the quads alike. A file of another size or
// with an index beyond V is an error.
Part packageTriangles(const QString &chosen, std::string *error)
{
    Part part;
    const QFileInfo info(chosen);
    const QString description = bytesOf(info.dir().filePath(
        info.completeBaseName() + QStringLiteral("_materials.pmr")));
    static const QRegularExpression buffers(QStringLiteral("\"buffers\":\"([^\"]*)\""));
    const QRegularExpressionMatch match = buffers.match(description);
    if (!match.hasMatch()) {
        *error = "no buffer in the model description";
        return part;
    }
    const QByteArray bytes = bytesOf(info.dir().filePath(match.captured(1)));
    if (bytes.size() < 64 || !bytes.startsWith("Three.js 003")) {
        *error = "no geometry file " + match.captured(1).toStdString();
        return part;
    }
    quint32 counts[11];
    for (int i = 0; i < 11; ++i)
        counts[i] = littleWord(bytes, 20 + 4 * i);
    const qint64 vertices = counts[0];
    const qint64 triangles = counts[4];
    const qint64 quads = counts[8];
    const auto padded = [](qint64 size) { return (size + 3) / 4 * 4; };
    const qint64 positions = 64;
    const qint64 triangleBlock = padded(positions + 12 * vertices + 3 * vertices);
    const qint64 quadBlock = padded(triangleBlock + 24 * triangles + 2 * triangles);
    const qint64 end = padded(quadBlock + 32 * quads + 2 * quads);
    if (counts[1] != counts[0] || counts[2] || counts[3] || counts[5] || counts[6] || counts[7]
        || counts[9] || counts[10] || end != bytes.size()) {
        *error = "a geometry file of another layout";
        return part;
    }
    const auto corner = [&](qint64 index) {
        if (index >= vertices) {
            *error = "an index beyond the positions";
            return;
        }
        float xyz[3];
        for (int axis = 0; axis < 3; ++axis) {
            const quint32 word = littleWord(bytes, positions + 12 * index + 4 * axis);
            std::memcpy(&xyz[axis], &word, 4);
        }
        part.add(xyz[0], xyz[1], xyz[2]);
    };
    for (qint64 i = 0; i < 3 * triangles; ++i)
        corner(littleWord(bytes, triangleBlock + 4 * i));
    for (qint64 i = 0; i < 4 * quads; ++i)
        corner(littleWord(bytes, quadBlock + 4 * i));
    part.faces = int(triangles + 2 * quads);
    part.corners = 3 * part.faces;
    return part;
}

class ExportJourney : public JourneyTest
{
protected:
    // The entry of the File menu's Export sub-menu with that text, chosen after the menu showed.
    void chooseExport(const QString &text)
    {
        QMenu *menu = window->ui.actionExport->menu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                runPendingEvents();
                return;
            }
        }
        FAIL() << "no export entry " << text.toStdString();
    }

    void exportAs(const QString &entry, const QString &fileName)
    {
        prompts->chooseFile(fileName);
        chooseExport(entry);
    }

    // The scene as it would be saved, without the editors' mesh blocks (each store of a mesh
    // draws an element id from it).
    QString sceneText() const
    {
        std::unique_ptr<QDomDocument> document(core()->tracer()->graph()->store(false));
        return document ? document->toString().replace(
                   QRegularExpression(QStringLiteral("(<mesh [^>]*)data=\"[^\"]*\"")),
                   QStringLiteral("\\1"))
                        : QString();
    }

    // Edit > Delete on the selected object, with a scene view holding the focus as it does when
    // the user works in it.
    void deleteSelection()
    {
        focusTopView();
        ASSERT_TRUE(chooseFromMenu(window->ui.menuEdit, window->ui.actionDelete));
        runPendingEvents();
    }

    OVCore *core() const { return window->core; }

    // The journey of an object of several parts (the template of uuid, its object called name):
    // dropped away from the origin, made editable from the Object menu with every part, nested
    // objects' parts too, an editable mesh where it was, and given back exactly by Edit > Undo;
    // every step undone and redone at once.
    void madeEditableKeepsItsPartsAndUndoGivesItBack(
        const char *uuid, const QString &name, std::size_t parts)
    {
        QString before;
        std::vector<Part> placed;
        const QDir out(files.path());
        const QString json = out.filePath(QStringLiteral("parts.json"));
        const std::vector<Step> steps = {
            {QStringLiteral("the object is dropped away from the origin"),
                [&] {
                    ASSERT_NE(
                        core()->addTemplateObjectAt(QString::fromLatin1(uuid), DropPoint, true),
                        nullptr);
                    runPendingEvents();
                    before = sceneText();
                    exportAs(QStringLiteral("WDSG json"), json);
                    placed = jsonParts(json);
                },
                [&] {
                    ASSERT_NE(objectNamed(name), nullptr);
                    ASSERT_EQ(placed.size(), parts);
                    EXPECT_GT(wholeOf(placed).low[0], 0.5f);
                }},
            {QStringLiteral("Object > Make Editable"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable)); },
                [&] {
                    LTNGObject *object = objectNamed(name);
                    ASSERT_NE(meshEditorOf(object), nullptr);
                    EXPECT_TRUE(LTOVNodes::graphsLeftOutOfExport(
                        dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()))
                                    .isEmpty());
                    exportAs(QStringLiteral("WDSG json"), json);
                    const std::vector<Part> now = jsonParts(json);
                    ASSERT_EQ(now.size(), placed.size());
                    for (std::size_t i = 0; i < now.size(); ++i)
                        expectSamePart(placed[i], now[i], "part " + std::to_string(i));
                    EXPECT_NE(sceneText(), before);
                }},
            {QStringLiteral("Edit > Undo"),
                [&] { ASSERT_TRUE(chooseFromMenu(window->ui.menuEdit, window->undoAction)); },
                [&] {
                    EXPECT_EQ(meshEditorOf(objectNamed(name)), nullptr);
                    EXPECT_EQ(sceneText(), before);
                }},
        };
        runJourney(steps, true);
    }
};

} // namespace

TEST_F(ExportJourney, EveryStarterObjectMadeEditableReadsBackFromEveryExportAsFromJsonAndStl)
{
    const QStringList uuids
        = QDir(WindowTestEnvironment::storageRoot() + QStringLiteral("/templates/objects_v2"))
              .entryList(QDir::Files, QDir::Name);
    ASSERT_GE(uuids.size(), 40);
    const QDir out(files.path());
    int exported = 0;
    int seen = 0;
    QStringList skipped;
    bool pavilion = false;
    int scenes = 0;
    for (const QString &uuid : qAsConst(uuids)) {
        // A scene description builds a whole scene from its text, not one object to export (the
        // object browser's tests drop them).
        const LTTemplate *templ = core()->templateContainer()->getObjectTemplateFromUuid(uuid);
        if (templ && templ->type() == QLatin1String("Scene Description")) {
            ++scenes;
            continue;
        }
        // As the top view hands a dropped template to the core.
        LTNGObject *object = core()->addTemplateObjectAt(uuid, DropPoint, false);
        ASSERT_NE(object, nullptr) << uuid.toStdString();
        runPendingEvents();
        const std::string what = object->name().toStdString();
        pavilion = pavilion || uuid == QLatin1String(PavilionTemplate);
        if (!chooseFromObjectMenu(window->ui.actionMakeEditable)) {
            // Nothing to make editable: the exports of editable meshes say so, name the object
            // and write nothing.
            skipped.append(object->name());
            prompts->pressButton(QMessageBox::Ok);
            chooseExport(QStringLiteral("Wavefront OBJ"));
            ASSERT_EQ(prompts->prompts().size(), seen + 1) << what;
            EXPECT_EQ(prompts->prompts().last().kind, OVPrompt::Message) << what;
            EXPECT_EQ(prompts->prompts().last().text,
                QStringLiteral("The selected object(s) cannot be exported, please apply Make "
                               "Editable tool first.\nThese objects hold nothing to export: %1.")
                    .arg(object->name()))
                << what;
            seen = prompts->prompts().size();
            deleteSelection();
            continue;
        }
        ++exported;
        ASSERT_EQ(core()->selectedObjects().size(), 1) << what;
        // Every shape of the object, in its nested objects too, is an editable mesh now.
        EXPECT_TRUE(LTOVNodes::graphsLeftOutOfExport(
            dynamic_cast<const LTOVNodes::OVNodeGraph *>(object->nodeGraph()))
                        .isEmpty())
            << what;

        exportAs(QStringLiteral("WDSG json"), out.filePath(QStringLiteral("part.json")));
        exportAs(QStringLiteral("Wavefront OBJ"), out.filePath(QStringLiteral("part.obj")));
        exportAs(QStringLiteral("Autodesk FBX"), out.filePath(QStringLiteral("part.fbx")));
        exportAs(
            QStringLiteral("Pellmarsh BIN Scene"), out.filePath(QStringLiteral("part.pmr")));
        exportAs(QStringLiteral("3D Systems STL"), out.filePath(QStringLiteral("part.stl")));
        // Nothing was left out, nothing failed: no box and no question.
        ASSERT_EQ(prompts->prompts().size(), seen + 5) << what;
        for (int i = seen; i < prompts->prompts().size(); ++i) {
            EXPECT_EQ(prompts->prompts().at(i).kind, OVPrompt::SaveFile)
                << what << ": " << prompts->prompts().at(i).text.toStdString();
        }
        seen = prompts->prompts().size();

        const std::vector<Part> json = jsonParts(out.filePath(QStringLiteral("part.json")));
        ASSERT_FALSE(json.empty()) << what;
        std::string error;
        const std::vector<Part> fbx
            = assimpParts(out.filePath(QStringLiteral("part.fbx")), fbxToWorld, &error);
        ASSERT_EQ(fbx.size(), json.size()) << what << " " << error;
        for (std::size_t i = 0; i < json.size(); ++i)
            expectSamePart(json[i], fbx[i], what + " FBX part " + std::to_string(i));
        // OBJ: the parts share the object's group.
        const std::vector<Part> obj
            = assimpParts(out.filePath(QStringLiteral("part.obj")), objToWorld, &error);
        ASSERT_FALSE(obj.empty()) << what << " " << error;
        expectSamePart(wholeOf(json), wholeOf(obj), what + " OBJ");

        // Every file holds the triangles of the STL file, which writes every shape, within
        // the same box.
        const std::vector<Part> stl
            = assimpParts(out.filePath(QStringLiteral("part.stl")), stlToWorld, &error);
        ASSERT_EQ(stl.size(), 1u) << what << " " << error;
        const Part package = packageTriangles(out.filePath(QStringLiteral("part.pmr")), &error);
        ASSERT_TRUE(error.empty()) << what << " " << error;
        expectSamePart(stl.front(), asStl(wholeOf(obj), true), what + " OBJ as STL");
        expectSamePart(stl.front(), asStl(wholeOf(fbx), true), what + " FBX as STL");
        expectSamePart(stl.front(), asStl(package, false), what + " BIN as STL");

        deleteSelection();
        ASSERT_TRUE(userObjects().isEmpty()) << what;
    }
    EXPECT_TRUE(pavilion);
    // The fog, the terrain and the flat area have nothing to make editable.
    EXPECT_LE(skipped.size(), 3) << skipped.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(scenes, 2);
    EXPECT_EQ(exported + skipped.size() + scenes, uuids.size());
}

TEST_F(ExportJourney, TheTableMadeEditableKeepsItsPartsInPlaceAndUndoGivesItBack)
{
    madeEditableKeepsItsPartsAndUndoGivesItBack(TableTemplate, QStringLiteral("table"), 5);
}

TEST_F(ExportJourney, ThePavilionMadeEditableWithItsBlocksKeepsThemInPlaceAndUndoGivesItBack)
{
    // The floor and the two blocks nested in it.
    madeEditableKeepsItsPartsAndUndoGivesItBack(PavilionTemplate, QStringLiteral("Pavilion"), 3);
}

TEST_F(ExportJourney, BricksDroppedOnAnObjectOfSeveralPartsCoverEveryPartInTheRender)
{
    struct Case
    {
        const char *what;
        const char *uuid;
        int dispatchers;
    };
    // The table's five parts share one material; the stool's seat and frame have one each.
    const Case cases[] = {
        {"table", TableTemplate, 1},
        {"stool", StoolTemplate, 2},
    };
    ASSERT_TRUE(chooseFromMenu(window->ui.menuProject, window->ui.actionRender));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LTNGObject *object
            = core()->addTemplateObjectAt(QString::fromLatin1(c.uuid), VAZevir::Point(), true);
        ASSERT_NE(object, nullptr);
        runPendingEvents();
        setUpNextRender(DropRenderSize, 0);
        renderWindow()->renderButton->click();
        ASSERT_TRUE(waitForEmptyQueue());
        const QImage before = lastStill();

        // The drop: the object under the pointer gets the material, as the scene view's drop
        // hands it to the core.
        const VAZevir::Point centre = centreOf(object);
        const VAZevir::Ray ray(
            VAZevir::Point(centre.x(), centre.y(), 100.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
        ASSERT_EQ(core()->hitObject(ray, nullptr, LTOVNodes::VisibleInSceneViews), object);
        core()->applyMaterialTemplateToObject(QString::fromLatin1(BricksMaterial), object, true);
        runPendingEvents();

        // Every dispatcher of the object takes the bricks on its first input, and on no other.
        QList<LTNodes::Node *> dispatchers;
        object->nodeGraph()->findNode(
            QStringLiteral("{7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4}"), &dispatchers, false);
        ASSERT_EQ(dispatchers.size(), c.dispatchers);
        for (LTNodes::Node *dispatcher : qAsConst(dispatchers)) {
            const LTNodes::Node *material
                = dispatcher->getTerminal(QStringLiteral("mat1"))->connectedToHost(0);
            ASSERT_NE(material, nullptr);
            ASSERT_NE(material->parentGraph(), nullptr);
            EXPECT_EQ(material->parentGraph()->name(), QStringLiteral("bricks"));
            for (int n = 2; const LTNodes::Terminal *input
                 = dispatcher->getTerminal(QStringLiteral("mat%1").arg(n));
                 ++n)
                EXPECT_EQ(input->numConnections(), 0) << n;
        }
        renderWindow()->renderButton->click();
        ASSERT_TRUE(waitForEmptyQueue());
        const QImage after = lastStill();
        ASSERT_EQ(after.size(), before.size());
        // The bricks are darker and redder than the grey the parts had: the object's pixels
        // change, every part's among them.
        int changed = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != before.pixel(x, y))
                    ++changed;
            }
        }
        EXPECT_GT(changed, 0);
        deleteSelection();
        ASSERT_TRUE(userObjects().isEmpty());
    }
}

// A room saved and opened again, where opening leaves the camera alone selected: File > Export >
// Wavefront OBJ is the scene's export and names the objects it leaves out, as with nothing
// selected; with the chair selected the box says that the selected object cannot be exported
// and names it.
TEST_F(ExportJourney, ARoomOpenedAgainWithTheCameraSelectedNamesWhatTheObjExportLeavesOut)
{
    const QString saved = QDir(files.path()).filePath(QStringLiteral("room.ovg"));
    const QString question = QStringLiteral(
        "These objects hold no editable mesh and are left out of the export: %1.\nApply the Make "
        "Editable tool to them to export them as well. Export the others?");
    QString chairName;
    QString lampName;
    const std::vector<Step> steps = {
        {QStringLiteral("a box made editable, a chair and a lamp"),
            [&] {
                LTNGObject *box = core()->addTemplateObjectAt(
                    QString::fromLatin1(BoxTemplate), VAZevir::Point(-3.0f, -2.0f, 0.0f), true);
                ASSERT_NE(box, nullptr);
                runPendingEvents();
                ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable));
                LTNGObject *chair = core()->addTemplateObjectAt(
                    QString::fromLatin1(ChairTemplate), VAZevir::Point(2.0f, -3.0f, 0.0f), true);
                LTNGObject *lamp = core()->addTemplateObjectAt(
                    QString::fromLatin1(LampTemplate), VAZevir::Point(-2.0f, 3.0f, 0.0f), true);
                ASSERT_TRUE(chair && lamp);
                chairName = chair->name();
                lampName = lamp->name();
                runPendingEvents();
            },
            [&] { EXPECT_EQ(userObjects().size(), 3); }},
        {QStringLiteral("File > Save As, File > New, File > Open"),
            [&] {
                prompts->chooseFile(saved);
                trigger(window->ui.actionSaveAs);
                ASSERT_TRUE(QFileInfo::exists(saved));
                trigger(window->ui.actionNew);
                prompts->chooseFile(saved);
                trigger(window->ui.actionOpen);
            },
            [&] {
                EXPECT_EQ(userObjects().size(), 3);
                // Opening selects the camera alone.
                ASSERT_EQ(core()->selectedObjects().size(), 1);
                EXPECT_TRUE(LTOVNodes::GraphUtils::isCamera(
                    core()->selectedObjects().first()->nodeGraph()));
            }},
        {QStringLiteral("File > Export > Wavefront OBJ, No"),
            [&] {
                prompts->pressButton(QMessageBox::No);
                chooseExport(QStringLiteral("Wavefront OBJ"));
            },
            [&] {
                ASSERT_FALSE(prompts->prompts().isEmpty());
                const OVPrompt &asked = prompts->prompts().last();
                EXPECT_EQ(asked.kind, OVPrompt::Question);
                EXPECT_EQ(asked.title, QStringLiteral("OBJ Export"));
                // The order of the scene's objects as the project file lists them.
                EXPECT_TRUE(asked.text == question.arg(chairName + QStringLiteral(", ") + lampName)
                    || asked.text == question.arg(lampName + QStringLiteral(", ") + chairName))
                    << asked.text.toStdString();
            }},
        {QStringLiteral("the chair alone selected, File > Export > Wavefront OBJ"),
            [&] {
                clickOn(objectNamed(chairName));
                ASSERT_EQ(core()->selectedObject(), objectNamed(chairName));
                prompts->pressButton(QMessageBox::Ok);
                chooseExport(QStringLiteral("Wavefront OBJ"));
            },
            [&] {
                ASSERT_FALSE(prompts->prompts().isEmpty());
                const OVPrompt &box = prompts->prompts().last();
                EXPECT_EQ(box.kind, OVPrompt::Message);
                EXPECT_EQ(box.title, QStringLiteral("Export Error"));
                EXPECT_EQ(box.text,
                    QStringLiteral("The selected object(s) cannot be exported, please apply Make "
                                   "Editable tool first.\nThese objects hold no editable mesh: "
                                   "%1.")
                        .arg(chairName));
            }},
    };
    runJourney(steps, false);
}

TEST_F(ExportJourney, APaintedBoxChairLampAndTableReadBackFromObjFbxAndStlInPlace)
{
    struct Placed
    {
        const char *uuid;
        VAZevir::Point at;
    };
    const Placed objects[] = {
        {BoxTemplate, VAZevir::Point(-3.0f, -2.0f, 0.0f)},
        {ChairTemplate, VAZevir::Point(2.0f, -3.0f, 0.0f)},
        {LampTemplate, VAZevir::Point(-2.0f, 3.0f, 0.0f)},
        {TableTemplate, VAZevir::Point(3.0f, 2.0f, 0.0f)},
    };
    QList<LTNGObject *> scene;
    for (const Placed &placed : objects) {
        LTNGObject *object
            = core()->addTemplateObjectAt(QString::fromLatin1(placed.uuid), placed.at, true);
        ASSERT_NE(object, nullptr) << placed.uuid;
        runPendingEvents();
        ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable)) << placed.uuid;
        ASSERT_NE(meshEditorOf(object), nullptr) << placed.uuid;
        scene.append(object);
    }

    // The box gets a texture of its own, 512 x 512, from Object > Allocate Texture...
    clickOn(scene.first());
    ASSERT_EQ(core()->selectedObject(), scene.first());
    QAction *allocate = core()->paintTool()->textureAllocator()->allocateAction();
    {
        RecordingPrompts answers;
        answers.answerFor = [](const OVPrompt &prompt) {
            return textureAllocation(prompt, QSize(512, 512));
        };
        ASSERT_TRUE(chooseFromObjectMenu(allocate));
    }
    const QList<LTOVNodes::NodeImage *> images = CoreTest::imageNodesOf(scene.first());
    ASSERT_EQ(images.size(), 1);
    const QImage picture = images.first()->getImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(512, 512));
    // A new texture is clear: the painted strokes will lie on a transparent ground.
    EXPECT_EQ(qAlpha(picture.pixel(256, 256)), 0);

    // All four selected, each clicked in the top view.
    for (LTNGObject *object : qAsConst(scene))
        clickOn(object, object == scene.first() ? Qt::NoModifier : Qt::ShiftModifier);
    ASSERT_EQ(core()->selectedObjects().size(), 4);

    const QDir out(files.path());
    exportAs(QStringLiteral("WDSG json"), out.filePath(QStringLiteral("room.json")));
    exportAs(QStringLiteral("Wavefront OBJ"), out.filePath(QStringLiteral("room.obj")));
    exportAs(QStringLiteral("Autodesk FBX"), out.filePath(QStringLiteral("room.fbx")));
    exportAs(QStringLiteral("3D Systems STL"), out.filePath(QStringLiteral("room.stl")));
    for (const OVPrompt &prompt : prompts->prompts())
        EXPECT_NE(prompt.kind, OVPrompt::Message) << prompt.text.toStdString();

    const std::vector<Part> json = jsonParts(out.filePath(QStringLiteral("room.json")));
    // The box, the chair's six parts, the lamp's three, the table's five.
    ASSERT_EQ(json.size(), 1u + 6u + 3u + 5u);
    const Part whole = wholeOf(json);
    std::string error;
    const std::vector<Part> fbx = assimpParts(
        out.filePath(QStringLiteral("room.fbx")),
        [](const aiVector3D &p, float *xyz) {
            xyz[0] = p.x / 100.0f;
            xyz[1] = -p.z / 100.0f;
            xyz[2] = p.y / 100.0f;
        },
        &error);
    ASSERT_EQ(fbx.size(), json.size()) << error;
    for (std::size_t i = 0; i < json.size(); ++i)
        expectSamePart(json[i], fbx[i], "FBX part " + std::to_string(i));
    const std::vector<Part> obj = assimpParts(
        out.filePath(QStringLiteral("room.obj")),
        [](const aiVector3D &p, float *xyz) {
            xyz[0] = p.x;
            xyz[1] = -p.z;
            xyz[2] = p.y;
        },
        &error);
    ASSERT_FALSE(obj.empty()) << error;
    expectSamePart(whole, wholeOf(obj), "OBJ");

    // STL: triangles in world coordinates, moved along each axis where the scene reaches below 0
    // so that its lowest point lies at 0.
    const std::vector<Part> stl = assimpParts(
        out.filePath(QStringLiteral("room.stl")),
        [](const aiVector3D &p, float *xyz) {
            xyz[0] = p.x;
            xyz[1] = p.y;
            xyz[2] = p.z;
        },
        &error);
    ASSERT_FALSE(stl.empty()) << error;
    Part shifted;
    for (const Part &part : json)
        shifted.faces += part.corners - 2 * part.faces;
    shifted.corners = 3 * shifted.faces;
    for (int axis = 0; axis < 3; ++axis) {
        const float shift = whole.low[axis] < 0.0f ? -whole.low[axis] : 0.0f;
        shifted.low[axis] = whole.low[axis] + shift;
        shifted.high[axis] = whole.high[axis] + shift;
    }
    EXPECT_LT(whole.low[0], 0.0f);
    expectSamePart(shifted, wholeOf(stl), "STL");

    // The box's texture beside the OBJ file at its own size with its transparency, named in the
    // material library; the FBX file's own picture beside it.
    EXPECT_TRUE(bytesOf(out.filePath(QStringLiteral("room0.mtl")))
                    .contains("map_Kd room0_texture_0.png\n"));
    const QImage written(out.filePath(QStringLiteral("room0_texture_0.png")));
    ASSERT_EQ(written.size(), QSize(512, 512));
    EXPECT_TRUE(written.hasAlphaChannel());
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), picture);
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("room_texture_0.png"))));
}

namespace {

// The pictures an OBJ file's materials show, as assimp reads the file: each diffuse map's
// picture, read from the file's folder.
QList<QImage> objPictures(const QString &fileName, std::string *error)
{
    QList<QImage> pictures;
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(QFile::encodeName(fileName).constData(), 0);
    if (!scene) {
        *error = importer.GetErrorString();
        return pictures;
    }
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        aiString path;
        if (scene->mMaterials[m]->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
            continue;
        pictures.append(QImage(QFileInfo(fileName).dir().filePath(QString::fromUtf8(path.C_Str())))
                            .convertToFormat(QImage::Format_ARGB32));
    }
    return pictures;
}

} // namespace

TEST_F(ExportJourney, TwoScenesExportedAsObjIntoOneFolderReadBackWithTheirOwnPictures)
{
    struct Scene
    {
        const char *fileName;
        QSize size;
        QImage picture;
    };
    // A box with a texture of its own in each scene, of sizes the other does not have.
    Scene scenes[] = {
        {"first.obj", QSize(512, 512), QImage()},
        {"second.scene.obj", QSize(256, 128), QImage()},
    };
    const QDir out(files.path());
    for (Scene &scene : scenes) {
        SCOPED_TRACE(scene.fileName);
        LTNGObject *box
            = core()->addTemplateObjectAt(QString::fromLatin1(BoxTemplate), DropPoint, false);
        ASSERT_NE(box, nullptr);
        runPendingEvents();
        ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable));
        QAction *allocate = core()->paintTool()->textureAllocator()->allocateAction();
        {
            RecordingPrompts answers;
            const QSize size = scene.size;
            answers.answerFor = [size](const OVPrompt &prompt) {
                return textureAllocation(prompt, size);
            };
            ASSERT_TRUE(chooseFromObjectMenu(allocate));
        }
        const QList<LTOVNodes::NodeImage *> images = CoreTest::imageNodesOf(box);
        ASSERT_EQ(images.size(), 1);
        scene.picture = images.first()->getImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(scene.picture.size(), scene.size);

        exportAs(QStringLiteral("Wavefront OBJ"), out.filePath(QString::fromUtf8(scene.fileName)));
        deleteSelection();
        ASSERT_TRUE(userObjects().isEmpty());
    }
    for (const OVPrompt &prompt : prompts->prompts())
        EXPECT_NE(prompt.kind, OVPrompt::Message) << prompt.text.toStdString();

    // Each file, read back after both exports, shows its own scene's picture.
    for (const Scene &scene : scenes) {
        SCOPED_TRACE(scene.fileName);
        std::string error;
        const QList<QImage> pictures
            = objPictures(out.filePath(QString::fromUtf8(scene.fileName)), &error);
        ASSERT_EQ(pictures.size(), 1) << error;
        EXPECT_EQ(pictures.first().size(), scene.size);
        EXPECT_EQ(pictures.first(), scene.picture);
    }
}
