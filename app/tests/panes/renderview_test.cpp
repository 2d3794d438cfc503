// The render image display: fitting and painting, mapping of mouse positions to render pixels,
// the render-area selection and the camera's crop rectangle, the context menu, the tool tip, the
// view modes, hover reports and left clicks on the object under the mouse.

#include "ovrenderview.h"

#include "coretestsupport.h"
#include "ovcore.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"
#include "ltui_styleconfig.h"

#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

const QColor Background(10, 20, 30);
const QColor Separator(200, 100, 50);
const QColor ImageColour(0, 200, 0);

// The skin values the view reads, in the program's store (the test program loads no skin).
void addSkinValues()
{
    LTStyleConfig *skin = LTStyleConfig::instance();
    skin->add(QStringLiteral("OVSceneRender.backgroundColor"), Background);
    skin->add(QStringLiteral("OVSceneRender.separatorPen"), Separator);
    QPixmap cursor(8, 8);
    cursor.fill(Qt::red);
    skin->add(QStringLiteral("sceneViewCursorRenderRect"), cursor);
}

QImage filledImage(int width, int height, QColor colour = ImageColour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint position, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

void press(QWidget *widget, QPoint position, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(
        widget, QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void release(QWidget *widget, QPoint position)
{
    sendMouse(widget, QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
}

void hover(QWidget *widget, QPoint position)
{
    sendMouse(widget, QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton);
}

// The pixel the view maps a press at position to; (-1, -1) when it maps none.
QPoint mapped(const OVRenderView &view, QPoint position)
{
    QMouseEvent event(QEvent::MouseButtonPress, position, position, Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    int x = -1;
    int y = -1;
    if (!view.calculatePixelPos(&event, x, y))
        return QPoint(-1, -1);
    return QPoint(x, y);
}

// Paints the view into a picture (the paint also stores the image position the mapping uses).
QImage paint(OVRenderView &view)
{
    return view.grab().toImage();
}

QAction *actionTitled(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The texts of a menu's entries, separators as "-", submenus as "<title>>".
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else if (action->menu())
            texts << action->text() + QLatin1Char('>');
        else
            texts << action->text();
    }
    return texts;
}

std::array<int, 4> cropRect(OVCore &core)
{
    std::array<int, 4> rect {-1, -1, -1, -1};
    LTOVNodes::OVNode *camera = core.camera();
    if (camera)
        camera->paramContainer()->getIntGroupParam(QStringLiteral("cropRect"), rect.data());
    return rect;
}

std::array<int, 4> renderRect(const OVRenderView &view)
{
    return {view.renderRect()[0], view.renderRect()[1], view.renderRect()[2], view.renderRect()[3]};
}

// A template list that the tests fill; the core borrows it as its template store.
class TemplateList : public LTTemplateContainer
{
public:
    LTTemplate *add(const QString &uuid, const QStringList &adjectiveNames)
    {
        auto *templ = new LTTemplate(QString());
        templ->setUuid(uuid);
        for (const QString &name : adjectiveNames)
            templ->addAdjective()->setName(name);
        m_objectTemplates.append(templ);
        return templ;
    }
};

// What the test applier was called with.
struct ApplierCall
{
    LTNodes::NodeGraph *graph;
    LTAdjective *adjective;
    LTNodes::Node *node;
};
QList<ApplierCall> applierCalls;

void recordingApplier(LTNodes::NodeGraph *graph, LTAdjective *adjective, LTNodes::Node *node)
{
    applierCalls.append({graph, adjective, node});
}

const QString TemplateUuid = QStringLiteral("{0c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d5e}");

class RenderViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        addSkinValues();
        // Scene objects travel in the view's signals.
        qRegisterMetaType<LTNGObject *>();
    }
};

} // namespace

// Fitting: drawn at its own size when it fits, else shrunk keeping the aspect ratio; centred.
TEST_F(RenderViewTest, FitsTheImageIntoTheWidget)
{
    struct Case
    {
        int imageWidth, imageHeight, widgetWidth, widgetHeight;
        float shownWidth, shownHeight;
        int left, top;
    };
    const Case cases[] = {
        // 300 * (400/600) = 200 <= 300: the width limits; 300 x 200, top (300 - 200) / 2 = 50.
        {600, 400, 300, 300, 300.0f, 200.0f, 0, 50},
        // Fits: own size, left (300 - 100) / 2 = 100, top (300 - 50) / 2 = 125.
        {100, 50, 300, 300, 100.0f, 50.0f, 100, 125},
        // 300 * 1.5 = 450 > 300: the height limits; width 300 / 1.5 = 200, left 50.
        {400, 600, 300, 300, 200.0f, 300.0f, 50, 0},
        // Exactly as large as the widget.
        {300, 300, 300, 300, 300.0f, 300.0f, 0, 0},
        // 300 * 300/298 > 300: width min(298, 300 * 298 / 300) = 298, left (300 - 298) / 2 = 1.
        {298, 300, 300, 300, 298.0f, 300.0f, 1, 0},
        // Wider widget than image aspect, image larger: 800 x 200 in 400 x 300: width 400,
        // height 100, top 100.
        {800, 200, 400, 300, 400.0f, 100.0f, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 in %3x%4")
                         .arg(c.imageWidth)
                         .arg(c.imageHeight)
                         .arg(c.widgetWidth)
                         .arg(c.widgetHeight)
                         .toStdString());
        OVRenderView view;
        view.resize(c.widgetWidth, c.widgetHeight);
        QImage image = filledImage(c.imageWidth, c.imageHeight);
        view.updateImage(&image);
        paint(view);
        EXPECT_FLOAT_EQ(view.shownWidth(), c.shownWidth);
        EXPECT_FLOAT_EQ(view.shownHeight(), c.shownHeight);
        EXPECT_EQ(view.imageLeft(), c.left);
        EXPECT_EQ(view.imageTop(), c.top);
    }
}

// Separator lines run along a margin only when it is wider than 2 pixels.
TEST_F(RenderViewTest, PaintsSeparatorsOnlyAlongMarginsWiderThanTwoPixels)
{
    struct Probe
    {
        int x, y;
        QColor expected;
    };
    struct Case
    {
        int imageWidth, imageHeight;
        QList<Probe> probes;
    };
    const Case cases[] = {
        // 300 x 200 at (0, 50): lines at rows 49 and 250; no vertical margin lines.
        {600, 400,
            {{150, 48, Background}, {150, 49, Separator}, {150, 50, ImageColour},
                {150, 249, ImageColour}, {150, 250, Separator}, {150, 251, Background},
                {0, 150, ImageColour}, {299, 150, ImageColour}}},
        // 100 x 50 at (100, 125): rows 124 and 175, columns 99 and 200.
        {100, 50,
            {{150, 124, Separator}, {150, 175, Separator}, {99, 150, Separator},
                {200, 150, Separator}, {98, 150, Background}, {201, 150, Background},
                {100, 125, ImageColour}, {199, 174, ImageColour}, {150, 100, Background}}},
        // 296 x 300: margin 4 > 2, left 2: columns 1 and 2 + 296 = 298.
        {296, 300,
            {{0, 150, Background}, {1, 150, Separator}, {2, 150, ImageColour},
                {297, 150, ImageColour}, {298, 150, Separator}, {299, 150, Background}}},
        // 298 x 300: margin 2, not wider than 2: no lines, left 1.
        {298, 300,
            {{0, 150, Background}, {1, 150, ImageColour}, {298, 150, ImageColour},
                {299, 150, Background}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.imageWidth).arg(c.imageHeight).toStdString());
        OVRenderView view;
        view.resize(300, 300);
        QImage image = filledImage(c.imageWidth, c.imageHeight);
        view.updateImage(&image);
        const QImage picture = paint(view);
        ASSERT_EQ(picture.size(), QSize(300, 300));
        for (const Probe &probe : c.probes) {
            SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(probe.x).arg(probe.y).toStdString());
            EXPECT_EQ(picture.pixelColor(probe.x, probe.y).rgb(), probe.expected.rgb());
        }
    }
}

