// The project browser offscreen over a window-less core whose host hands the core's scene calls
// to the browser, as the main window does: the rows of the scene with their parents, flags,
// roles, marks and node counts, the template tree, the camera row, the selection mirror, the
// property buttons and the settings pages.

#include "coretestsupport.h"
#include "projectbrowsertestaccess.h"
#include "recordingprompts.h"

#include "ovcore.h"
#include "ovmaterialpreview.h"
#include "ovprojectbrowser.h"
#include "ovprojectbrowsertreewidget.h"
#include "ovtemplatecontainer.h"
#include "ovtemplateedit.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltparam.h"
#include "ltparamatom.h"
#include "ltparamcrucial.h"
#include "ltui_styleconfig.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "ltu_params_choice.h"
#include "nodecamera.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Access = OVProjectBrowserTestAccess;

// A host that passes the core's scene calls on to the browser, as the main window does.
class BrowserHost : public CoreTest::FakeCoreHost
{
public:
    // The null test matters because the core outlives the browser in this fixture: host and core
    // exist before SetUp builds the browser and are still there after TearDown has destroyed it. A
    // scene call in either phase is dropped here instead of reaching a browser that does not
    // exist.
    void updateObject(LTNGObject *object) override
    {
        if (browser)
            browser->updateObject(object);
    }
    void addMaterial(LTNGObject *object) override
    {
        if (browser)
            browser->addMaterial(object);
    }
    void dynamicObjectSettingsFor(LTNGObject *object) override
    {
        if (browser)
            browser->dynamicObjectSettingsFor(object);
    }
    // Not owned. SetUp assigns it once the browser is fully built, and TearDown clears it before
    // destroying the browser. A test that resets the browser itself has to clear this pointer too,
    // since the core can still call the host afterwards.
    OVProjectBrowser *browser = nullptr;
};

// Renders the icon at the pixmap's own size and brings both sides to ARGB32 first, because
// QImage's comparison also takes the pixel format into account. Two pictures with the same pixels
// but different formats would otherwise count as different.
bool sameImage(const QIcon &icon, const QPixmap &pixmap)
{
    // Without this test a missing picture could match a missing icon, as two null images compare
    // equal. A skin picture that was not found therefore makes the expectation fail instead of
    // passing unnoticed.
    if (icon.isNull() || pixmap.isNull())
        return false;
    return icon.pixmap(pixmap.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Tells an icon that is deliberately blank from no icon at all. A null icon offers no sizes and
// fails the first test; a blank mark has to offer exactly one size, 20 by 20, with alpha 0 in its
// 400 pixels.
bool fullyTransparent20(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes != QList<QSize> {QSize(20, 20)})
        return false;
    const QImage image = icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// A skin whose pictures have distinct colours, so that a wrong icon shows.
void installSkinPictures()
{
    // The style configuration is a shared instance, so the pictures are added again for each test
    // and stay there afterwards. The row tests read them back by the same keys, "templatesaved"
    // for the active mark and "lock" for the locked one, and compare them with what the rows show.
    LTStyleConfig *style = LTStyleConfig::instance();
    const struct
    {
        const char *key;
        QColor colour;
    } pictures[] = {{"templatesaved", Qt::green}, {"lock", Qt::red}};
    for (const auto &picture : pictures) {
        QPixmap pixmap(16, 16);
        pixmap.fill(picture.colour);
        style->add(QLatin1String(picture.key), pixmap);
    }
}

// The scene: "Box" (a shape and its transform) holding "Lid", which holds "Knob", and the material
// "Paint"; the lamp "Lamp" (a shape lit by its emitting material "Varnish"); the tracer's camera.
// The materials are graphs of a noise feeding a material node.
class ProjectBrowserTest : public ::testing::Test
{
protected:
    // The core keeps the address of the host, which already exists at this point because host is
    // declared before core. The browser pointer inside the host is still null, so scene calls made
    // while the core is constructed go nowhere.
    ProjectBrowserTest()
        : core(&host)
    { }

    // Builds in a fixed order: node types and skin pictures, then the browser, then the link from
    // host to browser, then the graphs, and last the objects that belong to them. The scene is
    // built with the browser already connected, so its rows come about through the same calls as
    // they do for a later change.
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        installSkinPictures();
        // Created without a parent widget, so the unique_ptr is its sole owner and a test can
        // destroy it early with reset().
        browser = std::make_unique<OVProjectBrowser>(nullptr, &core);
        browser->resize(420, 800);
        host.browser = browser.get();

        // The graphs are nested by the parent passed in: Lid goes into Box, Knob into Lid, and
        // Paint into Box beside Lid. The expected node counts and the parents of the rows further
        // down depend on this nesting, so another node or graph here changes those numbers.
        root = core.tracer()->graph();
        boxGraph = addShape(root, QStringLiteral("Box"));
        lidGraph = addShape(boxGraph, QStringLiteral("Lid"));
        knobGraph = addShape(lidGraph, QStringLiteral("Knob"));
        paintGraph = addMaterialGraph(boxGraph, QStringLiteral("Paint"));
        lampGraph = addLamp(root, QStringLiteral("Lamp"), QStringLiteral("Varnish"));
        // addLamp adds the shape first and the material graph second, which puts the graph at
        // index 1 of the lamp's node list. If that order changes, the cast meets a node that is no
        // graph and yields null.
        varnishGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(lampGraph->nodeList().at(1));
        // The lookups below come after this call because the core's update is what reports the
        // objects for the newly added graphs. sync() also gives the new objects their rows in the
        // browser.
        sync();
        box = LTNGObject::objectOf(boxGraph);
        lid = LTNGObject::objectOf(lidGraph);
        knob = LTNGObject::objectOf(knobGraph);
        lamp = LTNGObject::objectOf(lampGraph);
        paint = LTNGObject::objectOf(paintGraph);
        varnish = LTNGObject::objectOf(varnishGraph);
        camera = core.findObjectOfNode(core.camera());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // seven pointers without checking them again. The streamed values print one 0 or 1 per
        // pointer in the order of the condition, which shows which lookup came back null.
        ASSERT_TRUE(box && lid && knob && lamp && paint && varnish && camera)
            << bool(box) << bool(lid) << bool(knob) << bool(lamp) << bool(paint) << bool(varnish)
            << bool(camera);
        // The tests that expect Lamp under the "Light" root rest on this. It is checked here so
        // that a lamp graph that is not recognised as a light shows up as a setup failure and not
        // as a wrong parent row.
        ASSERT_TRUE(LTOVNodes::GraphUtils::isLight(lampGraph, 1));
    }

    // As the window does after a change of the scene: the core brings the rows of changed
    // objects up to date and announces new materials; new objects are added by the window.
    void sync()
    {
        // The core fills the list with objects that have no row yet. Objects that already exist
        // are not in it; their rows are refreshed through the host's updateObject() during the
        // same call.
        QList<LTNGObject *> created;
        core.updateAfterChangingGraph(&created);
        for (LTNGObject *object : created)
            browser->addObject(object);
    }

    // The link is cut before the browser goes, so a scene call made during its destruction cannot
    // reach a half-destroyed widget. Both steps can be repeated, which lets tests that already
    // reset the browser finish through here as usual.
    void TearDown() override
    {
        host.browser = nullptr;
        browser.reset();
    }

    // Adds a sub-graph to parent holding two connected nodes, shape "out" to transform "in";
    // connect() returns 0 when it succeeds. Towards the node count of the parent such a graph adds
    // three: the graph node itself and the two nodes inside it.
    LTOVNodes::OVNodeGraph *addShape(LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        return graph;
    }

    // The material node has to be added last, because addLamp finds it with lastNode(). The noise
    // feeds its "color" input, so the graph holds two connected nodes and counts as 2 in the
    // "Nodes" column of its own row.
    LTOVNodes::OVNodeGraph *addMaterialGraph(LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *noise = graph->addNode(QStringLiteral("material.generator.noise"), -1);
        LTOVNodes::OVNode *material = graph->addNode(QStringLiteral("material.material"), -1);
        EXPECT_EQ(noise->connect(QStringLiteral("out"), material, QStringLiteral("color")), 0);
        return graph;
    }

    // A lamp: a shape through a material dispatcher whose first material, the nested material
    // graph named materialName, emits light.
    LTOVNodes::OVNodeGraph *addLamp(
        LTOVNodes::OVNodeGraph *parent, const QString &name, const QString &materialName)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNodeGraph *materialGraph = addMaterialGraph(graph, materialName);
        // Taken from inside the nested graph, so the connection to the dispatcher below runs from
        // a node of the inner graph to a node of the outer one.
        LTNodes::Node *material = materialGraph->lastNode();
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_TRUE(shape && material && dispatcher && transform);
        // The white "light" colour is what sets this material apart from Paint, which is built by
        // the same helper and left at its default. SetUp then confirms with isLight() that the
        // graph counts as a light.
        material->paramContainer()->setColorParam(
            QStringLiteral("light"), VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        return graph;
    }

    Ui::OVProjectBrowser *form() { return Access::form(*browser); }
    QTreeWidget *tree() { return form()->treeWidget; }
    // The row pointer is stored in the object itself, so this returns null when the object has no
    // row. The tests use that to see whether rows were removed and the pointers to them cleared.
    QTreeWidgetItem *rowOf(LTNGObject *object) { return object->projectBrowserTreeWidgetItem(); }
    // The cast is unchecked, so the object has to have a graph and that graph has to be an
    // OVNodeGraph. This holds for the fixture's objects, but not for an object made with a null
    // graph.
    unsigned flagsOf(LTNGObject *object)
    {
        return unsigned(
            static_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph())->visibilityFlags());
    }
    // Replaces the whole set of flags, so callers start from flagsOf() and change single bits. Bit
    // 0x1 set means active. Bit 0x1000 set means unlocked, so clearing it locks the object:
    // flagsOf(lid) & ~0x1000u locks Lid and leaves its other bits alone.
    void setFlags(LTNGObject *object, unsigned flags)
    {
        static_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph())
            ->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(int(flags)), false);
    }
    QStringList tabTitles()
    {
        QStringList titles;
        for (int i = 0; i < form()->tabWidget->count(); ++i)
            titles << form()->tabWidget->tabText(i);
        return titles;
    }
    // The camera's row has a combo box laid over column 0 in place of a text. The result is null
    // if the widget there is missing or is something else, and the callers assert on that.
    QComboBox *cameraBox()
    {
        return qobject_cast<QComboBox *>(tree()->itemWidget(rowOf(camera), 0));
    }

    // The order of these three members is the order of their lifetimes. The core uses the host and
    // the browser uses the core, so construction runs downwards and destruction upwards, with the
    // browser gone first and the host last.
    BrowserHost host;
    OVCore core;
    std::unique_ptr<OVProjectBrowser> browser;
    LTOVNodes::OVNodeGraph *root = nullptr;
    LTOVNodes::OVNodeGraph *boxGraph = nullptr;
    LTOVNodes::OVNodeGraph *lidGraph = nullptr;
    LTOVNodes::OVNodeGraph *knobGraph = nullptr;
    LTOVNodes::OVNodeGraph *lampGraph = nullptr;
    LTOVNodes::OVNodeGraph *paintGraph = nullptr;
    LTOVNodes::OVNodeGraph *varnishGraph = nullptr;
    // Plain pointers with no ownership. A test that deletes or removes one of these objects sets
    // its pointer to null right away, so that nothing later in the test uses the freed object.
    LTNGObject *box = nullptr;
    LTNGObject *lid = nullptr;
    LTNGObject *knob = nullptr;
    LTNGObject *lamp = nullptr;
    LTNGObject *paint = nullptr;
    LTNGObject *varnish = nullptr;
    LTNGObject *camera = nullptr;
};

