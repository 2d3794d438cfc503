// The UV paint dock over a hosted core (its real paint editor, offscreen): the left tool bar's
// fixed order and what its actions report, the page that follows the current texture's
// allocation, the panel of tool windows (exclusive toggles, the layer manager's window alone open
// at the start, a window without a toggle action), the active tool's settings page, the menu bar
// with the editor's image, adjustment and filter commands, the paint history on the core's undo
// stack, and the skin painting of the panel's tool bar and of the menu bar.

#include "coretestsupport.h"
#include "recordingprompts.h"

#include "ovcore.h"
#include "ovuvpaintdock.h"

#include "document/abstractlayer.h"
#include "brush/brushtool.h"
#include "brush/clonetool.h"
#include "brush/colorpicker.h"
#include "transform/croptool.h"
#include "document/document.h"
#include "brush/erasertool.h"
#include "filters/curvesfilter.h"
#include "filters/levelsfilter.h"
#include "filters/simplegflfilters.h"
#include "brush/gradienttool.h"
#include "transform/imagesizetool.h"
#include "document/importtool.h"
#include "base/khselection.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "selection/magicwand.h"
#include "transform/movetransformtool.h"
#include "canvas/paintcanvas.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "brush/pentool.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectorkinds.h"
#include "brush/shadingtool.h"
#include "text/texttool.h"
#include "uv/textureallocatortool.h"
#include "base/tool.h"
#include "tools/arrowtool.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "panels/toolsettingswidgets.h"
#include "transform/transformtoolgroup.h"
#include "document/undostack.h"
#include "uv/uvatlaseditor.h"
#include "options/valueoptions.h"
#include "effects/zeffiltertool.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tool that offers what a case gives it: its widgets (with placements) and its actions.
class OfferingTool : public Tool
{
public:
    explicit OfferingTool(const QString &uuid)
        : m_uuid(uuid)
    { }

    QString toolName() const override { return QStringLiteral("Offering"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return m_uuid; }
    void setup(ToolHandler *) override { }
    ActionList toolActions() override { return actions; }
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int) override { return widgets; }
    // Marks widget as one the tool keeps and hands out again.
    void keep(QWidget *widget) { keepWidget(widget); }

    ActionList actions;
    QList<QPair<unsigned int, QWidget *>> widgets;

private:
    QString m_uuid;
};

// A column of the widget that no child covers, from the right; -1 without one.
int freeColumn(QWidget *widget)
{
    for (int x = widget->width() - 1; x >= 0; --x) {
        bool covered = false;
        for (int y = 0; y < widget->height() && !covered; ++y)
            covered = widget->childAt(x, y) != nullptr;
        if (!covered)
            return x;
    }
    return -1;
}

bool isBarAction(unsigned int flags)
{
    return flags & (OVUVPaintDock::LeftBarOrWindow | OVUVPaintDock::LeftBar);
}

class UVPaintDockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_NE(tool(), nullptr);
        dock = std::make_unique<OVUVPaintDock>(nullptr, &core);
    }
    void TearDown() override
    {
        dock.reset();
        QCoreApplication::processEvents();
    }

    PaintTool *tool() const { return core.paintTool(); }
    Tool *toolOf(const QString &uuid) const { return tool()->toolsMap().value(uuid, nullptr); }
    QStackedWidget *pages() const
    {
        return dock->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    }
    ToolWidgetsContainer *settings() const
    {
        return dock->findChild<ToolWidgetsContainer *>(QStringLiteral("toolSettings"));
    }
    QString pageName() const
    {
        QWidget *page = pages() ? pages()->currentWidget() : nullptr;
        return page ? page->objectName() : QString();
    }
    // The panel's toggle action of the tool's window (bit 0x1000), or null.
    QAction *toggleOf(const QString &uuid) const
    {
        QAction *toggle = nullptr;
        if (Tool *owner = toolOf(uuid)) {
            for (const auto &entry : owner->toolActions()) {
                if (entry.first & OVUVPaintDock::WindowToggle)
                    toggle = entry.second;
            }
        }
        return toggle;
    }
    // The settings pages the container shows now.
    QList<QWidget *> shownPages() const
    {
        QList<QWidget *> shown;
        for (QWidget *page : settings()->placeHolder()->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (!page->isHidden())
                shown.append(page);
        }
        return shown;
    }
    // A fresh texture for the current document, as the allocation dialog asks for one.
    void allocate()
    {
        emit tool()->textureAllocator()->allocate(QSize(64, 64), -1, false);
        QCoreApplication::processEvents();
    }

    CoreTest::FakeCoreHost host;
    OVCore core {&host};
    std::unique_ptr<OVUVPaintDock> dock;
};

} // namespace

