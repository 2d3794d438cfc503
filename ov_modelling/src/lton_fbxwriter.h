#pragma once

// Our own FBX layer: a small document model of what the FBX export puts into a file (a scene
// with a root, models with their meshes, Phong materials and file textures, the export options,
// the axis system and the unit) and the writer of that document as binary FBX 7.4. Every rule of
// the file format lives in this unit: the header and footer, the node records with their typed
// properties, the sections (header extension, GlobalSettings, Documents, References,
// Definitions, Objects, Connections) and the plain or zlib-compressed property arrays.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

namespace LTOVNodes {

namespace Fbx {

// An axis system as the file states it: each of the up, front and coordinate (right) axes is an
// axis index (0 x, 1 y, 2 z) with a sign.
struct AxisSystem
{
    int upAxis = 1;
    int upSign = 1;
    int frontAxis = 2;
    int frontSign = 1;
    int coordAxis = 0;
    int coordSign = 1;

    // Z up, front -Y, right X: right-handed, the 3D modelling packages' system.
    static AxisSystem zUpRightHanded();
    // Y up, front Z, right X: right-handed, the OpenGL system.
    static AxisSystem yUpRightHanded();

    bool operator==(const AxisSystem &other) const;
    bool operator!=(const AxisSystem &other) const { return !(*this == other); }
};

// A unit of length as its size in centimetres.
struct SystemUnit
{
    double centimetres = 1.0;

    static SystemUnit metre() { return {100.0}; }
    static SystemUnit centimetre() { return {1.0}; }
};

// Layer element modes, with the numbers the file format gives them.
enum class MappingMode { ByControlPoint = 1, ByPolygonVertex = 2, ByPolygon = 3, AllSame = 5 };
enum class ReferenceMode { Direct = 0, IndexToDirect = 2 };

// One layer element: its name, modes and data. Normals and UVs hold their direct values (three
// and two numbers per entry); the material element holds one index per polygon.
struct NormalElement
{
    QByteArray name;
    MappingMode mapping = MappingMode::ByPolygonVertex;
    ReferenceMode reference = ReferenceMode::Direct;
    std::vector<double> normals;
};

struct MaterialElement
{
    QByteArray name;
    MappingMode mapping = MappingMode::ByPolygon;
    ReferenceMode reference = ReferenceMode::IndexToDirect;
    std::vector<std::int32_t> indices;
};

struct UvElement
{
    QByteArray name;
    // The texture channel the coordinates serve; 14 is the diffuse channel.
    int textureType = 14;
    MappingMode mapping = MappingMode::ByPolygonVertex;
    ReferenceMode reference = ReferenceMode::Direct;
    std::vector<double> uvs;
};

// Layer 0 of a mesh: which elements it uses (each null when it has none). The elements belong to
// the mesh.
struct Layer
{
    NormalElement *normals = nullptr;
    MaterialElement *materials = nullptr;
    UvElement *uvs = nullptr;
};

// A polygon mesh: control points (x, y, z each) and polygons over them, built one polygon at a
// time; the element data of its layer. Owns its elements.
class Mesh
{
public:
    explicit Mesh(const QByteArray &name);

    const QByteArray &name() const { return m_name; }

    // count control points at (0, 0, 0); the array holds three numbers per point.
    void initControlPoints(int count);
    double *controlPoints() { return m_controlPoints.data(); }
    const std::vector<double> &controlPointArray() const { return m_controlPoints; }
    int controlPointCount() const { return int(m_controlPoints.size() / 3); }

    // A polygon starts with its material index (appended to the material element, when the mesh
    // has one mapped by polygon); its corners follow in order; ending it marks the last corner
    // (index i is stored as -(i + 1)). A polygon without corners is dropped.
    void beginPolygon(int material);
    void addPolygon(int controlPoint);
    void endPolygon();
    // The polygon-vertex index array as the file holds it.
    const std::vector<std::int32_t> &polygonVertexIndex() const { return m_polygonVertices; }
    int polygonCount() const { return m_polygonCount; }
    // Room for the given numbers of polygons and corners.
    void reserve(int polygons, int corners);

    // Layer 0; made empty on the first call.
    Layer &layer0();
    const Layer *layer() const { return m_layer.get(); }
    bool hasLayer() const { return m_layer != nullptr; }