// --- Rows
// -----------------------------------------------------------------------------------------

TEST(ProjectBrowserNewScene, ShowsOnlyTheProjectRowWithItsFourRootsAndNoTemplateTab)
{
    CoreTest::registerNodeTypes();
    // This core has no host and its scene is never announced to the browser, so what is checked
    // here is the state the constructor alone leaves behind. That is why even the "Camera" root
    // has no child row.
    OVCore core(nullptr);
    OVProjectBrowser browser(nullptr, &core);
    Ui::OVProjectBrowser *form = Access::form(browser);
    QTreeWidget *tree = form->treeWidget;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *project = tree->topLevelItem(0);
    EXPECT_EQ(project->text(0), QStringLiteral("Project"));
    EXPECT_EQ(project->flags(), Qt::ItemIsEnabled);
    EXPECT_FALSE(project->isExpanded());
    const QStringList names {QStringLiteral("Object"), QStringLiteral("Material"),
        QStringLiteral("Light"), QStringLiteral("Camera")};
    ASSERT_EQ(project->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(project->child(i)->text(0), names[i]);
        EXPECT_EQ(project->child(i)->flags(), Qt::ItemIsEnabled);
        EXPECT_EQ(project->child(i)->childCount(), 0);
        // "Object" (index 0) and "Camera" (index 3) start expanded, while "Material" and "Light"
        // start collapsed. The "Project" row above them is itself collapsed, so none of the four
        // can be seen at first.
        EXPECT_EQ(project->child(i)->isExpanded(), i == 0 || i == 3);
    }
    // The cast gives both entries of the braced list the same pointer type; without it the loop
    // could not deduce the list's element type. Both trees have to agree in their columns, so one
    // set of expected widths and headers serves for the two.
    for (QTreeWidget *t : {tree, static_cast<QTreeWidget *>(form->templateTreeWidget)}) {
        EXPECT_EQ(t->columnCount(), 4);
        const int widths[] = {280, 26, 26, 60};
        const char *headers[] = {"Name", "A", "L", "Nodes"};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t->columnWidth(c), widths[c]);
            EXPECT_EQ(t->headerItem()->text(c), QLatin1String(headers[c]));
        }
    }
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(tree->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form->templateTreeWidget->selectionMode(), QAbstractItemView::SingleSelection);
    // The two trees differ on purpose: the scene tree selects several rows, does not start editing
    // by itself and knows the core, while the template tree selects one row, allows editing and
    // has no core set.
    EXPECT_NE(form->templateTreeWidget->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form->templateTreeWidget->core(), nullptr);
    EXPECT_EQ(form->treeWidget->core(), &core);
    // "Properties" and "Nodes" are the two pages. The template page is part of the form but joins
    // the tab bar only when the browser switches to template mode.
    EXPECT_EQ(form->tabWidget->count(), 2);
    EXPECT_EQ(form->tabWidget->currentWidget(), form->propertiesTabPage);
    EXPECT_FALSE(form->deleteButton->isEnabled());
    EXPECT_TRUE(form->saveAsNewTemplateButton->isEnabled());
    EXPECT_EQ(form->deleteButton->toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(form->saveAsNewTemplateButton->toolTip(), QStringLiteral("Save as New Template"));
    EXPECT_EQ(form->nodesStackedWidget->currentWidget(), Access::settingsScrollArea(browser));
    EXPECT_EQ(form->templateTreeWidget->topLevelItem(0)->text(0), QStringLiteral("Template"));
}

TEST_F(ProjectBrowserTest, TheScenesRowsHangUnderTheirRootsWithFlagsRolesMarksAndCounts)
{
    QTreeWidgetItem *objects = Access::objectRoot(*browser);
    QTreeWidgetItem *materials = Access::materialRoot(*browser);
    const Qt::ItemFlags topFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled
        | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // A nested row can be selected, edited and dropped onto, but not dragged; only the rows
    // directly below one of the roots can be picked up.
    const Qt::ItemFlags childFlags = topFlags & ~Qt::ItemIsDragEnabled;
    struct Case
    {
        LTNGObject *object;
        QTreeWidgetItem *parent;
        Qt::ItemFlags flags;
        // Box: its shape and transform (2), the Lid graph node (1) with its two (2) and the Knob
        // graph node (1) with its two (2), the Paint graph node (1) with its two (2): 11.
        int nodes;
    };
    const Case cases[] = {
        {box, objects, topFlags, 11},
        {lid, rowOf(box), childFlags, 5},
        {knob, rowOf(lid), childFlags, 2},
        {paint, rowOf(box), childFlags, 2},
        // Shape, dispatcher and transform (3), the Varnish graph node (1) with its two (2).
        {lamp, Access::lightRoot(*browser), topFlags, 6},
        {varnish, rowOf(lamp), childFlags, 2},
        {camera, Access::cameraRoot(*browser), topFlags, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object->name().toStdString());
        QTreeWidgetItem *row = rowOf(c.object);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->parent(), c.parent);
        EXPECT_EQ(row->flags(), c.flags);
        EXPECT_EQ(row->data(0, OVProjectBrowser::UuidRole).toString(), c.object->uuid());
        EXPECT_EQ(row->data(0, OVProjectBrowser::RowKindRole).toInt(), 1);
        // Scene rows identify their object by uuid and leave the pointer role unset. Rows of the
        // template tree do carry the pointer, as the template test checks.
        EXPECT_FALSE(row->data(0, OVProjectBrowser::ObjectPointerRole).isValid());
        EXPECT_EQ(row->toolTip(1), QStringLiteral("Active / Visible"));
        EXPECT_EQ(row->toolTip(2), QStringLiteral("Locked"));
        // The camera's entry has -1, which means that its count is not checked.
        if (c.nodes >= 0)
            EXPECT_EQ(row->text(3), QString::number(c.nodes));
        // Active and unlocked by default.
        EXPECT_TRUE(sameImage(row->icon(1),
            LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("templatesaved"))));
        EXPECT_TRUE(fullyTransparent20(row->icon(2)));
        // Every row shows the one icon of each mark, not icons of its own.
        EXPECT_EQ(row->icon(1).cacheKey(), rowOf(box)->icon(1).cacheKey());
        // Equal cache keys mean that the icons share one underlying icon and do not merely look
        // alike. An icon created anew for each row would pass the picture checks above and fail
        // here.
        EXPECT_EQ(row->icon(2).cacheKey(), rowOf(box)->icon(2).cacheKey());
    }
    EXPECT_EQ(rowOf(box)->text(0), QStringLiteral("Box"));
    // Exactly the two materials under "Material", with their kind.
    ASSERT_EQ(materials->childCount(), 2);
    // A material has two rows: one of kind 1 below the object that contains it, checked above, and
    // one of kind 2 directly under "Material". The second has neither the drag nor the drop flag,
    // and the object keeps a separate pointer to it.
    for (LTNGObject *material : {paint, varnish}) {
        QTreeWidgetItem *row = material->projectBrowserMaterialTreeWidgetItem();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->parent(), materials);
        EXPECT_EQ(row->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        EXPECT_EQ(row->data(0, OVProjectBrowser::UuidRole).toString(), material->uuid());
        EXPECT_EQ(row->data(0, OVProjectBrowser::RowKindRole).toInt(), 2);
        EXPECT_EQ(row->text(0), material->name());
    }

    // A deactivated, locked object: transparent active mark, the lock picture.
    setFlags(box, flagsOf(box) & ~0x1u & ~0x1000u);
    browser->updateObject(box);
    EXPECT_TRUE(fullyTransparent20(rowOf(box)->icon(1)));
    EXPECT_TRUE(sameImage(
        rowOf(box)->icon(2), LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("lock"))));
}

TEST_F(ProjectBrowserTest, ACameraGraphThatIsALightGoesUnderLight)
{
    LTOVNodes::OVNodeGraph *graph
        = addLamp(root, QStringLiteral("Camera Lamp"), QStringLiteral("Glow"));
    // The camera node makes the lamp graph satisfy both tests, isCamera() and isLight(). The row
    // has to end up under "Light", so the order in which the browser asks about the two kinds
    // matters.
    graph->addNode(QStringLiteral("aux.camera"), -1);
    auto *object = new LTNGObject(graph);
    ASSERT_TRUE(LTOVNodes::GraphUtils::isCamera(graph));
    browser->updateObject(object);
    ASSERT_TRUE(rowOf(object));
    EXPECT_EQ(rowOf(object)->parent(), Access::lightRoot(*browser));
    // The object was created by hand and not through sync(), so the test deletes it itself. It
    // does so while the browser still exists, since the object holds a row in its tree.
    delete object;
}

