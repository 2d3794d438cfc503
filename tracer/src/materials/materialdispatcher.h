#pragma once

// The material dispatcher node ("matdispatcher"): the scene node that gives an object its
// surfaces. It passes the geometry at "geom" on through "out" and answers the tracer's material
// questions for a hit from the materials at "mat1".."mat16", the colour textures at
// "tex1".."tex15" and their alphas at "alpha1".."alpha15". It also keeps the UV painters of the
// image texture nodes of its graph pointed at the mesh whose UV layout they edit.

#include "lton_geometricnode.h"
#include "lton_materialdispatcher.h"

#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>

// Declarations for the UV texture and atlas preview (materialdispatcher_uvtexture.cpp).
QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE
namespace VAZevir {
class StatusObserver;
} // namespace VAZevir
// End of the UV texture declarations.

namespace LTOVNodes {
class Base1DGenerator;
class Base3DGenerator;
class NodeMeshEditor;
class UvPainter;
} // namespace LTOVNodes

namespace LTTracer {

class BaseMaterial;
class HitRecord;
class LocalScatterProps;

// Blends two sets of scattering properties with weight t on a (and 1 - t on b). t >= 0.9999
// gives a copy of a, t <= 0.0001 a copy of b. In between the result starts as a copy of the
// dominant side (a when t > 0.5, else b), which gives the scatter functions, outerIor and the
// Fresnel switch whole, and the numeric values (reflectance, the diffuse, specular and
// transmission colours, the exponents, ior and the bump) are mixed; a mixed colour keeps a's
// alpha.
LocalScatterProps combineMaterialProps(
    const LocalScatterProps &a, const LocalScatterProps &b, float t);

// The material dispatcher. Terminals in creation order: "mat1" (input flags 16), "tex1" (4),
// "alpha1" (2), "geom" (9), "out" (output 9), then the grown ones. Connecting the last "mat"
// terminal adds the next (up to "mat16"), connecting the last "tex" terminal adds the next "tex"
// and "alpha" pair (up to 15); terminals are never removed. The inactive list "aux" stores how
// many were grown ("matCount", "texCount"), so that a stored node gets its terminals back when
// its parameters are loaded, before its links are made again.
//
// Material, texture and alpha slots count from 0 ("mat1" feeds slot 0). A hit's material id
// outside 0..15 uses slot 0.
//
// Ownership: the graph owns the node; the materials, sources, painters and the mesh node it points
// to belong to other nodes. No locks: links, parameters and the painter list change on the
// thread that edits the graph; render threads only read the slots and the transform values
// through the MaterialProvider operations.
class NodeMaterialDispatcher : public BaseGeometricNode,
                               public MaterialProvider,
                               public LTOVNodes::IMaterialDispatcher
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeMaterialDispatcher)

