/*
 * Builds a small scene from a template's icon text, renders it in the background and writes the
 * accepted picture back. A rebuild empties the icon core, parses the text into it, sets the camera
 * and starts a timer; the timer's signal leads the editor to call requestPreview, and the finished
 * image returns through acceptsFinishedRender and showRender. The camera parameters in the icon
 * core's graph are the working copy: fields and view angle box write to them, and store copies
 * them to the template. The icon core's return code and m_waiting tie the steps together, the
 * first telling a cancelled render from a good one, the second keeping event loops from nesting.
 */
#include "ovtemplateiconscene.h"

#include "ovcore.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"
#include "ovtemplaterender.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_tracercallback.h"
#include "ltfloatvalidator.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltsv_sceneview.h"
#include "ltu_params_base.h"
#include "ovnlp.h"
#include "ovnlpdebug.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include <QColor>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {

// The camera of a template without one (view angle 0): the scene views' default distance in
// front of the origin, a little above it.
const float defaultPosition[3] = {0.0f, -float(LTSceneView::DEFAULT_CAMERA_DIST), 2.0f};
// With the default position the camera looks along positive y and slightly down, with z as up.
const float defaultLooksAt[3] = {0.0f, 0.0f, 0.0f};
const float defaultUpDirection[3] = {0.0f, 0.0f, 1.0f};
// Must not be 0, or a template stored with this default would be read back as having no camera.
constexpr float defaultViewAngle = 65.0f;

// The slice in which a wait for the render thread lets events through.
constexpr int waitSliceMs = 10;

// These names are used for loading, showing, editing and storing, so all four address the same
// camera parameters.
const QString positionName = QStringLiteral("position");
const QString looksAtName = QStringLiteral("looksAt");
const QString upDirectionName = QStringLiteral("upDirection");
const QString viewAngleName = QStringLiteral("viewAngle");

void toArray(const VAZevir::Point &point, float values[3])
{
    values[0] = point.x();
    values[1] = point.y();
    values[2] = point.z();
}

} // namespace

OVTemplateIconScene::OVTemplateIconScene(const OVTemplateIconFields &fields, QObject *parent)
    : QObject(parent)
    , m_fields(fields)
{
    // Starting a running timer restarts it, so rebuilds in quick succession share one preview:
    // rebuilds at 0 and 100 ms give a single previewDue at 350 ms.
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(PreviewDelayMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &OVTemplateIconScene::previewDue);
}

OVTemplateIconScene::~OVTemplateIconScene()
{
    // Stopped first, because the wait below runs events and a timeout there would still ask for a
    // preview.
    m_previewTimer.stop();
    cancelAndWait();
    // The view is deleted after the core, so it is stopped and detached first; otherwise it would
    // keep a pointer to a deleted core. The view is held by a raw pointer, so this destructor must
    // run while the camera container still exists.
    if (m_view) {
        m_view->setDisableSceneRefresh(true);
        m_view->setCore(nullptr);
    }
    if (m_iconCore)
        m_iconCore->setExternalSceneView(nullptr);
    // The renderer was made over the icon core and the parser, so it goes before both.
    delete m_renderer;
    m_renderer = nullptr;
    delete m_iconCore;
    m_iconCore = nullptr;
    delete m_parser;
    m_parser = nullptr;
    delete m_view;
    m_view = nullptr;
}