TEST_F(ProjectBrowserTest, TheCameraRowShowsTheAdjustmentModesAndRegistersOnce)
{
    QComboBox *modes = cameraBox();
    ASSERT_TRUE(modes);
    // The row's text stays empty because the combo box covers that cell; a name there would be
    // drawn beneath the box. It is checked again after the updates below, as a refresh of the row
    // could write the name back.
    EXPECT_TRUE(rowOf(camera)->text(0).isEmpty());
    EXPECT_EQ(modes->property("ObjectUUID").toString(), camera->uuid());
    QStringList texts;
    for (int i = 0; i < modes->count(); ++i)
        texts << modes->itemText(i);
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("Camera Position"), QStringLiteral("Camera Target"),
            QStringLiteral("Fixed View Direction")}));
    auto *node = dynamic_cast<LTTracer::NodeCamera *>(core.camera());
    ASSERT_TRUE(node);
    VAZevir::IParameterContainer *params = node->cameraToolParams();
    // Sets the parameter behind the combo box directly, by list index; 0 reports success. Index 2
    // is "Fixed View Direction", and the box has to follow it once the browser applies the
    // camera's parameters.
    ASSERT_EQ(params->setListParam(QStringLiteral("adjustmentMode"), 2), 0);
    // Applies the camera again, then null, then refreshes the row. None of the three may register
    // a further callback, and the null call has to be harmless.
    browser->applyCameraPCToComboBox(camera);
    browser->applyCameraPCToComboBox(nullptr);
    browser->updateObject(camera);
    EXPECT_EQ(modes->currentIndex(), 2);
    EXPECT_TRUE(rowOf(camera)->text(0).isEmpty());
    // The browser passes itself as user data when it registers, so counting the entries with its
    // address gives the number of its registrations. Two would make each camera change run the
    // browser's handler twice.
    int registrations = 0;
    for (const VAZevir::ParameterCallback &callback : params->paramCallbacks())
        registrations += callback.userData == browser.get() ? 1 : 0;
    EXPECT_EQ(registrations, 1);
    // Gone with the browser, so that a later camera change calls nothing dead.
    browser.reset();
    host.browser = nullptr;
    // Compared by function and not by user data, because browser.get() is null by now and can no
    // longer identify an entry. The parameter container belongs to the camera node in the core and
    // is still valid here.
    for (const VAZevir::ParameterCallback &callback : params->paramCallbacks())
        EXPECT_NE(callback.function, &cameraToolParamChange);
}

TEST_F(ProjectBrowserTest, RowsRebuiltWithStoredIndicesPastTheEndAreAppended)
{
    LTOVNodes::OVNodeGraph *crateGraph = addShape(root, QStringLiteral("Crate"));
    LTOVNodes::OVNodeGraph *barrelGraph = addShape(root, QStringLiteral("Barrel"));
    sync();
    LTNGObject *crate = LTNGObject::objectOf(crateGraph);
    LTNGObject *barrel = LTNGObject::objectOf(barrelGraph);
    ASSERT_TRUE(crate && barrel && rowOf(crate) && rowOf(barrel));
    QTreeWidgetItem *objects = Access::objectRoot(*browser);
    // Box, Crate and Barrel, in this order, at the indices 0, 1 and 2.
    ASSERT_EQ(objects->childCount(), 3);
    // Torn down one after another: Crate stores index 1, Barrel then index 1 of the two left;
    // rebuilt in reverse order, Crate finds one row left besides Barrel's new last one.
    crate->deleteUIItems();
    // An object stores its row's index as it gives the row up. With Crate gone, Barrel has moved
    // from 2 to 1 and stores 1; Box is then alone and stores 0.
    barrel->deleteUIItems();
    box->deleteUIItems();
    crateGraph->paramContainer()->auxData()[QStringLiteral("projectBrowserTreeWidgetItem_index")]
        = 40;
    // The root is empty now, so Crate's index of 40 lies past the end and the row is appended at
    // 0. Barrel's stored 1 equals the number of rows, one, and puts it after Crate. An index used
    // without such a limit would lose the row, as Qt ignores an insertion out of range.
    browser->updateObject(crate);
    browser->updateObject(barrel);
    ASSERT_TRUE(rowOf(crate) && rowOf(barrel));
    EXPECT_EQ(objects->childCount(), 2);
    EXPECT_EQ(objects->child(0), rowOf(crate));
    // A fitting index places the row there, and the nested rows come back with it.
    browser->updateObject(box);
    // Box goes in at its stored index 0, ahead of the other two rows, which gives three again.
    EXPECT_EQ(objects->childCount(), 3);
    EXPECT_EQ(objects->indexOfChild(rowOf(box)), 0);
    EXPECT_TRUE(rowOf(lid) && rowOf(knob) && rowOf(paint));
}

TEST_F(ProjectBrowserTest, NamesAndChildRowsFollowTheObjects)
{
    boxGraph->setName(QStringLiteral("Crate"));
    // Renaming the graph is not enough for these checks; the browser is told explicitly.
    // setObjectName() is checked on the object's row, while setMaterialName() has to write both
    // rows of a material.
    browser->setObjectName(box);
    EXPECT_EQ(rowOf(box)->text(0), QStringLiteral("Crate"));
    paintGraph->setName(QStringLiteral("Red"));
    browser->setMaterialName(paint);
    EXPECT_EQ(rowOf(paint)->text(0), QStringLiteral("Red"));
    EXPECT_EQ(paint->projectBrowserMaterialTreeWidgetItem()->text(0), QStringLiteral("Red"));
    // The icons of an existing child row are not refreshed by the parent's update (the core's
    // announcement of the change, which refreshes the row itself, is held back here).
    {
        // Blocked just for the length of this scope. If the core announced the change, Lid's own
        // row would be refreshed at once and the check below could not show what the parent's
        // update leaves untouched.
        const QSignalBlocker quiet(&core);
        setFlags(lid, flagsOf(lid) & ~0x1000u);
    }
    browser->updateObject(box);
    EXPECT_TRUE(fullyTransparent20(rowOf(lid)->icon(2)));
    // An update of Lid itself is what brings in the lock picture. Code that changes a nested
    // object's flags therefore has to have that object updated, not just its parent.
    browser->updateObject(lid);
    EXPECT_FALSE(fullyTransparent20(rowOf(lid)->icon(2)));
}

// --- Selection
// ------------------------------------------------------------------------------------

TEST_F(ProjectBrowserTest, SelectionFollowsTheCoreAndLeavesLockedObjectsAndTheCameraUneditable)
{
    // The core's selection is set before the browser is told, because the browser marks the rows
    // of the core's selected objects; the object passed in decides the current row and the
    // settings object.
    core.setSelectedObject(box);
    browser->setSelectedObject(box);
    EXPECT_EQ(tree()->currentItem(), rowOf(box));
    EXPECT_TRUE(rowOf(box)->isSelected());
    EXPECT_EQ(Access::settingsObject(*browser), box);
    EXPECT_EQ(Access::editableObject(*browser), box);
    EXPECT_EQ(browser->currentObject(), box);

    // The material row when the press was on one.
    Access::setMaterialRowPressed(*browser, 1);
    // Paint has two rows, and the recorded press decides which of them becomes the current one.
    // Both are marked as selected either way, so that the material stands out under its object as
    // well as under "Material".
    core.setSelectedObject(paint);
    browser->setSelectedObject(paint);
    EXPECT_EQ(tree()->currentItem(), paint->projectBrowserMaterialTreeWidgetItem());
    EXPECT_TRUE(rowOf(paint)->isSelected());
    EXPECT_TRUE(paint->projectBrowserMaterialTreeWidgetItem()->isSelected());
    EXPECT_FALSE(rowOf(box)->isSelected());
    // The press flag is still set, but Lamp is no material and has no row of that kind, so its
    // ordinary row becomes current.
    core.setSelectedObject(lamp);
    browser->setSelectedObject(lamp);
    EXPECT_EQ(tree()->currentItem(), rowOf(lamp));
    Access::setMaterialRowPressed(*browser, 0);

    // Both objects can be looked at but not edited, for different reasons: the camera because of
    // what it is, Lid because it was just locked. The settings object follows the selection in
    // both cases and the editable one becomes null.
    for (LTNGObject *object : {camera, lid}) {
        if (object == lid)
            setFlags(lid, flagsOf(lid) & ~0x1000u);
        browser->setSelectedObject(object);
        EXPECT_EQ(Access::settingsObject(*browser), object);
        EXPECT_EQ(Access::editableObject(*browser), nullptr);
    }

    // Several rows selected, then none: no row reads as selected either.
    core.setSelectedObjects({box, paint, lamp});
    // Box and Lamp give one row each and Paint gives two, hence four selected rows for three
    // objects.
    browser->setSelectedObject(box);
    EXPECT_EQ(tree()->selectedItems().size(), 4) << "the objects' rows and the paint's material row";
    // Passing null clears the tree although the core still lists three selected objects. The
    // settings object stays at Box, so the pages that are on show keep their subject.
    browser->setSelectedObject(nullptr);
    EXPECT_EQ(tree()->currentItem(), nullptr);
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
    // Asks the rows one by one in addition to the tree's list, so a row that still reports itself
    // as selected while missing from that list would be caught.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        EXPECT_FALSE((*it)->isSelected()) << qPrintable((*it)->text(0));
    EXPECT_EQ(Access::settingsObject(*browser), box);
}

TEST_F(ProjectBrowserTest, ADeletedObjectReadsNullAndItsRowsGo)
{
    browser->setSelectedObject(varnish);
    ASSERT_EQ(Access::editableObject(*browser), varnish);
    const int materialRows = Access::materialRoot(*browser)->childCount();
    // Deleted directly, without telling the browser first. The browser's references to the object
    // have to turn null by themselves, and its material row has to leave the tree along with it.
    delete varnish;
    varnish = nullptr;
    EXPECT_EQ(Access::editableObject(*browser), nullptr);
    EXPECT_EQ(Access::settingsObject(*browser), nullptr);
    EXPECT_EQ(Access::materialRoot(*browser)->childCount(), materialRows - 1);
    // Works out the button states with no object left to ask. It has to cope with null and end
    // with the delete button disabled.
    browser->applyPropertyStates();
    EXPECT_FALSE(form()->deleteButton->isEnabled());
}

// --- Modes and the template tree
// ------------------------------------------------------------------

TEST_F(ProjectBrowserTest, TheTemplateTabComesWithTemplateModeAndGoesOnce)
{
    browser->switchToMode(OVProjectBrowser::TemplateMode);
    EXPECT_EQ(tabTitles(),
        (QStringList {
            QStringLiteral("Properties"), QStringLiteral("Nodes"), QStringLiteral("Template")}));
    // treeWidget() follows the mode, so callers that work on the current tree get the template
    // tree now and the scene tree again after the switch back.
    EXPECT_EQ(browser->treeWidget(), form()->templateTreeWidget);
    EXPECT_EQ(form()->schematicStackedWidget->currentIndex(), 1);
    // Switching to the mode that is already set must not insert the page a second time; the same
    // is checked for its removal further down.
    browser->switchToMode(OVProjectBrowser::TemplateMode);
    EXPECT_EQ(form()->tabWidget->count(), 3);
    browser->switchToMode(OVProjectBrowser::ProjectMode);
    EXPECT_EQ(tabTitles(), (QStringList {QStringLiteral("Properties"), QStringLiteral("Nodes")}));
    browser->switchToMode(OVProjectBrowser::ProjectMode);
    EXPECT_EQ(form()->tabWidget->count(), 2);
    EXPECT_EQ(browser->treeWidget(), form()->treeWidget);
    EXPECT_EQ(form()->schematicStackedWidget->currentIndex(), 0);
}