// The fixed order places one action per entry (the newest of its identifier), skips identifiers
// the map does not hold (the move tool here), and puts the rest after it by identifier text,
// newest first within one identifier; a placed action reports its identifier, another nothing.
TEST(UVLeftToolBar, PlacesTheFixedOrderThenTheRestAndReportsPlacedActions)
{
    QAction brush(QStringLiteral("brush"), nullptr);
    QAction arrowFirst(QStringLiteral("arrow 1"), nullptr);
    QAction arrowSecond(QStringLiteral("arrow 2"), nullptr);
    QAction pen(QStringLiteral("pen"), nullptr);
    QAction zulu(QStringLiteral("zulu"), nullptr);
    QAction alphaFirst(QStringLiteral("alpha 1"), nullptr);
    QAction alphaSecond(QStringLiteral("alpha 2"), nullptr);
    QMultiMap<QString, QAction *> map;
    // Inserted out of order: the bar's order decides, not the insertion.
    map.insert(QStringLiteral("zulu"), &zulu);
    map.insert(ArrowTool::UUID, &arrowFirst);
    map.insert(PenTool::UUID, &pen);
    map.insert(QStringLiteral("alpha"), &alphaFirst);
    map.insert(ArrowTool::UUID, &arrowSecond);
    map.insert(BrushTool::UUID, &brush);
    map.insert(QStringLiteral("alpha"), &alphaSecond);

    OVUVLeftToolBar bar;
    EXPECT_EQ(bar.orientation(), Qt::Vertical);
    EXPECT_EQ(bar.iconSize(), QSize(29, 27));
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonIconOnly);
    bar.setToolsAction(map);
    // Brush (9) and pen (10) of the order, the arrow's two entries (14, 15), each taking the
    // newest arrow action left; then "alpha" before "zulu", the newer "alpha" first.
    const QList<QAction *> expected {
        &brush, &pen, &arrowSecond, &arrowFirst, &alphaSecond, &alphaFirst, &zulu};
    EXPECT_EQ(bar.actions(), expected);
    EXPECT_FALSE(OVUVLeftToolBar::toolOrder().contains(QString()));
    EXPECT_EQ(OVUVLeftToolBar::toolOrder().first(), MoveTransformTool::UUID);
    EXPECT_EQ(OVUVLeftToolBar::toolOrder().count(ArrowTool::UUID), 2);

    QAction stray(QStringLiteral("stray"), nullptr);
    bar.addAction(&stray);
    QSignalSpy reported(&bar, &OVUVLeftToolBar::toolActivate);
    arrowFirst.trigger();
    alphaSecond.trigger();
    stray.trigger();
    ASSERT_EQ(reported.count(), 2);
    EXPECT_EQ(reported.at(0).at(0).toString(), ArrowTool::UUID);
    EXPECT_EQ(reported.at(1).at(0).toString(), QStringLiteral("alpha"));
}

// The dock's bar: import, free transform and UV Edit, a separator, the editor's tools in the
// fixed order (the move tool, which nothing makes, skipped; the arrow tool with both actions),
// then every other tool-bar action (bit 0x1 or 0x200000) of the other tools, by identifier.
TEST_F(UVPaintDockTest, LeftBarListsTheToolsInTheFixedOrder)
{
    ASSERT_EQ(toolOf(MoveTransformTool::UUID), nullptr);
    OVUVLeftToolBar *bar = dock->leftToolBar();
    const QList<QAction *> actions = bar->actions();
    const QStringList expectedStart {ImportTool::UUID, TransformToolGroup::UUID,
        UvAtlasEditor::UUID, QString(), CropTool::UUID, RectSelector::UUID, EllipticSelector::UUID,
        FreeSelector::UUID, MagicWand::UUID, ShadingTool::UUID, GradientTool::UUID, BrushTool::UUID,
        PenTool::UUID, EraserTool::UUID, CloneTool::UUID, TextTool::UUID, ArrowTool::UUID,
        ArrowTool::UUID, CurveTool::UUID, ShapeTool::UUID, ColorPicker::UUID};
    ASSERT_GE(actions.size(), expectedStart.size());
    for (int i = 0; i < expectedStart.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions.at(i)->isSeparator(), expectedStart.at(i).isEmpty());
        EXPECT_EQ(bar->toolOf(actions.at(i)), expectedStart.at(i));
        if (!expectedStart.at(i).isEmpty())
            EXPECT_FALSE(actions.at(i)->text().isEmpty());
    }
    // Each placed action is a tool-bar action of its tool.
    for (int i = 0; i < expectedStart.size(); ++i) {
        if (expectedStart.at(i).isEmpty())
            continue;
        bool offered = false;
        for (const auto &entry : toolOf(expectedStart.at(i))->toolActions())
            offered = offered || (entry.second == actions.at(i) && isBarAction(entry.first));
        EXPECT_TRUE(offered) << i;
    }
    // The arrow tool's two actions both stand there.
    EXPECT_NE(actions.at(16), actions.at(17));

    // The rest: exactly the tool-bar actions of the other tools (and any further ones of the
    // tools in the order), by identifier text.
    const QList<QAction *> start = actions.mid(0, expectedStart.size());
    QSet<QAction *> others;
    for (Tool *listed : tool()->toolPlainList()) {
        if (listed->uuid() == ImportTool::UUID || listed->uuid() == TransformToolGroup::UUID
            || listed->uuid() == UvAtlasEditor::UUID)
            continue;
        for (const auto &entry : listed->toolActions()) {
            if (entry.second && isBarAction(entry.first) && !start.contains(entry.second))
                others.insert(entry.second);
        }
    }
    const QList<QAction *> rest = actions.mid(expectedStart.size());
    EXPECT_EQ(QSet<QAction *>(rest.begin(), rest.end()), others);
    for (int i = 1; i < rest.size(); ++i)
        EXPECT_LE(bar->toolOf(rest.at(i - 1)), bar->toolOf(rest.at(i)));
}

