// The material dispatcher's UV texture of its mesh and the atlas preview of one UV texture.

#include "materialdispatcher_uvtexture.h"

#include "basematerial.h"
#include "materialdispatcher.h"

#include "lton_baseshape.h"
#include "lton_generators.h"
#include "lton_uvpainter.h"

#include "ltn_terminal.h"
#include "ltu_color.h"
#include "ltu_processors.h"
#include "ltu_statusobserver.h"
#include "ltu_vector.h"

#include "FacetryMesh.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace LTTracer {

namespace {

// 1 / 2.2 in single precision: the gamma of the preview's colours.
const float PreviewGamma = 0.45454544f;

const QRgb OpaqueWhite = 0xffffffffu;

// The channel byte of Color::toQRgb at the preview's gamma as the step function it is: the byte
// of a channel never falls as the channel grows (the power and the scaling keep their order), so
// it is the number of steps at or below the channel. steps[k] is the least float whose byte is k
// or more (k = 1..255), found by bisection over the order of the non-negative floats with
// toQRgb itself; a table gives the byte at the start of each run of floats that share their upper
// 16 bits (a run is 1/128 of its power of two wide: at most a step or two), from where the
// channel's own steps are counted.
class PreviewEncoding
{
public:
    PreviewEncoding()
    {
        const quint32 one = bitsOf(1.0f);
        steps[0] = 0.0f;
        for (int k = 1; k < 256; ++k) {
            // byte(low) < k <= byte(high), with the bit patterns of non-negative floats ordered
            // as the floats are.
            quint32 low = k == 1 ? 0u : bitsOf(steps[k - 1]);
            quint32 high = one;
            if (channelByte(floatOf(low)) >= k) {
                steps[k] = floatOf(low);
                continue;
            }
            while (high - low > 1) {
                const quint32 middle = low + (high - low) / 2;
                if (channelByte(floatOf(middle)) >= k)
                    high = middle;
                else
                    low = middle;
            }
            steps[k] = floatOf(high);
        }
        int k = 0;
        for (quint32 run = 0; run < RunCount; ++run) {
            const float start = floatOf(run << 16);
            while (k < 255 && steps[k + 1] <= start)
                ++k;
            runStart[run] = uchar(k);
        }
    }

