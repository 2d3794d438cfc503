#include "coretestsupport.h"

#include <QLineEdit>

#include "ovnlpextensionengine.h"

#include "scriptconsent.h"

#include "ovcore.h"

#include "ltf_template.h"

#include "itracer.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_imagenode.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "tracertypes.h"

#include "ltu_params.h"
#include "ltu_params_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace CoreTest {

FakeOglElement::FakeOglElement(const LTOVNodes::ISrmDrawer *drawer, Action action, Space space)
    : LTOVNodes::IOglElement(drawer, SceneViewPalette(0), action, space)
{ }

VAZevir::Vector FakeOglElement::delta(const VAZevir::Ray &ray, float &angle) const
{
    // Noted even though the method is const, so a test can check which rays arrived and in what
    // order; the result does not depend on them.
    deltaRays.append(ray);
    angle = angleResult;
    return deltaResult;
}

FakeSrmDrawer::FakeSrmDrawer(
    LTOVNodes::OglContext *context, const LTOVNodes::IEventDispatcher *dispatcher)
    : LTOVNodes::ISrmDrawer(context, dispatcher)
{
    // The count stays at 1, since setElement() only swaps what slot 0 points to.
    m_elementCount = 1;
    setElement(LTOVNodes::IOglElement::Move, LTOVNodes::IOglElement::SpaceX);
}

FakeSrmDrawer::~FakeSrmDrawer()
{
    // The context outlives this drawer's element, so its pointer is cleared before the delete. An
    // active element of another drawer is left alone.
    if (m_context->activeElement == m_element)
        m_context->activeElement = nullptr;
    delete m_element;
}

// Replaces the single element and returns the new one, which the drawer owns; pointers from
// earlier calls are dead afterwards. If the old element was active, the context is left with none,
// so arm() has to be called again after a swap.
FakeOglElement *FakeSrmDrawer::setElement(
    LTOVNodes::IOglElement::Action action, LTOVNodes::IOglElement::Space space)
{
    if (m_context->activeElement == m_element)
        m_context->activeElement = nullptr;
    delete m_element;
    m_element = new FakeOglElement(this, action, space);
    m_elements[0] = m_element;
    return m_element;
}

// Makes the current element the active one by hand, with no mouse event and no hit test.
void FakeSrmDrawer::arm()
{
    m_context->activeElement = m_element;
    m_state = 1;
}

VAZevir::Ray FakeSceneView::getViewRay(const QPoint &pixel) const
{
    // A function set by the test wins. Without one, the same ray from position along direction
    // comes back for any pixel.
    if (rayOfPixel)
        return rayOfPixel(pixel);
    VAZevir::Ray ray;
    ray.origin = position;
    ray.direction = direction;
    return ray;
}

// Gives parallel rays whose origins lie on a plane; the lengths of right and up are the step of
// one pixel. Pixel rows count downwards, hence the minus: with topLeft (0, 0, 5), right (1, 0, 0)
// and up (0, 1, 0), pixel (3, 2) starts at (3, -2, 5). The vectors are captured by value, so the
// caller may pass temporaries.
void FakeSceneView::useOrthographicRays(const VAZevir::Point &topLeft, const VAZevir::Vector &right,
    const VAZevir::Vector &up, const VAZevir::Vector &viewDirection)
{
    rayOfPixel = [topLeft, right, up, viewDirection](const QPoint &pixel) {
        VAZevir::Ray ray;
        ray.origin = topLeft + right * float(pixel.x()) - up * float(pixel.y());
        ray.direction = viewDirection;
        return ray;
    };
}

FakeSrmDrawer *FakeSceneView::makeDrawer(const LTOVNodes::IEventDispatcher *dispatcher)
{
    // The new drawer exists before the old one is destroyed by the assignment. The old one then
    // clears the context's active element only if it is its own. The caller gets a borrowed
    // pointer that ends with the next makeDrawer().
    drawer = std::make_unique<FakeSrmDrawer>(&ogl, dispatcher);
    return drawer.get();
}