TEST_F(ProjectBrowserTest, SetTemplateObjectReplacesTheRowsAndExpandsEvenWhenRefused)
{
    // Two template instances with nested graphs, kept outside the scene.
    LTOVNodes::OVNodeGraph holder(nullptr, nullptr);
    // Makes a graph with one nested part below holder and an object flagged as a template
    // instance; without the flag setTemplateObject() refuses it. The scene's update is not
    // involved, so the test owns these objects and deletes them at its end, while holder still
    // exists.
    auto makeInstance = [&](const QString &name) {
        LTOVNodes::OVNodeGraph *graph = addShape(&holder, name);
        addShape(graph, name + QStringLiteral(" Part"));
        auto *object = new LTNGObject(graph);
        object->setTemplateInstance(true);
        return object;
    };
    LTNGObject *first = makeInstance(QStringLiteral("First"));
    LTNGObject *second = makeInstance(QStringLiteral("Second"));
    QTreeWidgetItem *templateRoot = Access::templateRoot(*browser);

    // Refused in project mode, but the tree is expanded.
    browser->setTemplateObject(first);
    EXPECT_EQ(templateRoot->childCount(), 0);
    EXPECT_TRUE(templateRoot->isExpanded());
    templateRoot->setExpanded(false);

    browser->switchToMode(OVProjectBrowser::TemplateMode);
    browser->setTemplateObject(first);
    ASSERT_TRUE(rowOf(first));
    EXPECT_EQ(rowOf(first)->parent(), templateRoot);
    // A template row carries the pointer to its object, in contrast to a scene row, where this
    // role is left unset.
    EXPECT_EQ(rowOf(first)->data(0, OVProjectBrowser::ObjectPointerRole).value<void *>(),
        static_cast<void *>(first));
    EXPECT_EQ(form()->templateTreeWidget->currentItem(), rowOf(first));
    EXPECT_EQ(templateRoot->text(0), QStringLiteral("Material Template"));
    // value(0) returns null for an empty list instead of failing, and the assertion below turns
    // that into a clear message.
    LTNGObject *firstPart = first->getChildObjectList(false).value(0);
    ASSERT_TRUE(firstPart && rowOf(firstPart));
    EXPECT_TRUE(rowOf(firstPart)->isExpanded() || rowOf(firstPart)->childCount() == 0);

    browser->setTemplateObject(second);
    EXPECT_EQ(templateRoot->childCount(), 1);
    EXPECT_EQ(templateRoot->child(0), rowOf(second));
    // The old rows' pointers were cleared before the rows went.
    EXPECT_EQ(rowOf(first), nullptr);
    // First and its part are still alive at this point, so their pointers can be read. Had they
    // kept the addresses of the removed rows, a later update or the deletion of these objects
    // would reach freed memory.
    EXPECT_EQ(rowOf(firstPart), nullptr);

    // A non-instance is refused, the tree still expanded.
    form()->templateTreeWidget->collapseAll();
    browser->setTemplateObject(box);
    // A refused object leaves the tree as it was: Second's row is not removed before the check of
    // the new object fails.
    EXPECT_EQ(templateRoot->child(0), rowOf(second));
    EXPECT_TRUE(templateRoot->isExpanded());

    // The browser goes first: the instances keep no pointers to its rows.
    browser.reset();
    host.browser = nullptr;
    EXPECT_EQ(rowOf(second), nullptr);
    EXPECT_EQ(rowOf(second->getChildObjectList(false).value(0)), nullptr);
    // Deleted after the browser, so their destructors find no rows to remove. This works because
    // the browser cleared their row pointers on its way out.
    delete first;
    delete second;
}

TEST_F(ProjectBrowserTest, TheBrowserGoingBeforeTheSceneLeavesNoRowPointers)
{
    // The objects belong to the scene and outlive the browser here. Without the clearing, each of
    // them would be left with the address of a tree row that was deleted with the widget.
    browser.reset();
    host.browser = nullptr;
    for (LTNGObject *object : {box, lid, knob, lamp, paint, varnish, camera}) {
        EXPECT_EQ(object->projectBrowserTreeWidgetItem(), nullptr);
        EXPECT_EQ(object->projectBrowserMaterialTreeWidgetItem(), nullptr);
    }
}

// --- Property buttons
// -----------------------------------------------------------------------------

TEST_F(ProjectBrowserTest, TwelvePropertyButtonsInFourGroups)
{
    struct Button
    {
        const char *text;
        unsigned flag;
        const char *toolTip;
    };
    const Button expected[] = {{"V", 0x2, "Visible in Scene View"}, {"V", 0x4, "Visible to Camera"},
        {"V", 0x8, "Visible to Reflection"}, {"V", 0x10, "Visible to Refraction"},
        {"S", 0x20, "Cast Shadows"}, {"S", 0x40, "Receives Shadows"},
        {"R", 0x80, "Receives Ambient Light"}, {"R", 0x100, "Receives Direct Light"},
        {"R", 0x200, "Receives Indirect Light"}, {"R", 0x400, "Receives Caustic Light"},
        {"R", 0x800, "Receives Environment Light"}, {"E", 0x100000, "Emits Light"}};
    // The layout is read from left to right and compared with the table, so this test fixes the
    // order of the buttons as well as their flags and texts.
    QHBoxLayout *layout = form()->propertiesLayout;
    // Twelve buttons, three separators and the trailing spacer.
    ASSERT_EQ(layout->count(), 16);
    // Collects the texts and separators into one line, so that a misplaced separator shows at a
    // glance in the failure message. Four buttons, then two, five and one, make up the twelve.
    QString shape;
    int button = 0;
    // Stops one short because the last item is the spacer, for which widget() is null.
    for (int i = 0; i < layout->count() - 1; ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        ASSERT_TRUE(widget);
        if (auto *frame = qobject_cast<QFrame *>(widget)) {
            EXPECT_EQ(frame->frameShape(), QFrame::VLine);
            EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
            shape += QStringLiteral("| ");
            continue;
        }
        auto *tool = qobject_cast<QToolButton *>(widget);
        ASSERT_TRUE(tool);
        // The index moves on for tool buttons only; the separators are skipped above and take no
        // entry of the table.
        const Button &b = expected[button++];
        SCOPED_TRACE(b.toolTip);
        shape += tool->text() + QLatin1Char(' ');
        EXPECT_EQ(tool->text(), QLatin1String(b.text));
        EXPECT_EQ(tool->property("VFlag").toUInt(), b.flag);
        EXPECT_EQ(tool->toolTip(), QLatin1String(b.toolTip));
        EXPECT_TRUE(tool->statusTip().startsWith(QStringLiteral("If disabled, ")));
        EXPECT_TRUE(tool->isCheckable());
        EXPECT_EQ(tool->iconSize(), QSize(18, 18));
    }
    EXPECT_EQ(shape.trimmed(), QStringLiteral("V V V V | S S | R R R R R | E"));
    EXPECT_EQ(qobject_cast<QToolButton *>(layout->itemAt(0)->widget())->statusTip(),
        QStringLiteral("If disabled, hides selected Object in Viewports."));
    EXPECT_EQ(form()->visibilityBox->title(), QStringLiteral("Visibility"));
    EXPECT_TRUE(form()->visibilityBox->isFlat());
}

// The flags a property button or a click in the Active or Lock column changes are stored with the
// scene: the scene counts as modified, so that leaving it asks to save them.
TEST_F(ProjectBrowserTest, FlagClicksMarkTheSceneModified)
{
    // Found by its flag property because the texts are not unique: both shadow buttons are
    // labelled "S". The value 0x20 is "Cast Shadows".
    QAbstractButton *castShadows = nullptr;
    for (QAbstractButton *b : Access::propertyButtons(*browser)) {
        if (b->property("VFlag").toUInt() == 0x20)
            castShadows = b;
    }
    ASSERT_TRUE(castShadows);
    setFlags(box, flagsOf(box) & ~0x40u);
    core.setSelectedObject(box);
    browser->setSelectedObject(box);
    // The order of the cases matters. The property button is clicked while Box is still active,
    // because the second case deactivates the object and the property buttons are then disabled.
    // The two columns are clicked by emitting the tree's own signal, with 1 for Active and 2 for
    // Lock.
    const struct
    {
        const char *name;
        std::function<void()> click;
        unsigned flag;
    } cases[] = {
        {"a property button", [&] { castShadows->click(); }, 0x20u},
        {"the Active column", [&] { emit tree()->itemClicked(rowOf(box), 1); }, 0x1u},
        {"the Lock column", [&] { emit tree()->itemClicked(rowOf(box), 2); }, 0x1000u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Just the bit of this case is remembered, so the comparison below shows that this very
        // flag was toggled, whatever value it had before.
        const unsigned before = flagsOf(box) & c.flag;
        // Reset for each case. Otherwise the first click would leave the scene modified and the
        // later cases would pass without doing anything.
        core.setModified(false);
        c.click();
        EXPECT_NE(flagsOf(box) & c.flag, before);
        EXPECT_TRUE(core.isModified());
    }
}

TEST_F(ProjectBrowserTest, ButtonsFollowTheEditableObjectAndAClickChangesEverySelectedObject)
{
    QList<QAbstractButton *> buttons = Access::propertyButtons(*browser);
    QAbstractButton *castShadows = nullptr;
    for (QAbstractButton *b : buttons) {
        if (b->property("VFlag").toUInt() == 0x20)
            castShadows = b;
    }
    ASSERT_TRUE(castShadows);
    // Box unlocked and selected with the locked lamp.
    setFlags(box, flagsOf(box) & ~0x40u);
    setFlags(lamp, flagsOf(lamp) & ~0x1000u);
    core.setSelectedObject(box);
    // The core's selection holds two objects while the browser gets Box as the one to edit. The
    // check marks then have to show Box's flags alone, and the click has to reach both objects.
    core.addToSelectedObjects(lamp);
    browser->setSelectedObject(box);
    for (QAbstractButton *b : buttons) {
        SCOPED_TRACE(b->toolTip().toStdString());
        EXPECT_TRUE(b->isEnabled());
        // Box has 0x40 cleared, so "Receives Shadows" has to be unchecked while "Cast Shadows" is
        // checked. A browser that ignored the object's flags could not satisfy both.
        EXPECT_EQ(b->isChecked(), bool(flagsOf(box) & b->property("VFlag").toUInt()));
    }
    ASSERT_TRUE(castShadows->isChecked());
    const unsigned cameraFlags = flagsOf(camera);
    // Clears 0x20 on the two selected objects and on what is nested in them: Lid, Knob and Paint
    // through Box, Varnish through Lamp. Lamp is changed although it is locked, because Box is the
    // object that decides whether the button is enabled. The camera is not selected and keeps its
    // flags.
    castShadows->click();
    for (LTNGObject *object : {box, lid, knob, paint, lamp, varnish}) {
        SCOPED_TRACE(object->name().toStdString());
        EXPECT_EQ(flagsOf(object) & 0x20u, 0u);
    }
    EXPECT_EQ(flagsOf(camera), cameraFlags);
    EXPECT_TRUE(form()->deleteButton->isEnabled());
    EXPECT_TRUE(form()->saveAsNewTemplateButton->isEnabled());
    EXPECT_EQ(
        form()->saveAsNewTemplateButton->toolTip(), QStringLiteral("Save as New Object Template"));

    // Deactivated: all disabled, the checks as they were.
    QList<bool> checks;
    for (QAbstractButton *b : buttons)
        checks << b->isChecked();
    // With bit 0x1 gone the buttons are disabled, but their check marks must not be reset, so that
    // they still show the flags the object has stored.
    setFlags(box, flagsOf(box) & ~0x1u);
    browser->applyPropertyStates();
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_FALSE(buttons[i]->isEnabled());
        EXPECT_EQ(buttons[i]->isChecked(), checks[i]);
    }

    // The camera: nothing to act on.
    browser->setSelectedObject(camera);
    EXPECT_FALSE(form()->deleteButton->isEnabled());
    EXPECT_FALSE(form()->saveAsNewTemplateButton->isEnabled());
    for (QAbstractButton *b : buttons)
        EXPECT_FALSE(b->isEnabled());

    // Template mode: never save-as.
    browser->switchToMode(OVProjectBrowser::TemplateMode);
    // Varnish is a material, and a nested material can be saved in project mode, as the next test
    // shows with Paint. The disabled save button therefore comes from the mode and not from the
    // choice of object.
    browser->setSelectedObject(varnish);
    EXPECT_TRUE(form()->deleteButton->isEnabled());
    EXPECT_FALSE(form()->saveAsNewTemplateButton->isEnabled());
}

