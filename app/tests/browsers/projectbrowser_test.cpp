// The project browser offscreen over a window-less core whose host hands the core's scene calls
// to the browser, as the main window does: the rows of the scene with their parents, flags,
// roles, marks and node counts, the template tree, the camera row, the selection mirror, the
// property buttons and the settings pages.

#include "coretestsupport.h"
#include "projectbrowsertestaccess.h"

#include "ovcore.h"
#include "ovprojectbrowser.h"
#include "ovprojectbrowsertreewidget.h"
#include "ovtemplateedit.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltparam.h"
#include "ltparamcrucial.h"
#include "ltui_styleconfig.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "nodecamera.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Access = OVProjectBrowserTestAccess;

// A host that passes the core's scene calls on to the browser, as the main window does.
class BrowserHost : public CoreTest::FakeCoreHost
{
public:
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
    OVProjectBrowser *browser = nullptr;
};

bool sameImage(const QIcon &icon, const QPixmap &pixmap)
{
    if (icon.isNull() || pixmap.isNull())
        return false;
    return icon.pixmap(pixmap.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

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
    ProjectBrowserTest()
        : core(&host)
    { }

    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        installSkinPictures();
        browser = std::make_unique<OVProjectBrowser>(nullptr, &core);
        browser->resize(420, 800);
        host.browser = browser.get();

        root = core.tracer()->graph();
        boxGraph = addShape(root, QStringLiteral("Box"));
        lidGraph = addShape(boxGraph, QStringLiteral("Lid"));
        knobGraph = addShape(lidGraph, QStringLiteral("Knob"));
        paintGraph = addMaterialGraph(boxGraph, QStringLiteral("Paint"));
        lampGraph = addLamp(root, QStringLiteral("Lamp"), QStringLiteral("Varnish"));
        varnishGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(lampGraph->nodeList().at(1));
        sync();
        box = LTNGObject::objectOf(boxGraph);
        lid = LTNGObject::objectOf(lidGraph);
        knob = LTNGObject::objectOf(knobGraph);
        lamp = LTNGObject::objectOf(lampGraph);
        paint = LTNGObject::objectOf(paintGraph);
        varnish = LTNGObject::objectOf(varnishGraph);
        camera = core.findObjectOfNode(core.camera());
        ASSERT_TRUE(box && lid && knob && lamp && paint && varnish && camera)
            << bool(box) << bool(lid) << bool(knob) << bool(lamp) << bool(paint) << bool(varnish)
            << bool(camera);
        ASSERT_TRUE(LTOVNodes::GraphUtils::isLight(lampGraph, 1));
    }

    // As the window does after a change of the scene: the core brings the rows of changed
    // objects up to date and announces new materials; new objects are added by the window.
    void sync()
    {
        QList<LTNGObject *> created;
        core.updateAfterChangingGraph(&created);
        for (LTNGObject *object : created)
            browser->addObject(object);
    }

    void TearDown() override
    {
        host.browser = nullptr;
        browser.reset();
    }

    LTOVNodes::OVNodeGraph *addShape(LTOVNodes::OVNodeGraph *parent, const QString &name)
    {
        LTOVNodes::OVNodeGraph *graph = parent->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        return graph;
    }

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
        LTNodes::Node *material = materialGraph->lastNode();
        LTOVNodes::OVNode *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_TRUE(shape && material && dispatcher && transform);
        material->paramContainer()->setColorParam(
            QStringLiteral("light"), VAZevir::Color(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        return graph;
    }

    Ui::OVProjectBrowser *form() { return Access::form(*browser); }
    QTreeWidget *tree() { return form()->treeWidget; }
    QTreeWidgetItem *rowOf(LTNGObject *object) { return object->projectBrowserTreeWidgetItem(); }
    unsigned flagsOf(LTNGObject *object)
    {
        return unsigned(
            static_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph())->visibilityFlags());
    }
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
    QComboBox *cameraBox()
    {
        return qobject_cast<QComboBox *>(tree()->itemWidget(rowOf(camera), 0));
    }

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
        EXPECT_EQ(project->child(i)->isExpanded(), i == 0 || i == 3);
    }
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
    EXPECT_NE(form->templateTreeWidget->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(form->templateTreeWidget->core(), nullptr);
    EXPECT_EQ(form->treeWidget->core(), &core);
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
        EXPECT_FALSE(row->data(0, OVProjectBrowser::ObjectPointerRole).isValid());
        EXPECT_EQ(row->toolTip(1), QStringLiteral("Active / Visible"));
        EXPECT_EQ(row->toolTip(2), QStringLiteral("Locked"));
        if (c.nodes >= 0)
            EXPECT_EQ(row->text(3), QString::number(c.nodes));
        // Active and unlocked by default.
        EXPECT_TRUE(sameImage(row->icon(1),
            LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("templatesaved"))));
        EXPECT_TRUE(fullyTransparent20(row->icon(2)));
    }
    EXPECT_EQ(rowOf(box)->text(0), QStringLiteral("Box"));
    // Exactly the two materials under "Material", with their kind.
    ASSERT_EQ(materials->childCount(), 2);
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
    graph->addNode(QStringLiteral("aux.camera"), -1);
    auto *object = new LTNGObject(graph);
    ASSERT_TRUE(LTOVNodes::GraphUtils::isCamera(graph));
    browser->updateObject(object);
    ASSERT_TRUE(rowOf(object));
    EXPECT_EQ(rowOf(object)->parent(), Access::lightRoot(*browser));
    delete object;
}