FakeWorkspacePane::FakeWorkspacePane(int paneType)
    : m_type(paneType)
{
    // Types below 8 get a scene view and type 11 an image view; for others, such as 8 or 12, both
    // pointers stay null.
    if (paneType < 8)
        view = std::make_unique<FakeSceneView>(paneType);
    else if (paneType == 11)
        imageView = std::make_unique<FakeRaytracingView>();
}

FakeCoreHost::FakeCoreHost() = default;

FakeCoreHost::~FakeCoreHost()
{
    // The host owns its panes, so pointers from addPane() and panesOfType() are valid only as long
    // as the host is.
    qDeleteAll(m_panes);
}

FakeWorkspacePane *FakeCoreHost::addPane(int type)
{
    auto *pane = new FakeWorkspacePane(type);
    m_panes.append(pane);
    return pane;
}

QList<FakeWorkspacePane *> FakeCoreHost::panesOfType(int type) const
{
    QList<FakeWorkspacePane *> panes;
    for (FakeWorkspacePane *pane : m_panes) {
        if (pane->type() == type)
            panes.append(pane);
    }
    return panes;
}

// Counts by the beginning of the entry because many entries carry their text after a colon. A
// short prefix also catches longer names: "adjustUI" counts "adjustUIForTool:none" too, so such a
// case needs a look at the list itself.
int FakeCoreHost::callCount(const QString &prefix) const
{
    int count = 0;
    for (const QString &call : calls) {
        if (call.startsWith(prefix))
            ++count;
    }
    return count;
}

QList<IWorkspacePane *> FakeCoreHost::workspacePanes() const
{
    QList<IWorkspacePane *> panes;
    // Copied one by one, since a list of derived pointers does not convert to a list of base
    // pointers.
    for (FakeWorkspacePane *pane : m_panes)
        panes.append(pane);
    return panes;
}

void FakeCoreHost::showStatusMessage(const QString &text, int ms)
{
    calls.append(QStringLiteral("showStatusMessage:") + text);
    statusMessages.append({text, ms});
}

void FakeCoreHost::setRenderProgressLabel(const QString &text, bool visible)
{
    calls.append(QStringLiteral("setRenderProgressLabel:") + text
        + (visible ? QStringLiteral(":shown") : QStringLiteral(":hidden")));
}

void FakeCoreHost::addDebugText(const QString &text)
{
    calls.append(QStringLiteral("addDebugText:") + text);
    debugTexts.append(text);
}

void FakeCoreHost::adjustUI(LTNGObject *selected)
{
    calls.append(QStringLiteral("adjustUI"));
    adjustedFor.append(selected);
}

void FakeCoreHost::resetSRMTools()
{
    calls.append(QStringLiteral("resetSRMTools"));
}

void FakeCoreHost::openTemplateDatabase()
{
    calls.append(QStringLiteral("openTemplateDatabase"));
}

void FakeCoreHost::updateSceneViewCursor()
{
    calls.append(QStringLiteral("updateSceneViewCursor"));
}

void FakeCoreHost::setPasteActionsEnabled(bool enabled)
{
    calls.append(QStringLiteral("setPasteActionsEnabled:")
        + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
}

void FakeCoreHost::adjustUIForTool(
    const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool)
{
    // One of the two being set is enough for "tool"; "none" means both were null.
    calls.append(QStringLiteral("adjustUIForTool:")
        + (descriptor || tool ? QStringLiteral("tool") : QStringLiteral("none")));
}

void FakeCoreHost::updateObject(LTNGObject *object)
{
    calls.append(QStringLiteral("updateObject"));
    updatedObjects.append(object);
}

void FakeCoreHost::addMaterial(LTNGObject *object)
{
    calls.append(QStringLiteral("addMaterial"));
    addedMaterials.append(object);
}

void FakeCoreHost::dynamicObjectSettingsFor(LTNGObject *object)
{
    calls.append(QStringLiteral("dynamicObjectSettingsFor"));
    settingsPagesFor.append(object);
}

void FakeCoreHost::updateNodeGraphView()
{
    calls.append(QStringLiteral("updateNodeGraphView"));
}

void FakeCoreHost::setNodeGraphEditorObject(LTNGObject *object)
{
    Q_UNUSED(object)
    calls.append(QStringLiteral("setNodeGraphEditorObject"));
}

void FakeCoreHost::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    calls.append(QStringLiteral("nodeAboutToBeDeleted"));
    // Good for comparing addresses only: the node is on its way out, so a test must not follow
    // this pointer later.
    deletedNodes.append(node);
}

