#include "lightprobe.h"

namespace LTTracer {

LightProbe::LightProbe(VAZevir::IParameterContainer *container)
    : m_ownContainer(QStringLiteral("LightProbeParams"), QString())
    , m_outerContainer(container)
    , m_fileNameParam(nullptr)
    , m_width(0)
    , m_height(0)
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
    if (p && p == m_fileNameParam)
        releaseImage();
}

void LightProbe::setDefaults()
{
    m_fileName.clear();
    if (m_fileNameParam)
        m_fileNameParam->embeddedData()->clear();
    releaseImage();
}

void LightProbe::releaseImage()
{
    m_width = 0;
    m_height = 0;
}

VAZevir::Color LightProbe::average() const
{
    return m_averageColor;
}

void LightProbe::setLightPower(float power)
{
    if (m_lightPower > 0.0f)
        m_averageColor *= power / m_lightPower;
    m_lightPower = power;
}

} // namespace LTTracer