// The mapping to render pixels: the core's render size over the shown size, plus one half,
// truncated, clamped to the image.
TEST_F(RenderViewTest, MapsPositionsToRenderPixelsOfTheCoresImage)
{
    struct Case
    {
        bool withCore;
        int imageWidth, imageHeight;
        QPoint position;
        QPoint expected;
    };
    const Case cases[] = {
        // 600 x 400 shown at 300 x 200 at (0, 50): x 150 * 2 + 0.5 -> 300, y 100 * 2 + 0.5 -> 200.
        {true, 600, 400, {150, 150}, {300, 200}},
        {true, 600, 400, {0, 50}, {0, 0}},
        // 1 * 2 + 0.5 = 2.5 -> 2 both ways.
        {true, 600, 400, {1, 51}, {2, 2}},
        // 299 * 2 + 0.5 = 598.5 -> 598; 199 * 2 + 0.5 -> 398.
        {true, 600, 400, {299, 249}, {598, 398}},
        // Outside: -39.5 -> -39 -> 0; (10 - 50) * 2 + 0.5 -> -79 -> 0.
        {true, 600, 400, {-20, 10}, {0, 0}},
        // 620.5 -> 599 (last pixel); (290 - 50) * 2 + 0.5 = 480.5 -> 399.
        {true, 600, 400, {310, 290}, {599, 399}},
        // A 100 x 50 picture at (100, 125) still maps to the core's 600 x 400 render:
        // 50 * 600 / 100 + 0.5 -> 300, 25 * 400 / 50 + 0.5 -> 200.
        {true, 100, 50, {150, 150}, {300, 200}},
        // Without a core the shown image's own size: 50 * 100 / 100 + 0.5 -> 50, 25.5 -> 25.
        {false, 100, 50, {150, 150}, {50, 25}},
        {false, 100, 50, {0, 0}, {0, 0}},
        {false, 100, 50, {299, 299}, {99, 49}},
    };
    OVCore core(nullptr);
    ASSERT_EQ(core.width(), 600);
    ASSERT_EQ(core.height(), 400);
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2x%3 at (%4, %5)")
                         .arg(c.withCore ? "core" : "no core")
                         .arg(c.imageWidth)
                         .arg(c.imageHeight)
                         .arg(c.position.x())
                         .arg(c.position.y())
                         .toStdString());
        OVRenderView view;
        view.setCore(c.withCore ? &core : nullptr);
        view.resize(300, 300);
        QImage image = filledImage(c.imageWidth, c.imageHeight);
        view.updateImage(&image);
        paint(view);
        EXPECT_EQ(mapped(view, c.position), c.expected);
    }
}