public:
    static const int MaxMaterials = 16;
    static const int MaxTextures = 15;

    // The node factory of "matdispatcher": a new dispatcher with that uid.
    static LTNodes::Node *create(int uid);

    // The five terminals, the lists "basic" and "aux", the help; transforms off.
    explicit NodeMaterialDispatcher(int uid);
    ~NodeMaterialDispatcher() override;

    operator MaterialProvider *() override { return this; }
    operator const MaterialProvider *() const override { return this; }

    // Nothing to prepare; 0.
    int onTraceStart() override;
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    // Records what the link brings, read from other (the link is not listed yet): the material,
    // colour or scalar source of the slot, or the shape and mesh node at "geom"; grows the node
    // when the last "mat" or "tex" terminal is linked; tells the painters; then hands the link to
    // the node base, which notifies the graph, and returns its answer.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Clears what the link brought. Terminals stay.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The terminal "geom".
    LTNodes::Terminal *geometryTerminal() const override;
    // Rebuilds the transforms, switches the transform parameters active with their checks,
    // restores grown terminals from "matCount" and "texCount" and sends ContentChanged (8) after a
    // change of "coordMode", "enableTrans" or the spatial transform. Null means every parameter.
    void paramChanged(VAZevir::Parameter *changed) override;
    // A change reached the node from upstream (a parameter of a material, of a texture source or
    // of the node itself, or a link of an input): the viewport drawers keep what the node
    // answered (the average material colours in the buffers of the shapes below it, the UV
    // texture), so it sends ValuesChanged (6) to its subscribers, which rebuild at their next
    // draw; then the change travels on downstream as for any node.
    void notifyOutputNodes() override;
    void *objectPtr() override { return this; }

    // MaterialProvider. The shading operations run on render threads at once and only read.
    int coordMode() const override;
    // Maps point (and the two vectors, when given) into the spatial transform's frame when
    // "enableTrans" is on, and rotates, scales and shifts uv when "enableUVTrans" is on.
    void transformMatCoords(
        VAZevir::Point &point, float (&uv)[2], VAZevir::Vector *vectors) const override;
    bool generateUvTexture(int width, int height, unsigned char *pixels) const override;
    // The "color" of the material linked to each "mat" terminal, from "mat1" up to the highest
    // linked one; a terminal without a link in between gets white, so that material ids after a
    // gap keep their own colour.
    QList<VAZevir::Color> getAvgMaterialColors() const override;
    // The material of the hit's slot (default properties when the slot is empty), blended with
    // the second material the hit names, with the texture of the hit's texture slot laid over
    // the diffuse colour by its alpha; then point and tangents go to world space.
    void getLocalProps2(LocalScatterProps &props, HitRecord &hit, bool flag) const override;
    // The emission of the material of the hit's slot with the texture laid over its base colour;
    // black for an empty slot or a material that does not emit.
    VAZevir::Color getEmittedLight(const HitRecord &hit) const override;
    // The mean of the average emissions of the linked materials; black without one.
    VAZevir::Color getAverageEmission() const override;

    // The lowest empty material slot, or -1 when all 16 hold a material.
    int getFreeMaterialId() const;
    // The mesh editor node at "geom" whose UV layout the painters edit; null without one.
    LTOVNodes::NodeMeshEditor *atlasProvider() const { return m_atlasProvider; }
    // The shape of the geometric node at "geom"; null without one.
    BaseShape *geometryShape() const { return m_geometryShape; }

    // Painter registry (IMaterialDispatcher), on the thread that edits the graph.
    QList<LTOVNodes::UvPainter *> uvPainters() const override { return m_painters; }
    // Registers the image node's painter with its atlas pointed at atlasProvider().
    void imageNodeAdded(LTNodes::Node *node) override;
    // Unregisters the image node's painter (its last entry) and detaches its atlas.
    void imageNodeDeleted(LTNodes::Node *node) override;
    // Forgets a painter that is going away (its last entry); its atlas is not touched.
    void uvPainterDeleted(const LTOVNodes::UvPainter *painter);
    // Registers the painters of the image nodes of the parent graph (not its sub-graphs).
    void populatePainterList() override;
    // Empties the list; atlases are not touched.
    void flushPainterList() override;
    // The painter of the image node that feeds texture slot id, directly or upstream; null when
    // none does. Several image nodes upstream: a warning, and the first is used.
    LTOVNodes::UvPainter *getUvPainterByTextureId(int id) const;
    // A painted texture changed: sends ContentChanged (8), naming the mesh editor node at "geom"
    // as origin when there is one.
    void textureUpdated(LTOVNodes::UvPainter *painter);

    // UV texture and atlas preview (materialdispatcher_uvtexture.cpp).
    // generateUvTexture fills slot k (k >= 1) of a buffer of 1 + the mesh's UV texture count equal
    // slots side by side (one slot without geometry) from "tex" k and "alpha" k sampled over the
    // unit UV square, row j at v = j / height; slot 0 is for untextured faces and is not written.
    // The colour is laid over the buffer by its alpha. False, writing nothing, without a material
    // on "mat1".
    //
    // generateAtlasPreview paints, in UV space (rows growing upward in v), every face of the mesh
    // at "geom" whose texture id is the painter's active one, with the colour of the face's
    // material at the face's surface points (opaque white for a face without one); pixels that no
    // face covers keep their colour. The faces are painted by the calling thread and by helper
    // tasks on the global pool; helpers that have not started once the calling thread finds no face
    // left take no part. The calling thread reports progress to the observer every 300 ms. Without
    // a painter or without geometry it paints the material on "mat1" alone over the whole image.
    // The image becomes 32-bit if it is not. False, touching neither the image nor the observer,
    // without a material on "mat1". painter and observer may be null; the call blocks until done
    // and the geometry must not change meanwhile.
    bool generateAtlasPreview(
        QImage &image, LTOVNodes::UvPainter *painter, VAZevir::StatusObserver *observer) const;
    // End of the UV texture declarations.

private:
    // The slot kind of an own terminal, parsed from its name.
    enum SlotKind { NoSlot, GeometrySlot, MaterialSlot, TextureSlot, AlphaSlot };
    static SlotKind slotOf(const LTNodes::Terminal *terminal, int *slot);

    // The material slot of a hit: its material id when in 0..15, else 0.
    static int materialSlot(const HitRecord &hit);
    // Lays the colour of the hit's texture slot over colour by the slot's alpha.
    void applyTexture(const HitRecord &hit, VAZevir::Color &colour) const;
    // The painter of the image node behind the peer terminal other: its host when that is an
    // image node, else the nearest image node upstream; null when there is none.
    static LTOVNodes::UvPainter *painterBehind(const LTNodes::Terminal *other);
    // Adds the missing terminals "mat1".."mat<count>"; "tex"/"alpha" pairs likewise.
    void addMissingMaterialTerminals(int count);
    void addMissingTextureTerminals(int count);

    BaseMaterial *m_materials[MaxMaterials];
    const LTOVNodes::Base3DGenerator *m_textures[MaxTextures];
    const LTOVNodes::Base1DGenerator *m_alphas[MaxTextures];
    int m_matCount;
    int m_texCount;
    int m_coordMode;
    int m_enableTrans;
    VAZevir::ComposedTransform m_spatialTransform;
    VAZevir::AffineTransform m_spatialMatrix;
    // Owned by the container.
    VAZevir::Parameter *m_positionParam;
    VAZevir::Parameter *m_scaleParam;
    VAZevir::Parameter *m_rotationParam;
    int m_enableUVTrans;
    float m_uvPosition[2];
    float m_uvScale[2];
    float m_uvInvScale[2];
    float m_uvRotation;
    float m_uvCos;
    float m_uvSin;
    // Owned by the container.
    VAZevir::Parameter *m_uvPositionParam;
    VAZevir::Parameter *m_uvScaleParam;
    VAZevir::Parameter *m_uvRotationParam;
    // Not owned. The provider as a generic node, for the events that name it.
    LTOVNodes::NodeMeshEditor *m_atlasProvider;
    LTNodes::Node *m_atlasProviderNode;
    BaseShape *m_geometryShape;
    QList<LTOVNodes::UvPainter *> m_painters;
};

} // namespace LTTracer