void OVTemplateIconScene::setup(OVCore *mainCore, QWidget *cameraContainer)
{
    if (!mainCore || m_mainCore)
        return;
    m_mainCore = mainCore;

    m_iconCore = new OVCore(nullptr);
    m_iconCore->setExternalTemplaceContainer(mainCore->templateContainer());
    m_iconCore->setAlphaMode(true);

    m_parser = new OVNLP(m_iconCore);

    m_view = new OVSceneView(m_iconCore, m_iconCore->getGlFormat(), mainCore->getSharedGlWidget());
    // Core and view now refer to each other; the destructor undoes both links.
    m_iconCore->setExternalSceneView(m_view);
    m_view->setObjectsAccessor(m_iconCore);
    m_view->setViewType(LTSceneView::CameraView);
    // Without a container the view gets no parent, and only the destructor here deletes it.
    if (cameraContainer) {
        auto *layout = new QVBoxLayout(cameraContainer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }

    m_renderer = new OVTemplateRender(mainCore, QSize(IconWidth, IconHeight), m_iconCore, m_parser);

    // The same size as the renderer's, a 3 to 2 picture, so that the camera and the rendered icon
    // agree.
    if (VAZevir::IParameterContainer *parameters = camera()) {
        parameters->setIntParam(QStringLiteral("pixWidth"), IconWidth);
        parameters->setIntParam(QStringLiteral("pixHeight"), IconHeight);
    }
}

QString OVTemplateIconScene::iconText(const LTTemplate *t)
{
    if (!t)
        return QString();
    if (!t->iconCreationText().isEmpty())
        return t->iconCreationText();
    // A template named "Oak Tree" gives "a oak tree. "; the article is not adapted to the name.
    return QStringLiteral("a ") + t->name().toLower() + QStringLiteral(". ");
}

QString OVTemplateIconScene::rewrittenIconText(
    const QString &text, const QString &name, const QString &uuid)
{
    // Without a name "a " and "the " alone would be taken for the template's name.
    if (name.isEmpty())
        return text;
    QString result = text;
    // With the name "Chair" and a uuid U, "a chair beside the Chair" becomes "U beside U", while
    // "chair" without an article stays. The text keeps its other words and spacing.
    for (const QString &article : {QStringLiteral("a "), QStringLiteral("the ")})
        result.replace(article + name, uuid, Qt::CaseInsensitive);
    return result;
}

QString OVTemplateIconScene::floatToString(float value)
{
    // Writes a decimal point whatever the locale, which is the form that toFloat reads back in
    // coordinateEdited.
    return QString::number(double(value), 'f', 3);
}

void OVTemplateIconScene::installFieldDecorations()
{
    // One colour per axis, the same in all three groups: reddish for x, yellowish for y, bluish
    // for z.
    const QColor colours[3] = {QColor(90, 50, 50, 255), QColor(90, 90, 50, 255),
        QColor(50, 50, 90, 255)};
    for (QLineEdit *const *group : {m_fields.position, m_fields.looksAt, m_fields.upDirection}) {
        for (int axis = 0; axis < 3; ++axis) {
            QLineEdit *field = group[axis];
            if (!field)
                continue;
            // The check matters because the editor calls this each time it shows an object;
            // without it each call would add another validator as a child of the field.
            if (!qobject_cast<const LTFloatValidator *>(field->validator()))
                field->setValidator(new LTFloatValidator(-9999999, 9999999, 3, field));
            if (!field->property("custom_border_color").isValid())
                field->setProperty("custom_border_color", colours[axis]);
        }
    }
}

VAZevir::IParameterContainer *OVTemplateIconScene::camera() const
{
    // Looked up anew on each call and not cached, so no caller holds a pointer from an earlier
    // scene. The result is null before setup or when the graph has no camera, and each caller
    // checks for that.
    LTTracer::ITracer *tracer = m_iconCore ? m_iconCore->tracer() : nullptr;
    LTOVNodes::OVNode *node = LTOVNodes::GraphUtils::findCamera(tracer ? tracer->graph() : nullptr);
    return node ? node->paramContainer() : nullptr;
}

void OVTemplateIconScene::loadCamera(const LTTemplate *t)
{
    VAZevir::IParameterContainer *parameters = camera();
    if (!parameters || !t)
        return;
    // The view angle alone decides: with an angle of 0, a stored position or direction is ignored.
    if (t->iconViewAngle() != 0.0f) {
        float position[3];
        float looksAt[3];
        float upDirection[3];
        toArray(t->iconPosition(), position);
        toArray(t->iconLooksAt(), looksAt);
        toArray(t->iconUpDirection(), upDirection);
        parameters->setFloatGroupParam(positionName, position);
        parameters->setFloatGroupParam(looksAtName, looksAt);
        parameters->setFloatGroupParam(upDirectionName, upDirection);
        parameters->setFloatParam(viewAngleName, t->iconViewAngle());
    } else {
        parameters->setFloatGroupParam(positionName, defaultPosition);
        parameters->setFloatGroupParam(looksAtName, defaultLooksAt);
        parameters->setFloatGroupParam(upDirectionName, defaultUpDirection);
        parameters->setFloatParam(viewAngleName, defaultViewAngle);
    }
}

void OVTemplateIconScene::build(LTTemplate *t)
{
    if (!t || !m_iconCore || !m_parser)
        return;
    // Comes first because it ends a running render, which must not see the scene change under it.
    clear();

    const QString text = iconText(t);
    if (m_fields.text) {
        const QSignalBlocker blocker(m_fields.text);
        m_fields.text->setText(text);
    }
    // The field shows the text with the template's name, while the parser gets the uuid, which
    // identifies exactly this template.
    m_lastParsedText = rewrittenIconText(text, t->name(), t->uuid());

    // Paired with the close below, so nothing in between may return early.
    OVNLPDebug::open();
    // The parse result is owned here and freed on return; the object found in it is kept only
    // through the guarded m_iconObject.
    const std::unique_ptr<OVNLPInstance> parse(m_parser->processText(m_lastParsedText,
        m_mainCore ? m_mainCore->nlpExtensionEngine() : nullptr, false, OVNLP::PlainText, nullptr,
        0, QString()));
    if (LTTracer::ITracer *tracer = m_iconCore->tracer())
        tracer->paramContainer()->setListParam(QStringLiteral("envLightMode"), 0);
    OVNLPDebug::close();

    // The parse may give no result, no nouns or a first noun without an object. In these cases
    // m_iconObject stays null, as clear() left it.
    if (parse && !parse->nouns().isEmpty() && parse->nouns().first()) {
        if (LTNGObject *object = parse->nouns().first()->nounObject()) {
            m_iconCore->setSelectedObject(object);
            m_iconObject = object;
        }
    }

    // A rebuild for the same template, for instance after a text edit, keeps a camera that was
    // moved but not yet stored. Going from template A to B and back to A loads A's stored camera
    // again.
    if (m_iconTemplateUuid != t->uuid())
        loadCamera(t);
    cameraToFields();
    m_iconTemplateUuid = t->uuid();
    pathsChanged();

    // The render is delayed rather than started here, so that further rebuilds can still replace
    // this one.
    m_previewTimer.start();
    if (m_view)
        m_view->setFocus();
}

void OVTemplateIconScene::clear()
{
    m_iconObject = nullptr;
    if (!m_iconCore)
        return;
    cancelAndWait();
    // The picture shown no longer matches the scene; showRender enables the button again.
    if (m_fields.storeButton)
        m_fields.storeButton->setEnabled(false);

    // Deleting an object deletes the objects nested in it, which may come later in the list.
    QList<QPointer<LTNGObject>> objects;
    // Copied because removing objects below changes the core's own list.
    for (LTNGObject *object : m_iconCore->objectList())
        objects.append(object);
    // If a table and its nested lamp are both listed, deleting the table deletes the lamp too; the
    // lamp's guard is then null and it is skipped.
    for (const QPointer<LTNGObject> &object : qAsConst(objects)) {
        if (object && object->canBeDeleted())
            m_iconCore->removeAndDeleteObject(object.data());
    }
}

void OVTemplateIconScene::cameraToFields()
{
    VAZevir::IParameterContainer *parameters = camera();
    if (!parameters)
        return;
    const auto fill = [&](QLineEdit *const *group, const QString &name) {
        // Starts at zero, so a group that the camera does not fill shows "0.000" and not an
        // undefined value.
        float values[3] = {0.0f, 0.0f, 0.0f};
        parameters->getFloatGroupParam(name, values);
        for (int axis = 0; axis < 3; ++axis) {
            if (!group[axis])
                continue;
            const QSignalBlocker blocker(group[axis]);
            group[axis]->setText(floatToString(values[axis]));
        }
    };
    fill(m_fields.position, positionName);
    if (m_fields.viewAngle) {
        // Unblocked, the change would come back through viewAngleChanged and replace the camera's
        // angle with the value as rounded by the box.
        const QSignalBlocker blocker(m_fields.viewAngle);
        m_fields.viewAngle->setValue(double(parameters->getFloatParam(viewAngleName)));
    }
    fill(m_fields.looksAt, looksAtName);
    fill(m_fields.upDirection, upDirectionName);
}

void OVTemplateIconScene::coordinateEdited(QLineEdit *field)
{
    if (!field)
        return;
    VAZevir::IParameterContainer *parameters = camera();
    if (parameters) {
        const std::pair<QLineEdit *const *, const QString *> groups[3] = {
            {m_fields.position, &positionName}, {m_fields.looksAt, &looksAtName},
            {m_fields.upDirection, &upDirectionName}};
        for (const auto &group : groups) {
            for (int axis = 0; axis < 3; ++axis) {
                // The position in the array is the component that is written: looksAt[2] changes
                // only the z of "looksAt". A field from none of the groups changes nothing.
                if (group.first[axis] == field)
                    parameters->setFloatParam(*group.second, field->text().toFloat(), axis);
            }
        }
    }
    pathsChanged();
}

void OVTemplateIconScene::viewAngleChanged(double value)
{
    if (VAZevir::IParameterContainer *parameters = camera())
        parameters->setFloatParam(viewAngleName, float(value));
    pathsChanged();
}

void OVTemplateIconScene::pathsChanged()
{
    if (m_view)
        m_view->pathsChanged();
}

bool OVTemplateIconScene::requestPreview(LTTemplate *t)
{
    if (!t || !m_renderer)
        return false;
    // Reached from an event that a wait is delivering. The timer asks again 250 ms later, so the
    // preview is postponed and not lost.
    if (m_waiting) {
        m_previewTimer.start();
        return false;
    }
    // Renderer and scene share one icon core, so the earlier render has to be over before a new
    // one starts.
    cancelAndWait();
    if (m_fields.storeButton)
        m_fields.storeButton->setEnabled(false);
    // The false comes back as the store argument of the finish, so a preview never replaces the
    // template's icon by itself.
    m_renderer->renderIconFor(t, false);
    return true;
}

// A cancelled render is refused because cancelling leaves the return code at -1.
bool OVTemplateIconScene::acceptsFinishedRender() const
{
    // A finish that was still queued when a newer render began belongs to the older one.
    return m_iconCore && m_iconCore->callback()->rc() == 0 && !m_iconCore->isRunning();
}

void OVTemplateIconScene::showRender(QImage *image, bool store, LTTemplate *t)
{
    if (!image)
        return;
    // The pixmap has its own copy of the picture, so the image need not outlive this call.
    const QPixmap pixmap = QPixmap::fromImage(*image);
    if (store && t) {
        t->setObjectIcon(pixmap, QStringLiteral("1.6"), true);
        // A template may have no object instance, and the object may be missing from either tree,
        // so each is checked before its icon is set.
        if (LTNGObject *object = t->objectInstance()) {
            if (QTreeWidgetItem *item = object->projectBrowserTreeWidgetItem())
                item->setIcon(0, QIcon(pixmap));
            if (QTreeWidgetItem *item = object->objectEditorTreeWidgetItem())
                item->setIcon(0, QIcon(pixmap));
        }
    }
    // Skipped while a render is running, so an older picture does not cover the coming one.
    if (m_iconCore && m_iconCore->isFinished() && m_fields.preview)
        m_fields.preview->setPixmap(pixmap);
    if (m_fields.storeButton)
        m_fields.storeButton->setEnabled(true);
}

bool OVTemplateIconScene::store(LTTemplate *t)
{
    if (!t || !m_iconCore)
        return false;
    // What the press saw: the camera and the text as they are now, whatever the wait delivers.
    VAZevir::IParameterContainer *parameters = camera();
    float position[3] = {0.0f, 0.0f, 0.0f};
    float looksAt[3] = {0.0f, 0.0f, 0.0f};
    float upDirection[3] = {0.0f, 0.0f, 0.0f};
    float viewAngle = 0.0f;
    // Without a camera the template keeps its stored one, and only the icon and the text are
    // written.
    if (parameters) {
        parameters->getFloatGroupParam(positionName, position);
        parameters->getFloatGroupParam(looksAtName, looksAt);
        parameters->getFloatGroupParam(upDirectionName, upDirection);
        viewAngle = parameters->getFloatParam(viewAngleName);
    }
    const QString text = m_fields.text ? m_fields.text->text() : QString();

    // The running render is let finish: it becomes the stored icon.
    waitForRenderThread(false);
    // After a cancelled or failed render nothing has been written yet, so the template stays
    // unchanged as a whole.
    if (m_iconCore->callback()->rc() != 0)
        return false;

    // The preview was started with store false, so its own finish only shows the picture; the icon
    // is set by this call with true.
    showRender(m_iconCore->image(), true, t);
    if (parameters) {
        t->setIconPosition(VAZevir::Point(position));
        t->setIconLooksAt(VAZevir::Point(looksAt));
        t->setIconUpDirection(VAZevir::Point(upDirection));
        t->setIconViewAngle(viewAngle);
    }
    t->setIconCreationText(text);
    return true;
}

void OVTemplateIconScene::cancelAndWait()
{
    waitForRenderThread(true);
}

void OVTemplateIconScene::waitForRenderThread(bool abort)
{
    // With no render running, the return code is left alone, so store can still judge the last
    // finished render by it.
    if (!m_iconCore || !m_iconCore->isRunning())
        return;
    if (abort) {
        if (LTTracer::ITracer *tracer = m_iconCore->tracer())
            tracer->abortTrace();
        // Set before the wait, so that the finish delivered during it is already recognised as
        // cancelled.
        m_iconCore->callback()->setRC(-1);
    }
    if (m_waiting) {
        // Reached from an event of the outer wait: no second event loop, the thread is waited
        // for here (cancelled when asked).
        m_iconCore->wait();
        return;
    }
    // Set for as long as events are processed here, and no return may be placed before it is
    // cleared: a flag left set would turn each later preview request into a mere timer restart.
    m_waiting = true;
    // processEvents returns as soon as nothing is pending, so the short wait on the thread keeps
    // this loop from spinning. User input is held back and delivered after the wait.
    while (m_iconCore->isRunning()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, waitSliceMs);
        m_iconCore->wait(waitSliceMs);
    }
    // The thread's queued finish is delivered now, while its return code still tells what it
    // was, not after a newer render has begun.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Cleared only after the last events, so a preview requested by one of them is still
    // postponed.
    m_waiting = false;
}