// Without an image, or with nothing to fit into, no position is mapped and nothing divides by
// zero; an empty image after a real one keeps the previous fitting.
TEST_F(RenderViewTest, MapsNothingWithoutAnImageOrFitting)
{
    OVCore core(nullptr);
    for (OVCore *owner : {static_cast<OVCore *>(nullptr), &core}) {
        SCOPED_TRACE(owner ? "core" : "no core");
        OVRenderView view;
        view.setCore(owner);
        view.resize(300, 300);
        QSignalSpy hovers(&view, &OVRenderView::mouseOverImagePos);

        // Nothing shown yet.
        paint(view);
        EXPECT_EQ(mapped(view, {150, 150}), QPoint(-1, -1));
        hover(&view, {150, 150});
        EXPECT_EQ(hovers.count(), 0);

        // A real image, then an empty one: the fitting stays, nothing is mapped.
        QImage image = filledImage(600, 400);
        view.updateImage(&image);
        paint(view);
        ASSERT_FLOAT_EQ(view.shownWidth(), 300.0f);
        QImage empty;
        view.updateImage(&empty);
        const QImage picture = paint(view);
        EXPECT_FLOAT_EQ(view.shownWidth(), 300.0f);
        EXPECT_FLOAT_EQ(view.shownHeight(), 200.0f);
        EXPECT_EQ(picture.pixelColor(150, 150).rgb(), Background.rgb());
        EXPECT_EQ(mapped(view, {150, 150}), QPoint(-1, -1));
        hover(&view, {150, 150});
        EXPECT_EQ(hovers.count(), 0);

        // A widget of no size: the image is shown at 0 x 0 and nothing is mapped.
        view.updateImage(&image);
        view.resize(0, 0);
        view.computeDimensions();
        EXPECT_FLOAT_EQ(view.shownWidth(), 0.0f);
        EXPECT_EQ(mapped(view, {0, 0}), QPoint(-1, -1));
    }
}

