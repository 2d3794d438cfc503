/*
 * Lights the scene from an image file that is turned into a latitude-longitude map, with row 0 at
 * +Z and the middle column at +Y. onTraceStart loads the image when none fits the current file
 * name, converts its layout where needed and builds the mean colour and the importance sampler.
 * The lookups, direct-light sampling and photon emission then read that shared state without
 * locks, so loading and releasing must stay outside a render. Without pixels the lookups return
 * black and both sample methods return 0.
 */
#include "lightprobe.h"

#include "tracerecords.h"

#include "ltu_random.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

const float pi = 3.14159265358979f;

// The integer part of value as an index, with NaN and values out of int range kept in range.
int indexOf(float value)
{
    // The negated comparison is also true for NaN, which a plain value <= -1.0e6f would let
    // through to the cast. Casting a float outside int's range is undefined, and the limit of one
    // million leaves callers room to add 1 to the index.
    if (!(value > -1.0e6f))
        return value < 0.0f ? -1000000 : 0; // -inf, or NaN
    if (value > 1.0e6f)
        return 1000000;
    return static_cast<int>(value);
}

int wrapColumn(int column, int width)
{
    // The remainder keeps the sign of column: with width 8, column -1 gives -1 and then 7, while
    // column 8 gives 0. The width must not be 0.
    column %= width;
    return column < 0 ? column + width : column;
}

int clampRow(int row, int height)
{
    // Needs a height of at least 1, because std::clamp is undefined when its upper bound is below
    // its lower one.
    return std::clamp(row, 0, height - 1);
}

// The direction normalised; a zero vector stays zero.
VAZevir::Vector unitDirection(const VAZevir::Vector &dir)
{
    VAZevir::Vector d = dir;
    const float length2 = d.magnitude2();
    if (length2 > 0.0f)
        d = d * (1.0f / std::sqrt(length2));
    return d;
}

// The angle from +Z of a unit direction, z limited to [-1, 1] so that acos stays defined.
float zenithOf(const VAZevir::Vector &d)
{
    return std::acos(std::clamp(d.z(), -1.0f, 1.0f));
}

} // namespace

// Draws a direction around axis with density cosine / pi: a uniform point on the unit disc is
// lifted onto the hemisphere, and cosOut is its height. For u2 = 0.25 the cosine is 0.5 and the
// disc radius about 0.866, which is 60 degrees off the axis. u2 must not exceed 1, or the radius
// becomes the root of a negative number.
VAZevir::Vector cosineDistVec(const VAZevir::Vector &axis, float u1, float u2, float &cosOut)
{
    const float phi = 2.0f * pi * u1;
    // The floor keeps cosOut at about 0.032 or more, so that callers can divide by it without huge
    // results.
    const float t = u2 > 0.001f ? u2 : 0.001f;
    cosOut = std::sqrt(t);
    const float radius = std::sqrt(1.0f - t);
    VAZevir::Vector basis[3];
    VAZevir::buildBasis(basis, axis);
    return VAZevir::buildVectorFromBasis(
        basis, radius * std::cos(phi), radius * std::sin(phi), cosOut);
}

LightProbe::LightProbe(VAZevir::IParameterContainer *container)
    : m_ownContainer(QStringLiteral("LightProbeParams"), QString())
    , m_outerContainer(container)
    , m_fileNameParam(nullptr)
    , m_width(0)
    , m_height(0)
    , m_meanColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_averageColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_lightPower(1.0f)
{
    VAZevir::IParameterContainer *target = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("lightprobe"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("lpSetBox"), tr("Light Probe"), target, 1, false));
    m_fileNameParam = new VAZevir::StringParameter(
        QStringLiteral("lpFileName"), tr("HDR Light Probe:"), target, &m_fileName, true, 1);
    list.parameters.append(m_fileNameParam);
    target->paramLists().append(list);

    // The container keeps a pointer to this object, so the destructor has to remove the entry; a
    // container passed in may live longer than the probe.
    target->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<LightProbe>, this});
    paramChanged(nullptr);
}