// Triggering a bar action reports its tool, and the tool's activation shows its settings page
// alone, with its name as the title; the next tool's page replaces it.
TEST_F(UVPaintDockTest, ActivatedToolShowsItsSettingsPageAlone)
{
    EXPECT_TRUE(shownPages().isEmpty());
    OVUVLeftToolBar *bar = dock->leftToolBar();
    QAction *brush = nullptr;
    QAction *pen = nullptr;
    for (QAction *action : bar->actions()) {
        if (bar->toolOf(action) == BrushTool::UUID)
            brush = action;
        if (bar->toolOf(action) == PenTool::UUID)
            pen = action;
    }
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(pen, nullptr);
    QSignalSpy reported(bar, &OVUVLeftToolBar::toolActivate);
    QSignalSpy titles(settings(), &ToolWidgetsContainer::titleChanged);

    brush->trigger();
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.at(0).at(0).toString(), BrushTool::UUID);
    EXPECT_EQ(settings()->currentUuid(), BrushTool::UUID);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.last().at(0).toString(), toolOf(BrushTool::UUID)->toolName());
    const QList<QWidget *> brushPages = shownPages();
    ASSERT_EQ(brushPages.size(), 1);

    pen->trigger();
    EXPECT_EQ(reported.last().at(0).toString(), PenTool::UUID);
    EXPECT_EQ(settings()->currentUuid(), PenTool::UUID);
    EXPECT_EQ(titles.last().at(0).toString(), toolOf(PenTool::UUID)->toolName());
    const QList<QWidget *> penPages = shownPages();
    ASSERT_EQ(penPages.size(), 1);
    EXPECT_NE(penPages.first(), brushPages.first());
    EXPECT_TRUE(brushPages.first()->isHidden());
}

// The dock starts on the allocation buttons; an allocated texture shows the tools (announced),
// losing it shows the buttons again. The menu bar follows: its commands need a texture.
TEST_F(UVPaintDockTest, PageFollowsTheCurrentTexture)
{
    EXPECT_EQ(pageName(), QStringLiteral("notexture"));
    EXPECT_FALSE(dock->menuBar()->isEnabled());
    // The allocator's two buttons, stacked on the page.
    QList<QToolButton *> buttons = pages()->widget(1)->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    QStringList texts {buttons.at(0)->text(), buttons.at(1)->text()};
    texts.sort();
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("Allocate Texture..."), QStringLiteral("Load Texture...")}));

    QSignalSpy allocated(dock.get(), &OVUVPaintDock::uvTextureAllocated);
    allocate();
    EXPECT_EQ(pageName(), QStringLiteral("painttools"));
    EXPECT_EQ(allocated.count(), 1);
    EXPECT_TRUE(dock->menuBar()->isEnabled());

    tool()->setCurrentDocument(-2);
    EXPECT_EQ(pageName(), QStringLiteral("notexture"));
    EXPECT_EQ(allocated.count(), 1);
    EXPECT_FALSE(dock->menuBar()->isEnabled());
}