// A dragged render area is stored ordered and written to the camera's crop rectangle.
TEST_F(RenderViewTest, WritesTheDraggedRenderAreaToTheCamera)
{
    struct Case
    {
        const char *name;
        QPoint pressAt, releaseAt;
        std::array<int, 4> expected;
    };
    const Case cases[] = {
        // 600 x 400 at 300 x 200 from (0, 50): (250, 200) -> (500, 300), (50, 60) -> (100, 20).
        {"bottom right to top left", {250, 200}, {50, 60}, {100, 20, 500, 300}},
        {"top left to bottom right", {50, 60}, {250, 200}, {100, 20, 500, 300}},
        {"bottom left to top right", {50, 200}, {250, 60}, {100, 20, 500, 300}},
        // Press and release on one pixel: a crop of that one pixel (300, 200).
        {"single pixel", {150, 150}, {150, 150}, {300, 200, 300, 200}},
        // Outside the image: the nearest edge pixels.
        {"beyond the edges", {-10, 0}, {400, 320}, {0, 0, 599, 399}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        ASSERT_NE(core.camera(), nullptr);
        OVRenderView view;
        view.setCore(&core);
        view.resize(300, 300);
        view.updateImage(core.image());
        paint(view);

        std::unique_ptr<QMenu> menu(view.createContextMenu());
        ASSERT_TRUE(menu);
        QAction *select = actionTitled(menu.get(), QStringLiteral("Select Render Area"));
        ASSERT_NE(select, nullptr);
        select->trigger();
        EXPECT_TRUE(view.selectingRenderArea());
        EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);

        press(&view, c.pressAt);
        sendMouse(&view, QEvent::MouseMove, c.releaseAt, Qt::NoButton, Qt::LeftButton);
        // Not written while dragging.
        EXPECT_EQ(cropRect(core), (std::array<int, 4> {0, 0, 4096, 4096}));
        release(&view, c.releaseAt);

        EXPECT_EQ(renderRect(view), c.expected);
        EXPECT_EQ(cropRect(core), c.expected);
        EXPECT_FALSE(view.selectingRenderArea());
        EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    }
}

// "Reset Selection" is disabled while the area is the whole image; choosing it writes the whole
// image back to the camera.
TEST_F(RenderViewTest, ResetSelectionRestoresTheWholeImage)
{
    OVCore core(nullptr);
    OVRenderView view;
    view.setCore(&core);
    view.resize(300, 300);
    view.updateImage(core.image());
    paint(view);

    auto resetEnabled = [&view]() {
        std::unique_ptr<QMenu> menu(view.createContextMenu());
        QAction *reset = actionTitled(menu.get(), QStringLiteral("Reset Selection"));
        return reset ? reset->isEnabled() : true;
    };
    EXPECT_FALSE(resetEnabled()) << "at start";

    QAction select(QStringLiteral("Select Render Area"));
    view.selectionTriggered(&select);
    ASSERT_TRUE(view.selectingRenderArea());
    press(&view, {50, 60});
    release(&view, {250, 200});
    ASSERT_EQ(cropRect(core), (std::array<int, 4> {100, 20, 500, 300}));
    EXPECT_TRUE(resetEnabled()) << "after a selection";

    std::unique_ptr<QMenu> menu(view.createContextMenu());
    actionTitled(menu.get(), QStringLiteral("Reset Selection"))->trigger();
    EXPECT_EQ(renderRect(view), (std::array<int, 4> {0, 0, 4096, 4096}));
    EXPECT_EQ(cropRect(core), (std::array<int, 4> {0, 0, 4096, 4096}));
    EXPECT_FALSE(resetEnabled()) << "after a reset";
}