LightProbe::~LightProbe()
{
    paramContainer()->removeFromParamCallbacks(this);
}

VAZevir::IParameterContainer *LightProbe::paramContainer()
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

const VAZevir::IParameterContainer *LightProbe::paramContainer() const
{
    return m_outerContainer ? m_outerContainer : &m_ownContainer;
}

void LightProbe::paramChanged(VAZevir::Parameter *p)
{
    // Only a new file name invalidates the image. Dropping the pixels is enough, since the next
    // onTraceStart then loads again; a null p changes nothing here.
    if (p && p == m_fileNameParam)
        releaseImage();
}

void LightProbe::setDefaults()
{
    // The embedded copy is cleared along with the name, because onTraceStart would otherwise fall
    // back to it and light the scene with the former image.
    m_fileName.clear();
    if (m_fileNameParam)
        m_fileNameParam->embeddedData()->clear();
    releaseImage();
}

void LightProbe::releaseImage()
{
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
}

// Takes ownership of the pixels, which must hold width * height colours row by row. The old array
// is freed here, so nothing may still be reading it.
void LightProbe::setImage(std::unique_ptr<VAZevir::Color[]> pixels, int width, int height)
{
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
}

int LightProbe::onTraceStart()
{
    // Loading a stored scene sets the name without a change notification of its own; an image
    // read for another name must not light the new scene.
    if (m_pixels && m_loadedFileName == m_fileName)
        return 0;
    releaseImage();

    // A readable, non-empty file takes precedence over the embedded copy, and its result is final:
    // the embedded data serves only when the file cannot be opened or is empty.
    QFile file(m_fileName);
    if (!m_fileName.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() > 0)
        return loadFrom(file);

    const QByteArray *embedded = m_fileNameParam ? m_fileNameParam->embeddedData() : nullptr;
    if (!embedded || embedded->isEmpty())
        return -1;
    QBuffer buffer;
    buffer.setData(*embedded);
    if (!buffer.open(QIODevice::ReadOnly))
        return -1;
    return loadFrom(buffer);
}

int LightProbe::loadFrom(QIODevice &source)
{
    // The format is chosen by the first bytes, not by the file extension. This read moves the
    // device forward 16 bytes, so a loader that needs the header has to seek back, as loadExr
    // does.
    const QByteArray start = source.read(16);
    if (start.size() < 16) {
        qDebug().noquote()
            << QStringLiteral("Light probe loading error: couldn't read the header of ")
                + m_fileName;
        return -1;
    }

    int result;
    if (start.startsWith("PF")) {
        result = loadPfm(source);
    } else if (start.startsWith("#?RAD")) {
        result = loadHdr(source);
    } else if (start.startsWith("\x76\x2F\x31\x01")) {
        result = loadExr(source);
    } else {
        qDebug().noquote() << QStringLiteral("Light probe loading error: unknown file format");
        return -1;
    }
    // A loader that reports success but leaves no pixels counts as failed too.
    if (result < 0 || !m_pixels)
        return -1;
    // Recorded only after success, so that a failed load is tried again at the next trace start.
    m_loadedFileName = m_fileName;
    prepareLoadedImage();
    return result;
}

void LightProbe::prepareLoadedImage()
{
    if (!m_pixels)
        return;
    // The layout is told from width / height in thousandths, with some tolerance: 1024 x 1024
    // gives 1000 and is taken as an angular map, while 2048 x 1024 gives 2000 and stays as it is.
    // The product is formed in long long to avoid overflow, and the pixel check above keeps a
    // released image's zero height out of the division.
    const long long ratio = static_cast<long long>(m_width) * 1000 / m_height;
    if (ratio > 950 && ratio < 1053)
        convertAngularToLatLong();
    else if (ratio > 713 && ratio < 789)
        convertCrossToLatLong();
    calcImportanceMap();
}

