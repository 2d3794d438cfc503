#pragma once

// The viewport drawer of the material dispatcher: it gives the objects below a dispatcher their
// UV textures in the OpenGL viewport. The node-graph drawer creates one per dispatcher node it
// meets on an object's path and, when textures are shown, calls it with 2D texturing enabled
// before the object's own drawer; this drawer makes the dispatcher's UV texture current and
// leaves it bound for that drawer.

#include "lton_drawershareddata.h"
#include "lton_nodegraphdrawer.h"

#include "ltn_nodepublisher.h"

#include <QList>
#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QElapsedTimer;
class QGLContext;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
} // namespace LTNodes

namespace LTOVNodes {
class OVNode;
struct TransPathRef;
} // namespace LTOVNodes

namespace LTTracer {

class BaseGeometricNode;
class BaseShape;
class MaterialProvider;
class NodeMaterial;

// One drawer per dispatcher node and OpenGL view. All drawers of a node share one OpenGL texture
// through the node's shared drawer state (MaterialShared), built from the dispatcher's UV texture
// (NodeMaterialDispatcher::generateUvTexture) at the first draw and again at the first draw after
// a change. The drawer listens to the dispatcher node and to the material node on the
// dispatcher's material inputs: any event from either marks the texture stale.
//
// A rebuild first samples a probe at one eighth of the full size per side (at least 4 pixels);
// only when that took under 15 ms is the full size (256 x 256 per slot) sampled, so slow
// procedural textures do not stall the viewport. With the setting "OpenGL::TexFilter" false the
// texture is filtered nearest, and a mesh with one UV texture fed by an image texture node gets
// the image's own size, without a probe (unless that exceeds OpenGL's largest texture).
//
// Ownership: the node-graph drawer owns the drawer; the node owns the shared state and, through
// it, the texture. The nodes are not owned. Threads: everything runs on the interface thread with
// the view's OpenGL context current; no lock is taken.
class MaterialDispatcherDrawer : public LTOVNodes::IDrawer, public LTNodes::NodeSubscriber
{
public:
    // The per-node state shared by the node's drawers: the texture and whether it is current.
    // Deleting it deletes the texture (in the OpenGL context current at that time).
    class MaterialShared : public LTOVNodes::DrawerSharedDataInstance
    {
    public:
        MaterialShared() = default;
        ~MaterialShared() override;

        bool textureValid = false;
        // 0: no texture.
        unsigned int textureName = 0;
    };

    // The drawer factory of the dispatcher's node type: a new drawer for node, attached to the
    // node's shared state; owned by the caller.
    static LTOVNodes::IDrawer *create(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);

    // Marks node's shared texture stale, when it has one, so that its drawers rebuild it at their
    // next draw (a painted texture of the node changed).
    static void invalidateTexture(const LTOVNodes::OVNode *node);

    // Subscribes to node and to its material. context is kept but not used.
    MaterialDispatcherDrawer(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);
    // Unsubscribes; deletes the shared texture (the node's other drawers then build a new one).
    ~MaterialDispatcherDrawer() override;

    // Attaches the node's shared state (created on the first request).
    void init();

    using LTOVNodes::IDrawer::draw;
    // Without a shape or a material provider on the path: nothing. Otherwise rebuilds the shared
    // texture when it is stale and binds it to GL_TEXTURE_2D.
    void draw(const LTOVNodes::TransPathRef *path) override;
    // The drawer has no modes: setting changes nothing, and every mode reads true.
    void setMode(Mode mode, bool on) override;
    bool getMode(Mode mode) const override;

    // Any event from the dispatcher or its material marks the texture stale (not after the
    // dispatcher left its graph). A link made on either node, or a link removed from the
    // dispatcher, looks the material up again; the material leaving its graph forgets it.
    void notify(LTNodes::Node *node, Event event) override;

    // The shared state; null before init() or for a node that is no geometric node.
    MaterialShared *sharedData() { return m_shared.data(); }
    // The material node found on the dispatcher's material inputs; null without one.
    NodeMaterial *material() const { return m_material; }

protected:
    // The time the probe took, in milliseconds.
    virtual qint64 probeMilliseconds(const QElapsedTimer &timer) const;

private:
    // The nodes on the dispatcher's material inputs (lowest terminal first), or, when the first
    // is no material node, the nearest material nodes above it.
    QList<LTNodes::Node *> materialCandidates() const;
    // Takes the first candidate as the material and listens to it.
    void takeMaterial(const QList<LTNodes::Node *> &candidates);
    // Builds the texture of shape's mesh from provider into the shared state and leaves it bound.
    void rebuildTexture(const BaseShape *shape, const MaterialProvider *provider);
    // The dispatcher is going away (it deleted the shared state already): forget both.
    void forgetDispatcher();

    const QGLContext *m_glContext;
    BaseGeometricNode *m_geometricNode;
    NodeMaterial *m_material;
    LTNodes::Node *m_dispatcherNode;
    LTNodes::Node *m_materialNode;
    LTOVNodes::NodeGraphDrawer *m_graphDrawer;
    // The node whose shared state m_shared is, until it is destroyed (also after it left its
    // graph).
    LTNodes::Node *m_sharedOwner;
    LTOVNodes::DrawerSharedData<MaterialShared> m_shared;
    int m_textureWidth;
    int m_textureHeight;
};

} // namespace LTTracer
