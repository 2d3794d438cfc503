// The editor facade as it stands after construction: where the primary canvas's surfaces sit in
// the five chains, that its input goes through the core filter to the active tool, which tools it
// holds (all thirty-nine of its table, made in the table's order under their uuids, with the
// twelve options they register in that order; the colour picker with the layer manager and the
// shared colours), how the layer
// manager's signals reach the canvas, and that a primary canvas deleted from outside is let go
// of everywhere, so that later tool switches and chain updates touch nothing of it and the
// facade's destructor deletes nothing twice.

#include "effects/zeffiltertool.h"
#include "facadestandins.h"

#include "brush/colorpicker.h"
#include "base/coremouseeventfilter.h"
#include "transform/croptool.h"
#include "transform/fliptransformtool.h"
#include "filters/curvesfilter.h"
#include "filters/levelsfilter.h"
#include "brush/gradienttool.h"
#include "canvas/guidestool.h"
#include "filters/histogramtool.h"
#include "document/importtool.h"
#include "canvas/innerpaintcanvas.h"
#include "document/layermgr.h"
#include "options/option.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "brush/pentool.h"
#include "transform/rotatetransformtool.h"
#include "canvas/scale.h"
#include "canvas/scrollcanvas.h"
#include "selection/selectiontool.h"
#include "selection/selectorkinds.h"
#include "brush/shadingtool.h"
#include "uv/textureallocatortool.h"
#include "base/toolglobalsettings.h"
#include "transform/transformtoolgroup.h"
#include "tools/arrowtool.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "uv/uvatlaseditor.h"
#include "canvas/visiblesizelayer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

// The program's row of the core filter.
PaintTool::ToolRow coreFilterRow()
{
    for (const PaintTool::ToolRow &row : PaintTool::toolRows()) {
        if (row.number == 2)
            return row;
    }
    return {};
}

void pressAt(QWidget *widget, const QPoint &pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// The nearest tool among object and its ancestors.
const QObject *owningTool(const QObject *object)
{
    for (; object; object = object->parent()) {
        if (qobject_cast<const Tool *>(object))
            return object;
    }
    return nullptr;
}

} // namespace

TEST(PaintToolConstruction, ThePrimaryCanvasIsTheBottomOfItsChains)
{
    PaintTool facade(nullptr, {coreFilterRow()});
    PaintCanvas *canvas = facade.viewport();
    ASSERT_NE(canvas, nullptr);
    InnerPaintCanvas *inner = canvas->canvas();
    ScrollCanvas *scroll = canvas->scrollArea();
    EXPECT_EQ(canvas->parent(), nullptr);

    EXPECT_EQ(facade.mainChain()->targets(), QList<PaintTarget *>({inner}));
    EXPECT_EQ(facade.visualisationChain()->targets(), QList<PaintTarget *>({inner}));
    // The scroll area's overlay first, then the surface's own.
    EXPECT_EQ(facade.onTopChain()->targets(),
        QList<PaintTarget *>({scroll->scrollCanvasVisualisation(), inner->visualisation()}));
    EXPECT_EQ(
        facade.visibleSizeChain()->targets(), QList<PaintTarget *>({inner->visibleSizeLayer()}));
    EXPECT_TRUE(facade.materialChain()->targets().isEmpty());
    EXPECT_EQ(facade.subsystems().size(), 16);
    // The chains are the facade's.
    for (QObject *chain : {static_cast<QObject *>(facade.mainChain()),
             static_cast<QObject *>(facade.visualisationChain()),
             static_cast<QObject *>(facade.onTopChain()),
             static_cast<QObject *>(facade.visibleSizeChain()),
             static_cast<QObject *>(facade.materialChain())})
        EXPECT_EQ(chain->parent(), &facade);
}

