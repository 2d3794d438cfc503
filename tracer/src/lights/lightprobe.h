#pragma once

// The light probe: the environment light that wraps a high-dynamic-range photograph round the
// scene, and the tracer setting that names its file.

#include "environmentlight.h"

#include "ltu_params.h"

#include <QCoreApplication>
#include <QString>

namespace LTTracer {

// The light probe's settings and environment-light interface. Its parameter list "lightprobe"
// goes into the container given at construction (the tracer's), or into its own container
// "LightProbeParams" when none is given; the parameters belong to that container and the probe
// listens to it through a change callback, which its destructor removes. The image reader and
// the radiance look-ups are not built yet: until then the probe holds no image, onTraceStart
// reports that it cannot light a render, and every look-up is black.
//
// Settings change on the interface thread between renders; no locks.
class LightProbe : public DarkEnvironmentLight, public VAZevir::ParameterContainerInstance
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

    VAZevir::Color average() const override;
    // Rescales the average colour from the previous power to the new one.
    void setLightPower(float power) override;

private:
    void releaseImage();

    VAZevir::ParameterContainer m_ownContainer;
    VAZevir::IParameterContainer *m_outerContainer;
    QString m_fileName;
    // Owned by the container in use.
    VAZevir::StringParameter *m_fileNameParam;
    int m_width;
    int m_height;
    VAZevir::Color m_averageColor;
    float m_lightPower;
};

} // namespace LTTracer