// Only the layer manager's window is open at the start; checking another toggle closes it, and
// the windows follow their toggles.
TEST_F(UVPaintDockTest, ToolWindowTogglesAreExclusive)
{
    OVUVRightPanel *panel = dock->rightPanel();
    QAction *layers = toggleOf(LayerMgr::UUID);
    QAction *histogram = toggleOf(PaintToolUuid::Histogram);
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(histogram, nullptr);
    const QList<QAction *> toggles = panel->toolBar()->actions();
    ASSERT_GE(toggles.size(), 2);
    EXPECT_TRUE(toggles.contains(layers));
    EXPECT_TRUE(toggles.contains(histogram));
    for (QAction *toggle : toggles) {
        SCOPED_TRACE(toggle->text().toStdString());
        ASSERT_NE(panel->toolWindow(toggle), nullptr);
        EXPECT_EQ(toggle->isChecked(), toggle == layers);
        EXPECT_EQ(panel->toolWindow(toggle)->isHidden(), toggle != layers);
        EXPECT_EQ(panel->toolWindow(toggle)->parentWidget(), panel->splitter());
    }

    histogram->trigger();
    EXPECT_TRUE(histogram->isChecked());
    EXPECT_FALSE(layers->isChecked());
    EXPECT_FALSE(panel->toolWindow(histogram)->isHidden());
    EXPECT_TRUE(panel->toolWindow(layers)->isHidden());
    layers->trigger();
    EXPECT_FALSE(histogram->isChecked());
    EXPECT_TRUE(panel->toolWindow(histogram)->isHidden());
    EXPECT_FALSE(panel->toolWindow(layers)->isHidden());
}

// A window whose tool has no toggle action goes into the panel shown, with no button; one with a
// toggle gets its button and stays closed; a settings page goes into the settings area under the
// tool's identifier and name.
TEST_F(UVPaintDockTest, PlacesToolWidgetsByTheirBits)
{
    OVUVRightPanel *panel = dock->rightPanel();
    const int buttonsBefore = panel->toolBar()->actions().size();

    OfferingTool lone(QStringLiteral("{lone}"));
    auto *loneWindow = new QLabel(QStringLiteral("lone"));
    lone.widgets = {{0x1, loneWindow}, {0x1, nullptr}};
    dock->setupToolWidgets(&lone);
    EXPECT_EQ(loneWindow->parentWidget(), panel->splitter());
    EXPECT_FALSE(loneWindow->isHidden());
    EXPECT_EQ(panel->toolBar()->actions().size(), buttonsBefore);

    OfferingTool toggled(QStringLiteral("{toggled}"));
    QAction first(QStringLiteral("first"), nullptr);
    QAction toggle(QStringLiteral("toggle"), nullptr);
    for (QAction *action : {&first, &toggle}) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    toggled.actions = {{0x1000, &first}, {0x1, nullptr}, {0x1000, &toggle}};
    auto *window = new QLabel(QStringLiteral("window"));
    auto *page = new QLabel(QStringLiteral("page"));
    toggled.widgets = {{0x1, window}, {0x8, page}};
    dock->setupToolWidgets(&toggled);
    // The last toggle wins; every toggle of a tool other than the layer manager is unchecked.
    EXPECT_EQ(panel->toolWindow(&toggle), window);
    EXPECT_EQ(panel->toolWindow(&first), nullptr);
    EXPECT_FALSE(first.isChecked());
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(panel->toolBar()->actions().size(), buttonsBefore + 1);
    toggle.trigger();
    EXPECT_FALSE(window->isHidden());

    EXPECT_EQ(page->parentWidget(), settings()->placeHolder());
    EXPECT_TRUE(page->isHidden());
    QSignalSpy titles(settings(), &ToolWidgetsContainer::titleChanged);
    settings()->showWidget(QStringLiteral("{toggled}"));
    EXPECT_FALSE(page->isHidden());
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("Offering"));
}

