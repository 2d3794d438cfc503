#pragma once

// The light probe: the environment light that wraps a high-dynamic-range photograph round the
// scene, and the tracer setting that names its file.

#include "environmentlight.h"
#include "pdfsampler.h"

#include "ltu_params.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

class QIODevice;

namespace LTTracer {

// A cosine-distributed direction about axis (which need not be unit length): with phi = 2 pi u1
// and t = max(u2, 0.001), the direction (sqrt(1 - t) cos phi, sqrt(1 - t) sin phi, sqrt t) in
// the orthonormal basis whose third axis is axis; cosOut receives sqrt t, its cosine to the axis.
VAZevir::Vector cosineDistVec(const VAZevir::Vector &axis, float u1, float u2, float &cosOut);

// The light probe's settings and environment light. Its parameter list "lightprobe" goes into the
// container given at construction (the tracer's), or into its own container "LightProbeParams"
// when none is given; the parameters belong to that container and the probe listens to it through
// a change callback, which its destructor removes.
//
// onTraceStart reads the image named by "lpFileName" (or, when that file cannot be read, the
// file's bytes embedded in the scene) once; a square image is taken as an angular map and turned
// into a latitude-longitude map, in which row 0 looks at the +Z pole and the middle column along
// +Y. The probe owns the image and the importance map built over it; both stay until the file
// name changes or the defaults are restored. A refused file leaves no image and the render goes on
// without the environment; the reason goes to the debug log only.
//
// Settings change, and onTraceStart and setLightPower run, on one thread while no render uses the
// probe; during a render any number of threads call color, colorFast and both sample operations,
// which only read. No locks.
class LightProbe : public IEnvironmentLight, public VAZevir::ParameterContainerInstance
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::LightProbe)

public:
    // container may be null.
    explicit LightProbe(VAZevir::IParameterContainer *container);
    ~LightProbe() override;

    LightProbe(const LightProbe &) = delete;
    LightProbe &operator=(const LightProbe &) = delete;

    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;

    // A new "lpFileName" drops the loaded image, so that the next trace start loads the new file;
    // other parameters, and null, change nothing.
    void paramChanged(VAZevir::Parameter *p);
    // Empties the file name (without notification) and its embedded bytes and drops the image.
    void setDefaults();

    // The file name the "lpFileName" parameter holds.
    const QString &fileName() const { return m_fileName; }
    // Size of the loaded image; 0 x 0 while none is loaded.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The image, row after row from the top; null while none is loaded.
    const VAZevir::Color *pixels() const { return m_pixels.get(); }
    // Pixel (x, y) of the loaded image; both must be in range.
    const VAZevir::Color &pixel(int x, int y) const
    {
        return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width)
            + static_cast<size_t>(x)];
    }
    // The importance map of the last load, or null.
    const PdfSampler2D *importance() const { return m_importance.get(); }

    // Loads the image when none is loaded, or when the one loaded was read for another file name
    // (a stored scene loaded since): 0 when one is ready, -1 when none could be read.
    int onTraceStart() override;
    VAZevir::Color average() const override;
    // The average colour becomes the pixel mean times the new power (also after a power of 0,
    // which a rescaling from the previous power could not undo); look-ups use the new power at
    // once.
    void setLightPower(float power) override;
    // Bilinear look-up along the ray's direction (pixel centres at half-integer positions).
    VAZevir::Color color(const SolidRay &ray) const override;
    // The pixel that direction dir falls on.
    VAZevir::Color colorFast(const VAZevir::Vector &dir) const override;
    // For each sample, one of four cosine-distributed candidates about the normal, chosen with a
    // probability in proportion to its luminance over its density; weight the mean of those
    // ratios over its luminance, or 0 when all four are black. Writes nothing and returns 0 while
    // no image is loaded, else returns n.
    int sample(const VAZevir::Ray &ray, int n, DirShapeSample *out,
        VAZevir::UniformRandomGen &gen) const override;
    // The density of the candidates the samples are chosen from, cosine-distributed about the
    // normal: the samples' own density for a uniform probe, near enough to it to share glossy
    // light by for any other.
    float density(const VAZevir::Vector &normal, const VAZevir::Vector &dir) const override;
    // Photon rays drawn from the importance map: from 100 units out towards the origin, the
    // pixel's colour and the inverse solid-angle density. Returns 0 while no image is loaded,
    // else n.
    int sample(int n, VAZevir::Ray *rays, VAZevir::Color *colors, float *invPdf,
        VAZevir::UniformRandomGen &gen) const override;

    // The image readers: each starts from the beginning of dev and, on success, replaces the
    // image and its size and returns 0. On refusal they write one debug-level diagnostic, leave
    // the probe without an image and return -1. Both readers accept 1 to 4096 pixels each way.
    // Portable Float Map, colour variant.
    int loadPfm(QIODevice &dev);
    // Radiance RGBE with new-style run-length scanlines, read through a 1 MiB buffer.
    int loadHdr(QIODevice &dev);
    // OpenEXR: always refused.
    int loadExr(QIODevice &dev);

    // Replaces an angular map (W x H) by a latitude-longitude map W wide and W / 2 high (at least
    // one row), with the angular map's centre on the middle of the new image.
    void convertAngularToLatLong();
    // A vertical cross is read as a latitude-longitude map: nothing changes.
    void convertCrossToLatLong();
    // Rebuilds the average colour (the plain pixel mean times the light power) and the importance
    // map (luminance times the sine of each row's zenith angle).
    void calcImportanceMap();
    // What a load does with the image it read: a square one (aspect 0.95 .. 1.053) is converted
    // by convertAngularToLatLong, a vertical cross (0.713 .. 0.789) by convertCrossToLatLong, and
    // then calcImportanceMap runs.
    void prepareLoadedImage();
    // Bilinear look-up at continuous pixel position (u, v): columns wrap round, rows are clamped.
    // Black while no image is loaded.
    VAZevir::Color interpolate(float u, float v) const;

private:
    void releaseImage();
    // Installs a new image of the given size.
    void setImage(std::unique_ptr<VAZevir::Color[]> pixels, int width, int height);
    int loadFrom(QIODevice &source);

    VAZevir::ParameterContainer m_ownContainer;
    VAZevir::IParameterContainer *m_outerContainer;
    QString m_fileName;
    // Owned by the container in use.
    VAZevir::StringParameter *m_fileNameParam;
    int m_width;
    int m_height;
    std::unique_ptr<VAZevir::Color[]> m_pixels;
    // The file name the image was loaded for.
    QString m_loadedFileName;
    std::unique_ptr<PdfSampler2D> m_importance;
    // The plain pixel mean of the last load, and that mean times the light power.
    VAZevir::Color m_meanColor;
    VAZevir::Color m_averageColor;
    float m_lightPower;
};

} // namespace LTTracer