TEST(PaintToolConstruction, HoldsTheCoreFilterUnlistedAndNoCurrentTool)
{
    PaintTool facade(nullptr, {coreFilterRow()});
    CoreMouseEventFilter *filter = facade.coreMouseEventFilter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->parent(), &facade);
    EXPECT_EQ(facade.toolsMap(), (QMap<QString, Tool *> {{CoreMouseEventFilter::UUID, filter}}));
    EXPECT_TRUE(facade.toolPlainList().isEmpty());
    EXPECT_TRUE(facade.tools().isEmpty());
    EXPECT_TRUE(facade.currentToolUuid().isEmpty());
    EXPECT_FALSE(facade.loadingMode());
    // The core filter is the first link: the canvas hands its input to it.
    ASSERT_EQ(facade.eventSubsystem()->chain()->eventLinks().size(), 1);
    EXPECT_EQ(facade.viewport()->canvas()->mouseEventListener(),
        static_cast<AbstractEventListener *>(static_cast<AbstractMouseEventLink *>(filter)));
}

TEST(PaintToolConstruction, TheProgramsTableGivesThePrimaryViewTheGuidesToolsRulers)
{
    PaintTool facade(nullptr);
    auto *guides = qobject_cast<GuidesTool *>(facade.toolsMap().value(PaintToolUuid::Guides));
    ASSERT_NE(guides, nullptr);
    LayerMgr *manager = facade.layerManager();
    ASSERT_NE(manager, nullptr);
    // The colours tool comes first, listed, then the navigation tool, the layer manager, the
    // filter browser's tool, the pen, the curve and shape tools, the brush, the clone stamp, the
    // text tool, the eraser, the magic wand, the crop tool, the gradient tool, the adjustment
    // tools with the paint bucket among them, the import and export tools, the colour picker,
    // the arrow tool, the guides tool, the levels and curves tools, the size tool, the
    // image-effect project tool, the paste tool, the UV atlas editor and the texture allocator,
    // in the table's order (the filter packs register nothing).
    Tool *colours = facade.toolsMap().value(PaintToolUuid::GlobalSettings);
    ASSERT_NE(colours, nullptr);
    Scale *scale = facade.scaleTool();
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(facade.toolsMap().value(PaintToolUuid::Scale), scale);
    Tool *brush = facade.toolsMap().value(PaintToolUuid::Brush);
    Tool *clone = facade.toolsMap().value(PaintToolUuid::Clone);
    Tool *eraser = facade.toolsMap().value(PaintToolUuid::Eraser);
    ASSERT_TRUE(brush && clone && eraser);
    auto *gradient = qobject_cast<GradientTool *>(facade.toolsMap().value(PaintToolUuid::Gradient));
    auto *picker = qobject_cast<ColorPicker *>(facade.toolsMap().value(PaintToolUuid::ColorPicker));
    Tool *pen = facade.toolsMap().value(PenTool::UUID);
    Tool *bucket = facade.toolsMap().value(ShadingTool::UUID);
    ASSERT_NE(gradient, nullptr);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(bucket, nullptr);
    Tool *curve = facade.toolsMap().value(PaintToolUuid::Curve);
    Tool *shape = facade.toolsMap().value(PaintToolUuid::Shape);
    Tool *arrow = facade.toolsMap().value(PaintToolUuid::Arrow);
    EXPECT_NE(qobject_cast<CurveTool *>(curve), nullptr);
    EXPECT_NE(qobject_cast<ShapeTool *>(shape), nullptr);
    EXPECT_NE(qobject_cast<ArrowTool *>(arrow), nullptr);
    const QMap<QString, Tool *> tools = facade.toolsMap();
    Tool *import = tools.value(PaintToolUuid::Import);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(facade.importTool(), import);
    // The selection tool, then its selectors in ascending order of uuid.
    Tool *selection = tools.value(PaintToolUuid::Selection);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(facade.toolPlainList(),
        QList<Tool *>({colours, scale, tools.value(PaintToolUuid::Histogram), manager,
            tools.value(PaintToolUuid::FiltersPack), selection, tools.value(FreeSelector::UUID),
            tools.value(EllipticSelector::UUID), tools.value(RectSelector::UUID), pen, curve,
            shape, brush, clone, tools.value(PaintToolUuid::Text), eraser,
            tools.value(PaintToolUuid::TransformGroup), tools.value(PaintToolUuid::FlipTransform),
            tools.value(PaintToolUuid::RotateTransform), tools.value(PaintToolUuid::MagicWand),
            tools.value(PaintToolUuid::Crop), gradient, tools.value(PaintToolUuid::Monochrome),
            bucket, tools.value(PaintToolUuid::Inverse), tools.value(PaintToolUuid::RgbController),
            tools.value(PaintToolUuid::HsvController), import, tools.value(PaintToolUuid::Export),
            picker, arrow, guides, tools.value(LevelsFilter::UUID),
            tools.value(CurvesFilter::UUID), tools.value(PaintToolUuid::ImageSize),
            tools.value(PaintToolUuid::ZefFilter), tools.value(PaintToolUuid::PasteResolver),
            tools.value(UvAtlasEditor::UUID), tools.value(TextureAllocatorTool::UUID)}));
    EXPECT_NE(qobject_cast<UvAtlasEditor *>(tools.value(UvAtlasEditor::UUID)), nullptr);
    EXPECT_NE(qobject_cast<TextureAllocatorTool *>(tools.value(TextureAllocatorTool::UUID)), nullptr);
    EXPECT_NE(qobject_cast<ZefFilterTool *>(tools.value(PaintToolUuid::ZefFilter)), nullptr);
    EXPECT_EQ(facade.toolPlainList().count(nullptr), 0);
    EXPECT_NE(qobject_cast<HistogramTool *>(tools.value(PaintToolUuid::Histogram)), nullptr);
    EXPECT_NE(qobject_cast<CropTool *>(tools.value(PaintToolUuid::Crop)), nullptr);
    EXPECT_NE(qobject_cast<TransformToolGroup *>(tools.value(PaintToolUuid::TransformGroup)), nullptr);
    EXPECT_NE(qobject_cast<FlipTransformTool *>(tools.value(PaintToolUuid::FlipTransform)), nullptr);
    EXPECT_NE(
        qobject_cast<RotateTransformTool *>(tools.value(PaintToolUuid::RotateTransform)), nullptr);
    EXPECT_EQ(guides->globalSettings(), dynamic_cast<GlobalSettings *>(colours));
    EXPECT_EQ(gradient->globalSettings(), dynamic_cast<GlobalSettings *>(colours));
    // Every tool made after the colours tool has its shared colours.
    EXPECT_EQ(arrow->globalSettings(), dynamic_cast<GlobalSettings *>(colours));
    // The picker holds the layer manager and writes the colours tool's colours.
    EXPECT_EQ(picker->layerManager(), manager);
    EXPECT_EQ(picker->toolGlobalSettings(), colours);
    ScrollCanvas *scroll = facade.viewport()->scrollArea();
    ASSERT_NE(scroll->horizontalRuler(), nullptr);
    ASSERT_NE(scroll->verticalRuler(), nullptr);
    ASSERT_NE(scroll->pos0Changer(), nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(scroll->horizontalRuler()));
    EXPECT_TRUE(scroll->isAncestorOf(scroll->verticalRuler()));
    EXPECT_TRUE(scroll->isAncestorOf(scroll->pos0Changer()));
    // The core filter first, the navigation tool, the layer manager, the selection tool, then
    // the guides tool's boundary, grid and guide links and the UV atlas editor.
    const auto links = facade.eventSubsystem()->chain()->eventLinks();
    ASSERT_EQ(links.size(), 8);
    EXPECT_EQ(links.last(), static_cast<AbstractMouseEventLink *>(facade.uvEditor()));
    EXPECT_EQ(links.first(),
        static_cast<AbstractMouseEventLink *>(facade.coreMouseEventFilter()));
    EXPECT_EQ(links.at(1), static_cast<AbstractMouseEventLink *>(scale));
    EXPECT_EQ(links.at(2), static_cast<AbstractMouseEventLink *>(manager));
    EXPECT_EQ(links.at(3),
        static_cast<AbstractMouseEventLink *>(qobject_cast<SelectionTool *>(selection)));
}