// Widgets of placements the dock does not read go unless their tool keeps them; when the dock
// goes, the widgets tools keep (the layer manager's panel among them) go back to their tools and
// the next dock places them again, while the rest go with the dock.
TEST_F(UVPaintDockTest, OnlyKeptToolWidgetsOutliveTheDock)
{
    auto *layers = qobject_cast<LayerMgr *>(toolOf(LayerMgr::UUID));
    ASSERT_NE(layers, nullptr);
    const QPointer<QWidget> layersPanel(layers->layersPanel());
    ASSERT_FALSE(layersPanel.isNull());
    ASSERT_TRUE(dock->isAncestorOf(layersPanel));

    OfferingTool offering(QStringLiteral("{offering}"));
    const QPointer<QWidget> window(new QLabel(QStringLiteral("window")));
    const QPointer<QWidget> page(new QLabel(QStringLiteral("page")));
    const QPointer<QWidget> stray(new QLabel(QStringLiteral("stray")));
    const QPointer<QWidget> strayKept(new QLabel(QStringLiteral("strayKept")));
    offering.keep(window);
    offering.keep(strayKept);
    offering.widgets = {{0x1, window}, {0x8, page}, {0x4, stray}, {0x4, strayKept}};
    dock->setupToolWidgets(&offering);
    EXPECT_TRUE(stray.isNull());
    ASSERT_FALSE(strayKept.isNull());
    EXPECT_EQ(strayKept->parent(), nullptr);
    ASSERT_TRUE(dock->isAncestorOf(window));

    dock.reset();
    EXPECT_TRUE(page.isNull());
    for (const QPointer<QWidget> &kept : {window, layersPanel}) {
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(kept->parent(), nullptr);
        EXPECT_TRUE(kept->isHidden());
    }
    dock = std::make_unique<OVUVPaintDock>(nullptr, &core);
    EXPECT_TRUE(dock->isAncestorOf(layersPanel));
}

// The menu bar groups the editor's commands by their bits: 64 "Image", 64 with 8 "Adjustments",
// 0x100 "Filters", and the filter packs in the filter browser's groups under "Filters".
TEST_F(UVPaintDockTest, MenuBarGroupsTheEditorsCommands)
{
    const QList<QMenu *> menus = dock->menus();
    ASSERT_EQ(menus.size(), 4);
    QStringList titles;
    for (QMenu *menu : menus)
        titles.append(menu->title());
    EXPECT_EQ(titles,
        (QStringList {QStringLiteral("Edit"), QStringLiteral("Image"),
            QStringLiteral("Adjustments"), QStringLiteral("Filters")}));
    // One instant-popup button per menu on the bar.
    const QList<QToolButton *> buttons = dock->menuBar()->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons.at(i)->menu(), menus.at(i));
        EXPECT_EQ(buttons.at(i)->text(), menus.at(i)->title());
        EXPECT_EQ(buttons.at(i)->popupMode(), QToolButton::InstantPopup);
    }
    // The bar stands above the pages.
    EXPECT_EQ(dock->layout()->indexOf(dock->menuBar()), 0);

    QMenu *edit = menus.at(0);
    QMenu *image = menus.at(1);
    QMenu *adjustments = menus.at(2);
    QMenu *filters = menus.at(3);
    auto texts = [](QMenu *menu) {
        QStringList found;
        for (QAction *action : menu->actions())
            found.append(action->text());
        return found;
    };
    // The clipboard commands once each, though every selector offers its own Cut and Copy.
    EXPECT_EQ(texts(edit),
        (QStringList {QStringLiteral("Cut"), QStringLiteral("Copy"),
            QStringLiteral("Paste in New Layer"), QStringLiteral("Paste in Current Layer")}));
    EXPECT_TRUE(texts(image).contains(QStringLiteral("Image Size...")));
    EXPECT_TRUE(texts(image).contains(QStringLiteral("Canvas Size...")));
    EXPECT_TRUE(texts(adjustments).contains(QStringLiteral("Levels...")));
    EXPECT_TRUE(texts(adjustments).contains(QStringLiteral("Curves...")));
    EXPECT_FALSE(texts(image).contains(QStringLiteral("Levels...")));

    // Every command of a listed tool stands where its bits say.
    int imageCommands = 0;
    for (Tool *listed : tool()->toolPlainList()) {
        for (const auto &entry : listed->toolActions()) {
            if (!entry.second)
                continue;
            SCOPED_TRACE(entry.second->text().toStdString());
            const bool imageBit = entry.first & 64;
            const bool dialogBit = entry.first & 8;
            EXPECT_EQ(image->actions().contains(entry.second), imageBit && !dialogBit);
            EXPECT_EQ(adjustments->actions().contains(entry.second), imageBit && dialogBit);
            EXPECT_EQ(filters->actions().contains(entry.second), bool(entry.first & 0x100));
            imageCommands += imageBit ? 1 : 0;
        }
    }
    EXPECT_GE(imageCommands, 4);
    // The image-effect commands, then the groups.
    ZefFilterTool *effects = qobject_cast<ZefFilterTool *>(toolOf(ZefFilterTool::UUID));
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(texts(filters).contains(QStringLiteral("ZEF Filters...")));
    const QList<QMenu *> groups = dock->filterGroups();
    ASSERT_EQ(groups.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(filters->actions().contains(groups.at(i)->menuAction()));
    EXPECT_EQ(groups.at(0)->title(), QStringLiteral("Basic Filters"));
    SimpleGFLFilters *basic = tool()->simpleFilters();
    ASSERT_NE(basic, nullptr);
    ASSERT_FALSE(basic->toolActions().isEmpty());
    for (const auto &entry : basic->toolActions())
        EXPECT_TRUE(groups.at(0)->actions().contains(entry.second));
    EXPECT_TRUE(groups.at(0)->isEnabled());

    // A new filter list fills the menus anew from the tools' present actions (an entry taken
    // off here comes back), and filling again keeps one entry per command.
    const int imageEntries = image->actions().size();
    const int filterEntries = filters->actions().size();
    ASSERT_GT(imageEntries, 0);
    image->removeAction(image->actions().first());
    emit effects->filtersListChanged();
    emit effects->filtersListChanged();
    EXPECT_EQ(image->actions().size(), imageEntries);
    EXPECT_EQ(filters->actions().size(), filterEntries);
}