void FakeCoreHost::templateHasBeenAddedOrUpdated(LTTemplate *templ)
{
    Q_UNUSED(templ)
    calls.append(QStringLiteral("templateHasBeenAddedOrUpdated"));
}

QMessageBox::StandardButton FakeCoreHost::question(const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    Q_UNUSED(title)
    Q_UNUSED(buttons)
    Q_UNUSED(defaultButton)
    calls.append(QStringLiteral("question:") + text);
    // The answer is whatever the test preset, even if it is not among the buttons offered.
    return questionAnswer;
}

QMessageBox::StandardButton FakeCoreHost::message(QMessageBox::Icon icon, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons)
{
    Q_UNUSED(icon)
    Q_UNUSED(title)
    Q_UNUSED(buttons)
    calls.append(QStringLiteral("message:") + text);
    return messageAnswer;
}

QString FakeCoreHost::chooseFile(
    FileChoice choice, const QString &caption, const QString &folder, const QString &filter)
{
    Q_UNUSED(choice)
    Q_UNUSED(folder)
    Q_UNUSED(filter)
    calls.append(QStringLiteral("chooseFile:") + caption);
    return fileAnswer;
}

QString FakeCoreHost::chooseImageFile(const QString &caption, const QString &folder,
    const QStringList &filters, const QString &fileTypeLabel, QString *selectedFilter)
{
    calls.append(QStringLiteral("chooseImageFile:") + caption);
    lastImageFileRequest = {caption, folder, filters, fileTypeLabel};
    // An empty answer plays the cancelled dialog and leaves the caller's filter as it was. The
    // filter pointer may be null.
    if (!imageFileAnswer.isEmpty() && selectedFilter)
        *selectedFilter = imageFilterAnswer;
    return imageFileAnswer;
}

void FakeRenderWindow::backgroundInstanceStarted(OVCore *instance)
{
    started.append(instance);
}

void FakeRenderWindow::setBackgroundInstanceProgress(OVCore *instance, int percent, int ms)
{
    progress.append({instance, percent, ms});
}

void FakeRenderWindow::backgroundInstanceFinished(OVCore *instance, bool last, int ms)
{
    Q_UNUSED(last)
    Q_UNUSED(ms)
    finished.append(instance);
}

void FakeRenderWindow::updateRangeStep(int start, int end, int step)
{
    rangeSteps.append({start, end, step});
}

void registerNodeTypes()
{
    // The initialiser of a local static runs on the first call only, so each helper can call this
    // without registering again.
    static const bool registered = [] {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        return true;
    }();
    Q_UNUSED(registered)
}

// Builds a subgraph holding a shape linked to a transform. The checks are EXPECT with an early
// return because ASSERT works only in functions returning void; after a failure the result is
// handed back as far as it got, so callers must check its pointers.
SceneObjectGraph addSphereGraph(
    OVCore &core, const QString &name, float x, float y, float z, float radius)
{
    registerNodeTypes();
    SceneObjectGraph object;
    LTOVNodes::OVNodeGraph *root = core.tracer() ? core.tracer()->graph() : nullptr;
    EXPECT_NE(root, nullptr);
    if (!root)
        return object;
    object.graph = root->addSubGraph(-1);
    EXPECT_NE(object.graph, nullptr);
    if (!object.graph)
        return object;
    object.graph->setName(name);
    object.shape = object.graph->addNode(QStringLiteral("geometry.shape"), -1);
    object.transform = object.graph->addNode(QStringLiteral("geometry.afftrans"), -1);
    EXPECT_NE(object.shape, nullptr);
    EXPECT_NE(object.transform, nullptr);
    if (!object.shape || !object.transform)
        return object;
    // Primitive type 0: the sphere.
    object.shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
    // A result of 0 is what the helpers here take as a made connection.
    EXPECT_EQ(
        object.shape->connect(QStringLiteral("out"), object.transform, QStringLiteral("in")), 0);
    const float position[3] = {x, y, z};
    // The radius becomes an equal scale on all three axes, so 2 gives {2, 2, 2}; the shape node's
    // own size settings are not touched.
    const float scale[3] = {radius, radius, radius};
    object.transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
    object.transform->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
    return object;
}