TEST(PaintToolConstruction, TheProgramsTableMakesEveryToolInOrderAndTheirTwelveOptions)
{
    struct Row
    {
        const char *className;
        const char *uuid;
        // Entered into toolsMap (the two filter packs never register).
        bool registered;
    };
    // The table's thirty-nine rows, in order.
    const Row rows[] = {
        {"ToolGlobalSettings", "{7d77cb38-d785-434c-9c84-d9d700b557ed}", true},
        {"CoreMouseEventFilter", "{480e82cb-abe2-47a3-bf67-b1f40ce4cbb3}", true},
        {"Scale", "{0d138022-427f-4c78-8e50-27934ece5005}", true},
        {"HistogramTool", "{810da19a-edda-48f7-8124-98ab92913c52}", true},
        {"LayerMgr", "{0fabb0cd-3abd-43a6-9e07-26ccc4be40b1}", true},
        {"FiltersPackTool", "6ad9c2b5-c941-41a3-9f0e-5ad382400e42", true},
        {"SelectionTool", "{8a5bac00-a838-4d52-811d-11e4e3282a07}", true},
        {"PenTool", "{7d825909-15a8-4655-b0a6-1e7430a04eed}", true},
        {"CurveTool", "{26cb5542-3b4d-40f0-b8a1-1bc8361cb3c7}", true},
        {"ShapeTool", "{5c662022-e7ae-4d18-a47b-c6c9c4865ed7}", true},
        {"BrushTool", "{eddc512e-3c01-4sba-9a0f-83f4ad31adbb}", true},
        {"CloneTool", "{204728bd-ad9c-48e4-b632-501d7fc6dc9c}", true},
        {"TextTool", "{eddc332e-3c03-4sba-930f-83f4ad31adb3}", true},
        {"EraserTool", "{cf99a5e4-b2db-4719-8383-6e9cb516f8ba}", true},
        {"TransformToolGroup", "{0fbbabae-5802-4294-b339-0368a781fb7f}", true},
        {"FlipTransformTool", "{ea326991-50ab-4196-978f-988fc3b062dc}", true},
        {"RotateTransformTool", "{229b1a27-f78b-41ee-bbc5-74c753d33f64}", true},
        {"MagicWand", "{e8ee8fd5-6798-4978-b93f-c686dd0abb68}", true},
        {"CropTool", "dd41f8a7-ce0e-4a18-8993-dbd2be6c665d", true},
        {"GradientTool", "{09739c09-3d3b-4a0b-818a-30ac82f50090}", true},
        {"MonochromeFilter", "{1fabb0cd-3a1d-0000-9e07-26ccc4be40b1}", true},
        {"ShadingTool", "{f0ef051f-874e-4fc6-b8fd-64a8c18c0800}", true},
        {"InverseFilter", "{79ad37fd-ead3-4f49-9197-cb3bd58012ab}", true},
        {"RGBControllerTool", "{84666bdc-2862-4db9-870e-61e813c0ce2b}", true},
        {"HSVControllerTool", "{34563cfa-6734-56d3-870e-15e184cf374cd}", true},
        {"ImportTool", "{0f4b50cd-3abd-43a6-9e07-66c5c45e45b5}", true},
        {"ExportTool", "{4fb454cd-37bd-43a6-9e07-44c5c44e45b5}", true},
        {"ColorPicker", "{36376bdc-2af2-4ca9-870e-61e678c0ce57}", true},
        {"ArrowTool", "{4CDF7A1E-530D-4946-96FE-430F78666BCA}", true},
        {"GuidesTool", "{a45cfd79-f666-7c45-3742-456229226cfd}", true},
        {"LevelsFilter", "c4fda249-2e29-429e-90b7-fbc1106783d3", true},
        {"CurvesFilter", "921c355b-5095-468f-a650-bc03b0b65f16", true},
        {"ImageSizeTool", "{4a7697ce-eaee-4270-90f9-61de73a24bb5}", true},
        {"SimpleGFLFilters", "96857bbc-cb55-4b03-8782-635725e1f787", false},
        {"Int32GFLFilters", "be3fdf31-c4ce-4be2-9ce7-6aee2f4f9c12", false},
        {"ZefFilterTool", "c1f8f657-aa96-446a-ad55-e32d174baa7b", true},
        {"PasteResolverTool", "{396ffafa-fb59-4672-b178-bf688a2f7598}", true},
        {"UvAtlasEditor", "{b8d273fe-92c7-4cc9-b305-71cf77a07e65}", true},
        {"TextureAllocatorTool", "{ae3c5b9e-94a9-487f-bb50-16366779e074}", true},
    };
    const QList<PaintTool::ToolRow> table = PaintTool::toolRows();
    ASSERT_EQ(table.size(), 39);
    for (int index = 0; index < table.size(); ++index)
        EXPECT_EQ(table.at(index).number, index + 1);

    PaintTool facade(nullptr);
    // The tools are the facade's children in the order they were made; the selectors are the
    // selection tool's own.
    QList<Tool *> made;
    for (QObject *child : facade.children()) {
        if (auto *tool = qobject_cast<Tool *>(child))
            made.append(tool);
    }
    ASSERT_EQ(made.size(), 39);
    const QMap<QString, Tool *> tools = facade.toolsMap();
    for (int index = 0; index < 39; ++index) {
        const Row &row = rows[index];
        Tool *tool = made.at(index);
        EXPECT_STREQ(tool->metaObject()->className(), row.className) << "row " << index + 1;
        EXPECT_EQ(tool->uuid(), QString::fromLatin1(row.uuid)) << "row " << index + 1;
        EXPECT_EQ(tools.value(QString::fromLatin1(row.uuid)), row.registered ? tool : nullptr)
            << "row " << index + 1;
    }
    // Besides the registered rows, only the three selectors are in the map.
    EXPECT_EQ(tools.size(), 37 + 3);
    for (const QString &selector : {RectSelector::UUID, EllipticSelector::UUID, FreeSelector::UUID})
        EXPECT_EQ(owningTool(tools.value(selector)->parent()), made.at(6));

    // The twelve options, in the order their tools registered them.
    struct OptionRow
    {
        const char *className;
        int toolRow;
    };
    const OptionRow options[] = {
        {"ScaleOption", 3},
        {"SelectionToolSettings", 7},
        {"Option", 8},
        {"Option", 9},
        {"Option", 10},
        {"TextOption", 13},
        {"Option", 15},
        {"Option", 20},
        {"Option", 22},
        {"PositioningOption", 30},
        {"PositioningOption", 30},
        {"SizeOption", 38},
    };
    const QList<Option *> registered = facade.options();
    ASSERT_EQ(registered.size(), 12);
    for (int index = 0; index < 12; ++index) {
        EXPECT_STREQ(registered.at(index)->metaObject()->className(), options[index].className)
            << "option " << index + 1;
    }
    // The guides tool's own option and the one for the primary canvas's rulers are two.
    EXPECT_NE(registered.at(9), registered.at(10));
    // Which row registered each: a facade over the table's first n rows holds the options of
    // those rows alone (not every option has its tool as parent).
    for (int n = 1; n <= 39; ++n) {
        int expected = 0;
        for (const OptionRow &row : options)
            expected += row.toolRow <= n ? 1 : 0;
        PaintTool prefix(nullptr, table.mid(0, n));
        const QList<Option *> held = prefix.options();
        ASSERT_EQ(held.size(), expected) << "rows 1 to " << n;
        for (int index = 0; index < held.size(); ++index) {
            EXPECT_STREQ(held.at(index)->metaObject()->className(), options[index].className)
                << "rows 1 to " << n << ", option " << index + 1;
        }
    }
}

