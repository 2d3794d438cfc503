#include "basegeometricdrawer.h"

#include "lton_geometricnode.h"
#include "lton_sceneviewpalette.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltu_color.h"
#include "ltu_params_numgroup.h"

#include "FacetryMesh.h"
#include "FacetryMeshDrawer.h"

#include <GL/gl.h>

#include <QReadLocker>
#include <QWriteLocker>

#include <vector>

namespace LTTracer {

namespace {

// Without parameters of its own a node is drawn smooth, creased at 45 degrees.
const float DefaultSmoothingAngle = 45.0f;
// Length of a drawn face normal, in object units.
const float NormalLength = 0.2f;

void setColor(const VAZevir::Color &c)
{
    glColor4f(c.r, c.g, c.b, c.a);
}

// The value of the node's int or check parameter of exactly that name; fallback without one.
// (The container's lookup also accepts names that merely begin with the one asked for.)
int intParameter(const BaseGeometricNode *node, const QString &name, int fallback)
{
    const VAZevir::Parameter *parameter = node->paramContainer()->getParamByName(
        name, VAZevir::ParamIntGroup, VAZevir::ParamCheckBox);
    if (!parameter || !parameter->named(name))
        return fallback;
    const auto *group = static_cast<const VAZevir::NumGroupParameter<int> *>(*parameter);
    return group ? group->value(0) : fallback;
}

float floatParameter(const BaseGeometricNode *node, const QString &name, float fallback)
{
    const VAZevir::Parameter *parameter
        = node->paramContainer()->getParamByName(name, VAZevir::ParamFloatGroup);
    if (!parameter || !parameter->named(name))
        return fallback;
    const auto *group = static_cast<const VAZevir::NumGroupParameter<float> *>(*parameter);
    return group ? group->value(0) : fallback;
}

// The material provider of the node's first path, or null.
const MaterialProvider *firstPathProvider(const BaseGeometricNode *node)
{
    const LTOVNodes::TransPathRefList &refs = node->transPathRefs();
    if (refs.isEmpty() || !refs.first().path)
        return nullptr;
    return refs.first().path->materialProvider;
}

bool pathLocked(const LTOVNodes::TransformPath *path)
{
    return path && !path->visibilityFlags.testFlag(LTOVNodes::VisibilityUnlocked);
}

bool pathIsSnapTarget(const LTOVNodes::TransformPath *path)
{
    return path && path->flag;
}

} // namespace

BaseGeometricDrawer::BaseGeometricShared::BaseGeometricShared()
    : meshDrawer(nullptr)
    , dirty(true)
    , frozen(false)
{ }

BaseGeometricDrawer::BaseGeometricShared::~BaseGeometricShared()
{
    delete meshDrawer;
}

LTOVNodes::IDrawer *BaseGeometricDrawer::create(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
{
    BaseGeometricDrawer *drawer = new BaseGeometricDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

BaseGeometricDrawer::BaseGeometricDrawer(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
    : context(context)
    , node(node ? static_cast<BaseGeometricNode *>(*node) : nullptr)
    , materialDispatcher(nullptr)
    , watchedNode(nullptr)
    , watchedDispatcher(nullptr)
    , drawEdges(true)
    , shaded(true)
    , flatShading(false)
    , showNormals(false)
    , graphDrawer(graphDrawer)
    , palette(sceneViewPalette())
    , destroyedProvider(nullptr)
{
    for (bool &mode : modes)
        mode = false;
    if (!this->node)
        return;
    watchedNode = this->node;
    subscribe(watchedNode);

    // The provider of the first path is the material dispatcher when it is a node of its own.
    const MaterialProvider *provider = firstPathProvider(this->node);
    const LTNodes::Node *providerNode = dynamic_cast<const LTNodes::Node *>(provider);
    if (providerNode) {
        materialDispatcher = provider;
        watchedDispatcher = const_cast<LTNodes::Node *>(providerNode);
        // A node that is its own provider is listened to once.
        if (watchedDispatcher != watchedNode)
            subscribe(watchedDispatcher);
    }
}

BaseGeometricDrawer::~BaseGeometricDrawer()
{
    if (watchedNode)
        unsubscribe(watchedNode);
    if (watchedDispatcher && watchedDispatcher != watchedNode)
        unsubscribe(watchedDispatcher);
    shared = LTOVNodes::DrawerSharedData<BaseGeometricShared>();
}

void BaseGeometricDrawer::init()
{
    if (!node)
        return;
    shared = LTOVNodes::DrawerSingleton::instance().getSharedData<BaseGeometricShared>(node);
    BaseGeometricShared *data = shared.data();
    const BaseShape *shape = node->shape();
    if (!data || !shape)
        return;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->mesh();
    if (!mesh)
        return;
    QWriteLocker locker(shared.lock());
    if (!data->meshDrawer)
        data->meshDrawer = new Facetry::MeshDrawer(mesh);
}

bool BaseGeometricDrawer::selected() const
{
    const BaseGeometricShared *data = shared.data();
    return data && data->sharedSetting != 0;
}

void BaseGeometricDrawer::setMode(Mode mode, bool on)
{
    if (mode < 0 || mode >= ModeCount)
        return;
    BaseGeometricShared *data = shared.data();
    switch (mode) {
    case ModeSelected:
        if (data) {
            QWriteLocker locker(shared.lock());
            data->sharedSetting = on ? 1 : 0;
        }
        break;
    case ModeWireframe:
        drawEdges = on;
        break;
    case ModeFlat:
        flatShading = on;
        break;
    case ModeTextured:
        if (on)
            flatShading = false;
        break;
    case ModeRefreshDisabled:
        if (data) {
            QWriteLocker locker(shared.lock());
            data->frozen = on;
        }
        break;
    case ModeShowNormals:
        showNormals = on;
        break;
    default:
        break;
    }
    modes[mode] = on;
    shaded = modes[ModeFlat] ? true : modes[ModeSmooth];
}

bool BaseGeometricDrawer::getMode(Mode mode) const
{
    if (mode < 0 || mode >= ModeCount)
        return false;
    return modes[mode];
}

void BaseGeometricDrawer::notify(LTNodes::Node *sender, LTNodes::NodeSubscriber::Event event)
{
    if (event == NodeDestroyed) {
        if (sender == watchedNode) {
            watchedNode = nullptr;
            node = nullptr;
            // The node deletes its shared data before it says it is going.
            shared = LTOVNodes::DrawerSharedData<BaseGeometricShared>();
        }
        if (sender && sender == watchedDispatcher) {
            watchedDispatcher = nullptr;
            destroyedProvider = materialDispatcher;
            materialDispatcher = nullptr;
        }
    }
    if (node && shared.data())
        shared.data()->dirty = true;
}

int BaseGeometricDrawer::surfaceColorSlot(const LTOVNodes::TransformPath *path) const
{
    if (selected())
        return surfaceSelectedColor;
    if (pathIsSnapTarget(path))
        return surfaceSnapColor;
    if (!pathLocked(path))
        return surfaceUnselectedColor;
    return surfaceLockedColor;
}

int BaseGeometricDrawer::edgeColorSlot(const LTOVNodes::TransformPath *path) const
{
    if (selected())
        return meshElementFrontColor;
    if (pathIsSnapTarget(path))
        return wireframeSnapColor;
    if (!pathLocked(path))
        return wireframeUnselectedColor;
    return wireframeLockedColor;
}

void BaseGeometricDrawer::generateVBO()
{
    BaseGeometricShared *data = shared.data();
    if (!node || !data || !data->dirty || data->frozen)
        return;
    const BaseShape *shape = node->shape();
    if (!shape)
        return;

    // Everything that asks the node or its provider is read before the lock is taken.
    const bool smooth = intParameter(node, QStringLiteral("smoothShading"), 1) != 0;
    const float angle
        = floatParameter(node, QStringLiteral("edgeSmoothingAngle"), DefaultSmoothingAngle);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->mesh();
    const Facetry::SharedPointer<Facetry::Mesh> preview = shape->previewMesh();
    std::vector<float> materialColors;
    const MaterialProvider *provider = firstPathProvider(node);
    if (provider && provider != destroyedProvider) {
        const QList<VAZevir::Color> colors = provider->getAvgMaterialColors();
        materialColors.reserve(std::size_t(colors.size()) * 3);
        for (const VAZevir::Color &c : colors) {
            materialColors.push_back(c.r);
            materialColors.push_back(c.g);
            materialColors.push_back(c.b);
        }
    }

    QWriteLocker locker(shared.lock());
    if (!data->dirty)
        return;

    Facetry::MeshDrawParams params;
    if (flatShading || !smooth) {
        params.setShadingMode(Facetry::MeshDrawParams::Flat);
    } else if (angle != 0.0f) {
        params.setShadingMode(Facetry::MeshDrawParams::EdgeAngle);
        params.setEdgeAngle(angle);
        // The corner normals that edge-angle shading reads follow the mesh's smoothing angle.
        if (mesh)
            mesh->setSmoothShadingAngle(angle);
    } else {
        params.setShadingMode(Facetry::MeshDrawParams::EdgeAngle);
        params.setEdgeAngle(0.0f);
    }

    delete data->meshDrawer;
    data->meshDrawer = nullptr;
    data->drawObject = Facetry::SharedPointer<Facetry::MeshDrawObject>();
    data->flatDrawObject = Facetry::SharedPointer<Facetry::MeshDrawObject>();
    if (preview) {
        data->meshDrawer = new Facetry::MeshDrawer(preview);
        data->meshDrawer->setDrawParams(params);
        data->meshDrawer->setMaterialColors(materialColors);
        data->drawObject = data->meshDrawer->generateVBO();
        params.setShadingMode(Facetry::MeshDrawParams::Flat);
        data->meshDrawer->setDrawParams(params);
        data->flatDrawObject = data->meshDrawer->generateVBO();
    }
    data->dirty = false;
}

void BaseGeometricDrawer::draw(const LTOVNodes::TransPathRef *ref)
{
    const LTOVNodes::TransformPath *path = ref ? ref->path : nullptr;
    if (!node || !shared.data() || modes[ModeUnused5])
        return;
    if (path && !path->visibilityFlags.testFlag(LTOVNodes::VisibleInSceneViews))
        return;
    if (modes[ModeIsolateSelection] && !selected())
        return;
    const BaseShape *shape = node->shape();
    if (!shape)
        return;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->mesh();
    if (!mesh || mesh->vertexCount() == 0)
        return;

    generateVBO();

    // A share of the buffers is taken so that a rebuild by a notification during drawing cannot
    // release them under the draw calls.
    Facetry::SharedPointer<Facetry::MeshDrawObject> object;
    {
        BaseGeometricShared *data = shared.data();
        if (!data)
            return;
        QReadLocker locker(shared.lock());
        object = flatShading ? data->flatDrawObject : data->drawObject;
    }
    // Frozen before the first build: nothing to draw yet.
    if (!object)
        return;

    const bool isSelected = selected();
    const VAZevir::Color &surface = palette[surfaceColorSlot(path)];

    // Hidden-line mode: the surface below writes only depth and stencil, so edges behind it fail
    // the depth test.
    if (!shaded) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDepthFunc(GL_ALWAYS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        object->draw(false);
        glDepthFunc(GL_LESS);
        glStencilFunc(GL_NOTEQUAL, 0, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
        object->draw(false);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilFunc(GL_EQUAL, 0, ~0u);
    }

    // Shaded, the edges are drawn as lines, which polygon offset does not move: the surface goes
    // back by the sum of the two offsets of polygon line mode, so that the edges win the depth
    // test by the same margin. The hidden-line passes keep polygon line mode throughout.
    const bool edgeLines = shaded && object->edges();
    const auto drawEdgePass = [&object, edgeLines] {
        if (edgeLines)
            object->drawEdges();
        else
            object->draw(false);
    };

    // The surface, pushed back a little so that the edges win the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, edgeLines ? 3.0f : 2.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    setColor(surface);
    // Textured, the object's UV texture lies over the shaded surface by the texture's alpha and
    // the surface keeps its own opacity: where nothing is painted, and on faces of an empty slot
    // (untextured faces, textures not fed), the surface shows as shaded. (Modulated by the
    // texture, a transparent texel would make the surface vanish.)
    const bool textured = modes[ModeTextured] && glIsEnabled(GL_TEXTURE_2D);
    if (textured) {
        glPushAttrib(GL_TEXTURE_BIT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    }
    object->draw(modes[ModeTextured]);
    if (textured)
        glPopAttrib();
    if (!shaded) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The edges, unlit and without depth writes except for their last pass.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0.0f, -1.0f);
    if (drawEdges) {
        if (!edgeLines)
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        if (isSelected && !shaded) {
            // The edges hidden behind the surface, faint.
            setColor(palette[meshElementBackColor]);
            glDepthFunc(GL_GREATER);
            drawEdgePass();
        }
        setColor(palette[edgeColorSlot(path)]);
        if (!shaded) {
            glStencilFunc(GL_ALWAYS, 0, ~0u);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            glEnable(GL_STENCIL_TEST);
        }
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        drawEdgePass();
        if (!shaded)
            glDisable(GL_STENCIL_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDepthMask(GL_TRUE);
    glPopAttrib();

    if (showNormals && isSelected)
        drawNormals();
}

void BaseGeometricDrawer::drawNormals() const
{
    const BaseShape *shape = node ? node->shape() : nullptr;
    if (!shape)
        return;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->mesh();
    if (!mesh)
        return;
    glPushAttrib(GL_LIGHTING_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 0.0f, 0.0f, 0.35f);
    glLineWidth(2.5f);
    glBegin(GL_LINES);
    const int faceCount = mesh->faceCount();
    for (int f = 0; f < faceCount; ++f) {
        // A face marked deleted has no corners: nothing to draw at its centre.
        const auto face = mesh->face(f);
        const int corners = face.vertexCount();
        if (corners == 0)
            continue;
        Facetry::Vec3 centre(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < corners; ++k)
            centre += mesh->vertex(face.v(k));
        centre /= float(corners);
        const Facetry::Vec3 tip = centre + mesh->faceNormal(f) * NormalLength;
        glVertex3f(centre[0], centre[1], centre[2]);
        glVertex3f(tip[0], tip[1], tip[2]);
    }
    glEnd();
    glPopAttrib();
}

} // namespace LTTracer