LTOVNodes::OVNode *sceneCamera(OVCore &core)
{
    return LTOVNodes::GraphUtils::findCamera(core.tracer() ? core.tracer()->graph() : nullptr);
}

SceneObjectGraph makeSmallScene(OVCore &core)
{
    registerNodeTypes();
    // A missing camera is passed over here without a failure; setCameraSize() is where it fails
    // the test.
    if (LTOVNodes::OVNode *camera = sceneCamera(core)) {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), origin);
    }
    return addSphereGraph(core, QStringLiteral("Sphere"));
}

// Puts a dispatcher between shape and transform and feeds it a material with its default values.
// Expects an object fresh from addSphereGraph(), with the shape linked straight to the transform.
// A failed ASSERT leaves only this function, and the caller carries on.
void addPlainMaterial(const SceneObjectGraph &object)
{
    ASSERT_NE(object.graph, nullptr);
    ASSERT_NE(object.shape, nullptr);
    LTOVNodes::OVNode *dispatcher = object.graph->addNode(QStringLiteral("matdispatcher"), -1);
    LTOVNodes::OVNode *material = object.graph->addNode(QStringLiteral("material.material"), -1);
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(material, nullptr);
    // The direct link has to go first, or the shape would still be joined to the transform past
    // the dispatcher.
    object.shape->disconnect(object.transform);
    EXPECT_EQ(object.shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
    EXPECT_EQ(
        dispatcher->connect(QStringLiteral("out"), object.transform, QStringLiteral("in")), 0);
    EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
}

namespace {

// Finds the tracer's quality list, or gives null when the tracer, its parameters or the entry is
// missing. Asking for the list box type is what makes the conversion to ListParameter below
// fitting. The list stays the tracer's.
VAZevir::ListParameter *renderQualityList(OVCore &core)
{
    if (!core.tracer() || !core.tracer()->paramContainer())
        return nullptr;
    VAZevir::Parameter *parameter = core.tracer()->paramContainer()->getParamByName(
        QStringLiteral("rendQuality"), VAZevir::ParamListBox);
    if (!parameter)
        return nullptr;
    VAZevir::ListParameter *list = *parameter;
    return list;
}

} // namespace

void setRenderQuality(OVCore &core, int quality)
{
    VAZevir::ListParameter *list = renderQualityList(core);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->setValue(quality), 0);
}

int renderQualityId(OVCore &core)
{
    const VAZevir::ListParameter *list = renderQualityList(core);
    // -1 stands both for no list and for a list with nothing selected.
    return list && list->value() ? list->value()->id : -1;
}

void setCameraSize(OVCore &core, int width, int height)
{
    LTOVNodes::OVNode *camera = sceneCamera(core);
    ASSERT_NE(camera, nullptr);
    camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), width);
    camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), height);
}

// Makes a core without a host, ready to render a shaded sphere. The caller owns it and must delete
// it. It is returned even if a step inside failed, since the helpers' ASSERTs do not end this
// function.
OVCore *makeRenderJob(int width, int height, int quality)
{
    registerNodeTypes();
    auto *job = new OVCore(nullptr);
    addPlainMaterial(makeSmallScene(*job));
    job->initCamera(true);
    // Set after initCamera(), so that these pixel sizes have the last word.
    setCameraSize(*job, width, height);
    setRenderQuality(*job, quality);
    return job;
}

// The names in force are saved by the initialisers before the body replaces them.
SettingsSandbox::SettingsSandbox()
    : m_organization(QCoreApplication::organizationName())
    , m_application(QCoreApplication::applicationName())
{
    QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("CoreTest"));
    // Has to come before the first QSettings object below, because a changed path does not reach
    // objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    QSettings().clear();
}

SettingsSandbox::~SettingsSandbox()
{
    // Cleared while the test names are still set; after the next two lines this would empty the
    // settings of the earlier names instead.
    QSettings().clear();
    QCoreApplication::setOrganizationName(m_organization);
    QCoreApplication::setApplicationName(m_application);
}