// The paint history goes onto the core's undo stack: a paint edit is one step of the scene's
// history. When the core's stack goes, the paint history takes a stack of its own again.
TEST_F(UVPaintDockTest, PaintEditsAreStepsOfTheScenesHistory)
{
    EXPECT_EQ(UndoStack::instance()->stack(), core.undoStack());
    allocate();
    const int documentId = tool()->currentDocumentId();
    ASSERT_GE(documentId, 0);
    LayerMgr *layers = tool()->layerManager();
    ASSERT_NE(layers, nullptr);
    const int stepsBefore = core.undoStack()->count();
    const int layersBefore = tool()->images(documentId).size();
    UndoStack::instance()->addLayer(documentId, layersBefore, QImage(), QString());
    EXPECT_EQ(core.undoStack()->count(), stepsBefore + 1);
    EXPECT_EQ(tool()->images(documentId).size(), layersBefore + 1);
    core.undoStack()->undo();
    EXPECT_EQ(tool()->images(documentId).size(), layersBefore);

    {
        CoreTest::FakeCoreHost otherHost;
        auto other = std::make_unique<OVCore>(&otherHost);
        auto otherDock = std::make_unique<OVUVPaintDock>(nullptr, other.get());
        EXPECT_EQ(UndoStack::instance()->stack(), other->undoStack());
        otherDock.reset();
        other.reset();
    }
    ASSERT_NE(UndoStack::instance()->stack(), nullptr);
    EXPECT_TRUE(UndoStack::instance()->ownsStack());
}

// The panel's tool bar paints the skin's title bar: the top pen, the gradient, the bottom pen on
// the last two rows; the menu bar its gradient over a line of (0, 0, 1) along the bottom.
TEST_F(UVPaintDockTest, PaintsWithTheSkinValues)
{
    RightToolbar *toolBar = dock->rightPanel()->toolBar();
    toolBar->resize(600, 40);
    const QImage bar = toolBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int last = bar.height() - 1;
    ASSERT_GE(last, 20);
    const int x = freeColumn(toolBar);
    ASSERT_GE(x, 0);
    EXPECT_EQ(QColor(bar.pixel(x, 0)), QColor(0xd2, 0x00, 0x01));
    EXPECT_EQ(QColor(bar.pixel(x, last)), QColor(0xd2, 0x00, 0x02));
    EXPECT_EQ(QColor(bar.pixel(x, last - 1)), QColor(0xd2, 0x00, 0x02));
    // The gradient runs from blue 0x40 at the top to 0xf0 at the bottom.
    const QColor upper(bar.pixel(x, 2));
    const QColor lower(bar.pixel(x, last - 3));
    EXPECT_EQ(upper.red(), 0xd2);
    EXPECT_LT(upper.blue(), lower.blue());
    EXPECT_GE(upper.blue(), 0x40);
    EXPECT_LE(lower.blue(), 0xf0);

    OVUVMenuBar *menuBar = dock->menuBar();
    menuBar->resize(400, 30);
    const QImage menu = menuBar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int bottom = menu.height() - 1;
    ASSERT_GE(bottom, 10);
    const int right = freeColumn(menuBar);
    ASSERT_GE(right, 0);
    EXPECT_EQ(QColor(menu.pixel(right, bottom)), QColor(0, 0, 1));
    const QColor high(menu.pixel(right, 1));
    const QColor low(menu.pixel(right, bottom - 2));
    EXPECT_EQ(high.red(), 0xc1);
    EXPECT_EQ(high.green(), 0x70);
    EXPECT_LT(high.blue(), low.blue());
}