// Without a core the area is kept in the view and nothing is written anywhere.
TEST_F(RenderViewTest, KeepsTheAreaWithoutACore)
{
    OVRenderView view;
    view.resize(300, 300);
    QImage image = filledImage(600, 400);
    view.updateImage(&image);
    paint(view);
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    actionTitled(menu.get(), QStringLiteral("Select Render Area"))->trigger();
    press(&view, {250, 200});
    release(&view, {50, 60});
    EXPECT_EQ(renderRect(view), (std::array<int, 4> {100, 20, 500, 300}));
    view.resetRenderRect();
    EXPECT_EQ(renderRect(view), (std::array<int, 4> {0, 0, 4096, 4096}));
}

// The menu's entries: the adjectives of the object's template (when there is an object), then
// the two render-area entries; nothing while interaction is blocked.
TEST_F(RenderViewTest, ContextMenuListsAdjectivesOfTheObjectsTemplate)
{
    TemplateList templates;
    templates.add(TemplateUuid, {QStringLiteral("Red"), QStringLiteral("Tall")});
    OVCore core(nullptr);
    core.setExternalTemplaceContainer(&templates);
    const CoreTest::SceneObjectGraph table
        = CoreTest::addSphereGraph(core, QStringLiteral("Table"));
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *object = core.findObjectOfNode(table.graph);
    ASSERT_NE(object, nullptr);

    struct Case
    {
        const char *name;
        bool withObject;
        QString templateUuid;
        bool blocked;
        QStringList entries;
        QStringList adjectives;
    };
    const QStringList areaEntries {
        QStringLiteral("Select Render Area"), QStringLiteral("Reset Selection")};
    const Case cases[] = {
        {"no object", false, QString(), false, areaEntries, {}},
        {"object with template", true, TemplateUuid, false,
            QStringList {QStringLiteral("Adjectives>"), QStringLiteral("-")} + areaEntries,
            {QStringLiteral("Red"), QStringLiteral("Tall")}},
        {"template gone from the store", true,
            QStringLiteral("{99999999-0000-4000-8000-000000000000}"), false,
            QStringList {QStringLiteral("Adjectives>"), QStringLiteral("-")} + areaEntries, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object->setBasedOnTemplateUuid(c.templateUuid);
        OVRenderView view;
        view.setCore(&core);
        view.setObject(c.withObject ? object : nullptr);
        std::unique_ptr<QMenu> menu(view.createContextMenu());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuTexts(menu.get()), c.entries);
        if (c.withObject) {
            QMenu *adjectives = menu->actions().first()->menu();
            ASSERT_NE(adjectives, nullptr);
            EXPECT_EQ(menuTexts(adjectives), c.adjectives);
        }
    }

    OVRenderView blocked;
    blocked.setCore(&core);
    blocked.setObject(object);
    blocked.setBlockInteractiveMode(true);
    EXPECT_EQ(blocked.createContextMenu(), nullptr);
}

