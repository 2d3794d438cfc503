#pragma once

// The pieces behind the material dispatcher's UV texture and atlas preview: sampling one colour
// input with its alpha into an image, and the worker task that paints the faces of one UV texture
// in UV space with the colours of their materials.

#include <QImage>

QT_BEGIN_NAMESPACE
class QMutex;
QT_END_NAMESPACE

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTNodes {
class Terminal;
} // namespace LTNodes

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTTracer {

class BaseMaterial;

// Samples the colour source linked to colour and the scalar source linked to alpha over the unit
// UV square into a width x height image in ARGB32 (not premultiplied); pixel (x, y) is the sample
// at u = x / width, v = y / height, the point (u, v, 0), no footprint. The colour is stored
// divided by the alpha (the UV texture multiplies it back); colour and alpha are clamped to
// 0..255, and an alpha of 0 or less (or not a number) gives transparent black. Without an alpha
// terminal, a link on either terminal, or a source behind either link, every pixel is
// transparent black. A size of 0 gives a null image.
QImage getImageFromTerminals(
    const LTNodes::Terminal *colour, const LTNodes::Terminal *alpha, int width, int height);

// The 8-bit pixel of one texture sample: colour (three floats) divided by alpha, both clamped to
// 0..255 after scaling by 255 and truncated; transparent black for an alpha of 0 or less.
QRgb uvTexturePixel(const float *colour, float alpha);

// The 8-bit pixel of a preview colour: colour.toQRgb(1 / 2.2), the preview's gamma, for every
// colour (not a number and negative channels included). Each channel is looked up among the
// values where its byte steps up, found once from toQRgb itself, instead of by a power of its
// own: the power was most of the work of a preview.
QRgb previewPixel(const VAZevir::Color &colour);

// The fraction of an atlas preview done when the shared face counter stands at counter (faces are
// claimed from faceCount - 1 down): (faceCount - counter + 1) / faceCount in single precision,
// at most 1.
float atlasPreviewProgress(int faceCount, int counter);

// Direct access to the pixels of a 32-bit image, so that worker threads can write pixels without
// going through QImage, whose writing calls touch the image's shared bookkeeping. Made on the
// thread that owns the image (which detaches it there once); writes outside the image are
// ignored. Faces of one texture meet only along edges, where the last writer wins.
class PreviewCanvas
{
public:
    // image must be non-null and 32 bits per pixel; it must not be copied or resized while the
    // canvas is used.
    explicit PreviewCanvas(QImage *image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writes a non-premultiplied colour into pixel (x, row).
    void setPixel(int x, int row, QRgb colour) const;

private:
    uchar *m_bits;
    qsizetype m_bytesPerLine;
    int m_width;
    int m_height;
    bool m_premultiplied;
};

// Paints one triangle (the first three corners) or quad (the first four corners, split along the
// diagonal from corner 1 to corner 3) of mesh into the canvas: every pixel whose centre lies in
// the face's UV triangle gets the colour of the material in slot materialId at the matching
// surface point, or opaque white when that slot is out of range or empty. du and dv are the
// pixel sizes in UV (1 / width, 1 / height); UV rows grow upward (pixel row height - 1 - y).
void fillTriangle(const Facetry::Mesh &mesh, int face, int materialId, float du, float dv,
    const PreviewCanvas &canvas, const BaseMaterial *const *materials);
void fillQuad(const Facetry::Mesh &mesh, int face, int materialId, float du, float dv,
    const PreviewCanvas &canvas, const BaseMaterial *const *materials);

// One worker of an atlas preview. The workers of one preview share a face counter (the next face
// to look at, counting down to -1) under a mutex; each claims the next face of its texture id,
// paints it, and stops when no face is left. The preview call owns the tasks, the counter, the
// mutex and the canvas; the calling thread paints with one task, face by face, and helper threads
// run the others' run(); the tasks own nothing.
class AtlasPreviewThread
{
public:
    AtlasPreviewThread();

    void init(const Facetry::Mesh *mesh, const PreviewCanvas *canvas,
        const BaseMaterial *const *materials, int textureId, int *counter, QMutex *mutex);
    // Claims the next face of the texture and paints it; false, painting nothing, when no face is
    // left.
    bool paintNext();
    // Paints faces until none is left.
    void run();

private:
    const Facetry::Mesh *m_mesh;
    const PreviewCanvas *m_canvas;
    const BaseMaterial *const *m_materials;
    int m_textureId;
    int *m_counter;
    QMutex *m_mutex;
};

} // namespace LTTracer