    uchar channel(float c) const
    {
        // Zero gives 0, and so do not a number and the negatives, whose power is not a number;
        // minus infinity gives 255, its power being plus infinity.
        if (!(c > 0.0f))
            return c == -std::numeric_limits<float>::infinity() ? 255 : 0;
        if (c >= steps[255])
            return 255;
        int k = runStart[bitsOf(c) >> 16];
        while (k < 255 && c >= steps[k + 1])
            ++k;
        return uchar(k);
    }

private:
    static quint32 bitsOf(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static float floatOf(quint32 bits)
    {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    static int channelByte(float c)
    {
        return qRed(VAZevir::Color(c, 0.0f, 0.0f, 1.0f).toQRgb(PreviewGamma));
    }

    // The runs of floats below 1 (whose byte is below 255 only there).
    static constexpr quint32 RunCount = (0x3f800000u >> 16) + 1;
    float steps[256];
    uchar runStart[RunCount];
};

const PreviewEncoding &previewEncoding()
{
    static const PreviewEncoding encoding;
    return encoding;
}

// One 8-bit channel of a texture sample: 255 x value truncated, held to 0..255 (not a number
// gives 0).
int sampleByte(float value)
{
    const float scaled = 255.0f * value;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return int(scaled);
}

// A texture coordinate held to 0..1 (not a number gives 0).
float unitClamp(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

struct Uv
{
    float u;
    float v;
};

Uv cornerUv(const Facetry::Mesh &mesh, int vertex, int face)
{
    const Facetry::Vec3 uv = mesh.vertexTexCoord(vertex, face);
    return {unitClamp(uv[0]), unitClamp(uv[1])};
}

// The first sample position of a box edge: the first pixel centre at or above low, for pixels of
// size step.
float firstSample(float low, float step)
{
    const double start = double(low) - std::fmod(double(low), double(step)) + double(step) / 2.0;
    float result = float(start);
    if (result < low)
        result += step;
    return result;
}

// Barycentric coverage test of one triangle of a face in UV space: origin is the corner the two
// edges leave from, e0 runs to the corner weighted by a, e1 to the corner weighted by b.
struct UvTriangle
{
    UvTriangle(const Uv &origin, const Uv &toA, const Uv &toB)
        : origin(origin)
        , e0 {toA.u - origin.u, toA.v - origin.v}
        , e1 {toB.u - origin.u, toB.v - origin.v}
    {
        d00 = e0.u * e0.u + e0.v * e0.v;
        d01 = e0.u * e1.u + e0.v * e1.v;
        d11 = e1.u * e1.u + e1.v * e1.v;
        inverse = 1.0f / (d00 * d11 - d01 * d01);
    }

    // True when (u, v) lies in the triangle, with a tolerance of 0.001; a and b receive the
    // weights of the corners at the ends of e0 and e1. A triangle without area covers nothing
    // (its inverse is infinite or not a number, and every comparison fails).
    bool covers(float u, float v, float &a, float &b) const
    {
        const float du = u - origin.u;
        const float dv = v - origin.v;
        const float d02 = e0.u * du + e0.v * dv;
        const float d12 = e1.u * du + e1.v * dv;
        a = (d11 * d02 - d01 * d12) * inverse;
        b = (d00 * d12 - d01 * d02) * inverse;
        return a >= -0.001f && b >= -0.001f && a + b < 1.001f;
    }

    Uv origin;
    Uv e0;
    Uv e1;
    float d00;
    float d01;
    float d11;
    float inverse;
};

VAZevir::Point blend(const Facetry::Vec3 &origin, const Facetry::Vec3 &atB,
    const Facetry::Vec3 &atA, float a, float b)
{
    const float w = 1.0f - a - b;
    return VAZevir::Point(origin[0] * w + atB[0] * b + atA[0] * a,
        origin[1] * w + atB[1] * b + atA[1] * a, origin[2] * w + atB[2] * b + atA[2] * a);
}

QRgb previewColour(const BaseMaterial *const *materials, int materialId,
    const VAZevir::Point &point, float u, float v)
{
    if (materialId < 0 || materialId >= NodeMaterialDispatcher::MaxMaterials
        || !materials[materialId])
        return OpaqueWhite;
    const float uv[2] = {u, v};
    return previewPixel(materials[materialId]->getOverallColor(point, uv));
}

void writeSample(const PreviewCanvas &canvas, float u, float v, float du, float dv, QRgb colour)
{
    const int x = int(u / du);
    const int y = int(v / dv);
    canvas.setPixel(x, canvas.height() - 1 - y, colour);
}

// The UV box of a face's corners.
struct UvBox
{
    explicit UvBox(const Uv &first)
        : umin(first.u)
        , umax(first.u)
        , vmin(first.v)
        , vmax(first.v)
    { }
    void add(const Uv &p)
    {
        umin = std::min(umin, p.u);
        umax = std::max(umax, p.u);
        vmin = std::min(vmin, p.v);
        vmax = std::max(vmax, p.v);
    }
    float umin;
    float umax;
    float vmin;
    float vmax;
};

} // namespace

QRgb previewPixel(const VAZevir::Color &colour)
{
    const PreviewEncoding &encoding = previewEncoding();
    return qRgba(encoding.channel(colour.r), encoding.channel(colour.g), encoding.channel(colour.b),
        colour.to8bitAlpha());
}

QRgb uvTexturePixel(const float *colour, float alpha)
{
    if (!(alpha > 0.0f))
        return 0;
    return qRgba(sampleByte(colour[0] / alpha), sampleByte(colour[1] / alpha),
        sampleByte(colour[2] / alpha), sampleByte(alpha));
}

QImage getImageFromTerminals(
    const LTNodes::Terminal *colour, const LTNodes::Terminal *alpha, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    image.fill(0);
    if (!colour || !alpha)
        return image;
    const LTNodes::Terminal *colourPeer = colour->connectedTo(0);
    const LTNodes::Terminal *alphaPeer = alpha->connectedTo(0);
    if (!colourPeer || !alphaPeer)
        return image;
    const LTOVNodes::Base1DGenerator *alphaSource = nullptr;
    const LTOVNodes::Base3DGenerator *colourSource = nullptr;
    LTOVNodes::getGeneratorInterface(&alphaSource, alphaPeer, nullptr);
    LTOVNodes::getGeneratorInterface(&colourSource, colourPeer, nullptr);
    if (!alphaSource || !colourSource)
        return image;

    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const float v = float(y) / float(height);
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / float(width);
            const VAZevir::Point point(u, v, 0.0f);
            const float uv[2] = {u, v};
            const float a = alphaSource->getSample(point, uv, nullptr);
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            colourSource->getSample3(point, uv, rgb, nullptr);
            row[x] = uvTexturePixel(rgb, a);
        }
    }
    return image;
}

float atlasPreviewProgress(int faceCount, int counter)
{
    // The counter stands one below the face being claimed, and reaches -1 while the last faces
    // are still being painted: the fraction is held to 1 there.
    const float done = float(faceCount - counter + 1) / float(faceCount);
    return done < 1.0f ? done : 1.0f;
}

PreviewCanvas::PreviewCanvas(QImage *image)
    : m_bits(image->bits())
    , m_bytesPerLine(image->bytesPerLine())
    , m_width(image->width())
    , m_height(image->height())
    , m_premultiplied(image->format() == QImage::Format_ARGB32_Premultiplied)
{ }

void PreviewCanvas::setPixel(int x, int row, QRgb colour) const
{
    if (!m_bits || x < 0 || x >= m_width || row < 0 || row >= m_height)
        return;
    auto *line = reinterpret_cast<QRgb *>(m_bits + qsizetype(row) * m_bytesPerLine);
    line[x] = m_premultiplied ? qPremultiply(colour) : colour;
}

void fillTriangle(const Facetry::Mesh &mesh, int face, int materialId, float du, float dv,
    const PreviewCanvas &canvas, const BaseMaterial *const *materials)
{
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    if (corners.vertexCount() < 3)
        return;
    const Facetry::Vec3 p0 = mesh.vertex(corners.v(0));
    const Facetry::Vec3 p1 = mesh.vertex(corners.v(1));
    const Facetry::Vec3 p2 = mesh.vertex(corners.v(2));
    const Uv t0 = cornerUv(mesh, corners.v(0).idx(), face);
    const Uv t1 = cornerUv(mesh, corners.v(1).idx(), face);
    const Uv t2 = cornerUv(mesh, corners.v(2).idx(), face);

    const UvTriangle triangle(t0, t2, t1);
    UvBox box(t0);
    box.add(t1);
    box.add(t2);

    const float vstart = firstSample(box.vmin, dv);
    for (float u = firstSample(box.umin, du); u <= box.umax; u += du) {
        for (float v = vstart; v <= box.vmax; v += dv) {
            float a = 0.0f;
            float b = 0.0f;
            if (!triangle.covers(u, v, a, b))
                continue;
            const VAZevir::Point point = blend(p0, p1, p2, a, b);
            writeSample(canvas, u, v, du, dv, previewColour(materials, materialId, point, u, v));
        }
    }
}

void fillQuad(const Facetry::Mesh &mesh, int face, int materialId, float du, float dv,
    const PreviewCanvas &canvas, const BaseMaterial *const *materials)
{
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    if (corners.vertexCount() < 4)
        return;
    Facetry::Vec3 p[4];
    Uv t[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = mesh.vertex(corners.v(i));
        t[i] = cornerUv(mesh, corners.v(i).idx(), face);
    }

    // A = (0, 1, 3) and B = (2, 3, 1): the quad split along the diagonal from corner 1 to 3.
    const UvTriangle halfA(t[0], t[3], t[1]);
    const UvTriangle halfB(t[2], t[1], t[3]);
    UvBox box(t[0]);
    for (int i = 1; i < 4; ++i)
        box.add(t[i]);

    const float vstart = firstSample(box.vmin, dv);
    for (float u = firstSample(box.umin, du); u <= box.umax; u += du) {
        for (float v = vstart; v <= box.vmax; v += dv) {
            float a = 0.0f;
            float b = 0.0f;
            VAZevir::Point point;
            if (halfA.covers(u, v, a, b))
                point = blend(p[0], p[1], p[3], a, b);
            else if (halfB.covers(u, v, a, b))
                point = blend(p[2], p[3], p[1], a, b);
            else
                continue;
            writeSample(canvas, u, v, du, dv, previewColour(materials, materialId, point, u, v));
        }
    }
}

namespace {

// How often, in milliseconds, a preview reports its progress.
constexpr int ProgressInterval = 300;

// What the calling thread of a preview shares with its helpers, under one mutex: the face
// counter, the count of helpers painting, whether the call is done with its helpers (a helper
// starting after it paints nothing), and the condition the last helper wakes the call with.
struct PreviewWork
{
    QMutex mutex;
    QWaitCondition finished;
    int counter = -1;
    int running = 0;
    bool closed = false;
};

} // namespace

AtlasPreviewThread::AtlasPreviewThread()
    : m_mesh(nullptr)
    , m_canvas(nullptr)
    , m_materials(nullptr)
    , m_textureId(-1)
    , m_counter(nullptr)
    , m_mutex(nullptr)
{ }

void AtlasPreviewThread::init(const Facetry::Mesh *mesh, const PreviewCanvas *canvas,
    const BaseMaterial *const *materials, int textureId, int *counter, QMutex *mutex)
{
    m_mesh = mesh;
    m_canvas = canvas;
    m_materials = materials;
    m_textureId = textureId;
    m_counter = counter;
    m_mutex = mutex;
}

bool AtlasPreviewThread::paintNext()
{
    int face = -1;
    int materialId = -1;
    {
        QMutexLocker locker(m_mutex);
        while (*m_counter >= 0) {
            const int candidate = (*m_counter)--;
            if (m_mesh->textureId(candidate) == m_textureId
                && !m_mesh->faceStatus(candidate).deleted()) {
                face = candidate;
                // Read here: the mesh's material read may update its material count.
                materialId = m_mesh->materialId(candidate);
                break;
            }
        }
    }
    if (face < 0)
        return false;
    const float du = 1.0f / float(m_canvas->width());
    const float dv = 1.0f / float(m_canvas->height());
    if (m_mesh->face(face).vertexCount() == 3)
        fillTriangle(*m_mesh, face, materialId, du, dv, *m_canvas, m_materials);
    else
        fillQuad(*m_mesh, face, materialId, du, dv, *m_canvas, m_materials);
    return true;
}

void AtlasPreviewThread::run()
{
    while (paintNext()) { }
}

// ---------------------------------------------------------------------------------------------
// The dispatcher's operations

namespace {

// The mesh of the object at "geom": the shape's mesh (a mesh editor node there is a geometric node
// whose shape holds its mesh). Null without geometry.
Facetry::SharedPointer<Facetry::Mesh> objectMesh(const BaseShape *shape)
{
    return shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
}

} // namespace

bool NodeMaterialDispatcher::generateUvTexture(int width, int height, unsigned char *pixels) const
{
    if (!m_materials[0] || !pixels)
        return false;
    // Hold the mesh while its count is read.
    const Facetry::SharedPointer<Facetry::Mesh> mesh = objectMesh(m_geometryShape);
    int slotCount = 1;
    if (m_geometryShape)
        slotCount = (mesh ? mesh->texturesNum() : 0) + 1;
    const int slotWidth = width / slotCount;
    if (slotWidth <= 0 || height <= 0)
        return true;

    for (int i = 0; i < numTerminals(); ++i) {
        const LTNodes::Terminal *terminal = this->terminal(i);
        if (!terminal || !terminal->name().startsWith(QLatin1String("tex"))
            || !terminal->connectedTo(0))
            continue;
        bool parsed = false;
        int slot = terminal->name().mid(3).toInt(&parsed);
        if (!parsed)
            slot = 0;
        // Slot 0 belongs to untextured faces; a slot beyond the buffer is not written.
        if (slot < 0 || slot >= slotCount)
            continue;
        const LTNodes::Terminal *alpha = getTerminal(QStringLiteral("alpha%1").arg(slot));
        const QImage image = getImageFromTerminals(terminal, alpha, slotWidth, height);
        if (image.isNull())
            continue;
        for (int j = 0; j < height; ++j) {
            const auto *source = reinterpret_cast<const QRgb *>(image.constScanLine(j));
            const std::size_t first
                = std::size_t(j) * std::size_t(width) + std::size_t(slot) * std::size_t(slotWidth);
            unsigned char *target = pixels + first * 4;
            for (int x = 0; x < slotWidth; ++x, target += 4) {
                const QRgb p = source[x];
                const int a = qAlpha(p);
                if (a == 255) {
                    target[0] = static_cast<unsigned char>(qRed(p));
                    target[1] = static_cast<unsigned char>(qGreen(p));
                    target[2] = static_cast<unsigned char>(qBlue(p));
                    target[3] = 255;
                } else if (a > 0) {
                    const int channels[3] = {qRed(p), qGreen(p), qBlue(p)};
                    for (int c = 0; c < 3; ++c)
                        target[c] = static_cast<unsigned char>(
                            (channels[c] * a + target[c] * (255 - a) + 127) / 255);
                    target[3] = static_cast<unsigned char>(a);
                }
            }
        }
    }
    return true;
}

bool NodeMaterialDispatcher::generateAtlasPreview(
    QImage &image, LTOVNodes::UvPainter *painter, VAZevir::StatusObserver *observer) const
{
    if (!m_materials[0])
        return false;
    if (observer) {
        observer->started();
        observer->statusChanged(tr("Generating Atlas Preview..."));
    }
    // The workers write pixels directly: a 32-bit image of the caller's own (not shared).
    if (!image.isNull() && image.depth() != 32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = objectMesh(m_geometryShape);

    if (image.isNull()) {
        // Nothing to paint.
    } else if (painter && m_geometryShape && mesh) {
        const PreviewCanvas canvas(&image);
        const int faceCount = mesh->faceCount();
        const int textureId = painter->atlas().activeTextureId();
        const int taskCount = std::min(faceCount, VAZevir::usableProcessorCount());

        // The calling thread is the first task and paints faces too; the others are helpers on
        // the global pool, whose threads outlive the call (no threads are started for it and
        // none are waited to end).
        // Once the calling thread finds no face left it closes the preview and waits only for
        // the helpers that started, each over its last face; one that starts later returns at
        // once. Work of others on the pool, or a busy pool, can neither hold the preview up nor
        // delay the end of the call. The helpers hold the state they meet in with the call, which
        // goes with the last of them: a late helper or the unlock of the last one to end never
        // reaches what the call has left.
        const auto shared = std::make_shared<PreviewWork>();
        shared->counter = faceCount - 1;
        std::unique_ptr<AtlasPreviewThread[]> tasks(
            new AtlasPreviewThread[std::size_t(std::max(taskCount, 0))]);
        for (int i = 0; i < taskCount; ++i)
            tasks[i].init(
                mesh.ptr(), &canvas, m_materials, textureId, &shared->counter, &shared->mutex);
        QThreadPool &pool = *QThreadPool::globalInstance();
        for (int i = 1; i < taskCount; ++i) {
            AtlasPreviewThread *task = &tasks[i];
            pool.start([task, shared] {
                {
                    QMutexLocker locker(&shared->mutex);
                    if (shared->closed)
                        return;
                    ++shared->running;
                }
                task->run();
                QMutexLocker locker(&shared->mutex);
                if (--shared->running == 0)
                    shared->finished.wakeAll();
            });
        }

        // Progress from the face counter, when it moved, every ProgressInterval milliseconds.
        int reported = faceCount - 1;
        const auto report = [&](QMutexLocker &locker) {
            const int now = shared->counter;
            if (now >= reported)
                return;
            reported = now;
            const float done = atlasPreviewProgress(faceCount, now);
            // Reported without the lock, which the tasks take for every face.
            locker.unlock();
            observer->completePercentChanged(done, done);
            locker.relock();
        };
        if (taskCount > 0) {
            QElapsedTimer clock;
            clock.start();
            qint64 nextReport = ProgressInterval;
            while (tasks[0].paintNext()) {
                if (!observer || clock.elapsed() < nextReport)
                    continue;
                QMutexLocker locker(&shared->mutex);
                report(locker);
                nextReport = clock.elapsed() + ProgressInterval;
            }
        }
        QMutexLocker locker(&shared->mutex);
        shared->closed = true;
        while (shared->running > 0) {
            if (shared->finished.wait(&shared->mutex, ProgressInterval) || !observer)
                continue;
            report(locker);
        }
    } else {
        const PreviewCanvas canvas(&image);
        const int width = image.width();
        const int height = image.height();
        for (int j = 0; j < height; ++j) {
            if (observer) {
                const double done = double(j) / double(height);
                observer->completePercentChanged(done, done);
            }
            const float v = (float(j) + 0.5f) / float(height);
            for (int k = 0; k < width; ++k) {
                const float u = (float(k) + 0.5f) / float(width);
                const VAZevir::Point point(u, std::fabs(v - 0.5f) * std::sqrt(1.0f - u * u), v);
                const float uv[2] = {u, v};
                canvas.setPixel(k, j, previewPixel(m_materials[0]->getOverallColor(point, uv)));
            }
        }
    }

    if (observer)
        observer->completed();
    return true;
}

} // namespace LTTracer