TEST_F(ProjectBrowserTest, NestedObjectsSaveAsTemplateOnlyWhenMaterials)
{
    struct Case
    {
        LTNGObject *object;
        bool enabled;
    };
    // Both objects are nested in Box and neither is locked, so their kind is the only difference
    // that counts. Paint comes last because the tooltip check after the loop reads the state it
    // leaves behind.
    for (const Case &c : {Case {lid, false}, Case {paint, true}}) {
        browser->setSelectedObject(c.object);
        EXPECT_EQ(form()->saveAsNewTemplateButton->isEnabled(), c.enabled);
    }
    EXPECT_EQ(form()->saveAsNewTemplateButton->toolTip(),
        QStringLiteral("Save as New Material Template"));
}

// --- Settings pages
// -------------------------------------------------------------------------------

TEST_F(ProjectBrowserTest, PagesOfObjectsMaterialsAndNodes)
{
    QTabWidget *tabs = form()->tabWidget;
    browser->dynamicObjectSettingsFor(box);
    // The browser is not on screen in this test, and the object panel is made at once. Putting it
    // off until its tab shows applies to a browser that is visible, which the next test covers.
    ASSERT_TRUE(Access::crucialPanel(*browser));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Properties"));
    EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->objectPropertiesPage);

    // A material: "Preview", the material page, the remembered preview object.
    ASSERT_TRUE(paint->getValidTemplate());
    browser->dynamicObjectSettingsFor(paint);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Preview"));
    EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->materialPropertiesPage);
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);
    // The scene's material has an empty template; one with a uuid is replaced on save.
    ASSERT_TRUE(paint->getValidTemplate()->uuid().isEmpty());
    EXPECT_EQ(form()->saveAsNewTemplateButton->toolTip(),
        QStringLiteral("Save as New Material Template"));
    // A template with a uuid counts as already stored, which turns the button's meaning from
    // saving a new one into replacing it. The tooltip changes when the page is shown again, hence
    // the repeated call.
    paint->getValidTemplate()->setUuid(QStringLiteral("{6f1d3b0a-5a43-4c55-9d53-2a4f3f6a9e01}"));
    browser->dynamicObjectSettingsFor(paint);
    EXPECT_EQ(form()->saveAsNewTemplateButton->toolTip(),
        QStringLiteral("Replace Existing Material Template"));

    // A plain node of another object: its own panel; the title stays "Preview".
    LTNodes::Node *boxShape = boxGraph->nodeList().first();
    browser->displayNodeSettings(boxShape);
    // The object panel and the node panel exclude each other: showing one drops the other. Code
    // that keeps a pointer to either has to expect it to be gone after the next settings call.
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    ASSERT_TRUE(Access::nodePanel(*browser));
    EXPECT_EQ(Access::nodePanel(*browser)->parameterContainer(), boxShape->paramContainer());
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Preview"));
    EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->objectPropertiesPage);
    // The preview's material is remembered separately from the page on show, so looking at a node
    // of another object does not change which material the preview belongs to.
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);

    // Deleting that node drops the panel.
    browser->nodeAboutToBeDeleted(boxShape);
    // The browser is told while the node still exists. The panel is bound to the node's parameter
    // container and has to be gone before that container is freed.
    EXPECT_EQ(Access::nodePanel(*browser), nullptr);

    // A sub-graph node with an object shows that object's pages.
    browser->displayNodeSettings(lidGraph);
    EXPECT_TRUE(Access::crucialPanel(*browser));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Properties"));

    // A material node's panel, then nothing at all.
    browser->displayMaterialNodeSettings(paint);
    EXPECT_TRUE(Access::nodePanel(*browser));
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    // Null removes both kinds of panel and resets the title, but it keeps the remembered preview
    // material.
    browser->dynamicObjectSettingsFor(nullptr);
    EXPECT_EQ(Access::nodePanel(*browser), nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Properties"));
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);
    // The scroll area has to be left with painting enabled after this run of page changes; if
    // updates stayed off, later pages would not be drawn.
    EXPECT_TRUE(Access::settingsScrollArea(*browser)->updatesEnabled());
}

// A browser on screen with the "Properties" tab in front: the object panel of the "Nodes" tab
// is made when that tab shows, for the object selected last (none once it is gone or the
// selection was cleared), and at once while the tab is in front. A material's page comes at once.
TEST_F(ProjectBrowserTest, TheObjectPanelIsMadeWhenItsTabIsShown)
{
    QTabWidget *tabs = form()->tabWidget;
    // Being visible is what makes the browser put the object panel off. The order matters: the
    // window is shown first, then the "Properties" tab is brought to the front, and only then are
    // settings requested.
    browser->show();
    tabs->setCurrentWidget(form()->propertiesTabPage);
    browser->dynamicObjectSettingsFor(box);
    // Two requests while the tab is hidden. No panel is made for either, and the later one
    // replaces the earlier one as the object that waits.
    browser->dynamicObjectSettingsFor(lid);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    browser->dynamicObjectSettingsFor(paint);
    // For the material, its page and the preview object change at once, but its parameter panel is
    // not built either while the tab is hidden.
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->materialPropertiesPage);
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);
    // Lid waits again after the detour over the material, so the panel that appears next has to be
    // Lid's.
    browser->dynamicObjectSettingsFor(lid);

    tabs->setCurrentWidget(form()->nodesTabPage);
    LTParamCrucial *panel = Access::crucialPanel(*browser);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Access::settingsScrollArea(*browser)->widget()->isAncestorOf(panel));
    // The panel does not say which object it was made for, so this is worked out from the nodes it
    // has parameters of: some of Lid's and none of Box's.
    bool showsLid = false;
    for (LTNodes::Node *node : lidGraph->nodeList())
        showsLid = showsLid || panel->containsNodeParameter(node);
    bool showsBox = false;
    for (LTNodes::Node *node : boxGraph->nodeList())
        showsBox = showsBox || panel->containsNodeParameter(node);
    EXPECT_FALSE(panel->atoms().isEmpty());
    EXPECT_TRUE(showsLid);
    EXPECT_FALSE(showsBox);

    // With the tab in front: at once.
    browser->dynamicObjectSettingsFor(box);
    ASSERT_TRUE(Access::crucialPanel(*browser));
    EXPECT_TRUE(Access::crucialPanel(*browser)->isVisible());

    // Cleared, or its object gone, before the tab shows again: no panel.
    tabs->setCurrentWidget(form()->propertiesTabPage);
    browser->dynamicObjectSettingsFor(box);
    // The null request has to cancel the waiting one. Otherwise Box's panel would appear on the
    // tab although nothing is selected any more.
    browser->dynamicObjectSettingsFor(nullptr);
    tabs->setCurrentWidget(form()->nodesTabPage);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    tabs->setCurrentWidget(form()->propertiesTabPage);
    // An object without a graph that is deleted while its panel is still waiting. The browser must
    // notice that it has gone and build nothing, instead of using the old address when the tab
    // shows.
    auto *lone = new LTNGObject(nullptr);
    browser->dynamicObjectSettingsFor(lone);
    delete lone;
    tabs->setCurrentWidget(form()->nodesTabPage);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    // A node's panel in place of a waiting object panel.
    tabs->setCurrentWidget(form()->propertiesTabPage);
    browser->dynamicObjectSettingsFor(box);
    // The node's panel takes the place of the waiting request, so the change of tab must not build
    // Box's panel over it.
    browser->displayNodeSettings(boxGraph->nodeList().first());
    tabs->setCurrentWidget(form()->nodesTabPage);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    EXPECT_TRUE(Access::nodePanel(*browser));
}

