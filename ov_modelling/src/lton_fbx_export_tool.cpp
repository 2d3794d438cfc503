#include "lton_fbx_export_tool.h"

#include "lton_exportsupport.h"
#include "lton_fbxwriter.h"
#include "lton_mesheditor.h"

#include "materialdispatcher.h"

#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>
#include <QtDebug>

#include <cmath>

namespace LTOVNodes {

namespace {

// The creator named in the file's header.
const char Creator[] = "Ovaldra FBX Export";

// Names and paths as the file holds them: UTF-8, the format's own encoding of text.
QByteArray fileText(const QString &text)
{
    return text.toUtf8();
}

// The red, green and blue of a colour parameter of node.
void colourOf(const LTNodes::Node *node, const char *name, double (&out)[3])
{
    const VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    const VAZevir::Color colour = container ? container->getColorParam(QLatin1String(name))
                                            : VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
}

// The value of a float parameter of node at frame 0: its live value without keys; with keys the
// first key's (frames are not negative and the values before the first key are held at it). The
// keys are read from the parameter's stored state, the one place that lists their values.
double floatAtFrameZero(const LTNodes::Node *node, const char *name)
{
    const VAZevir::IParameterContainer *container = node ? node->paramContainer() : nullptr;
    if (!container)
        return 0.0;
    const QString parameterName = QLatin1String(name);
    const VAZevir::Parameter *parameter = container->getParamByName(parameterName);
    auto *group
        = parameter ? static_cast<const VAZevir::NumGroupParameter<float> *>(*parameter) : nullptr;
    if (!group || !group->named(parameterName))
        return container->getFloatParam(parameterName, 0);
    if (group->keyframes().isEmpty())
        return group->value(0);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("parameter"));
    group->store(element, document);
    const QDomElement first = element.firstChildElement(QStringLiteral("keyframe"));
    bool valid = false;
    const double value = first.attribute(QStringLiteral("value")).toDouble(&valid);
    return valid ? value : group->value(0);
}

// The dispatcher nearest to the node on its first path (knot 0 is the node, the last the top):
// the one whose terminals the faces' material and texture ids address when the node renders, also
// where an enclosing object has a dispatcher of its own.
const LTTracer::NodeMaterialDispatcher *dispatcherOf(const TransPathRefList &instances)
{
    if (instances.isEmpty() || !instances.first().path)
        return nullptr;
    for (const TransformPathKnot &knot : instances.first().path->knots) {
        if (const auto *dispatcher
            = dynamic_cast<const LTTracer::NodeMaterialDispatcher *>(knot.node))
            return dispatcher;
    }
    return nullptr;
}

// The first node linked to the dispatcher's terminal name + number; null when the terminal is
// missing or has nothing linked.
const LTNodes::Node *linkedTo(
    const LTTracer::NodeMaterialDispatcher *dispatcher, const char *name, int number)
{
    const LTNodes::Terminal *terminal
        = dispatcher->getTerminal(QLatin1String(name) + QString::number(number));
    return terminal && terminal->connectedTo(0) ? terminal->connectedToHost(0) : nullptr;
}

// n as a unit vector; zero when it has no direction.
void unitInto(const VAZevir::Vector &n, double *out)
{
    const double x = n.x(), y = n.y(), z = n.z();
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0 && std::isfinite(length)) {
        out[0] = x / length;
        out[1] = y / length;
        out[2] = z / length;
    } else {
        out[0] = out[1] = out[2] = 0.0;
    }
}

} // namespace

FBXExportTool::FBXExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    QString fileName = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    if (fileName.isEmpty())
        fileName = QStringLiteral("export.dmx");
    write_objects(graphs, fileName);
}

FBXExportTool::~FBXExportTool() = default;

ITool *FBXExportTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FBXExportTool>(graphs, dispatcher, callback, params);
}

int FBXExportTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("FBX Export"), QString());
        generateParams(*out);
    }
    return !graphs.isEmpty() && holdsMeshEditor(graphs.first()) ? 2 : 0;
}

void FBXExportTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("DMXExport"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("fileName"), tr("File Name:"), container, nullptr, true, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("FBX Export Tool"), QString());
    container->helpItem().addLink(VAZevir::HelpLink(
        QStringLiteral("Wikipedia"), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/FBX"))));
}

int FBXExportTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

void FBXExportTool::write_objects(const QList<OVNodeGraph *> &graphs, const QString &fileName)
{
    InterchangeFailure::clear();
    m_pictures.clear();

    Fbx::ExportOptions options;
    options.material = true;
    options.texture = true;
    options.embedded = true;
    options.shape = true;
    options.gobo = false;
    options.animation = false;
    options.globalSettings = true;

    // Nothing is built, and no picture saved, when the file cannot be made.
    ExportFile file(fileName);
    if (!file.open())
        return;
    const QString folder = QFileInfo(fileName).path() + QLatin1Char('/');
    m_pictureStem = QFileInfo(fileName).completeBaseName() + QLatin1Char('_');

    // Declared Z up in metres while empty, so that the conversions after filling turn and scale
    // the models, not the meshes.
    Fbx::Scene scene("Scene");
    scene.convertAxisSystem(Fbx::AxisSystem::zUpRightHanded());
    scene.convertUnit(Fbx::SystemUnit::metre());
    fill_scene(scene, graphs, folder);
    scene.convertAxisSystem(Fbx::AxisSystem::yUpRightHanded());
    scene.convertUnit(Fbx::SystemUnit::centimetre());

    const char *why = nullptr;
    const QByteArray bytes = Fbx::Writer::write(scene, options, Creator, &why);
    if (bytes.isEmpty()) {
        InterchangeFailure::add(fileName,
            tr("The FBX file cannot be written: %1.").arg(QString::fromLatin1(why ? why : "")));
        // The file is never committed: the old one stays.
        return;
    }
    // The pictures follow only a written file; it embeds them, so it is whole without them.
    if (!file.commit(bytes))
        return;
    for (const QPair<QString, QByteArray> &picture : qAsConst(m_pictures))
        writeExportFile(picture.first, picture.second);
    m_pictures.clear();
}

void FBXExportTool::fill_scene(
    Fbx::Scene &scene, const QList<OVNodeGraph *> &graphs, const QString &folder)
{
    m_textureCounter = 0;
    for (OVNodeGraph *graph : graphs) {
        for (NodeMeshEditor *editor : exportMeshEditors(graph)) {
            const QList<const VAZevir::AffineTransform *> instances = exportInstances(editor);
            const Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
            if (instances.isEmpty() || !mesh)
                continue;
            const OVNodeGraph *holder = editor->parentGraph();
            const QByteArray name = fileText(holder ? holder->name() : QString());
            int perTerminal = 0;
            const QList<const Fbx::PhongMaterial *> materials
                = write_materials(editor->transPathRefs(), scene, folder, &perTerminal);
            for (const VAZevir::AffineTransform *transform : instances)
                write_mesh(mesh.reference(), transform, scene, name, materials, perTerminal);
        }
    }
}

QList<const Fbx::PhongMaterial *> FBXExportTool::write_materials(
    const TransPathRefList &instances, Fbx::Scene &scene, const QString &folder, int *perTerminal)
{
    if (perTerminal)
        *perTerminal = 0;
    const LTTracer::NodeMaterialDispatcher *dispatcher = dispatcherOf(instances);
    if (!dispatcher)
        return {};
    const QList<QImage> images = get_textures(dispatcher);
    if (perTerminal)
        *perTerminal = images.size() + 1;
    return write_material(dispatcher, scene, images, folder);
}

QList<QImage> FBXExportTool::get_textures(const LTTracer::NodeMaterialDispatcher *dispatcher) const
{
    QList<QImage> images;
    if (!dispatcher)
        return images;
    for (int slot = 1;; ++slot) {
        const LTNodes::Node *host = linkedTo(dispatcher, "tex", slot);
        // Unlike the OBJ export, the list ends at the first texture that is not an image node.
        if (!host || !NodeTypes::isOfType(host, imageTextureType()))
            break;
        const auto *texture = dynamic_cast<const IImageTexture *>(host);
        const QImage *picture = texture ? texture->image() : nullptr;
        images.append(picture ? *picture : QImage());
    }
    return images;
}

QList<const Fbx::PhongMaterial *> FBXExportTool::write_material(
    const LTTracer::NodeMaterialDispatcher *dispatcher, Fbx::Scene &scene,
    const QList<QImage> &images, const QString &folder)
{
    QList<const Fbx::PhongMaterial *> materials;
    if (!dispatcher)
        return materials;
    for (int k = 1;; ++k) {
        const LTNodes::Node *material = linkedTo(dispatcher, "mat", k);
        if (!material)
            break;
        const QByteArray name = fileText(material->name());
        for (int j = -1; j < images.size(); ++j) {
            Fbx::PhongMaterial *phong = scene.createPhongMaterial(name);
            colourOf(material, "light", phong->emissive);
            phong->ambient[0] = phong->ambient[1] = phong->ambient[2] = 0.0;
            phong->ambientFactor = 1.0;
            if (j < 0) {
                colourOf(material, "color", phong->diffuse);
            } else {
                phong->diffuse[0] = phong->diffuse[1] = phong->diffuse[2] = 1.0;
            }
            phong->diffuseFactor = 1.0;
            phong->transparencyFactor = floatAtFrameZero(material, "transp");
            phong->shadingModel = "Phong";
            phong->shininess = 0.5;
            colourOf(material, "specColor", phong->specular);
            phong->specularFactor = floatAtFrameZero(material, "gloss");

            if (j >= 0) {
                const QImage &texture = images.at(j);
                if (texture.isNull()) {
                    // The material stays, so that the indices of the others hold.
                    qWarning().noquote()
                        << tr("FBX export: the image texture %1 of the material \"%2\" has no "
                              "picture; its material is written without a texture.")
                               .arg(j + 1)
                               .arg(material->name());
                } else {
                    const QRgb colour = material->paramContainer()
                        ? material->paramContainer()
                              ->getColorParam(QStringLiteral("color"))
                              .toQRgb(0.45454547f)
                        : qRgb(0, 0, 0);
                    QImage picture(texture.size(), QImage::Format_RGB32);
                    picture.fill(colour);
                    {
                        QPainter painter(&picture);
                        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                        painter.drawImage(0, 0, texture);
                    }
                    phong->diffuseTexture = create_tex(scene, picture, folder);
                }
            }
            materials.append(phong);
        }
    }
    return materials;
}

Fbx::FileTexture *FBXExportTool::create_tex(
    Fbx::Scene &scene, const QImage &image, const QString &folder)
{
    const QString fileName = folder + m_pictureStem + QStringLiteral("texture_")
        + QString::number(m_textureCounter++) + QStringLiteral(".png");
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        InterchangeFailure::add(fileName, tr("The picture could not be encoded as PNG."));
        return nullptr;
    }
    Fbx::FileTexture *texture = scene.createFileTexture("texture");
    texture->fileName = fileText(fileName);
    texture->content = png;
    texture->textureUse = 0;
    texture->mappingType = 6;
    texture->materialUse = 0;
    texture->blendMode = 4;
    texture->defaultAlpha = 1.0;
    m_pictures.append(qMakePair(fileName, png));
    return texture;
}