// Whether the variable was set is kept apart from its value, because qgetenv() gives an empty
// array for an unset variable as well as for an empty one. The destructor can thus tell unsetting
// from restoring an empty value.
StorageSandbox::StorageSandbox()
    : m_hadValue(qEnvironmentVariableIsSet("OVALDRA_STORAGE_DIR"))
    , m_previous(qgetenv("OVALDRA_STORAGE_DIR"))
{
    qputenv("OVALDRA_STORAGE_DIR", m_folder.path().toUtf8());
}

StorageSandbox::~StorageSandbox()
{
    if (m_hadValue)
        qputenv("OVALDRA_STORAGE_DIR", m_previous);
    else
        qunsetenv("OVALDRA_STORAGE_DIR");
}

// Searches depth first and returns the first match, or null. A match nested in an earlier node
// therefore beats one that comes later on the upper level. The name of the starting graph itself
// is not compared.
LTNodes::Node *findNamedNode(LTNodes::NodeGraph *graph, const QString &name)
{
    if (!graph)
        return nullptr;
    for (LTNodes::Node *node : graph->nodeList()) {
        if (node->name() == name)
            return node;
        if (LTNodes::Node *found = findNamedNode(node->toNodeGraph(), name))
            return found;
    }
    return nullptr;
}

// Looks at the direct nodes of the object's graph only, not into nested graphs as findNamedNode()
// does. No object or no graph gives an empty list.
QList<LTOVNodes::NodeImage *> imageNodesOf(LTNGObject *object)
{
    QList<LTOVNodes::NodeImage *> found;
    if (!object || !object->nodeGraph())
        return found;
    for (LTNodes::Node *node : object->nodeGraph()->nodeList()) {
        if (auto *image = dynamic_cast<LTOVNodes::NodeImage *>(node))
            found.append(image);
    }
    return found;
}

void setConsentCase(DownloadedCode setting, const QString &mainUuid, bool mainMarked,
    const QString &importUuid, bool importMarked)
{
    const QString key = QStringLiteral("Scripts::RunDownloadedCode");
    QSettings settings;
    settings.remove(key);
    // Absent leaves the key out altogether, which is a different case from a stored false.
    if (setting != DownloadedCode::Absent)
        settings.setValue(key, setting == DownloadedCode::True);
    // Both marks are dropped before either is set, so nothing remains from an earlier case, and
    // passing the same uuid twice does not wipe the main script's mark.
    VEDoriro::ScriptConsent::forget(mainUuid);
    VEDoriro::ScriptConsent::forget(importUuid);
    if (mainMarked)
        VEDoriro::ScriptConsent::markDownloaded(mainUuid);
    if (importMarked)
        VEDoriro::ScriptConsent::markDownloaded(importUuid);
}

namespace {

void writeSphereTemplate(const QString &storageRoot, const QString &uuid, const QString &name,
    const QString &alternativeNames, bool shaded)
{
    // A throwaway core serves only to build the graph that is stored; it ends with this function,
    // after the file is written.
    OVCore author(nullptr);
    SceneObjectGraph object = addSphereGraph(author, name);
    ASSERT_NE(object.graph, nullptr);
    if (shaded)
        addPlainMaterial(object);
    // store() hands over a raw pointer, which is kept here so that the document is freed on the
    // early returns too.
    std::unique_ptr<QDomDocument> document(
        author.tracer()->graph()->store({object.graph}, false, false, false));
    // Braces are needed: with round brackets this line would declare a function instead of a
    // variable.
    LTTemplate templ {QString()};
    templ.setUuid(uuid);
    templ.setName(name);
    templ.setAlternativeNames(alternativeNames);
    QDomElement root = document->documentElement();
    // The template's data goes under the same root element as the stored graph, so one file holds
    // both.
    templ.store(*document, root, 0);
    // The file is named by the bare uuid, with no extension.
    const QString path = storageRoot + QStringLiteral("/templates/objects_v2/") + uuid;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(document->toByteArray(4));
}

} // namespace

void writeSphereTemplateFile(const QString &storageRoot, const QString &uuid, const QString &name,
    const QString &alternativeNames)
{
    writeSphereTemplate(storageRoot, uuid, name, alternativeNames, false);
}