TEST_F(ProjectBrowserTest, DeletingANodeShownInTheObjectPanelEmptiesThePages)
{
    browser->dynamicObjectSettingsFor(box);
    LTParamCrucial *panel = Access::crucialPanel(*browser);
    ASSERT_TRUE(panel);
    // Picks a node the panel really has a parameter of; the deletion of a node that is not shown
    // would not need to empty the page. If several match, the last one is used.
    LTNodes::Node *shown = nullptr;
    for (LTNodes::Node *node : boxGraph->nodeList()) {
        if (panel->containsNodeParameter(node))
            shown = node;
    }
    if (!shown)
        GTEST_SKIP() << "the box shows no chosen parameter";
    // Leaves Box's page and comes back, so the panel is built a second time. The pointer fetched
    // above belongs to the first panel and is not used after this point.
    browser->dynamicObjectSettingsFor(paint);
    browser->dynamicObjectSettingsFor(box);
    browser->nodeAboutToBeDeleted(shown);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    EXPECT_EQ(form()->tabWidget->tabText(0), QStringLiteral("Properties"));
}

// A material deleted while its page is shown, before anything tells the browser (a script, an
// undo step or a removed template does it in that order): the panel's rows let go of the freed
// nodes as they go, and the page of the gone object is then dropped without touching them.
TEST_F(ProjectBrowserTest, MaterialDeletedWhileItsPageIsShownDropsThePageWithoutTouchingIt)
{
    // Loops over the addresses of the fixture's pointers, so that each pointer can be set to null
    // once its object is gone. It covers a material nested in an ordinary object and one nested in
    // a lamp.
    for (LTNGObject **material : {&paint, &varnish}) {
        browser->dynamicObjectSettingsFor(*material);
        ASSERT_TRUE(Access::crucialPanel(*browser));
        ASSERT_FALSE(Access::crucialPanel(*browser)->atoms().isEmpty());
        ASSERT_EQ(form()->tabWidget->tabText(0), QStringLiteral("Preview"));
        // The guarded pointer shows that the call below destroys the object right away, despite
        // the word queue in its name. If the removal were put off, the checks after it would prove
        // nothing about a freed material.
        const QPointer<LTNGObject> guard(*material);
        core.queueObjectToBeRemoved(*material);
        *material = nullptr;
        ASSERT_TRUE(guard.isNull());
        EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
        EXPECT_EQ(form()->tabWidget->tabText(0), QStringLiteral("Properties"));
        EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->objectPropertiesPage);
    }
    // The next page is bound to live nodes.
    browser->dynamicObjectSettingsFor(box);
    ASSERT_TRUE(Access::crucialPanel(*browser));
    // Each row of the new panel has to have a node and must not be marked as going away, which
    // shows that nothing was carried over from the two removed materials.
    for (LTParamAtom *atom : Access::crucialPanel(*browser)->atoms())
        EXPECT_TRUE(atom->node() && !atom->inDestruction());
}

// A material nested in the object whose page is shown: its rows on that page go silent while the
// object's own stay bound, and the browser closing over the page reaches none of the freed nodes.
TEST_F(ProjectBrowserTest, NestedMaterialDeletedUnderItsObjectsPageLeavesThePageSafeToClose)
{
    browser->dynamicObjectSettingsFor(box);
    LTParamCrucial *panel = Access::crucialPanel(*browser);
    ASSERT_TRUE(panel);
    // The rows of Box's panel are divided by the graph their node belongs to: nodes in Paint's
    // graph on one side, everything else on the other. This has to happen before the removal,
    // because a row's node reads null afterwards.
    QList<LTParamAtom *> ofPaint;
    QList<LTParamAtom *> ofBox;
    for (LTParamAtom *atom : panel->atoms())
        (paintGraph->nodeList().contains(atom->node()) ? ofPaint : ofBox).append(atom);
    // Both groups need at least one row; with an empty group one of the loops below would pass
    // without checking anything.
    ASSERT_FALSE(ofPaint.isEmpty());
    ASSERT_FALSE(ofBox.isEmpty());

    core.queueObjectToBeRemoved(paint);
    paint = nullptr;
    paintGraph = nullptr;
    // The same panel is still in place and was not rebuilt, so the row pointers collected above
    // remain valid and can be asked again.
    ASSERT_EQ(Access::crucialPanel(*browser), panel);
    for (LTParamAtom *atom : ofPaint)
        EXPECT_TRUE(!atom->node() && atom->inDestruction());
    for (LTParamAtom *atom : ofBox)
        EXPECT_TRUE(atom->node() && !atom->inDestruction());

    // The browser is destroyed here, inside the test, while the panel still holds rows without a
    // node. TearDown then repeats both steps without effect.
    host.browser = nullptr;
    browser.reset();
}
// The same for the panel of a material's node: the browser drops it as the node goes, without
// the panel touching the freed container.
TEST_F(ProjectBrowserTest, MaterialDeletedWhileItsNodePanelIsShownDropsThePanel)
{
    browser->displayMaterialNodeSettings(paint);
    ASSERT_TRUE(Access::nodePanel(*browser));
    // Puts the material page in front by hand. The node panel is shown on the object page, so
    // without this step the last page check would hold even if the browser did nothing.
    form()->stackedWidget->setCurrentWidget(form()->materialPropertiesPage);
    core.queueObjectToBeRemoved(paint);
    paint = nullptr;
    EXPECT_EQ(Access::nodePanel(*browser), nullptr);
    EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->objectPropertiesPage);

    // The panel that replaces another one is heard for its own node: freeing that node drops it.
    browser->displayMaterialNodeSettings(varnish);
    ASSERT_TRUE(Access::nodePanel(*browser));
    browser->displayNodeSettings(boxGraph->nodeList().first());
    ASSERT_TRUE(Access::nodePanel(*browser));
    // The node is removed through the graph, without a call to nodeAboutToBeDeleted(). The browser
    // has to learn of it from the panel or the node itself, and for the second panel as well as
    // for the first.
    ASSERT_EQ(boxGraph->removeNode(boxGraph->nodeList().first()), 0);
    EXPECT_EQ(Access::nodePanel(*browser), nullptr);
    // Box has lost its shape node by now; its page still has to be built from the nodes that are
    // left.
    browser->dynamicObjectSettingsFor(box);
    EXPECT_TRUE(Access::crucialPanel(*browser));
}

// --- Saving as a new template
// ---------------------------------------------------------------------

// The settings keys of local changes, without their prefix.
QStringList localChangeUuids()
{
    // Cuts the 13 characters of the prefix off each matching key, so "LocalChanges_{abc}" gives
    // "{abc}". It reads the application's default settings, and its callers create a
    // SettingsSandbox beforehand. The order is that of the keys and not that of the saves.
    QStringList uuids;
    for (const QString &key : QSettings().allKeys()) {
        if (key.startsWith(QStringLiteral("LocalChanges_")))
            uuids << key.mid(int(qstrlen("LocalChanges_")));
    }
    return uuids;
}

TEST_F(ProjectBrowserTest, SavingARootObjectWritesANewObjectTemplateEachTime)
{
    CoreTest::SettingsSandbox settings;
    OVTemplateContainer *store = core.templateContainer();
    ASSERT_TRUE(store && box->getTemplate());
    QStringList saved;
    // Two rounds on the same object show that the button creates a new template each time: the
    // second save must neither reuse the first uuid nor remove the first file.
    for (int round = 0; round < 2; ++round) {
        // A new press makes the object editable again and enables the button.
        browser->setSelectedObject(box);
        ASSERT_TRUE(form()->saveAsNewTemplateButton->isEnabled());
        form()->saveAsNewTemplateButton->click();
        LTTemplate *templ = box->getTemplate();
        // Parsing the uuid and writing it out again has to give the same text, which proves the
        // usual form with braces. The null test is needed as well, because a string of zeros would
        // survive that round trip too.
        EXPECT_TRUE(QUuid(templ->uuid()).toString() == templ->uuid() && !QUuid(templ->uuid()).isNull())
            << templ->uuid().toStdString();
        EXPECT_EQ(templ->version(), QStringLiteral("00.001"));
        EXPECT_EQ(templ->name(), QStringLiteral("Box"));
        // The first argument selects the kind of template: true gives the path of an object
        // template, false that of a material template. Checking both shows that the file was
        // written as the right kind and not as the other one too.
        EXPECT_TRUE(QFile::exists(store->templateFilePath(true, templ->uuid())));
        EXPECT_FALSE(QFile::exists(store->templateFilePath(false, templ->uuid())));
        EXPECT_EQ(QSettings().value(QStringLiteral("LocalChanges_") + templ->uuid()).toString(),
            QStringLiteral("Changed"));
        // A successful save disables the button, so a second click does not store the same object
        // again. Selecting the object anew, as the next round does, enables it.
        EXPECT_FALSE(form()->saveAsNewTemplateButton->isEnabled());
        saved << templ->uuid();
    }
    ASSERT_EQ(saved.size(), 2);
    EXPECT_NE(saved.at(0), saved.at(1));
    EXPECT_TRUE(QFile::exists(store->templateFilePath(true, saved.at(0))));
    // Both lists are sorted because the settings return their keys in an order of their own. Equal
    // lists mean one mark for each saved template and no others.
    saved.sort();
    QStringList marked = localChangeUuids();
    marked.sort();
    EXPECT_EQ(marked, saved);
}

TEST_F(ProjectBrowserTest, SavingAMaterialObjectWritesAMaterialTemplate)
{
    CoreTest::SettingsSandbox settings;
    ASSERT_TRUE(paint->getTemplate());
    browser->setSelectedObject(paint);
    ASSERT_TRUE(form()->saveAsNewTemplateButton->isEnabled());
    form()->saveAsNewTemplateButton->click();
    const QString uuid = paint->getTemplate()->uuid();
    EXPECT_TRUE(QFile::exists(core.templateContainer()->templateFilePath(false, uuid)));
    // The reverse of the object case: the file lies under the material path and nothing is written
    // under the object path.
    EXPECT_FALSE(QFile::exists(core.templateContainer()->templateFilePath(true, uuid)));
    EXPECT_EQ(localChangeUuids(), QStringList {uuid});
}

TEST_F(ProjectBrowserTest, ARefusedSaveLeavesTheButtonEnabledAndNoMarkButKeepsTheRenewedFields)
{
    CoreTest::SettingsSandbox settings;
    // The empty name is what makes the save fail, while the object stays editable and the button
    // enabled.
    box->setName(QString());
    browser->setSelectedObject(box);
    // The host has already recorded calls from building the scene. Remembering their number lets
    // the test look at those of the click alone, which has to be a single message.
    const int callsBefore = host.calls.size();
    form()->saveAsNewTemplateButton->click();
    const QStringList calls = host.calls.mid(callsBefore);
    ASSERT_EQ(calls.size(), 1) << calls.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(calls.first().startsWith(QStringLiteral("message:The template has an empty name")));
    EXPECT_TRUE(form()->saveAsNewTemplateButton->isEnabled());
    EXPECT_TRUE(localChangeUuids().isEmpty());
    // The version is set to its first value before the save is attempted and is not put back when
    // the save is refused. The mark for a local change and the disabling of the button come only
    // with success.
    EXPECT_EQ(box->getTemplate()->version(), QStringLiteral("00.001"));
    EXPECT_FALSE(QFile::exists(core.templateContainer()->templateFilePath(true, box->getTemplate()->uuid())));
}