void FBXExportTool::write_mesh(const Facetry::Mesh &mesh, const VAZevir::AffineTransform *transform,
    Fbx::Scene &scene, const QByteArray &name, const QList<const Fbx::PhongMaterial *> &materials,
    int perTerminal)
{
    Fbx::Model *model = scene.createModel(name);
    for (const Fbx::PhongMaterial *material : materials)
        model->addMaterial(material);
    model->shading = Fbx::ShadingMode::Texture;
    Fbx::Mesh *geometry = scene.createMesh(name);
    model->mesh = geometry;
    scene.rootNode().addChild(model);

    Fbx::Layer &layer = geometry->layer0();
    Fbx::NormalElement *normals = geometry->createNormalElement(QByteArray());
    normals->mapping = Fbx::MappingMode::ByPolygonVertex;
    normals->reference = Fbx::ReferenceMode::Direct;
    Fbx::MaterialElement *materialIndices = geometry->createMaterialElement(
        Fbx::MappingMode::ByPolygon, Fbx::ReferenceMode::IndexToDirect);
    Fbx::UvElement *uvs = geometry->createUvElement("DiffuseUV", 14);
    uvs->mapping = Fbx::MappingMode::ByPolygonVertex;
    uvs->reference = Fbx::ReferenceMode::Direct;
    layer.materials = materialIndices;

    const int vertexCount = mesh.vertexCount();
    geometry->initControlPoints(vertexCount);
    double *points = geometry->controlPoints();
    for (int i = 0; i < vertexCount; ++i) {
        const Facetry::Vec3 v = mesh.vertex(i);
        VAZevir::Point p(v[0], v[1], v[2]);
        if (transform)
            transform->toWorld(p);
        points[3 * i] = p.x();
        points[3 * i + 1] = p.y();
        points[3 * i + 2] = p.z();
    }

    // One walk around each face's halfedges gives its corners in order (the walk Mesh::face makes)
    // with the halfedge that holds each corner's UV and normal (the one Mesh::halfedgeIdx finds:
    // the kernel holds no face that passes a vertex twice), where a lookup per corner would walk
    // the face again.
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    const bool cornerNormals = kernel.has_halfedge_normals();
    const int faceCount = mesh.faceCount();
    const int textureCount = mesh.texturesNum();
    const std::size_t corners = std::size_t(mesh.edgeCount()) * 2;
    geometry->reserve(faceCount, int(corners));
    normals->normals.reserve(corners * 3);
    uvs->uvs.reserve(corners * 2);
    // The index of a face's entry in the material list as written: the list holds perTerminal
    // entries per material, which need not be the mesh's texture count (an image node deleted or
    // replaced in the graph ends the list early); a texture the list does not hold falls back to
    // its material's untextured entry. Without materials the index keeps the mesh's own count.
    const auto materialIndex = [&mesh, &materials, perTerminal, textureCount](int f) {
        const int material = mesh.materialId(f);
        const int texture = mesh.textureId(f);
        if (materials.isEmpty() || perTerminal <= 0)
            return material * (textureCount + 1) + texture + 1;
        const bool written = texture >= 0 && texture + 1 < perTerminal;
        return material * perTerminal + (written ? texture + 1 : 0);
    };
    for (int f = 0; f < faceCount; ++f) {
        geometry->beginPolygon(materialIndex(f));
        // A face marked deleted has no corners: its polygon is dropped.
        const OpenMesh::FaceHandle handle(f);
        if (!Facetry::isLiveFace(kernel, handle)) {
            geometry->endPolygon();
            continue;
        }
        for (auto it = kernel.cfh_ccwiter(handle); it.is_valid(); ++it) {
            const OpenMesh::HalfedgeHandle halfedge = *it;
            const int vertex = kernel.to_vertex_handle(halfedge).idx();
            geometry->addPolygon(vertex);
            const Facetry::Vec3 uv = mesh.halfedgeTexCoord(halfedge.idx());
            uvs->uvs.push_back(uv[0]);
            uvs->uvs.push_back(uv[1]);
            const Facetry::Vec3 n
                = cornerNormals ? Facetry::cvt(kernel.normal(halfedge)) : mesh.vertexNormal(vertex);
            double unit[3];
            unitInto(tangentNormal(VAZevir::Vector(n[0], n[1], n[2]), transform), unit);
            normals->normals.insert(normals->normals.end(), unit, unit + 3);
        }
        geometry->endPolygon();
    }
    layer.normals = normals;
    layer.uvs = uvs;
}

} // namespace LTOVNodes