// Choosing an adjective applies every adjective of that name through the registered applier,
// to the object's graph and with no node; without an applier nothing happens.
TEST_F(RenderViewTest, ChoosingAnAdjectiveCallsTheApplier)
{
    TemplateList templates;
    LTTemplate *templ = templates.add(
        TemplateUuid, {QStringLiteral("Red"), QStringLiteral("Tall"), QStringLiteral("Red")});
    OVCore core(nullptr);
    core.setExternalTemplaceContainer(&templates);
    const CoreTest::SceneObjectGraph table
        = CoreTest::addSphereGraph(core, QStringLiteral("Table"));
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *object = core.findObjectOfNode(table.graph);
    ASSERT_NE(object, nullptr);
    object->setBasedOnTemplateUuid(TemplateUuid);

    OVRenderView view;
    view.setCore(&core);
    view.setObject(object);

    const LTAdjective::Applier previous = LTAdjective::applier();
    struct Case
    {
        const char *chosen;
        QList<LTAdjective *> expected;
    };
    const Case cases[] = {
        {"Tall", {templ->adjectives().at(1)}},
        // Two adjectives of the name: both, in the template's order.
        {"Red", {templ->adjectives().at(0), templ->adjectives().at(2)}},
        {"Blue", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen);
        LTAdjective::setApplier(&recordingApplier);
        applierCalls.clear();
        std::unique_ptr<QMenu> menu(view.createContextMenu());
        QMenu *adjectives = menu->actions().first()->menu();
        ASSERT_NE(adjectives, nullptr);
        QAction *action = actionTitled(adjectives, QString::fromLatin1(c.chosen));
        QAction stray(QString::fromLatin1(c.chosen));
        (action ? action : &stray)->trigger();
        if (!action)
            view.adjectiveTriggered(&stray);
        ASSERT_EQ(applierCalls.size(), c.expected.size());
        for (int i = 0; i < applierCalls.size(); ++i) {
            EXPECT_EQ(applierCalls.at(i).graph, object->nodeGraph());
            EXPECT_EQ(applierCalls.at(i).adjective, c.expected.at(i));
            EXPECT_EQ(applierCalls.at(i).node, nullptr);
        }
        // The area stays as it was: an adjective matches neither area entry.
        EXPECT_FALSE(view.selectingRenderArea());
    }

    // No applier registered: the menu still lists the adjectives, choosing one does nothing.
    LTAdjective::setApplier(nullptr);
    applierCalls.clear();
    std::unique_ptr<QMenu> menu(view.createContextMenu());
    QMenu *adjectives = menu->actions().first()->menu();
    ASSERT_NE(adjectives, nullptr);
    EXPECT_EQ(adjectives->actions().size(), 3);
    actionTitled(adjectives, QStringLiteral("Tall"))->trigger();
    EXPECT_TRUE(applierCalls.isEmpty());
    LTAdjective::setApplier(previous);
}

// The tool tip names the object under the mouse, empty without one, unchanged while blocked.
TEST_F(RenderViewTest, ToolTipNamesTheObjectUnderTheMouse)
{
    OVCore core(nullptr);
    const CoreTest::SceneObjectGraph table
        = CoreTest::addSphereGraph(core, QStringLiteral("Table"));
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *object = core.findObjectOfNode(table.graph);
    ASSERT_NE(object, nullptr);

    OVRenderView view;
    view.resize(300, 300);
    EXPECT_TRUE(view.testAttribute(Qt::WA_AlwaysShowToolTips));
    auto askToolTip = [&view]() {
        QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&view, &event);
    };

    view.setObject(object);
    askToolTip();
    EXPECT_EQ(view.toolTip(), QStringLiteral("Table"));

    view.setObject(nullptr);
    askToolTip();
    EXPECT_EQ(view.toolTip(), QString());

    view.setObject(object);
    view.setBlockInteractiveMode(true);
    askToolTip();
    EXPECT_EQ(view.toolTip(), QString()) << "not updated while blocked";
}

// What each view mode keeps of the image; a mode change shows only with the next image.
TEST_F(RenderViewTest, ViewModesKeepWhatTheModeSays)
{
    // A half-transparent red (alpha 128) and an opaque render.
    QImage translucent = filledImage(4, 2, QColor(255, 0, 0, 128));
    struct Case
    {
        OVRenderView::ViewMode mode;
        QRgb expected; // of the kept image's pixel (0, 0)
    };
    const Case cases[] = {
        {OVRenderView::ImageRgb, qRgb(255, 0, 0)}, // alpha dropped
        {OVRenderView::ImageRgba, qRgba(255, 0, 0, 128)}, // unchanged
        {OVRenderView::AlphaChannel, qRgb(128, 128, 128)}, // the alpha as grey
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        OVRenderView view;
        view.setViewMode(c.mode);
        view.updateImage(&translucent);
        EXPECT_EQ(view.image().size(), QSize(4, 2));
        EXPECT_EQ(view.image().pixel(0, 0), c.expected);
    }

    // An opaque render in mode 2 shows white; switching modes waits for the next image.
    OVRenderView view;
    view.resize(40, 20);
    QImage opaque = filledImage(40, 20, QColor(20, 40, 60));
    view.updateImage(&opaque);
    view.setViewMode(OVRenderView::AlphaChannel);
    EXPECT_EQ(paint(view).pixelColor(20, 10).rgb(), QColor(20, 40, 60).rgb());
    view.updateImage(&opaque);
    EXPECT_EQ(paint(view).pixelColor(20, 10).rgb(), QColor(Qt::white).rgb());
}