TEST_F(ProjectBrowserTest, AnObjectWithoutATemplateOfItsOwnSavesNothingOfTheEnclosingObject)
{
    CoreTest::SettingsSandbox settings;
    // Lid has no template of its own, and the search for a valid one leads to the enclosing Box.
    // The save must not follow that search, or it would store Box under Lid's name.
    ASSERT_EQ(lid->getTemplate(), nullptr);
    ASSERT_EQ(lid->getValidTemplateObject(), box);
    LTTemplate *boxTemplate = box->getTemplate();
    // Recognisable values that a save would overwrite: it assigns a new uuid and the version
    // 00.001. If both are unchanged afterwards, Box's template was not touched.
    boxTemplate->setUuid(QUuid::createUuid().toString());
    boxTemplate->setVersion(QStringLiteral("02.004"));
    const QString boxUuid = boxTemplate->uuid();
    browser->setSelectedObject(lid);
    ASSERT_EQ(Access::editableObject(*browser), lid);
    // Called directly because the button is disabled for a nested object that is no material, and
    // a click on a disabled button does nothing. The function has to refuse by itself.
    browser->on_saveAsNewTemplateButton_clicked();
    EXPECT_EQ(boxTemplate->uuid(), boxUuid);
    EXPECT_EQ(boxTemplate->version(), QStringLiteral("02.004"));
    EXPECT_FALSE(QFile::exists(core.templateContainer()->templateFilePath(true, boxUuid)));
    EXPECT_TRUE(localChangeUuids().isEmpty());
}

// --- The camera row's mode choice
// -----------------------------------------------------------------

TEST_F(ProjectBrowserTest, ChoosingACameraModeSelectsTheCameraSetsTheModeAndRefillsQuietly)
{
    QComboBox *modes = cameraBox();
    ASSERT_TRUE(modes && modes->count() == 3);
    auto *node = dynamic_cast<LTTracer::NodeCamera *>(core.camera());
    ASSERT_TRUE(node);
    auto *mode = dynamic_cast<VAZevir::ListParameter *>(
        node->cameraToolParams()->getParamByName(QStringLiteral("adjustmentMode")));
    ASSERT_TRUE(mode && mode->items().size() == 3);
    // The mode must not already be the one chosen below, or the later comparison would hold
    // without any change.
    ASSERT_NE(mode->value(), mode->items().at(1));
    // A stale entry shows whether the box is filled again from the parameter.
    {
        const QSignalBlocker blocker(modes);
        modes->addItem(QStringLiteral("Stale"));
    }
    QSignalSpy selected(browser.get(), &OVProjectBrowser::selectedObjectChanged);
    QSignalSpy indexChanges(modes, QOverload<int>::of(&QComboBox::currentIndexChanged));
    modes->setCurrentIndex(1);
    // One change, the one made here. Filling the box again afterwards has to happen with its
    // signals blocked; otherwise clearing and refilling it would report further changes and set
    // the mode again.
    EXPECT_EQ(indexChanges.count(), 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().first().value<LTNGObject *>(), camera);
    EXPECT_EQ(mode->value(), mode->items().at(1));
    EXPECT_EQ(mode->value()->name, QStringLiteral("Camera Target"));
    // Back to three entries: the stale fourth one has gone, so the box was filled from the
    // parameter and kept the new choice.
    EXPECT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->currentText(), QStringLiteral("Camera Target"));

    // A box that names no object still asks for the selection, of nothing.
    QComboBox stray;
    stray.setProperty("ObjectUUID", QUuid::createUuid().toString());
    // The entries are added before the connection is made, because the first entry of an empty box
    // changes the current index from -1 to 0 and would already call the browser.
    stray.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QObject::connect(&stray, QOverload<int>::of(&QComboBox::currentIndexChanged), browser.get(),
        &OVProjectBrowser::cameraComboBoxIndexChanged);
    stray.setCurrentIndex(2);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.last().first().value<LTNGObject *>(), nullptr);
    // Index 2 would be a valid camera mode, so the unchanged value shows that the browser did not
    // fall back to the scene's camera for a box it cannot assign to an object.
    EXPECT_EQ(mode->value(), mode->items().at(1));
}

// --- The material preview page
// --------------------------------------------------------------------

// A preview thread that records what it is asked to render instead of rendering.
class RecordingPreview : public OVMaterialPreview
{
public:
    // Keeps the requests in the order they arrive and does no rendering, so no image comes back by
    // itself. The tests hand over images with deliver(). The pointers are not owned.
    void materialNeedsUpdate(LTNGObject *object) override { queued.append(object); }
    QList<LTNGObject *> queued;
};