int LightProbe::loadExr(QIODevice &dev)
{
    dev.seek(0);
    releaseImage();
    qDebug().noquote() << QStringLiteral(
        "Light probe loading error: EXR file format is not currently supported");
    return -1;
}

// Resamples a square angular map, where the distance from the centre grows linearly with the angle
// from the forward direction, into a map half as high as it is wide: 1000 x 1000 becomes 1000 x
// 500. It works backwards, finding for each target pixel the source position that shows its
// direction.
void LightProbe::convertAngularToLatLong()
{
    if (!m_pixels)
        return;
    const int sourceWidth = m_width;
    const int sourceHeight = m_height;
    // A one-pixel-wide map would give no rows at all; keep one.
    const int newHeight = std::max(sourceWidth / 2, 1);
    std::unique_ptr<VAZevir::Color[]> converted(
        new VAZevir::Color[static_cast<size_t>(sourceWidth) * static_cast<size_t>(newHeight)]);

    for (int i = 0; i < newHeight; ++i) {
        // The half pixel aims at the row's centre, so no row falls exactly on a pole.
        const float theta = pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(newHeight);
        const float c = std::cos(theta);
        const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        for (int j = 0; j < sourceWidth; ++j) {
            const float phi = ((static_cast<float>(j) + 0.5f) * 2.0f / static_cast<float>(sourceWidth)
                                  - 1.0f)
                * pi;
            // In this frame y is up and z is forward; forward lands in the middle column, which
            // the lookups read as +Y.
            const float dx = s * std::sin(phi);
            const float dy = c;
            const float dz = s * std::cos(phi);
            const float planar = std::sqrt(dx * dx + dy * dy);
            float u;
            float v;
            if (planar > 1.0e-12f) {
                // Dividing by planar leaves only the direction in the image plane, and acos(dz) /
                // pi is the distance from the centre, 0 ahead and 1 behind. For dx = 1, dy = dz =
                // 0, rho is 0.5 and u is three quarters of the width.
                const float rho = std::acos(std::clamp(dz, -1.0f, 1.0f)) / (pi * planar);
                u = (dx * rho + 1.0f) * static_cast<float>(sourceWidth) * 0.5f;
                v = (1.0f - dy * rho) * static_cast<float>(sourceHeight) * 0.5f;
            } else {
                // Straight ahead is the centre; straight behind is the rim (any point of it).
                u = static_cast<float>(sourceWidth) * 0.5f;
                v = dz > 0.0f ? static_cast<float>(sourceHeight) * 0.5f
                              : static_cast<float>(sourceHeight);
            }
            converted[static_cast<size_t>(i) * static_cast<size_t>(sourceWidth)
                + static_cast<size_t>(j)] = interpolate(u, v);
        }
    }
    // Replaces the image only after the loop, because interpolate reads the source through
    // m_pixels, m_width and m_height.
    setImage(std::move(converted), sourceWidth, newHeight);
}

void LightProbe::convertCrossToLatLong()
{
}