TEST_F(ProjectBrowserTest, TheCameraRowShowsTheAdjustmentModesAndRegistersOnce)
{
    QComboBox *modes = cameraBox();
    ASSERT_TRUE(modes);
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
    ASSERT_EQ(params->setListParam(QStringLiteral("adjustmentMode"), 2), 0);
    browser->applyCameraPCToComboBox(camera);
    browser->applyCameraPCToComboBox(nullptr);
    browser->updateObject(camera);
    EXPECT_EQ(modes->currentIndex(), 2);
    EXPECT_TRUE(rowOf(camera)->text(0).isEmpty());
    int registrations = 0;
    for (const VAZevir::ParameterCallback &callback : params->paramCallbacks())
        registrations += callback.userData == browser.get() ? 1 : 0;
    EXPECT_EQ(registrations, 1);
    // Gone with the browser, so that a later camera change calls nothing dead.
    browser.reset();
    host.browser = nullptr;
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
    ASSERT_EQ(objects->childCount(), 3);
    // Torn down one after another: Crate stores index 1, Barrel then index 1 of the two left;
    // rebuilt in reverse order, Crate finds one row left besides Barrel's new last one.
    crate->deleteUIItems();
    barrel->deleteUIItems();
    box->deleteUIItems();
    crateGraph->paramContainer()->auxData()[QStringLiteral("projectBrowserTreeWidgetItem_index")]
        = 40;
    browser->updateObject(crate);
    browser->updateObject(barrel);
    ASSERT_TRUE(rowOf(crate) && rowOf(barrel));
    EXPECT_EQ(objects->childCount(), 2);
    EXPECT_EQ(objects->child(0), rowOf(crate));
    // A fitting index places the row there, and the nested rows come back with it.
    browser->updateObject(box);
    EXPECT_EQ(objects->childCount(), 3);
    EXPECT_EQ(objects->indexOfChild(rowOf(box)), 0);
    EXPECT_TRUE(rowOf(lid) && rowOf(knob) && rowOf(paint));
}

TEST_F(ProjectBrowserTest, NamesAndChildRowsFollowTheObjects)
{
    boxGraph->setName(QStringLiteral("Crate"));
    browser->setObjectName(box);
    EXPECT_EQ(rowOf(box)->text(0), QStringLiteral("Crate"));
    paintGraph->setName(QStringLiteral("Red"));
    browser->setMaterialName(paint);
    EXPECT_EQ(rowOf(paint)->text(0), QStringLiteral("Red"));
    EXPECT_EQ(paint->projectBrowserMaterialTreeWidgetItem()->text(0), QStringLiteral("Red"));
    // The icons of an existing child row are not refreshed by the parent's update (the core's
    // announcement of the change, which refreshes the row itself, is held back here).
    {
        const QSignalBlocker quiet(&core);
        setFlags(lid, flagsOf(lid) & ~0x1000u);
    }
    browser->updateObject(box);
    EXPECT_TRUE(fullyTransparent20(rowOf(lid)->icon(2)));
    browser->updateObject(lid);
    EXPECT_FALSE(fullyTransparent20(rowOf(lid)->icon(2)));
}

