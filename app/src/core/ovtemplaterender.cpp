#include "ovtemplaterender.h"

#include "ovcore.h"
#include "ovimagemetatype.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_tracercallback.h"

#include "itracer.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_color.h"
#include "ovnlp.h"
#include "ovnlpdebug.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <QImage>
#include <QMetaType>
#include <QPixmap>
#include <QPointer>

#include <memory>

namespace {

// The icon camera of templates that have none (view angle 0): the scene views' default camera
// distance, looking at the origin.
const float defaultIconPosition[3] = {0.0f, -5.0f, 2.0f};
const float defaultIconLooksAt[3] = {0.0f, 0.0f, 0.0f};
const float defaultIconUp[3] = {0.0f, 0.0f, 1.0f};
constexpr float defaultIconViewAngle = 65.0f;

void toArray(const VAZevir::Point &point, float values[3])
{
    values[0] = point.x();
    values[1] = point.y();
    values[2] = point.z();
}

} // namespace

OVTemplateRender::OVTemplateRender(OVCore *mainCore, QSize size, OVCore *renderCore, OVNLP *parser)
    : QObject(nullptr)
    , m_mainCore(mainCore)
    , m_iconSize(size)
{
    // The picture of the caller's-core form travels by signal.
    qRegisterMetaType<QImage *>("QImage*");
    if (renderCore || parser) {
        m_renderCore = renderCore;
        m_parser = parser;
        m_external = true;
        if (m_renderCore)
            connect(m_renderCore, &QThread::finished, this, &OVTemplateRender::renderingFinished);
    } else {
        m_renderCore = new OVCore(nullptr);
        if (m_mainCore)
            m_renderCore->setExternalTemplaceContainer(m_mainCore->templateContainer());
        m_renderCore->setAlphaMode(true);
        m_parser = new OVNLP(m_renderCore);
    }

    m_tracer = m_renderCore ? m_renderCore->tracer() : nullptr;
    m_rootGraph = m_tracer ? m_tracer->graph() : nullptr;
    m_camera = LTOVNodes::GraphUtils::findCamera(m_rootGraph);
    if (m_tracer) {
        VAZevir::IParameterContainer *settings = m_tracer->paramContainer();
        settings->setIntParam(QStringLiteral("enableAmbLight"), 1);
        settings->setColorParam(
            QStringLiteral("ambientLight"), VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (m_camera) {
        VAZevir::IParameterContainer *camera = m_camera->paramContainer();
        camera->setIntParam(QStringLiteral("pixWidth"), size.width());
        camera->setIntParam(QStringLiteral("pixHeight"), size.height());
    }
}

OVTemplateRender::~OVTemplateRender()
{
    if (m_external)
        return;
    delete m_parser;
    m_parser = nullptr;
    delete m_renderCore;
    m_renderCore = nullptr;
}

LTNGObject *OVTemplateRender::createObject(LTTemplate *t)
{
    if (!t || !m_renderCore || !m_parser)
        return nullptr;
    // The objects of the previous icon go; the camera is not deletable and stays. Deleting an
    // object deletes the objects nested in it, which may come later in the list.
    QList<QPointer<LTNGObject>> objects;
    for (LTNGObject *object : m_renderCore->objectList())
        objects.append(object);
    for (const QPointer<LTNGObject> &object : qAsConst(objects)) {
        if (object && object->canBeDeleted())
            m_renderCore->removeAndDeleteObject(object.data());
    }

    const QString sentence = t->iconCreationText().isEmpty()
        ? QStringLiteral("a ") + t->name() + QStringLiteral(". ")
        : t->iconCreationText();
    OVNLPDebug::open();
    const std::unique_ptr<OVNLPInstance> parse(m_parser->processText(sentence,
        m_renderCore->nlpExtensionEngine(), false, OVNLP::PlainText, nullptr, 0, QString()));
    OVNLPDebug::close();

    LTNGObject *object = nullptr;
    if (parse && !parse->nouns().isEmpty() && parse->nouns().first())
        object = parse->nouns().first()->nounObject();
    if (object)
        m_renderCore->setSelectedObject(object);
    return object;
}

QImage *OVTemplateRender::renderIconFor(LTTemplate *t, bool setIcon)
{
    if (!t || !m_renderCore || !m_tracer)
        return nullptr;
    LTNGObject *object = m_external ? nullptr : createObject(t);
    m_tracer->paramContainer()->setListParam(QStringLiteral("rendQuality"), t->iconQuality());

    if (m_external) {
        m_setIcon = setIcon;
        m_renderCore->startRender();
        return nullptr;
    }

    if (m_camera) {
        VAZevir::IParameterContainer *camera = m_camera->paramContainer();
        if (t->iconViewAngle() != 0.0f) {
            float position[3];
            float looksAt[3];
            float up[3];
            toArray(t->iconPosition(), position);
            toArray(t->iconLooksAt(), looksAt);
            toArray(t->iconUpDirection(), up);
            camera->setFloatGroupParam(QStringLiteral("position"), position);
            camera->setFloatGroupParam(QStringLiteral("looksAt"), looksAt);
            camera->setFloatGroupParam(QStringLiteral("upDirection"), up);
            camera->setFloatParam(QStringLiteral("viewAngle"), t->iconViewAngle());
        } else {
            camera->setFloatGroupParam(QStringLiteral("position"), defaultIconPosition);
            camera->setFloatGroupParam(QStringLiteral("looksAt"), defaultIconLooksAt);
            camera->setFloatGroupParam(QStringLiteral("upDirection"), defaultIconUp);
            camera->setFloatParam(QStringLiteral("viewAngle"), defaultIconViewAngle);
        }
    }

    m_renderCore->adjustImage(true);
    m_renderCore->callback()->setRC(0);
    if (m_rootGraph) {
        m_rootGraph->renew();
        m_rootGraph->updateTransPaths();
    }
    m_tracer->update();
    QImage *image = m_renderCore->image();
    if (image) {
        m_tracer->trace(image->bits(), LTTracer::Bgra32, image->bytesPerLine(),
            LTTracer::RenderQuality(-1), nullptr);
    }

    // A template whose text built nothing keeps the icon it has: the empty scene is no picture
    // of it.
    if (setIcon && object && image)
        t->setObjectIcon(QPixmap::fromImage(*image));
    return image;
}

void OVTemplateRender::renderingFinished()
{
    emit rendererFinished(m_renderCore ? m_renderCore->image() : nullptr, m_setIcon);
}
