/*
 * Binds a texture holding one tile per material slot of the drawn shape, and regenerates it when
 * it is marked out of date. The texture name and its validity flag sit in state tied to the
 * dispatcher node, not in the drawer itself. Node events and invalidateTexture clear the flag; the
 * next draw with a shape and a provider then has the provider paint new pixels, uploads them and
 * sets the flag again. Event handling also keeps track of which material node is linked, so that
 * its changes invalidate the texture too. The shared state is attached by init, which has to run
 * after construction and before draw can do anything.
 */
#include "materialdispatcherdrawer.h"

#include "materialdispatcher.h"
#include "nodematerial.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_transformpath.h"

#include "ltn_node.h"
#include "ltn_terminal.h"

#include "FacetryMesh.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSettings>

// Has to come before the GL headers, since glext.h declares its function prototypes only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

namespace LTTracer {

namespace {

// Side in pixels of one slot's tile, not of the whole texture: three slots give 768 x 256.
const int FullTextureSize = 256;
// A probe faster than this is followed by the full-size texture.
const qint64 ProbeLimitMilliseconds = 15;

// The setting "OpenGL::TexFilter" present and false.
bool nearestFiltering()
{
    const QSettings settings;
    const QString key = QStringLiteral("OpenGL::TexFilter");
    // Without the contains test an absent key would read as false and select nearest filtering;
    // absent means linear.
    return settings.contains(key) && !settings.value(key).toBool();
}

// The picture of the image texture node that feeds the dispatcher's "tex1", directly or from
// further up; null when there is none or it is empty.
const QImage *imageOnFirstTexture(const NodeMaterialDispatcher *dispatcher)
{
    const LTNodes::Terminal *terminal = dispatcher->getTerminal(QStringLiteral("tex1"));
    LTNodes::Node *host = terminal ? terminal->connectedToHost(0) : nullptr;
    if (!host)
        return nullptr;
    QList<LTNodes::Node *> candidates;
    if (LTOVNodes::NodeTypes::isOfType(host, LTOVNodes::imageTextureType()))
        candidates << host;
    else
        candidates = host->getNearestNode(LTOVNodes::imageTextureType().toString());
    auto *image = candidates.isEmpty()
        ? nullptr
        : dynamic_cast<LTOVNodes::IImageTexture *>(candidates.first());
    const QImage *picture = image ? image->image() : nullptr;
    return picture && !picture->isNull() ? picture : nullptr;
}

// One eighth of a side, at least 4 pixels.
int probeSide(int side)
{
    // For example 256 gives 32, and 20 gives 4 because 20 / 8 is 2. The probe shares the buffer
    // sized for the full texture, which holds it as long as side is at least 4.
    return side / 8 > 4 ? side / 8 : 4;
}

} // namespace

MaterialDispatcherDrawer::MaterialShared::~MaterialShared()
{
    // Name 0 means that no texture exists. The drawer's destructor resets the name after deleting
    // the texture, so it is not deleted a second time here.
    if (textureName != 0) {
        const GLuint name = textureName;
        glDeleteTextures(1, &name);
    }
}

LTOVNodes::IDrawer *MaterialDispatcherDrawer::create(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new MaterialDispatcherDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

void MaterialDispatcherDrawer::invalidateTexture(const LTOVNodes::OVNode *node)
{
    // A null node, or one whose shared data is of another type or absent, is ignored. Only the
    // flag changes, so no OpenGL context is needed here.
    auto *shared = node ? dynamic_cast<MaterialShared *>(node->sharedDrawerData()) : nullptr;
    if (shared)
        shared->textureValid = false;
}

MaterialDispatcherDrawer::MaterialDispatcherDrawer(
    const QGLContext *context, LTOVNodes::OVNode *node, LTOVNodes::NodeGraphDrawer *graphDrawer)
    : m_glContext(context)
    , m_geometricNode(nullptr)
    , m_material(nullptr)
    , m_dispatcherNode(nullptr)
    , m_materialNode(nullptr)
    , m_graphDrawer(graphDrawer)
    , m_sharedOwner(nullptr)
    , m_textureWidth(FullTextureSize)
    , m_textureHeight(FullTextureSize)
{
    Q_UNUSED(m_glContext)
    Q_UNUSED(m_graphDrawer)
    if (node) {
        m_geometricNode = static_cast<BaseGeometricNode *>(*node);
        m_dispatcherNode = node;
        subscribe(m_dispatcherNode);
    }
    takeMaterial(materialCandidates());
}

MaterialDispatcherDrawer::~MaterialDispatcherDrawer()
{
    // Both subscriptions end here so that the nodes do not notify a destroyed drawer; the pointers
    // are null when the nodes went first.
    if (m_dispatcherNode)
        unsubscribe(m_dispatcherNode);
    if (m_materialNode)
        unsubscribe(m_materialNode);
    MaterialShared *shared = m_shared.data();
    if (m_geometricNode && shared && shared->textureName != 0) {
        // The state may outlive this drawer, so it must not go on naming a deleted texture: with
        // the flag cleared and the name 0, a later draw through it builds a new one.
        shared->textureValid = false;
        const GLuint name = shared->textureName;
        glDeleteTextures(1, &name);
        shared->textureName = 0;
    }
}

void MaterialDispatcherDrawer::init()
{
    if (!m_geometricNode)
        return;
    m_shared
        = LTOVNodes::DrawerSingleton::instance().getSharedData<MaterialShared>(m_geometricNode);
    // Kept apart from m_dispatcherNode, which is cleared when the node leaves its graph; notify
    // still has to recognise the node when it is destroyed later.
    m_sharedOwner = m_dispatcherNode;
}

QList<LTNodes::Node *> MaterialDispatcherDrawer::materialCandidates() const
{
    if (!m_dispatcherNode)
        return {};
    QList<LTNodes::Node *> candidates = m_dispatcherNode->connectedNodes(16, 0);
    // When the first linked node is no material, the search goes on from that node alone; the
    // other linked nodes are dropped.
    if (!candidates.isEmpty() && !dynamic_cast<NodeMaterial *>(candidates.first()))
        candidates = candidates.first()->getNearestNode(NodeMaterial::nodeType().toString());
    return candidates;
}

void MaterialDispatcherDrawer::takeMaterial(const QList<LTNodes::Node *> &candidates)
{
    // An empty list leaves the fields as they are, and an earlier material is not unsubscribed
    // here, so a caller replacing a material has to release the old one first.
    if (candidates.isEmpty())
        return;
    m_material = dynamic_cast<NodeMaterial *>(candidates.first());
    m_materialNode = m_material;
    if (m_materialNode)
        subscribe(m_materialNode);
}

void MaterialDispatcherDrawer::forgetDispatcher()
{
    // Calls nothing on the node, which may already be partly destroyed. With these pointers null,
    // the drawer's destructor neither unsubscribes from it nor looks at its texture.
    m_geometricNode = nullptr;
    m_dispatcherNode = nullptr;
    m_sharedOwner = nullptr;
    m_shared = LTOVNodes::DrawerSharedData<MaterialShared>();
}

void MaterialDispatcherDrawer::draw(const LTOVNodes::TransPathRef *path)
{
    const LTOVNodes::TransformPath *record = path ? path->path : nullptr;
    const BaseShape *shape = record ? record->shape : nullptr;
    const MaterialProvider *provider = record ? record->materialProvider : nullptr;
    MaterialShared *shared = m_shared.data();
    if (!shape || !provider || !shared)
        return;
    // Shape and provider matter only for a rebuild; a valid texture is bound as it is.
    if (!shared->textureValid)
        rebuildTexture(shape, provider);
    if (shared->textureValid)
        glBindTexture(GL_TEXTURE_2D, shared->textureName);
}

void MaterialDispatcherDrawer::rebuildTexture(
    const BaseShape *shape, const MaterialProvider *provider)
{
    MaterialShared *shared = m_shared.data();
    int width = m_textureWidth;
    int height = m_textureHeight;
    const bool nearest = nearestFiltering();
    const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->mesh();
    // One slot more than the mesh's texture count: 3 textures give 4 slots, and a shape without a
    // mesh still gets 1.
    const int slotCount = (mesh ? mesh->texturesNum() : 0) + 1;

    // One image texture shown pixel for pixel.
    bool exactSize = false;
    if (nearest && slotCount == 2) {
        const auto *dispatcher = dynamic_cast<const NodeMaterialDispatcher *>(provider);
        const QImage *picture = dispatcher ? imageOnFirstTexture(dispatcher) : nullptr;
        // A picture too large for one OpenGL texture would leave no texture at all: it is then
        // shown at the probed size.
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        // The tiles lie side by side, so the width limit applies to all slots together: with a
        // limit of 16384 and 2 slots, a picture 8192 wide fits and one 8193 wide does not.
        if (picture && slotCount * picture->width() <= largest && picture->height() <= largest) {
            width = picture->width();
            height = picture->height();
            exactSize = true;
        }
    }

    // Four bytes per RGBA pixel, zeroed by the vector. Converting each factor first keeps the
    // product out of int arithmetic.
    std::vector<unsigned char> pixels(
        std::size_t(slotCount) * std::size_t(width) * std::size_t(height) * 4);
    int textureWidth = slotCount * width;
    int textureHeight = height;
    if (exactSize) {
        provider->generateUvTexture(textureWidth, textureHeight, pixels.data());
    } else {
        // A 256 x 256 tile is probed at 32 x 32, a 64th of the pixels. If the cost grows with the
        // pixel count, a probe of 14 ms announces a full pass of roughly 900 ms; slower materials
        // stay at probe size.
        int probeWidth = probeSide(width);
        int probeHeight = probeSide(height);
        std::memset(pixels.data(), 0,
            std::size_t(slotCount) * std::size_t(probeWidth) * std::size_t(probeHeight) * 4);
        QElapsedTimer timer;
        timer.start();
        provider->generateUvTexture(slotCount * probeWidth, probeHeight, pixels.data());
        if (probeMilliseconds(timer) < ProbeLimitMilliseconds) {
            probeWidth = width;
            probeHeight = height;
            // The probe's rows were packed at a smaller width; cleared, they cannot show through
            // where the full pass writes nothing.
            std::memset(pixels.data(), 0, pixels.size());
            provider->generateUvTexture(slotCount * width, height, pixels.data());
        }
        // The upload must use the size of the last pass, or rows would be read at the wrong
        // length.
        textureWidth = slotCount * probeWidth;
        textureHeight = probeHeight;
    }
    // A dispatcher without a material on "mat1" leaves the buffer zeroed: a valid, fully
    // transparent texture.

    if (shared->textureName != 0) {
        const GLuint old = shared->textureName;
        glDeleteTextures(1, &old);
        shared->textureName = 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA,
        GL_UNSIGNED_BYTE, pixels.data());
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    // Only level 0 is uploaded, while OpenGL's default minifying filter expects mipmaps; without
    // this setting the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Coordinates beyond the texture are reflected: 1.25 samples at 0.75.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
    shared->textureName = name;
    shared->textureValid = true;
}

qint64 MaterialDispatcherDrawer::probeMilliseconds(const QElapsedTimer &timer) const
{
    return timer.elapsed();
}

void MaterialDispatcherDrawer::setMode(Mode mode, bool on)
{
    Q_UNUSED(mode)
    Q_UNUSED(on)
}

bool MaterialDispatcherDrawer::getMode(Mode mode) const
{
    Q_UNUSED(mode)
    return true;
}

void MaterialDispatcherDrawer::notify(LTNodes::Node *node, Event event)
{
    // The dispatcher deletes its shared state with its scene-node part, before its generic part
    // says it is destroyed: from then on (and for any event its generic part still sends, when it
    // is no scene node any more) neither its events nor a later draw may reach the state. This
    // holds after it left its graph too, when the drawer no longer names it as the dispatcher.
    if (node && node == m_sharedOwner
        && (event == NodeDestroyed || !dynamic_cast<LTOVNodes::OVNode *>(node))) {
        forgetDispatcher();
    }
    // Any event that arrives while the dispatcher is known counts as a change. This must follow
    // the forgetting above, which drops state that may already be deleted.
    if (m_geometricNode && m_dispatcherNode && m_shared.data())
        m_shared.data()->textureValid = false;

    if (event == NodeRemoved && node == m_dispatcherNode) {
        // The shared handle and m_sharedOwner stay, so a later destruction of the node is still
        // caught above.
        m_geometricNode = nullptr;
        m_dispatcherNode = nullptr;
    }
    const bool linkChanged
        = (event == NodeConnected && (node == m_dispatcherNode || node == m_materialNode))
        || (event == NodeDisconnected && node == m_dispatcherNode);
    // The null test matters because a null node would compare equal to a cleared m_dispatcherNode.
    if (linkChanged && node) {
        const QList<LTNodes::Node *> candidates
            = m_geometricNode ? materialCandidates() : QList<LTNodes::Node *>();
        if (m_materialNode)
            unsubscribe(m_materialNode);
        // Cleared before takeMaterial, which would leave the old pointers in place when no
        // candidate is found. If the same material is found again, it is simply subscribed anew.
        m_material = nullptr;
        m_materialNode = nullptr;
        takeMaterial(candidates);
    }
    // Drops the pointers so that the destructor does not unsubscribe from a node that no longer
    // exists.
    if ((event == NodeRemoved || event == NodeDestroyed) && node && node == m_materialNode) {
        m_material = nullptr;
        m_materialNode = nullptr;
    }
}

} // namespace LTTracer