// --- Selection
// ------------------------------------------------------------------------------------

TEST_F(ProjectBrowserTest, SelectionFollowsTheCoreAndLeavesLockedObjectsAndTheCameraUneditable)
{
    core.setSelectedObject(box);
    browser->setSelectedObject(box);
    EXPECT_EQ(tree()->currentItem(), rowOf(box));
    EXPECT_TRUE(rowOf(box)->isSelected());
    EXPECT_EQ(Access::settingsObject(*browser), box);
    EXPECT_EQ(Access::editableObject(*browser), box);
    EXPECT_EQ(browser->currentObject(), box);

    // The material row when the press was on one.
    Access::setMaterialRowPressed(*browser, 1);
    core.setSelectedObject(paint);
    browser->setSelectedObject(paint);
    EXPECT_EQ(tree()->currentItem(), paint->projectBrowserMaterialTreeWidgetItem());
    EXPECT_TRUE(rowOf(paint)->isSelected());
    EXPECT_TRUE(paint->projectBrowserMaterialTreeWidgetItem()->isSelected());
    EXPECT_FALSE(rowOf(box)->isSelected());
    core.setSelectedObject(lamp);
    browser->setSelectedObject(lamp);
    EXPECT_EQ(tree()->currentItem(), rowOf(lamp));
    Access::setMaterialRowPressed(*browser, 0);

    for (LTNGObject *object : {camera, lid}) {
        if (object == lid)
            setFlags(lid, flagsOf(lid) & ~0x1000u);
        browser->setSelectedObject(object);
        EXPECT_EQ(Access::settingsObject(*browser), object);
        EXPECT_EQ(Access::editableObject(*browser), nullptr);
    }

    browser->setSelectedObject(nullptr);
    EXPECT_EQ(tree()->currentItem(), nullptr);
    EXPECT_TRUE(tree()->selectedItems().isEmpty());
    EXPECT_EQ(Access::settingsObject(*browser), lid);
}

TEST_F(ProjectBrowserTest, ADeletedObjectReadsNullAndItsRowsGo)
{
    browser->setSelectedObject(varnish);
    ASSERT_EQ(Access::editableObject(*browser), varnish);
    const int materialRows = Access::materialRoot(*browser)->childCount();
    delete varnish;
    varnish = nullptr;
    EXPECT_EQ(Access::editableObject(*browser), nullptr);
    EXPECT_EQ(Access::settingsObject(*browser), nullptr);
    EXPECT_EQ(Access::materialRoot(*browser)->childCount(), materialRows - 1);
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
    EXPECT_EQ(browser->treeWidget(), form()->templateTreeWidget);
    EXPECT_EQ(form()->schematicStackedWidget->currentIndex(), 1);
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
    EXPECT_EQ(rowOf(first)->data(0, OVProjectBrowser::ObjectPointerRole).value<void *>(),
        static_cast<void *>(first));
    EXPECT_EQ(form()->templateTreeWidget->currentItem(), rowOf(first));
    EXPECT_EQ(templateRoot->text(0), QStringLiteral("Material Template"));
    LTNGObject *firstPart = first->getChildObjectList(false).value(0);
    ASSERT_TRUE(firstPart && rowOf(firstPart));
    EXPECT_TRUE(rowOf(firstPart)->isExpanded() || rowOf(firstPart)->childCount() == 0);

    browser->setTemplateObject(second);
    EXPECT_EQ(templateRoot->childCount(), 1);
    EXPECT_EQ(templateRoot->child(0), rowOf(second));
    // The old rows' pointers were cleared before the rows went.
    EXPECT_EQ(rowOf(first), nullptr);
    EXPECT_EQ(rowOf(firstPart), nullptr);

    // A non-instance is refused, the tree still expanded.
    form()->templateTreeWidget->collapseAll();
    browser->setTemplateObject(box);
    EXPECT_EQ(templateRoot->child(0), rowOf(second));
    EXPECT_TRUE(templateRoot->isExpanded());

    // The browser goes first: the instances keep no pointers to its rows.
    browser.reset();
    host.browser = nullptr;
    EXPECT_EQ(rowOf(second), nullptr);
    EXPECT_EQ(rowOf(second->getChildObjectList(false).value(0)), nullptr);
    delete first;
    delete second;
}