namespace {

// The action of the tool on the dock's left bar, or null.
QAction *leftBarAction(OVUVPaintDock &dock, Tool *tool)
{
    if (!tool)
        return nullptr;
    const QList<QAction *> shown = dock.leftToolBar()->actions();
    for (const auto &entry : tool->toolActions()) {
        if (entry.second && shown.contains(entry.second))
            return entry.second;
    }
    return nullptr;
}

PaintMouseEvent pointer(QEvent::Type type, const QPointF &at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return PaintMouseEvent(QMouseEvent(type, at, button, held, Qt::NoModifier));
}

// A drag of the left button over the listener from one point to another, in steps, as the
// editor's event chain hands it on (a drag step, then the plain move).
void drag(AbstractEventListener *listener, const QPointF &from, const QPointF &to)
{
    PaintMouseEvent press = pointer(QEvent::MouseButtonPress, from);
    listener->mousePressEvent(press);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (double(i) / steps);
        PaintMouseEvent moved = pointer(QEvent::MouseMove, at);
        listener->mouseMovedEvent(moved);
        PaintMouseEvent move = pointer(QEvent::MouseMove, at);
        listener->mouseMoveEvent(move);
    }
    PaintMouseEvent release = pointer(QEvent::MouseButtonRelease, to);
    listener->mouseReleaseEvent(release);
}

void pressKey(AbstractEventListener *listener, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    listener->keyPressEvent(event);
}

QPainterPath rectanglePath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

} // namespace

// With "Transform Content" on, the dock's transform tool moves, scales and turns the selected
// pixels, each time one "Transforming" step of the scene's history.
TEST_F(UVPaintDockTest, TheTransformToolMovesScalesAndTurnsTheSelectedPixels)
{
    // The texture view's canvas, over which the frame is drawn and dragged.
    std::unique_ptr<PaintCanvas> view(tool()->createViewport());
    ASSERT_NE(view, nullptr);
    allocate();
    const int documentId = tool()->currentDocumentId();
    ASSERT_GE(documentId, 0);
    KHDocument *document = tool()->layerManager()->currentDocument();
    ASSERT_NE(document, nullptr);
    const QColor red(220, 30, 30);
    // A 24 x 16 block: wider than tall, so that a quarter turn shows.
    QImage block(24, 16, QImage::Format_ARGB32_Premultiplied);
    block.fill(red);
    document->layerGroup(0)->toLayer()->update(block, QRect(4, 4, 24, 16));
    const auto layerPixel = [document](int x, int y) {
        return document->layerGroup(0)->toImage().pixelColor(x, y);
    };
    auto *selection = qobject_cast<SelectionTool *>(toolOf(SelectionTool::UUID));
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(selection->settings()->transformContentOption()->value());
    Selector *rectangle = selection->selectors().value(RectSelector::UUID);
    auto *group = qobject_cast<TransformToolGroup *>(toolOf(TransformToolGroup::UUID));
    ASSERT_NE(group, nullptr);
    QAction *selectAction = leftBarAction(*dock, rectangle);
    QAction *transformAction = leftBarAction(*dock, group);
    ASSERT_NE(selectAction, nullptr) << "the dock's left bar offers no rectangle selection";
    ASSERT_NE(transformAction, nullptr) << "the dock's left bar offers no transform tool";
    QUndoStack *history = core.undoStack();

    // Select as a user does, then take the transform tool from the bar.
    const auto selectThenTransform = [&](const QRectF &area) {
        selectAction->trigger();
        QCoreApplication::processEvents();
        rectangle->changeSelection(KHSelection(rectanglePath(area), 1.0), 1);
        transformAction->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(tool()->currentToolUuid(), TransformToolGroup::UUID);
        ASSERT_NE(group->currentMode(), nullptr);
    };
    const auto expectOneTransformingStep = [&](int before) {
        ASSERT_EQ(history->count(), before + 1);
        EXPECT_EQ(history->command(history->count() - 1)->text(), QStringLiteral("Transforming"));
    };

    // Moved by (20, 30): a drag well inside the frame (away from its edges, which turn it, and
    // from its centre, the pivot), then Enter.
    selectThenTransform(QRectF(4, 4, 24, 16));
    int before = history->count();
    drag(group, QPointF(11, 9), QPointF(31, 39));
    pressKey(group, Qt::Key_Return);
    QCoreApplication::processEvents();
    expectOneTransformingStep(before);
    EXPECT_EQ(selection->currentSelection().boundingRect(false), QRectF(24, 34, 24, 16));
    EXPECT_EQ(layerPixel(10, 10).alpha(), 0) << "the pixels stayed where they were";
    EXPECT_EQ(layerPixel(25, 35), red);
    EXPECT_EQ(layerPixel(47, 49), red);
    EXPECT_EQ(layerPixel(48, 42).alpha(), 0);

    // Scaled to 50 % about its centre (36, 42): 12 x 8 from (30, 38).
    selectThenTransform(QRectF(24, 34, 24, 16));
    before = history->count();
    group->sizeOption()->setValue(QSize(50, 50));
    group->applyAction()->trigger();
    QCoreApplication::processEvents();
    expectOneTransformingStep(before);
    const QRectF scaled = selection->currentSelection().boundingRect(false);
    EXPECT_NEAR(scaled.left(), 30, 0.5);
    EXPECT_NEAR(scaled.top(), 38, 0.5);
    EXPECT_NEAR(scaled.width(), 12, 0.5);
    EXPECT_NEAR(scaled.height(), 8, 0.5);
    EXPECT_EQ(layerPixel(36, 42), red);
    EXPECT_EQ(layerPixel(26, 36).alpha(), 0);
    EXPECT_EQ(layerPixel(45, 47).alpha(), 0);

    // Turned a quarter about its centre by a drag outside the frame: 8 x 12, standing upright.
    selectThenTransform(QRectF(30, 38, 12, 8));
    before = history->count();
    const QPointF centre(36, 42);
    drag(group, centre + QPointF(20, 0), centre + QPointF(0, 20));
    pressKey(group, Qt::Key_Return);
    QCoreApplication::processEvents();
    expectOneTransformingStep(before);
    const QRectF turned = selection->currentSelection().boundingRect(false);
    EXPECT_NEAR(turned.width(), 8, 1.0);
    EXPECT_NEAR(turned.height(), 12, 1.0);
    EXPECT_EQ(layerPixel(36, 47), red);
    EXPECT_EQ(layerPixel(36, 37), red);
    EXPECT_EQ(layerPixel(41, 42).alpha(), 0);
    EXPECT_EQ(layerPixel(31, 42).alpha(), 0);
}