    // New elements owned by the mesh (not yet in a layer).
    NormalElement *createNormalElement(const QByteArray &name);
    MaterialElement *createMaterialElement(MappingMode mapping, ReferenceMode reference);
    UvElement *createUvElement(const QByteArray &name, int textureType);

private:
    QByteArray m_name;
    std::vector<double> m_controlPoints;
    std::vector<std::int32_t> m_polygonVertices;
    std::size_t m_polygonStart = 0;
    bool m_inPolygon = false;
    int m_polygonCount = 0;
    std::unique_ptr<Layer> m_layer;
    std::vector<std::unique_ptr<NormalElement>> m_normalElements;
    std::vector<std::unique_ptr<MaterialElement>> m_materialElements;
    std::vector<std::unique_ptr<UvElement>> m_uvElements;
};

// A file texture: a picture file the material's diffuse colour takes, with its PNG bytes, which
// the writer embeds when the options ask for it. The numbers are the file format's: texture use
// 0 standard, mapping 6 UV, material use 0 the model's material, blend mode 4 over.
struct FileTexture
{
    QByteArray name;
    // The full path of the picture file, and its bytes.
    QByteArray fileName;
    QByteArray content;
    int textureUse = 0;
    int mappingType = 6;
    int materialUse = 0;
    int blendMode = 4;
    double defaultAlpha = 1.0;
};

// A Phong material. Colours are red, green, blue. The diffuse texture is a source of the diffuse
// colour (null for none); the scene owns it.
struct PhongMaterial
{
    QByteArray name;
    QByteArray shadingModel = "Phong";
    double emissive[3] = {0.0, 0.0, 0.0};
    double ambient[3] = {0.2, 0.2, 0.2};
    double ambientFactor = 1.0;
    double diffuse[3] = {0.8, 0.8, 0.8};
    double diffuseFactor = 1.0;
    double transparencyFactor = 0.0;
    double specular[3] = {0.2, 0.2, 0.2};
    double specularFactor = 1.0;
    double shininess = 20.0;
    const FileTexture *diffuseTexture = nullptr;
};

// How a model is shaded in a viewer; 4 shades with textures.
enum class ShadingMode { Hard = 0, WireFrame = 1, Flat = 2, Light = 3, Texture = 4, Full = 5 };

// A node of the scene: its local transform (translation, rotation in degrees about x, then y,
// then z, scaling), its materials in order, its mesh and its children. Materials and meshes
// belong to the scene; children are listed, not owned.
struct Model
{
    QByteArray name;
    double translation[3] = {0.0, 0.0, 0.0};
    double rotation[3] = {0.0, 0.0, 0.0};
    double scaling[3] = {1.0, 1.0, 1.0};
    ShadingMode shading = ShadingMode::Light;
    QList<const PhongMaterial *> materials;
    const Mesh *mesh = nullptr;
    QList<Model *> children;

    void addChild(Model *child) { children.append(child); }
    void addMaterial(const PhongMaterial *material) { materials.append(material); }
};

// The export options: the seven flags of an export run. Material, texture and embedding decide
// what the writer puts into the file; global settings whether GlobalSettings are written; shapes,
// gobos and animation have nothing in our documents to write.
struct ExportOptions
{
    bool material = true;
    bool texture = true;
    bool embedded = true;
    bool shape = true;
    bool gobo = true;
    bool animation = true;
    bool globalSettings = true;
    // Property arrays of at least this many bytes are zlib-compressed; a negative value writes
    // every array plain.
    int compressionThreshold = 128;
    // zlib's level for them (1 fastest, 9 smallest).
    int compressionLevel = 1;
};

// A scene: the root node (which the file does not hold as an object of its own), everything
// made for it, the axis system and the unit. Owns all of its objects.
class Scene
{
public:
    explicit Scene(const QByteArray &name);
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    const QByteArray &name() const { return m_name; }
    Model &rootNode() { return m_root; }
    const Model &rootNode() const { return m_root; }

    Model *createModel(const QByteArray &name);
    Mesh *createMesh(const QByteArray &name);
    PhongMaterial *createPhongMaterial(const QByteArray &name);
    FileTexture *createFileTexture(const QByteArray &name);

    // The axis system and unit the scene is declared in, and those it had when made (the file
    // names both).
    const AxisSystem &axisSystem() const { return m_axisSystem; }
    const SystemUnit &unit() const { return m_unit; }
    const AxisSystem &originalAxisSystem() const { return m_originalAxisSystem; }
    const SystemUnit &originalUnit() const { return m_originalUnit; }

    // Converts the scene to another axis system: the rotation from the old to the new axes is
    // put before the local transform of every child of the root (its translation is turned, its
    // rotation composed with it); the meshes stay as they are. An empty scene only changes its
    // declaration. The first conversion also sets the original system.
    void convertAxisSystem(const AxisSystem &target);
    // Converts the scene to another unit: the children of the root are scaled by the old unit's
    // size in the new one (translation and scaling); the meshes stay as they are.
    void convertUnit(const SystemUnit &target);

    int modelCount() const { return int(m_models.size()); }
    const Model &model(int i) const { return *m_models[std::size_t(i)]; }
    int meshCount() const { return int(m_meshes.size()); }
    const Mesh &mesh(int i) const { return *m_meshes[std::size_t(i)]; }
    int materialCount() const { return int(m_materials.size()); }
    const PhongMaterial &material(int i) const { return *m_materials[std::size_t(i)]; }
    int textureCount() const { return int(m_textures.size()); }
    const FileTexture &texture(int i) const { return *m_textures[std::size_t(i)]; }

private:
    QByteArray m_name;
    Model m_root;
    AxisSystem m_axisSystem;
    SystemUnit m_unit;
    AxisSystem m_originalAxisSystem;
    SystemUnit m_originalUnit;
    bool m_axisConverted = false;
    bool m_unitConverted = false;
    std::vector<std::unique_ptr<Model>> m_models;
    std::vector<std::unique_ptr<Mesh>> m_meshes;
    std::vector<std::unique_ptr<PhongMaterial>> m_materials;
    std::vector<std::unique_ptr<FileTexture>> m_textures;
};

// The writer of binary FBX 7.4. Objects reached from the root are written (models depth first,
// each after its parent, then their meshes, materials, textures and embedded pictures) with
// object ids numbered from 1 in the order they are met; the root is object 0. Materials and
// textures shared by several models are written once. Names stand as "name\0\1Class". Stateless.
class Writer
{
public:
    // The whole file. creator names the program in the header; the time stamp is fixed, so the
    // same scene gives the same bytes. Empty when the file cannot be written (it would pass the
    // 4 GiB that the format's 32-bit offsets address, or the 2 GiB of one byte array); *failure
    // (when given) then says why.
    static QByteArray write(const Scene &scene, const ExportOptions &options,
        const QByteArray &creator, const char **failure = nullptr);
};

} // namespace Fbx

} // namespace LTOVNodes
