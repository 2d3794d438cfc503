#pragma once

// The image texture ("material.texture.image", shown as "Texture"): feeds a picture into material
// graphs as colour ("rgb"), alpha ("alpha") and luminance ("luma") samples at a texture
// coordinate. The picture comes, in this order, from the texture a UV painter paints on the
// object, from the file the "fileName" parameter names, or from the bytes that parameter carries
// (stored with the scene, or fetched by the web image search for a name beginning with "#").
//
// The picture is an immutable snapshot: loadBitmap builds a new one and swaps it in; every sample
// pins the snapshot it reads (a slot of its thread, no allocation, no lock), and a replaced
// snapshot is freed only once no sample pins it, so a render never reads freed pixels.

#include "lton_generators.h"
#include "lton_imagetexture.h"
#include "lton_uvpainter.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QCoreApplication>
#include <QImage>

#include <atomic>
#include <vector>

namespace LTTracer {
class NodeMaterialDispatcher;
} // namespace LTTracer

namespace LTOVNodes {

class NodeImage;

// The linear colour (pow_22_tab of red, green, blue) of the pixel that uv addresses: u wraps with
// period 1 from the left edge, v with period 1 upward from the bottom edge, a whole v addressing
// the top row; no filtering. Black for a null picture or one that is not 32 bits per pixel.
void bitmapColor(const float (&uv)[2], const QImage &image, float *rgb);
// pow_22_tab of the alpha of that pixel (so 128 gives 0.21952); 0 as above.
float bitmapAlpha(const float (&uv)[2], const QImage &image);

// The file name of an image node. Setting a value always notifies, also when it is the same (the
// same file is read again, the same "#" query searched again). A new name clears the carried
// bytes, except a "#" name: those bytes stay until a search delivers a picture, so that a
// failed or offline query does not lose the scene's only copy. A "#" name is never opened as a
// file, neither to load nor to embed.
class NodeImageFileNameParameter : public VAZevir::StringParameter
{
public:
    NodeImageFileNameParameter(const QString &name, const QString &text,
        VAZevir::IParameterContainer *container, QString *value, bool isFileName,
        int displayFlags);

    // Returns 0. A silent call notifies nobody and asks for no search.
    int setValue(const QString &value, bool silent = false) override;
    // A "#" name embeds only the carried bytes; any other as the string parameter does.
    int embedData(QDomElement &section, QDomDocument &document) const override;

    // Replaces the carried bytes, under the parameter's lock.
    void setEmbeddedBytes(const QByteArray &bytes);
    // A copy of the carried bytes, under the parameter's lock.
    QByteArray embeddedBytes() const;
    // Whether a "#" value was set since the last call (a search is due); clears the request.
    bool takeSearchRequest();

private:
    QString *m_bound;
    bool m_searchRequested;
};

// The output "alpha": the node's getAlpha.
class NodeImageAlphaTerminal : public Terminal1D
{
public:
    NodeImageAlphaTerminal(NodeImage *node, const QString &name);
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;

private:
    const NodeImage *m_node;
};

// The output "luma": the node's getLuma.
class NodeImageLumaTerminal : public Terminal1D
{
public:
    NodeImageLumaTerminal(NodeImage *node, const QString &name);
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;

private:
    const NodeImage *m_node;
};

// Terminals "rgb" (colour, the node itself), "alpha" and "luma" (scalar); parameters "fileName"
// and "resolution" (a read-out of the picture's size, inactive; edits of it do nothing).
//
// Ownership: the node owns its container, terminals, snapshots and painter; the painter is made
// and released through the painter factory that made it (the parent graph's at the time), which
// the node remembers, so a node taken out of its graph still releases it. The factory and the
// installed image search are not owned.
// Threads: getSample3, getLuma, getAlpha and the terminals' samples are const, allocate nothing
// and take no lock; render threads call them at once. Everything else runs on the interface
// thread. A thread pins one picture at a time (sampling calls no other sampler meanwhile).
class NodeImage : public Base3DGeneratorNode, public UvPainterOwner, public IImageTexture
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeImage)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeImage(int uid);
    ~NodeImage() override;

    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    // The linear colour of the addressed pixel (bitmapColor); black without a picture. p and
    // footprint are not read.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The luminance of that colour; 0 without a picture.
    float getLuma(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;
    // bitmapAlpha of that pixel; 0 without a picture.
    float getAlpha(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const;

    // "fileName" set to a "#" name runs the search first; "fileName" and null (a whole state was
    // loaded) rebuild the picture. Anything else does nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;

    // Rebuilds the picture: the painter's texture when it has one (the file name is then emptied
    // and greyed out), else the file, else the carried bytes, both through the guarded picture
    // reader and held as Format_RGB32 or Format_ARGB32. 0 with a picture (the resolution shows
    // its size) or when called from within itself; -1 without (the resolution and the file name
    // stay).
    int loadBitmap();
    // Asks the installed image search for the file name without its "#" at the offset of the
    // clock's milliseconds modulo 8; bytes found replace the carried ones and the painter goes.
    // Nothing without an installed search or when nothing is found.
    void loadPictureFromGoogle();

    // The current picture (a null image without one); valid on the interface thread until the
    // next loadBitmap. image() is the same picture for the material dispatcher, not to be
    // changed.
    const QImage &getImage() const;
    QImage *image() const override;

    // The paint document id the painter is made with next.
    void setUvPainterId(int id) { m_painterId = id; }
    int uvPainterId() const { return m_painterId; }
    // The painter, made on the first call through the parent graph's factory; null without one.
    UvPainter *uvPainter() override;
    // The painter without making one; null when there is none.
    UvPainter *existingUvPainter() const { return m_painter; }
    // Tells the dispatcher, removes the painted texture from the atlas's mesh and releases the
    // painter through its factory. The document id stays.
    void removeUvPainter();

    // The painter's texture changed: rebuild the picture and tell the dispatcher.
    void textureUpdated() override;
    // The dispatcher's preview of the painter's atlas; nothing without a dispatcher.
    void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const override;

    // A "texture" element with the paint state while the painter has a texture. Returns 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // With a "texture" child the painter (made when needed) reads its paint state; without one
    // the painter goes and the file name is active. Returns 0.
    int loadStateSpecific(const QDomElement &element) override;

    // Takes the other node's file name, carried bytes and a clone of its painter (with the
    // clone's document id), then rebuilds the picture.
    NodeImage &operator=(const NodeImage &other);

    const NodeImageFileNameParameter *fileNameParameter() const { return m_fileNameParam; }

    // The picture as sampling reads it: the image and its pixel rows.
    struct Picture
    {
        QImage image;
        const uchar *bits = nullptr;
        int width = 0;
        int height = 0;
        int wordsPerLine = 0;
    };

private:
    // Swaps picture in (taking it) and frees every replaced picture no sample pins.
    void publish(const Picture *picture);
    void reclaim();
    // The dispatcher of the parent graph; null without.
    LTTracer::NodeMaterialDispatcher *dispatcher() const;
    // Removes the painter's active texture from its atlas's mesh while that mesh node is still in
    // the parent graph.
    void removePaintedTexture();
    // Releases the painter through its factory.
    void releasePainter();

    LTNodes::NodeParameterContainer m_params;
    bool m_loading;
    QString m_fileName;
    NodeImageFileNameParameter *m_fileNameParam;
    int m_resolution[2];
    UvPainter *m_painter;
    const UvPainterFactory *m_painterFactory;
    int m_painterId;
    std::atomic<const Picture *> m_picture;
    std::vector<const Picture *> m_retired;
};

} // namespace LTOVNodes