// "Export PNG..." of the "Image" menu writes the texture at its own size with its alpha, and says
// so when it cannot.
TEST_F(UVPaintDockTest, ExportPngWritesTheTextureAtItsSizeWithAlpha)
{
    QMenu *image = dock->menus().at(1);
    QAction *exportPng = dock->exportPngAction();
    ASSERT_NE(exportPng, nullptr);
    EXPECT_TRUE(image->actions().contains(exportPng));
    EXPECT_EQ(exportPng->text(), QStringLiteral("Export PNG..."));

    allocate();
    const int documentId = tool()->currentDocumentId();
    ASSERT_GE(documentId, 0);
    KHDocument *document = tool()->layerManager()->currentDocument();
    ASSERT_NE(document, nullptr);
    QImage dab(4, 4, QImage::Format_ARGB32_Premultiplied);
    dab.fill(qPremultiply(qRgba(0, 120, 255, 128)));
    document->layerGroup(0)->toLayer()->update(dab, QRect(10, 20, 4, 4));
    const QImage texture = tool()->merged(documentId).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(texture.size(), QSize(64, 64));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chosen = folder.filePath(QStringLiteral("texture"));
    RecordingPrompts prompts;
    prompts.answerFor = [&chosen](const OVPrompt &prompt) {
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::SaveFile)
            reply.text = chosen;
        reply.button = QMessageBox::Ok;
        return reply;
    };
    exportPng->trigger();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().kind, OVPrompt::SaveFile);
    EXPECT_TRUE(prompts.asked.first().filter.contains(QStringLiteral("*.png")));
    const QImage written(chosen + QStringLiteral(".png"));
    ASSERT_FALSE(written.isNull()) << "no PNG was written";
    EXPECT_EQ(written.size(), QSize(64, 64));
    EXPECT_TRUE(written.hasAlphaChannel());
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), texture);
    EXPECT_EQ(qAlpha(written.pixel(11, 21)), 128);
    EXPECT_EQ(qAlpha(written.pixel(0, 0)), qAlpha(texture.pixel(0, 0)));

    // A folder that does not exist: a clear error, nothing written.
    prompts.asked.clear();
    EXPECT_FALSE(dock->exportPng(folder.filePath(QStringLiteral("missing/texture.png"))));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().kind, OVPrompt::Message);
    EXPECT_EQ(prompts.asked.first().icon, QMessageBox::Critical);
}