void writeShadedSphereTemplateFile(
    const QString &storageRoot, const QString &uuid, const QString &name)
{
    writeSphereTemplate(storageRoot, uuid, name, QString(), true);
}

// Gives the share of pixels in a centred square that are not fully transparent; a faint pixel
// counts as much as a solid one. In a 10 by 10 image, side 4 covers 3 to 6 both ways, so 4 such
// pixels of 16 give 0.25. A side larger than the image is cut to it, and the share is of what
// remains.
double opaqueShareAroundCentre(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        return 0.0;
    const QRect square
        = QRect(image.width() / 2 - side / 2, image.height() / 2 - side / 2, side, side)
              .intersected(image.rect());
    if (square.isEmpty())
        return 0.0;
    int opaque = 0;
    // bottom() and right() of a QRect are the last pixels inside it, hence the <=.
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                ++opaque;
        }
    }
    return double(opaque) / double(square.width() * square.height());
}

void writeExtensionFile(const QString &storageRoot, const QString &uuid, const QString &name,
    const QString &className, OVNLPExtension::ExtensionType type, const QStringList &patterns,
    const QString &code, const QString &version)
{
    // The engine works on the folder passed in, whatever the storage variable says at the time.
    OVNLPExtensionEngine writer(storageRoot);
    auto *extension = new OVNLPExtension(uuid);
    extension->setName(name);
    extension->setClassName(className);
    extension->setVersion(version);
    extension->setType(type);
    extension->setSupportedLanguage(patterns);
    extension->setCode(code);
    // All fields are filled in before the extension is handed to the engine, and it is not deleted
    // here.
    writer.addExtension(extension);
    ASSERT_TRUE(writer.saveExtensionToFile(extension));
}

void typeAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText() does not send this signal, so slots waiting for the end of editing would not run
    // without it.
    emit edit->editingFinished();
}

} // namespace CoreTest

// Writes the fields directly, so no tool is started, the host hears nothing and the tool set
// before is not deleted.
void OVCoreTestAccess::setTool(
    OVCore &core, LTOVNodes::ITool *tool, const QList<LTNGObject *> &objects)
{
    core.m_tool = tool;
    core.m_toolObjects = objects;
}

void OVCoreTestAccess::setToolDescriptor(OVCore &core, const LTOVNodes::ToolDescriptor *descriptor)
{
    core.m_toolDescriptor = descriptor;
}

void OVCoreTestAccess::setSubTool(OVCore &core, LTOVNodes::ITool *subTool)
{
    core.m_subTool = subTool;
}

QList<LTNGObject *> OVCoreTestAccess::toolObjects(const OVCore &core)
{
    return core.m_toolObjects;
}

void OVCoreTestAccess::addMaterial(OVCore &core, LTNGObject *material)
{
    core.m_materialList.append(material);
}

// The three values describe one remembered click and are set together, so that a test can start in
// the middle of a series of clicks.
void OVCoreTestAccess::setClickMemory(OVCore &core, int signature, int level, LTNGObject *object)
{
    core.m_lastClickSignature = signature;
    core.m_lastClickLevel = level;
    core.m_lastClickObject = object;
}

// A direct call runs on the caller's thread and comes back when the render is over, so results can
// be checked straight after it.
void OVCoreTestAccess::runRenderHere(OVCore &core)
{
    core.run();
}

// Joins the world boxes of the shapes that do not lie under the given area, at whatever depth.
// With a null area nothing is left out. If no shape remains, the box comes back as reset() left
// it.
VAZevir::BoundingBox CoreTest::shapesBoxWithout(
    LTNodes::NodeGraph *graph, const LTNodes::Node *area)
{
    VAZevir::BoundingBox box;
    box.reset();
    for (LTTracer::BaseGeometricNode *shape : LTOVNodes::GraphUtils::findShapes(graph, true)) {
        bool inArea = false;
        // Climbs from the shape's graph to the top and stops at the first match, so shapes in
        // graphs nested inside the area are left out too.
        for (LTNodes::NodeGraph *up = shape->parentGraph(); up && !inArea; up = up->parentGraph())
            inArea = up == area;
        if (!inArea)
            box += shape->worldBox();
    }
    return box;
}