TEST(PaintToolConstruction, ThePickerGetsTheLayerManagerAndReturnsToThePreviousTool)
{
    QImage desktop(64, 48, QImage::Format_ARGB32);
    desktop.fill(QColor(12, 34, 56));
    setDesktopSnapshotFunction([desktop] { return DesktopSnapshot {desktop, desktop.rect()}; });
    PaintTool facade(nullptr,
        {{1, &make<ToolGlobalSettings>}, {5, &make<LayerManagerStandIn>}, {20, &make<GradientTool>},
            {28, &make<ColorPicker>}});
    auto *picker = qobject_cast<ColorPicker *>(facade.toolsMap().value(PaintToolUuid::ColorPicker));
    auto *colours = qobject_cast<ToolGlobalSettings *>(
        facade.toolsMap().value(PaintToolUuid::GlobalSettings));
    Tool *gradient = facade.toolsMap().value(PaintToolUuid::Gradient);
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(picker->layerManager(), facade.toolsMap().value(PaintToolUuid::LayerManager));
    EXPECT_EQ(picker->toolGlobalSettings(), colours);

    gradient->activate();
    picker->action()->trigger();
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::ColorPicker);
    FullPicker *window = picker->window();
    ASSERT_NE(window, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
        Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    EXPECT_EQ(colours->backgroundColor(), QColor(12, 34, 56));
    EXPECT_EQ(colours->foregroundColor(), QColor(Qt::black));
    // Back to the tool that was current before, through the editor's stack.
    EXPECT_EQ(facade.currentToolUuid(), PaintToolUuid::Gradient);
    EXPECT_TRUE(gradient->isActive());
    EXPECT_EQ(picker->window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setDesktopSnapshotFunction(DesktopSnapshotFunction());
}

TEST(PaintToolConstruction, CanvasInputPassesTheCoreFilterToTheActiveTool)
{
    PaintTool facade(nullptr, {coreFilterRow(), {11, &make<BrushStandIn>}});
    auto *brush = qobject_cast<BrushStandIn *>(facade.toolsMap().value(PaintToolUuid::Brush));
    ASSERT_NE(brush, nullptr);
    InnerPaintCanvas *inner = facade.viewport()->canvas();
    inner->resize(QSize(16, 16));
    brush->activate();

    pressAt(inner, QPoint(3, 3));
    EXPECT_EQ(brush->listener.presses, 1);
    EXPECT_EQ(facade.eventSubsystem()->chain()->eventLinks().first(),
        static_cast<AbstractMouseEventLink *>(facade.coreMouseEventFilter()));
}

TEST(PaintToolConstruction, BothCanvasWidgetsShowTheActiveToolsCursor)
{
    PaintTool facade(nullptr, {{11, &make<BrushStandIn>}});
    Tool *brush = facade.toolsMap().value(PaintToolUuid::Brush);
    ASSERT_NE(brush, nullptr);
    PaintCanvas *canvas = facade.viewport();
    brush->activate();
    EXPECT_EQ(canvas->canvas()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(canvas->scrollArea()->cursor().shape(), Qt::CrossCursor);
    brush->deactivate();
    EXPECT_EQ(canvas->canvas()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(canvas->scrollArea()->cursor().shape(), Qt::ArrowCursor);
}

TEST(PaintToolConstruction, TheLayerManagersSignalsReachTheCanvasAndTheHost)
{
    PaintTool facade(nullptr, {{5, &make<LayerManagerStandIn>}, {7, &make<SelectionStandIn>}});
    auto *manager = qobject_cast<LayerManagerStandIn *>(facade.toolsMap().value(LayerMgr::UUID));
    ASSERT_NE(manager, nullptr);
    PaintCanvas *canvas = facade.viewport();

    // The new document size gives the surface a picture of that size.
    emit manager->sizeChanged(QSize(20, 10));
    EXPECT_EQ(canvas->canvas()->documentSize(), QSize(20, 10));
    auto *selection
        = qobject_cast<SelectionStandIn *>(facade.toolsMap().value(PaintToolUuid::Selection));
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->resizes, QList<QSize>({QSize(20, 10)}));

    // Documents become tabs; a tab closed asks the host through the facade's signal.
    emit manager->documentAdded(4, QStringLiteral("Wood"));
    ASSERT_EQ(canvas->tabBar()->count(), 1);
    EXPECT_EQ(canvas->tabBar()->tabText(0), QStringLiteral("Wood"));
    QSignalSpy removeRequests(&facade, &PaintTool::documentRemoveRequest);
    QSignalSpy managerRequests(manager, &LayerManagerStandIn::documentRemovRequest);
    emit canvas->closeDocument(4);
    EXPECT_EQ(managerRequests.count(), 1);
    ASSERT_EQ(removeRequests.count(), 1);
    EXPECT_EQ(removeRequests.first().first().toInt(), 4);
    emit manager->documentRemoved(4);
    EXPECT_EQ(canvas->tabBar()->count(), 0);

    // The picture change goes to the host; a new image list refreshes the main chain.
    QSignalSpy imageChanges(&facade, &PaintTool::imageChanged);
    emit manager->imageChanged(4);
    ASSERT_EQ(imageChanges.count(), 1);
    EXPECT_EQ(imageChanges.first().first().toInt(), 4);
    QSignalSpy chainImages(facade.mainChain(), &PaintChain::imageChanged);
    emit manager->imageListChanged();
    EXPECT_EQ(chainImages.count(), 1);
}

TEST(PaintToolConstruction, AStrokeLocksTheLayerAndItsEndRefreshesTheChain)
{
    PaintTool facade(nullptr, {{5, &make<LayerManagerStandIn>}, {11, &make<BrushStandIn>}});
    auto *manager = qobject_cast<LayerManagerStandIn *>(facade.toolsMap().value(LayerMgr::UUID));
    auto *brush = qobject_cast<BrushStandIn *>(facade.toolsMap().value(PaintToolUuid::Brush));
    ASSERT_TRUE(manager && brush);
    brush->activate();
    QSignalSpy chainImages(facade.mainChain(), &PaintChain::imageChanged);
    brush->beginPainting();
    EXPECT_EQ(manager->paintingsBegun, 1);
    EXPECT_EQ(manager->paintingsEnded, 0);
    brush->finishPainting();
    EXPECT_EQ(manager->paintingsEnded, 1);
    EXPECT_EQ(chainImages.count(), 1);
    // An inactive brush is no longer connected.
    brush->deactivate();
    brush->beginPainting();
    brush->finishPainting();
    EXPECT_EQ(manager->paintingsBegun, 1);
    EXPECT_EQ(manager->paintingsEnded, 1);
}

TEST(PaintToolConstruction, APrimaryCanvasDeletedFromOutsideIsLetGoOfEverywhere)
{
    auto *facade = new PaintTool(
        nullptr, {coreFilterRow(), {5, &make<LayerManagerStandIn>}, {11, &make<BrushStandIn>}});
    auto *manager = qobject_cast<LayerManagerStandIn *>(facade->toolsMap().value(LayerMgr::UUID));
    auto *brush = qobject_cast<BrushStandIn *>(facade->toolsMap().value(PaintToolUuid::Brush));
    ASSERT_TRUE(manager && brush);
    brush->activate();

    delete facade->viewport();
    EXPECT_EQ(facade->viewport(), nullptr);
    // Only what the tools registered stays in the chains.
    EXPECT_EQ(facade->mainChain()->targets(), QList<PaintTarget *>({&brush->paintTarget}));
    EXPECT_EQ(facade->visualisationChain()->targets(),
        QList<PaintTarget *>({&manager->alwaysOnPreview, &brush->previewTarget}));
    EXPECT_TRUE(facade->onTopChain()->targets().isEmpty());
    EXPECT_TRUE(facade->visibleSizeChain()->targets().isEmpty());
    EXPECT_EQ(facade->eventSubsystem()->chain()->eventSource(), nullptr);
    EXPECT_TRUE(facade->contextMenuSubsystem().canvases().isEmpty());

    // Switching tools, painting and the manager's signals reach no canvas (AddressSanitizer
    // reports any use of the deleted widgets).
    brush->deactivate();
    brush->activate();
    brush->beginPainting();
    facade->mainChain()->commit(
        QImage(4, 4, QImage::Format_ARGB32_Premultiplied), QRect(0, 0, 4, 4));
    brush->finishPainting();
    facade->mainChain()->updateChain();
    facade->visualisationChain()->updateChain();
    facade->onTopChain()->updateChain();
    facade->visibleSizeChain()->updateChain();
    emit manager->sizeChanged(QSize(8, 8));
    emit manager->documentAdded(1, QStringLiteral("Stone"));
    facade->deactivateCurrentTool();
    delete facade;
}

TEST(PaintToolConstruction, TheDestructorDeletesThePrimaryCanvas)
{
    auto *facade = new PaintTool(nullptr);
    QPointer<PaintCanvas> canvas = facade->viewport();
    QPointer<ScrollCanvas> scroll = canvas->scrollArea();
    delete facade;
    EXPECT_TRUE(canvas.isNull());
    EXPECT_TRUE(scroll.isNull());
}