void LightProbe::calcImportanceMap()
{
    m_meanColor = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_averageColor = m_meanColor;
    if (!m_pixels)
        return;
    std::vector<float> weights(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    size_t index = 0;
    for (int i = 0; i < m_height; ++i) {
        // Rows near the poles cover less of the sphere, so their pixels must be picked less often.
        // With 4 rows the sines are about 0.38, 0.92, 0.92 and 0.38.
        const float sine = std::sin(pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(m_height));
        for (int j = 0; j < m_width; ++j, ++index) {
            const VAZevir::Color &p = m_pixels[index];
            weights[index] = p.Y() * sine;
            m_meanColor += p;
        }
    }
    // Multiplying in double keeps the pixel count of a large image from overflowing int.
    m_meanColor = m_meanColor / static_cast<float>(static_cast<double>(m_width) * m_height);
    m_averageColor = m_meanColor * m_lightPower;
    m_importance = std::make_unique<PdfSampler2D>(weights.data(), m_width, m_height);
}

// Blends the four pixels around (u, v), where whole numbers fall exactly on a pixel. Columns wrap
// round because the map closes on itself in longitude, while rows stop at the poles. For u = 2.25,
// v = 0.5 the weights are 0.375 and 0.125 in row 0, and the same in row 1.
VAZevir::Color LightProbe::interpolate(float u, float v) const
{
    if (!m_pixels)
        return VAZevir::Color::black();
    const float x = std::floor(u);
    const float y = std::floor(v);
    // Infinity minus infinity would be NaN and spoil every weight, so a coordinate that is not
    // finite gets fraction 0.
    const float fx = std::isfinite(u) ? u - x : 0.0f;
    const float fy = std::isfinite(v) ? v - y : 0.0f;
    const int x0 = indexOf(x);
    const int y0 = indexOf(y);
    const int columns[2] = {wrapColumn(x0, m_width), wrapColumn(x0 + 1, m_width)};
    const int rows[2] = {clampRow(y0, m_height), clampRow(y0 + 1, m_height)};
    const float weights[4] = {
        (1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy};
    VAZevir::Color result(0.0f, 0.0f, 0.0f, 1.0f);
    for (int tap = 0; tap < 4; ++tap) {
        // Bit 0 of tap selects the column and bit 1 the row, matching the order of weights.
        const VAZevir::Color &p = pixel(columns[tap & 1], rows[tap >> 1]);
        result.r += p.r * weights[tap];
        result.g += p.g * weights[tap];
        result.b += p.b * weights[tap];
    }
    return result;
}

VAZevir::Color LightProbe::average() const
{
    return m_averageColor;
}

void LightProbe::setLightPower(float power)
{
    // From the mean rather than by power / previous power: a loaded image is not read again at
    // the next trace start, and after a render at power 0 a rescaled average would stay black.
    m_lightPower = power;
    m_averageColor = m_meanColor * power;
}

VAZevir::Color LightProbe::color(const SolidRay &ray) const
{
    if (!m_pixels)
        return VAZevir::Color::black();
    const VAZevir::Vector d = unitDirection(ray.direction);
    // Subtracting 0.5 moves pixel centres onto the whole numbers interpolate expects. At width
    // 1024, +Y has angle 0 and gives u = 511.5, midway between columns 511 and 512.
    const float u = (std::atan2(d.x(), d.y()) / pi + 1.0f) * static_cast<float>(m_width) * 0.5f
        - 0.5f;
    const float v = zenithOf(d) / pi * static_cast<float>(m_height) - 0.5f;
    return interpolate(u, v) * m_lightPower;
}

VAZevir::Color LightProbe::colorFast(const VAZevir::Vector &dir) const
{
    if (!m_pixels)
        return VAZevir::Color::black();
    const VAZevir::Vector d = unitDirection(dir);
    // The direction -Y gives an angle of pi and so the column m_width, one past the end, which
    // wraps to 0. Straight down likewise gives the row m_height, which is clamped to the last one.
    const int column = wrapColumn(
        indexOf((1.0f + std::atan2(d.x(), d.y()) / pi) * static_cast<float>(m_width) * 0.5f),
        m_width);
    const int row = clampRow(indexOf(zenithOf(d) / pi * static_cast<float>(m_height)), m_height);
    return pixel(column, row) * m_lightPower;
}

int LightProbe::sample(
    const VAZevir::Ray &ray, int n, DirShapeSample *out, VAZevir::UniformRandomGen &gen) const
{
    if (!m_pixels)
        return 0;
    // Resampled importance: of four cosine-distributed candidates one is kept with a probability
    // in proportion to its luminance over its density, and weighted by the mean of those ratios
    // over its own luminance. The estimate is then unbiased wherever the probe is not black: a
    // white Lambert surface under a uniform probe receives exactly the probe's radiance.
    const int Candidates = 4;
    for (int k = 0; k < n; ++k) {
        VAZevir::Vector directions[Candidates];
        float ratios[Candidates];
        float luminances[Candidates];
        float sum = 0.0f;
        for (int candidate = 0; candidate < Candidates; ++candidate) {
            const float u1 = gen.get();
            const float u2 = gen.get();
            float cosine = 1.0f;
            directions[candidate] = cosineDistVec(ray.direction, u1, u2, cosine);
            luminances[candidate] = colorFast(directions[candidate]).Y();
            // Luminance over the candidate's density cosine / pi.
            ratios[candidate] = cosine > 0.0f ? luminances[candidate] * pi / cosine : 0.0f;
            sum += ratios[candidate];
        }
        int chosen = 0;
        if (sum > 0.0f) {
            // Walks the running sum of the ratios. With ratios 1, 3, 0, 4 and a draw of 0.3, pick
            // starts at 2.4; candidate 0 takes off 1, and the remaining 1.4 is below 3, so
            // candidate 1 is chosen.
            float pick = gen.get() * sum;
            while (chosen < Candidates - 1 && pick >= ratios[chosen]) {
                pick -= ratios[chosen];
                ++chosen;
            }
            // Rounding may leave the walk on a candidate that cannot be chosen.
            while (chosen > 0 && !(ratios[chosen] > 0.0f))
                --chosen;
        }
        out[k].direction = directions[chosen];
        // Four black candidates carry no light: weight 0 rather than 0 / 0.
        out[k].weight = sum > 0.0f && luminances[chosen] > 0.0f
            ? sum / (static_cast<float>(Candidates) * luminances[chosen])
            : 0.0f;
    }
    return n;
}

// Reports cosine / pi, the density of the cosine-distributed candidates in sample, whatever the
// image shows. Neither vector needs unit length: (0, 0, 2) and (0, 0, 3) give 6 / 6 = 1 and so
// about 0.318. Directions below the surface and zero vectors give 0.
float LightProbe::density(const VAZevir::Vector &normal, const VAZevir::Vector &dir) const
{
    const float lengths = std::sqrt(normal.magnitude2() * dir.magnitude2());
    if (!m_pixels || !(lengths > 0.0f))
        return 0.0f;
    const float cosine = VAZevir::dotProduct(normal, dir) / lengths;
    return cosine > 0.0f ? cosine / 3.14159265f : 0.0f;
}

int LightProbe::sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors, float *invPdf,
    VAZevir::UniformRandomGen &gen) const
{
    if (!m_pixels || !m_importance)
        return 0;
    for (int i = 0; i < n; ++i) {
        const float u1 = gen.get();
        const float u2 = gen.get();
        float x = 0.0f;
        float y = 0.0f;
        float inverseDensity = 0.0f;
        m_importance->sample(u1, u2, x, y, &inverseDensity);
        // Inverts the mapping of colorFast: x = m_width / 2 gives phi 0, which is +Y, and y =
        // m_height / 2 lies on the horizon. Both must change together, or photons would leave in
        // directions that do not match their colours.
        const float theta = pi * y / static_cast<float>(m_height);
        const float phi = 2.0f * pi * x / static_cast<float>(m_width) - pi;
        const float sinTheta = std::sin(theta);
        const VAZevir::Vector d(
            sinTheta * std::sin(phi), sinTheta * std::cos(phi), std::cos(theta));
        rays[i].origin = VAZevir::Point(100.0f * d.x(), 100.0f * d.y(), 100.0f * d.z());
        rays[i].direction = VAZevir::Vector(-d.x(), -d.y(), -d.z());
        if (colors) {
            colors[i] = pixel(wrapColumn(indexOf(x), m_width), clampRow(indexOf(y), m_height))
                * m_lightPower;
        }
        // 19.73921 is 2 * pi * pi, the product of the ranges of phi and theta; sinTheta accounts
        // for the narrowing of the rows towards the poles.
        if (invPdf)
            invPdf[i] = inverseDensity * 19.73921f * sinTheta;
    }
    return n;
}

} // namespace LTTracer