QImage filledImage(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class ProjectBrowserPreviewTest : public ProjectBrowserTest
{
protected:
    void SetUp() override
    {
        ProjectBrowserTest::SetUp();
        // An assertion that fails in the base class leaves only that function. Without this test
        // the setup would go on with pointers that may be null.
        if (HasFatalFailure())
            return;
        // The preview is attached before Paint's page is shown, so the page's controls already
        // have a receiver when the tests use them.
        browser->setMaterialPreview(&preview);
        browser->dynamicObjectSettingsFor(paint);
        ASSERT_EQ(Access::previewMaterialObject(*browser), paint);
        // The controls are found by object name, so renaming one in the browser gives null here
        // and stops the test at the assertion below.
        renderButton = browser->findChild<QToolButton *>(QStringLiteral("renderPreviewButton"));
        saveButton = browser->findChild<QToolButton *>(QStringLiteral("savePreviewButton"));
        sizeCombo = browser->findChild<QComboBox *>(QStringLiteral("previewSizeCombo"));
        sceneCombo = browser->findChild<QComboBox *>(QStringLiteral("testSceneCombo"));
        progress = browser->findChild<QLabel *>(QStringLiteral("previewProgressLabel"));
        ASSERT_TRUE(renderButton && saveButton && sizeCombo && sceneCombo && progress);
    }
    // Detaches the preview while the browser still exists, since the base class destroys the
    // browser next. A test of this class therefore must not reset the browser itself.
    void TearDown() override
    {
        browser->setMaterialPreview(nullptr);
        ProjectBrowserTest::TearDown();
    }
    QLabel *imageLabel() { return form()->materialImageLabel; }
    // A label without a picture returns a null pixmap, which is how the tests tell an empty
    // preview from a filled one.
    bool imageShown() { return !imageLabel()->pixmap(Qt::ReturnByValue).isNull(); }
    // Stands in for the end of a render by calling the browser directly. The image is a local
    // variable, so its address is valid for the length of this call and no longer; the browser has
    // to take what it needs at once.
    void deliver(LTNGObject *object, int size, QColor colour = Qt::blue)
    {
        QImage image = filledImage(size, colour);
        browser->materialPreviewRendered(object, &image);
    }

    RecordingPreview preview;
    QToolButton *renderButton = nullptr;
    QToolButton *saveButton = nullptr;
    QComboBox *sizeCombo = nullptr;
    QComboBox *sceneCombo = nullptr;
    QLabel *progress = nullptr;
};

TEST_F(ProjectBrowserPreviewTest, TheTitleBarStartsQuietAndHandsSizesAndScenesOverWithoutARender)
{
    EXPECT_TRUE(renderButton->isEnabled());
    EXPECT_FALSE(saveButton->isEnabled());
    EXPECT_TRUE(progress->text().isEmpty());
    EXPECT_EQ(sizeCombo->currentText(), QStringLiteral("Small"));
    // Construction sent nothing: the thread keeps its own starting size.
    EXPECT_EQ(preview.size(), QSize(100, 100));
    // Index 0 comes last on purpose. It is the current entry at the start, and setting a combo box
    // to the index it already has reports no change, so the size of 150 could not be checked
    // first.
    const struct
    {
        int index;
        int size;
    } sizes[] = {{1, 250}, {2, 400}, {0, 150}};
    for (const auto &c : sizes) {
        sizeCombo->setCurrentIndex(c.index);
        EXPECT_EQ(preview.size(), QSize(c.size, c.size)) << c.index;
    }
    for (const QString &scene : {QStringLiteral("Centimeter"), QStringLiteral("Default")}) {
        sceneCombo->setCurrentText(scene);
        EXPECT_EQ(preview.testScene(), scene);
    }
    // None of the five choices above may start a render; they are just settings for the next one.
    EXPECT_TRUE(preview.queued.isEmpty());
}

TEST_F(ProjectBrowserPreviewTest, RenderWaitsForTheShownMaterialsImageAndIgnoresOthers)
{
    // Starts from a finished image, so that the clearing of the label and the disabling of the
    // save button by the next render can be seen.
    deliver(paint, 150);
    ASSERT_TRUE(imageShown() && saveButton->isEnabled());

    renderButton->click();
    EXPECT_EQ(preview.queued, QList<LTNGObject *> {paint});
    EXPECT_FALSE(imageShown());
    EXPECT_FALSE(renderButton->isEnabled());
    EXPECT_FALSE(saveButton->isEnabled());

    // Progress of any preview shows; an image of another material changes nothing.
    emit preview.renderProgress(37);
    EXPECT_EQ(progress->text(), QStringLiteral("37%"));
    // An image for Varnish arrives while Paint is awaited. Neither the progress text nor the label
    // nor the buttons may react, or a late image would be shown as Paint's.
    deliver(varnish, 250);
    EXPECT_EQ(progress->text(), QStringLiteral("37%"));
    EXPECT_FALSE(imageShown());
    EXPECT_FALSE(renderButton->isEnabled());

    deliver(paint, 250, Qt::red);
    EXPECT_TRUE(progress->text().isEmpty());
    EXPECT_TRUE(renderButton->isEnabled());
    EXPECT_TRUE(saveButton->isEnabled());
    // The label takes the size of the image, here 250 in place of the 150 from before, and the red
    // pixel shows that the new picture replaced the blue one.
    EXPECT_EQ(imageLabel()->size(), QSize(250, 250));
    EXPECT_EQ(imageLabel()->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ProjectBrowserPreviewTest, OnlyALargeImageOfATemplateInstanceBecomesItsMaterialIcon)
{
    LTTemplate *templ = paint->getValidTemplate();
    ASSERT_TRUE(templ);
    paint->setTemplateInstance(true);
    // Size and colour differ from case to case, so an icon left over from an earlier one cannot be
    // mistaken for the current image. Only the 400-pixel image is expected to become the icon; 150
    // and 250 are too small.
    const struct
    {
        int size;
        QColor colour;
        bool becomesIcon;
    } cases[] = {{150, Qt::red, false}, {250, Qt::green, false}, {400, Qt::blue, true}};
    for (const auto &c : cases) {
        deliver(paint, c.size, c.colour);
        const QImage icon = templ->materialIcon().toImage();
        const bool isThisImage = icon.width() == c.size && icon.pixelColor(3, 3) == c.colour;
        EXPECT_EQ(isThisImage, c.becomesIcon) << c.size;
    }
    // The object is no instance: its 400-pixel image leaves the icon as it is.
    paint->setTemplateInstance(false);
    deliver(paint, 400, Qt::yellow);
    // Still the blue image of the last case above. The yellow one has the right size, so the
    // missing instance flag alone keeps it out.
    EXPECT_EQ(templ->materialIcon().toImage().pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(ProjectBrowserPreviewTest, ShowingTheMaterialAgainLetsARenderThatWasDroppedBeAskedAgain)
{
    renderButton->click();
    ASSERT_FALSE(renderButton->isEnabled());
    // The thread emptied its queue in a pause: no image will come.
    preview.queued.clear();
    // Showing the page again resets the wait, which otherwise ends only when an image arrives. The
    // save button stays disabled, as there is still no image to save.
    browser->dynamicObjectSettingsFor(paint);
    EXPECT_TRUE(renderButton->isEnabled());
    EXPECT_FALSE(saveButton->isEnabled());
    renderButton->click();
    EXPECT_EQ(preview.queued, QList<LTNGObject *> {paint});
}

TEST_F(ProjectBrowserPreviewTest, ADeletedMaterialIsNotQueued)
{
    browser->dynamicObjectSettingsFor(varnish);
    ASSERT_EQ(Access::previewMaterialObject(*browser), varnish);
    // As the window does when it lets go of an object: its panel goes first, the page stays.
    browser->dynamicObjectSettingsFor(nullptr);
    // The remembered preview material survives the change to no object, which makes the deletion
    // below the case that matters: the browser still refers to an object that is about to go.
    ASSERT_EQ(Access::previewMaterialObject(*browser), varnish);
    delete varnish;
    varnish = nullptr;
    EXPECT_EQ(Access::previewMaterialObject(*browser), nullptr);
    // Called directly to ask for a render when the remembered material has gone. The request has
    // to be dropped, since queuing it would hand a freed or null object to the preview.
    browser->renderMaterialPreview();
    EXPECT_TRUE(preview.queued.isEmpty());
}

// Answers the save dialog with a file in folder and records the dialogs and boxes.
struct SaveAnswers
{
    explicit SaveAnswers(const QString &folder)
        : folder(folder)
    {
        // The function captures this, so an instance must not be copied or moved while its prompts
        // are in use. It reads fileName when a prompt comes, which lets a test change the name
        // between two saves.
        prompts.answerFor = [this](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            reply.button = QMessageBox::Ok;
            // Just the file dialogs get a text, made from folder and file name, such as "wood"
            // inside the temporary folder. Other prompts are simply answered with Ok.
            if (prompt.kind == OVPrompt::SaveFile)
                reply.text = this->folder + QLatin1Char('/') + fileName;
            return reply;
        };
    }
    // Returns copies in the order the prompts came, so last() is the newest one of that kind.
    QList<OVPrompt> ofKind(OVPrompt::Kind kind) const
    {
        QList<OVPrompt> found;
        for (const OVPrompt &prompt : prompts.asked) {
            if (prompt.kind == kind)
                found << prompt;
        }
        return found;
    }
    QString folder;
    QString fileName;
    RecordingPrompts prompts;
};

QString formatOfFile(const QString &path)
{
    QImageReader reader(path);
    // Makes the reader ignore the extension and look at the data. A file named "woodpng", or one
    // whose name and content disagree, is thus reported by what it really contains.
    reader.setDecideFormatFromContent(true);
    return QString::fromLatin1(reader.format());
}

TEST_F(ProjectBrowserPreviewTest, SavedNamesGetTheFormatsExtensionOnceAndTheNextSaveStartsInTheLastFolder)
{
    CoreTest::SettingsSandbox settings;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    deliver(paint, 150);
    SaveAnswers answers(folder.path());
    // The three answers cover the cases of the extension rule: "wood" gets ".png" added,
    // "wood.PNG" is kept because upper and lower case count as equal, and "woodpng", which ends in
    // the same letters without a dot, is kept as well.
    const struct
    {
        const char *answer;
        const char *written;
    } cases[] = {{"wood", "wood.png"}, {"wood.PNG", "wood.PNG"}, {"woodpng", "woodpng"}};
    QString previous;
    for (const auto &c : cases) {
        answers.fileName = QLatin1String(c.answer);
        saveButton->click();
        const QList<OVPrompt> dialogs = answers.ofKind(OVPrompt::SaveFile);
        ASSERT_FALSE(dialogs.isEmpty());
        const OVPrompt &dialog = dialogs.last();
        EXPECT_EQ(dialog.title, QStringLiteral("Save Material Preview"));
        EXPECT_EQ(dialog.filter, QStringLiteral("PNG Image (*.png)"));
        // The first save starts in the current folder; every later one in the last file's.
        EXPECT_EQ(dialog.folder,
            previous.isEmpty() ? QStringLiteral("Paint.png")
                               : QFileInfo(previous).absolutePath() + QStringLiteral("/Paint.png"));
        const QString written = folder.filePath(QLatin1String(c.written));
        EXPECT_EQ(formatOfFile(written), QStringLiteral("png")) << c.answer;
        // The full path of the written file is stored, with the added extension, and not the name
        // typed into the dialog. The next save takes its starting folder from it.
        EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedMaterialPreviewLocation")).toString(),
            written);
        previous = written;
    }
    // One file for each answer and nothing beside them, which rules out a second file under a
    // doubled extension.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(answers.ofKind(OVPrompt::Message).isEmpty());
}

TEST_F(ProjectBrowserPreviewTest, TheConfiguredFormatNamesTheFilterAndAnUnknownOneGivesWayToTheWrittenOne)
{
    CoreTest::SettingsSandbox settings;
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    ASSERT_TRUE(formats.contains("jpeg")) << "the JPEG image plugin is missing";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    deliver(paint, 150);
    SaveAnswers answers(folder.path());
    answers.fileName = QStringLiteral("wood");

    // The format's name is used in lower case for the extension and in upper case for the label of
    // the filter, so "jpeg" gives "JPEG Image (*.jpeg)". Its name is also what is added to "wood".
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("jpeg"));
    saveButton->click();
    ASSERT_EQ(answers.ofKind(OVPrompt::SaveFile).size(), 1);
    EXPECT_EQ(answers.ofKind(OVPrompt::SaveFile).last().filter, QStringLiteral("JPEG Image (*.jpeg)"));
    EXPECT_TRUE(answers.ofKind(OVPrompt::SaveFile).last().folder.endsWith(QStringLiteral(".jpeg")));
    EXPECT_EQ(formatOfFile(folder.filePath(QStringLiteral("wood.jpeg"))), QStringLiteral("jpeg"));

    // No writer knows the name: the first writer format is used, and named, throughout.
    const QString first = QString::fromLatin1(formats.first());
    QSettings().setValue(QStringLiteral("General::DefaultImageFormat"), QStringLiteral("nosuch"));
    saveButton->click();
    ASSERT_EQ(answers.ofKind(OVPrompt::SaveFile).size(), 2);
    const OVPrompt &dialog = answers.ofKind(OVPrompt::SaveFile).last();
    EXPECT_EQ(dialog.filter,
        QStringLiteral("%1 Image (*.%2)").arg(first.toUpper(), first.toLower()));
    EXPECT_TRUE(dialog.folder.endsWith(QStringLiteral("/Paint.") + first.toLower()))
        << dialog.folder.toStdString();
    // The replacement format has to be used consistently: in the filter, in the suggested name, in
    // the extension and in the data. A mismatch would leave a file whose name promises another
    // format.
    const QString written = folder.filePath(QStringLiteral("wood.") + first.toLower());
    EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedMaterialPreviewLocation")).toString(),
        written);
    // The reader is told the format instead of guessing it, so this checks that the data really is
    // in the format the extension names.
    QImageReader reader(written, formats.first());
    EXPECT_FALSE(reader.read().isNull()) << written.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("wood.nosuch"))));
}

TEST_F(ProjectBrowserPreviewTest, AFailedSaveIsReportedAndRecordsNoPathAndKeepsTheOldFile)
{
    CoreTest::SettingsSandbox settings;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    deliver(paint, 150);
    SaveAnswers answers(folder.path());
    answers.fileName = QStringLiteral("first.png");
    saveButton->click();
    const QString first = folder.filePath(QStringLiteral("first.png"));
    ASSERT_TRUE(QFile::exists(first));
    // The bytes of the good file are kept, so that the end of the test can show that neither
    // failure changed it.
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The order matters: the first case needs the image that is still shown, and the second one
    // removes it by starting a render that is never answered.
    const struct
    {
        const char *name;
        bool showImage;
    } failures[] = {
        // A folder stands where the file would go.
        {"taken.png", true},
        // Nothing is shown (a render is pending): nothing can be written over the old file.
        {"first.png", false},
    };
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.png")));
    for (const auto &c : failures) {
        if (!c.showImage)
            renderButton->click();
        answers.fileName = QLatin1String(c.name);
        const int boxesBefore = answers.ofKind(OVPrompt::Message).size();
        // Called directly because the save button is disabled while no image is shown, as in the
        // second case, and a click on it would do nothing.
        browser->saveMaterialPreview();
        const QList<OVPrompt> boxes = answers.ofKind(OVPrompt::Message);
        ASSERT_EQ(boxes.size(), boxesBefore + 1) << c.name;
        EXPECT_EQ(boxes.last().icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.last().title, QStringLiteral("Save Material Preview"));
        EXPECT_EQ(boxes.last().text,
            QStringLiteral("The image could not be saved to \"%1\".")
                .arg(folder.filePath(QLatin1String(c.name))));
        EXPECT_EQ(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The stored path still names the last file that was written. Recording the failed one
        // would make the next dialog start from a file that was not saved.
        EXPECT_EQ(QSettings().value(QStringLiteral("LastSavedMaterialPreviewLocation")).toString(),
            first);
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