// Hover reports go out for moves with no button held, unless interaction or focus-out handling
// is blocked.
TEST_F(RenderViewTest, ReportsHoverPositionsUnlessBlocked)
{
    struct Case
    {
        const char *name;
        bool blocked;
        bool focusOutBlocked;
        Qt::MouseButtons buttons;
        bool reported;
    };
    const Case cases[] = {
        {"free move", false, false, Qt::NoButton, true},
        {"interaction blocked", true, false, Qt::NoButton, false},
        {"focus-out handling blocked", false, true, Qt::NoButton, false},
        {"left button held", false, false, Qt::LeftButton, false},
        {"right button held", false, false, Qt::RightButton, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        core.setBlockFocusOutEvents(c.focusOutBlocked);
        OVRenderView view;
        view.setCore(&core);
        view.resize(300, 300);
        view.updateImage(core.image());
        paint(view);
        view.setBlockInteractiveMode(c.blocked);
        QSignalSpy hovers(&view, &OVRenderView::mouseOverImagePos);
        sendMouse(&view, QEvent::MouseMove, {150, 150}, Qt::NoButton, c.buttons);
        ASSERT_EQ(hovers.count(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(hovers.at(0).at(0).toInt(), 300);
            EXPECT_EQ(hovers.at(0).at(1).toInt(), 200);
        }
    }
}

// A left press with no modifier on the object under the mouse reports it, also while blocked;
// not while a render area is being selected.
TEST_F(RenderViewTest, ReportsLeftClicksOnTheObject)
{
    OVCore core(nullptr);
    const CoreTest::SceneObjectGraph table
        = CoreTest::addSphereGraph(core, QStringLiteral("Table"));
    core.updateAfterChangingGraph(nullptr);
    LTNGObject *object = core.findObjectOfNode(table.graph);
    ASSERT_NE(object, nullptr);

    struct Case
    {
        const char *name;
        bool withObject;
        bool blocked;
        bool selecting;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
        bool reported;
    };
    const Case cases[] = {
        {"plain left click", true, false, false, Qt::NoModifier, Qt::LeftButton, true},
        {"while blocked", true, true, false, Qt::NoModifier, Qt::LeftButton, true},
        {"no object", false, false, false, Qt::NoModifier, Qt::LeftButton, false},
        {"with Shift", true, false, false, Qt::ShiftModifier, Qt::LeftButton, false},
        {"right button", true, false, false, Qt::NoModifier, Qt::RightButton, false},
        {"selecting an area", true, false, true, Qt::NoModifier, Qt::LeftButton, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVRenderView view;
        view.setCore(&core);
        view.resize(300, 300);
        view.updateImage(core.image());
        paint(view);
        view.setObject(c.withObject ? object : nullptr);
        view.setBlockInteractiveMode(c.blocked);
        if (c.selecting) {
            QAction select(QStringLiteral("Select Render Area"));
            view.selectionTriggered(&select);
        }
        QSignalSpy clicks(&view, &OVRenderView::objectLeftClicked);
        sendMouse(&view, QEvent::MouseButtonPress, {150, 150}, c.button, c.button, c.modifiers);
        ASSERT_EQ(clicks.count(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(CoreTest::carriedObject(clicks.at(0).at(0)), object);
        }
    }
}