TEST_F(ProjectBrowserTest, TheBrowserGoingBeforeTheSceneLeavesNoRowPointers)
{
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
    QHBoxLayout *layout = form()->propertiesLayout;
    // Twelve buttons, three separators and the trailing spacer.
    ASSERT_EQ(layout->count(), 16);
    QString shape;
    int button = 0;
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
    core.addToSelectedObjects(lamp);
    browser->setSelectedObject(box);
    for (QAbstractButton *b : buttons) {
        SCOPED_TRACE(b->toolTip().toStdString());
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->isChecked(), bool(flagsOf(box) & b->property("VFlag").toUInt()));
    }
    ASSERT_TRUE(castShadows->isChecked());
    const unsigned cameraFlags = flagsOf(camera);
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
    paint->getValidTemplate()->setUuid(QStringLiteral("{6f1d3b0a-5a43-4c55-9d53-2a4f3f6a9e01}"));
    browser->dynamicObjectSettingsFor(paint);
    EXPECT_EQ(form()->saveAsNewTemplateButton->toolTip(),
        QStringLiteral("Replace Existing Material Template"));

    // A plain node of another object: its own panel; the title stays "Preview".
    LTNodes::Node *boxShape = boxGraph->nodeList().first();
    browser->displayNodeSettings(boxShape);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    ASSERT_TRUE(Access::nodePanel(*browser));
    EXPECT_EQ(Access::nodePanel(*browser)->parameterContainer(), boxShape->paramContainer());
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Preview"));
    EXPECT_EQ(form()->stackedWidget->currentWidget(), form()->objectPropertiesPage);
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);

    // Deleting that node drops the panel.
    browser->nodeAboutToBeDeleted(boxShape);
    EXPECT_EQ(Access::nodePanel(*browser), nullptr);

    // A sub-graph node with an object shows that object's pages.
    browser->displayNodeSettings(lidGraph);
    EXPECT_TRUE(Access::crucialPanel(*browser));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Properties"));

    // A material node's panel, then nothing at all.
    browser->displayMaterialNodeSettings(paint);
    EXPECT_TRUE(Access::nodePanel(*browser));
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    browser->dynamicObjectSettingsFor(nullptr);
    EXPECT_EQ(Access::nodePanel(*browser), nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Properties"));
    EXPECT_EQ(Access::previewMaterialObject(*browser), paint);
    EXPECT_TRUE(Access::settingsScrollArea(*browser)->updatesEnabled());
}

TEST_F(ProjectBrowserTest, DeletingANodeShownInTheObjectPanelEmptiesThePages)
{
    browser->dynamicObjectSettingsFor(box);
    LTParamCrucial *panel = Access::crucialPanel(*browser);
    ASSERT_TRUE(panel);
    LTNodes::Node *shown = nullptr;
    for (LTNodes::Node *node : boxGraph->nodeList()) {
        if (panel->containsNodeParameter(node))
            shown = node;
    }
    if (!shown)
        GTEST_SKIP() << "the box shows no chosen parameter";
    browser->dynamicObjectSettingsFor(paint);
    browser->dynamicObjectSettingsFor(box);
    browser->nodeAboutToBeDeleted(shown);
    EXPECT_EQ(Access::crucialPanel(*browser), nullptr);
    EXPECT_EQ(form()->tabWidget->tabText(0), QStringLiteral("Properties"));
}

} // namespace
