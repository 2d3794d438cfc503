// The crucial-parameter panel: which nodes contribute rows (one node per type, the object's nodes
// from the last, then the child objects), the layout of title, headings and spacers, the list
// switch that hides rows, the refresh and membership queries, the re-emitted edit reports and the
// release of the nodes' change callbacks.

#include "ltparamcrucial.h"

#include "ltnodedescriptiontitle.h"
#include "ltparamatom.h"
#include "ltparamcontrols.h"

#include "ltf_ngobject.h"
#include "ltui_synchronizedformlayout.h"

#include "ltu_params.h"
#include "testnodes.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using NodesTest::TestGraph;
using NodesTest::TestNode;
using NodesTest::TestTypes;
using VAZevir::ListItem;
using VAZevir::ListParameter;
using VAZevir::NumGroupParameter;
using VAZevir::Parameter;
using VAZevir::ParameterList;

const int unlockedBit = 0x1000;
// Display flags: 1 active, 4 important.
const int plainFlags = 1;
const int importantFlags = 1 | 4;

// Items of the "Shape" list: "Box" keeps the node's second list on, "Sphere" switches it off.
const ListItem shapeItems[] = {{1, QStringLiteral("Box")}, {2, QStringLiteral("Sphere")}};

// A node whose list "shape" switches its second parameter list: on for "Box", off for "Sphere",
// as nodes do when a choice makes a group of their parameters meaningless.
class SwitchingNode : public TestNode
{
public:
    explicit SwitchingNode(const QString &name)
        : NodePublisher(this)
        , TestNode(name)
    { }

    void parameterUpdated(Parameter *p) override
    {
        if (p && p == shape)
            container.setParamListState(1, shape->value()->id == 1, true);
        TestNode::parameterUpdated(p);
    }

    ListParameter *shape = nullptr;
};

// A root graph "Tree" whose nodes and sub-graphs the cases build, the scene object made over it
// once they are in place, and the panel over that object. The panel goes first, then the object
// (which empties the graph and deletes the sub-graphs' objects), then the graph.
class CrucialPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.setName(QStringLiteral("Tree"));
        unlock(&root);
    }
    void TearDown() override
    {
        if (panel)
            panel->setInDestruction();
        panel.reset();
        object.reset();
    }

    // Every graph that holds edited nodes carries the unlocked bit in its "visibilityFlags".
    static void unlock(NodeGraph *graph)
    {
        ParameterList list(QStringLiteral("object"), true);
        list.parameters.append(new NumGroupParameter<int>(QStringLiteral("visibilityFlags"),
            QStringLiteral("Visibility"), graph->paramContainer(), nullptr, 1, 0, 0xffff,
            unlockedBit, false, plainFlags));
        graph->paramContainer()->paramLists().append(list);
    }

    // A node named name of the given type, with two empty parameter lists "main" and "extra".
    template<typename N = TestNode>
    N *addNode(NodeGraph *graph, const NodeDescriptor &type, const QString &name)
    {
        auto *node = new N(name);
        node->type = &type;
        node->container.paramLists().append(ParameterList(QStringLiteral("main"), true));
        node->container.paramLists().append(ParameterList(QStringLiteral("extra"), true));
        graph->addNode(node, -1);
        return node;
    }

    // A float parameter labelled text in list `list` of node's container (which owns it).
    static NumGroupParameter<float> *addFloat(
        TestNode *node, const QString &text, bool important, int list = 0, float value = 1.0f)
    {
        auto *p = new NumGroupParameter<float>(text.toLower(), text, &node->container, nullptr, 1,
            0.0f, 10.0f, value, false, important ? importantFlags : plainFlags);
        node->container.paramLists()[list].parameters.append(p);
        return p;
    }

    NodeGraph *addSubGraph(NodeGraph *graph, const QString &name)
    {
        NodeGraph *sub = graph->addSubGraph(-1);
        sub->setName(name);
        unlock(sub);
        return sub;
    }

    // The object over the tree and its panel, whose edit reports the fixture receives (and so
    // owns their snapshots).
    void build(bool withTitle = true)
    {
        object = std::make_unique<LTNGObject>(&root);
        panel = std::make_unique<LTParamCrucial>(object.get(), nullptr, withTitle);
        QObject::connect(panel.get(), &LTParamCrucial::addParamUndo,
            [this](LTParamAtom *atom, QBuffer *snapshot) {
                undoAtoms.append(atom);
                undoSnapshots.emplace_back(snapshot);
            });
    }

    KDSynchronizedFormLayout *form() const
    {
        return panel->findChild<KDSynchronizedFormLayout *>();
    }

    // The nodes of the atoms, in display order.
    QList<LTNodes::Node *> atomNodes() const
    {
        QList<LTNodes::Node *> nodes;
        for (LTParamAtom *atom : panel->atoms())
            nodes.append(atom->node());
        return nodes;
    }

    // The form, one text per row: "heading <title>" for a flat, empty group box across the row,
    // "spacer" for a 0 x 2 gap of policies Minimum and Fixed, "row <label>" for a labelled row,
    // "?" for anything else.
    QStringList formRows() const
    {
        QStringList rows;
        KDSynchronizedFormLayout *layout = form();
        for (int row = 0; layout && row < layout->rowCount(); ++row) {
            QLayoutItem *label = layout->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *field = layout->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem *spanning = layout->itemAt(row, QFormLayout::SpanningRole);
            QLayoutItem *single = spanning ? spanning : (label ? nullptr : field);
            if (single && single->spacerItem()) {
                QSpacerItem *spacer = single->spacerItem();
                const bool gap = spacer->sizeHint() == QSize(0, 2)
                    && spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Minimum
                    && spacer->sizePolicy().verticalPolicy() == QSizePolicy::Fixed;
                rows.append(gap ? QStringLiteral("spacer") : QStringLiteral("?"));
            } else if (auto *box = single ? qobject_cast<QGroupBox *>(single->widget()) : nullptr) {
                const bool plain
                    = box->isFlat() && !box->layout() && box->findChildren<QWidget *>().isEmpty();
                rows.append(
                    plain ? QStringLiteral("heading ") + box->title() : QStringLiteral("?"));
            } else if (auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr) {
                rows.append(QStringLiteral("row ") + text->text());
            } else {
                rows.append(QStringLiteral("?"));
            }
        }
        return rows;
    }

    // The label and the first field widget of the row labelled text.
    QPair<QLabel *, QWidget *> row(const QString &text) const
    {
        KDSynchronizedFormLayout *layout = form();
        for (int row = 0; layout && row < layout->rowCount(); ++row) {
            QLayoutItem *label = layout->itemAt(row, QFormLayout::LabelRole);
            auto *labelWidget = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (!labelWidget || labelWidget->text() != text)
                continue;
            QLayoutItem *field = layout->itemAt(row, QFormLayout::FieldRole);
            QWidget *fieldWidget = field ? field->widget() : nullptr;
            if (field && field->layout() && field->layout()->count() > 0)
                fieldWidget = field->layout()->itemAt(0)->widget();
            return {labelWidget, fieldWidget};
        }
        ADD_FAILURE() << "no row " << qPrintable(text);
        return {nullptr, nullptr};
    }

    QLineEdit *edit(const QString &text) const
    {
        return qobject_cast<QLineEdit *>(row(text).second);
    }

    TestGraph root;
    std::unique_ptr<LTNGObject> object;
    std::unique_ptr<LTParamCrucial> panel;
    QList<LTParamAtom *> undoAtoms;
    std::vector<std::unique_ptr<QBuffer>> undoSnapshots;
};

// Counts the change callbacks of container whose user data is one of users.
int callbacksOf(VAZevir::IParameterContainer *container, const QSet<const void *> &users)
{
    int count = 0;
    for (const VAZevir::ParameterCallback &callback : container->paramCallbacks())
        count += users.contains(callback.userData) ? 1 : 0;
    return count;
}

void finishEditing(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// ---------------------------------------------------------------------------------------------
// Which nodes contribute, and in which order

TEST_F(CrucialPanel, OfNodesOfOneTypeOnlyTheLaterInTheListShowsItsRows)
{
    TestNode *first = addNode(&root, TestTypes::node(), QStringLiteral("First"));
    addFloat(first, QStringLiteral("First size"), true);
    TestNode *other = addNode(&root, TestTypes::other(), QStringLiteral("Other"));
    addFloat(other, QStringLiteral("Other size"), true);
    TestNode *second = addNode(&root, TestTypes::node(), QStringLiteral("Second"));
    addFloat(second, QStringLiteral("Second size"), true);
    build();

    // Walked from the last node: Second, Other, then First, whose type Second already showed.
    EXPECT_EQ(atomNodes(), (QList<LTNodes::Node *> {second, other}));
    EXPECT_TRUE(panel->containsNodeParameter(second));
    EXPECT_TRUE(panel->containsNodeParameter(other));
    EXPECT_FALSE(panel->containsNodeParameter(first));
    EXPECT_FALSE(panel->containsNodeParameter(nullptr));
}

TEST_F(CrucialPanel, OnlyImportantParametersBecomeRowsEachKnowingItsList)
{
    TestNode *node = addNode(&root, TestTypes::node(), QStringLiteral("Node"));
    NumGroupParameter<float> *size = addFloat(node, QStringLiteral("Size"), true, 0);
    addFloat(node, QStringLiteral("Hidden"), false, 0);
    NumGroupParameter<float> *depth = addFloat(node, QStringLiteral("Depth"), true, 1);
    NumGroupParameter<float> *width = addFloat(node, QStringLiteral("Width"), true, 0);
    build();

    // Lists in order, parameters in list order.
    const QList<LTParamAtom *> &atoms = panel->atoms();
    ASSERT_EQ(atoms.size(), 3);
    const Parameter *expected[] = {size, width, depth};
    const int offsets[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atoms.at(i)->parameter(), expected[i]) << i;
        EXPECT_EQ(atoms.at(i)->parameterListOffset(), offsets[i]) << i;
        EXPECT_EQ(atoms.at(i)->node(), node) << i;
        EXPECT_FALSE(atoms.at(i)->ownsParameter()) << i;
    }
    EXPECT_EQ(formRows(),
        (QStringList {QStringLiteral("heading  Node Node"), QStringLiteral("spacer"),
            QStringLiteral("row Size"), QStringLiteral("row Width"), QStringLiteral("row Depth")}));
}

TEST_F(CrucialPanel, ChildObjectsFollowTheirParentAndShowOnlyTypesNotShownYet)
{
    // Tree: A (node type), then sub-graph S holding D (node type, shown for the tree already)
    // and E (other type) and a sub-graph T holding F (a third type); then sub-graph U holding G
    // (a third type as well, shown already in T).
    NodeGraph *s = addSubGraph(&root, QStringLiteral("S"));
    NodeGraph *u = addSubGraph(&root, QStringLiteral("U"));
    TestNode *a = addNode(&root, TestTypes::node(), QStringLiteral("A"));
    addFloat(a, QStringLiteral("A size"), true);
    TestNode *d = addNode(s, TestTypes::node(), QStringLiteral("D"));
    addFloat(d, QStringLiteral("D size"), true);
    TestNode *e = addNode(s, TestTypes::other(), QStringLiteral("E"));
    addFloat(e, QStringLiteral("E size"), true);
    NodeGraph *t = addSubGraph(s, QStringLiteral("T"));
    TestNode *f = addNode(t, TestTypes::noCreate(), QStringLiteral("F"));
    addFloat(f, QStringLiteral("F size"), true);
    TestNode *g = addNode(u, TestTypes::noCreate(), QStringLiteral("G"));
    addFloat(g, QStringLiteral("G size"), true);
    build();

    // The tree's own nodes from the last (A, then the sub-graph nodes, which hold nothing
    // important), then S's nodes from the last and S's child T, then U.
    EXPECT_EQ(atomNodes(), (QList<LTNodes::Node *> {a, e, f}));
    EXPECT_FALSE(panel->containsNodeParameter(d));
    EXPECT_FALSE(panel->containsNodeParameter(g));
    EXPECT_EQ(formRows(),
        (QStringList {QStringLiteral("heading  Node A"), QStringLiteral("spacer"),
            QStringLiteral("row A size"), QStringLiteral("spacer"),
            QStringLiteral("heading  Node E"), QStringLiteral("spacer"),
            QStringLiteral("row E size"), QStringLiteral("spacer"),
            QStringLiteral("heading  Node F"), QStringLiteral("spacer"),
            QStringLiteral("row F size")}));
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(CrucialPanel, HeadingsAndSpacersFrameTheRowsOfEachNode)
{
    TestNode *earlier = addNode(&root, TestTypes::node(), QStringLiteral("Earlier"));
    addFloat(earlier, QStringLiteral("Radius"), true);
    addFloat(earlier, QStringLiteral("Height"), true, 1);
    TestNode *later = addNode(&root, TestTypes::other(), QStringLiteral("Later"));
    addFloat(later, QStringLiteral("Strength"), true);
    build();

    EXPECT_EQ(formRows(),
        (QStringList {QStringLiteral("heading  Node Later"), QStringLiteral("spacer"),
            QStringLiteral("row Strength"), QStringLiteral("spacer"),
            QStringLiteral("heading  Node Earlier"), QStringLiteral("spacer"),
            QStringLiteral("row Radius"), QStringLiteral("row Height")}));
    // The rows live in the inner widget, not in the atoms.
    EXPECT_EQ(row(QStringLiteral("Radius")).first->parentWidget(), form()->parentWidget());
}

TEST_F(CrucialPanel, TitleLineStandsAboveTheInnerWidgetOnlyWhenAskedFor)
{
    struct Case
    {
        bool withTitle;
        bool withImportant;
    };
    const Case cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "title " << c.withTitle << " rows " << c.withImportant);
        TestNode *node = addNode(&root, TestTypes::node(), QStringLiteral("Node"));
        addFloat(node, QStringLiteral("Size"), c.withImportant);
        build(c.withTitle);

        auto *vertical = qobject_cast<QVBoxLayout *>(panel->layout());
        ASSERT_TRUE(vertical);
        EXPECT_EQ(vertical->spacing(), 0);
        EXPECT_EQ(vertical->contentsMargins(), QMargins(0, 0, 0, 0));
        ASSERT_EQ(vertical->count(), c.withTitle ? 2 : 1);
        QWidget *inner = vertical->itemAt(vertical->count() - 1)->widget();
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->layout(), form());
        EXPECT_EQ(inner->parentWidget(), panel.get());
        if (c.withTitle) {
            auto *title = qobject_cast<LTNodeDescriptionTitle *>(vertical->itemAt(0)->widget());
            ASSERT_TRUE(title);
            EXPECT_EQ(title->title(), QStringLiteral("Tree Parameters"));
            EXPECT_EQ(title->minimumHeight(), 19);
            EXPECT_EQ(title->maximumHeight(), 19);
        } else {
            EXPECT_EQ(vertical->itemAt(0)->widget(), inner);
        }
        // Without important parameters the form stays empty.
        EXPECT_EQ(form()->rowCount(), c.withImportant ? 3 : 0);
        EXPECT_EQ(panel->atoms().isEmpty(), !c.withImportant);

        panel->setInDestruction();
        panel.reset();
        object.reset();
    }
}

TEST(CrucialPanelWithoutObject, NullObjectGivesAnEmptyPanel)
{
    LTParamCrucial panel(nullptr, nullptr, true);
    EXPECT_TRUE(panel.atoms().isEmpty());
    auto *title = panel.findChild<LTNodeDescriptionTitle *>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title(), QStringLiteral(" Parameters"));
    ASSERT_TRUE(panel.findChild<KDSynchronizedFormLayout *>());
    EXPECT_EQ(panel.findChild<KDSynchronizedFormLayout *>()->rowCount(), 0);
    panel.checkUpdateNodeParameters(nullptr);
    EXPECT_FALSE(panel.containsNodeParameter(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Following the nodes

TEST_F(CrucialPanel, ListChoiceHidesTheRowsOfTheListItSwitchesOffAndShowsThemAgain)
{
    auto *node = addNode<SwitchingNode>(&root, TestTypes::node(), QStringLiteral("Primitive"));
    node->shape = new ListParameter(QStringLiteral("shape"), QStringLiteral("Shape"),
        &node->container, nullptr, shapeItems, 2, 1, importantFlags);
    node->container.paramLists()[0].parameters.append(node->shape);
    addFloat(node, QStringLiteral("Width"), true, 1);
    addFloat(node, QStringLiteral("Size"), true, 0);
    // Another node whose second list is off, unannounced: a switch in the first node must not
    // make its rows test their visibility.
    TestNode *other = addNode(&root, TestTypes::other(), QStringLiteral("Other"));
    addFloat(other, QStringLiteral("Depth"), true, 1);
    build();
    other->container.setParamListState(1, false, false);

    const QPair<QLabel *, QWidget *> width = row(QStringLiteral("Width"));
    const QPair<QLabel *, QWidget *> size = row(QStringLiteral("Size"));
    const QPair<QLabel *, QWidget *> depth = row(QStringLiteral("Depth"));
    ASSERT_TRUE(width.first && width.second && size.first && size.second);
    ASSERT_TRUE(depth.first && depth.second);
    auto *combo = qobject_cast<QComboBox *>(row(QStringLiteral("Shape")).second);
    ASSERT_TRUE(combo);
    EXPECT_FALSE(width.first->isHidden());

    combo->setCurrentIndex(1); // "Sphere"
    EXPECT_EQ(node->shape->value()->id, 2);
    EXPECT_TRUE(width.first->isHidden());
    EXPECT_TRUE(width.second->isHidden());
    EXPECT_FALSE(size.first->isHidden());
    EXPECT_FALSE(size.second->isHidden());
    EXPECT_FALSE(depth.first->isHidden());
    EXPECT_FALSE(depth.second->isHidden());

    combo->setCurrentIndex(0); // "Box"
    EXPECT_FALSE(width.first->isHidden());
    EXPECT_FALSE(width.second->isHidden());
}

TEST_F(CrucialPanel, ListSwitchedOffBeforeTheBuildStartsHidden)
{
    TestNode *node = addNode(&root, TestTypes::node(), QStringLiteral("Node"));
    addFloat(node, QStringLiteral("Size"), true, 0);
    addFloat(node, QStringLiteral("Width"), true, 1);
    node->container.setParamListState(1, false, false);
    build();

    EXPECT_FALSE(row(QStringLiteral("Size")).first->isHidden());
    EXPECT_TRUE(row(QStringLiteral("Width")).first->isHidden());
    EXPECT_TRUE(row(QStringLiteral("Width")).second->isHidden());
}

TEST_F(CrucialPanel, CheckUpdateRefreshesTheRowsOfThatNodeOnly)
{
    TestNode *a = addNode(&root, TestTypes::node(), QStringLiteral("A"));
    NumGroupParameter<float> *aSize = addFloat(a, QStringLiteral("A size"), true, 0, 1.0f);
    TestNode *b = addNode(&root, TestTypes::other(), QStringLiteral("B"));
    NumGroupParameter<float> *bSize = addFloat(b, QStringLiteral("B size"), true, 0, 1.0f);
    build();
    QLineEdit *aEdit = edit(QStringLiteral("A size"));
    QLineEdit *bEdit = edit(QStringLiteral("B size"));
    ASSERT_TRUE(aEdit && bEdit);
    EXPECT_EQ(aEdit->text(), QStringLiteral("1.000"));

    // Silent changes reach no callback; the owner tells the panel.
    aSize->setValue(2.5f, 0, true);
    bSize->setValue(4.0f, 0, true);
    EXPECT_EQ(aEdit->text(), QStringLiteral("1.000"));
    panel->checkUpdateNodeParameters(a);
    EXPECT_EQ(aEdit->text(), QStringLiteral("2.500"));
    EXPECT_EQ(bEdit->text(), QStringLiteral("1.000"));
    panel->checkUpdateNodeParameters(nullptr);
    EXPECT_EQ(bEdit->text(), QStringLiteral("1.000"));
    panel->checkUpdateNodeParameters(b);
    EXPECT_EQ(bEdit->text(), QStringLiteral("4.000"));
}

TEST_F(CrucialPanel, EditsAreHandedOnUnchangedWithTheStateFromBeforeThem)
{
    TestNode *node = addNode(&root, TestTypes::node(), QStringLiteral("Node"));
    NumGroupParameter<float> *size = addFloat(node, QStringLiteral("Size"), true, 0, 1.5f);
    build();
    ASSERT_EQ(panel->atoms().size(), 1);
    LTParamAtom *atom = panel->atoms().first();

    QList<QPair<LTParamAtom *, QBuffer *>> fromAtom;
    QObject::connect(
        atom, &LTParamAtom::addParamUndo, [&fromAtom](LTParamAtom *from, QBuffer *snapshot) {
            fromAtom.append({from, snapshot});
        });

    finishEditing(edit(QStringLiteral("Size")), QStringLiteral("4"));
    EXPECT_FLOAT_EQ(size->value(0), 4.0f);
    ASSERT_EQ(undoAtoms.size(), 1);
    ASSERT_EQ(fromAtom.size(), 1);
    EXPECT_EQ(undoAtoms.first(), atom);
    EXPECT_EQ(undoSnapshots.front().get(), fromAtom.first().second);
    ASSERT_TRUE(LTParamControls::loadParamState(&node->container, undoSnapshots.front().get()));
    EXPECT_FLOAT_EQ(size->value(0), 1.5f);
}

// ---------------------------------------------------------------------------------------------
// Letting go of the nodes

TEST_F(CrucialPanel, AfterSetInDestructionNodeChangesNoLongerReachTheRows)
{
    TestNode *node = addNode(&root, TestTypes::node(), QStringLiteral("Node"));
    NumGroupParameter<float> *size = addFloat(node, QStringLiteral("Size"), true, 0, 1.0f);
    addFloat(node, QStringLiteral("Width"), true, 1);
    build();
    QSet<const void *> atoms;
    for (LTParamAtom *atom : panel->atoms())
        atoms.insert(atom);
    EXPECT_EQ(callbacksOf(&node->container, atoms), 2);
    QLineEdit *sizeEdit = edit(QStringLiteral("Size"));
    QLabel *widthLabel = row(QStringLiteral("Width")).first;

    panel->setInDestruction();
    EXPECT_EQ(callbacksOf(&node->container, atoms), 0);
    size->setValue(3.0f, 0);
    node->container.setParamListState(1, false, true);
    panel->checkUpdateNodeParameters(node);
    EXPECT_EQ(sizeEdit->text(), QStringLiteral("1.000"));
    EXPECT_FALSE(widthLabel->isHidden());
    EXPECT_FALSE(panel->containsNodeParameter(node));
}

TEST_F(CrucialPanel, PanelDeletedWithoutSetInDestructionLeavesNoCallbackBehind)
{
    TestNode *node = addNode(&root, TestTypes::node(), QStringLiteral("Node"));
    NumGroupParameter<float> *size = addFloat(node, QStringLiteral("Size"), true);
    build();
    QSet<const void *> atoms;
    for (LTParamAtom *atom : panel->atoms())
        atoms.insert(atom);

    panel.reset();
    EXPECT_EQ(callbacksOf(&node->container, atoms), 0);
    // The parameters stay the container's, and a change reaches no deleted atom.
    EXPECT_EQ(size->setValue(2.0f, 0), 1);
    EXPECT_FLOAT_EQ(size->value(0), 2.0f);
}

// The scene often drops nodes before the owner of a panel hears of it (a script, an undo step, a
// template removed): the atoms of a freed node let go of it as it goes, so that nothing of the
// panel, its teardown included, reaches the freed node or its parameters; the atoms of the nodes
// that remain keep working.
TEST_F(CrucialPanel, NodesFreedUnderThePanelAreLetGoAndTheirRowsGoSilent)
{
    struct Case
    {
        const char *name;
        bool wholeObject;
    };
    for (const Case &c : {Case {"one node removed", false}, Case {"object deleted", true}}) {
        SCOPED_TRACE(c.name);
        TestNode *kept = addNode(&root, TestTypes::node(), QStringLiteral("Kept"));
        NumGroupParameter<float> *width = addFloat(kept, QStringLiteral("Width"), true);
        TestNode *dropped = addNode(&root, TestTypes::other(), QStringLiteral("Dropped"));
        addFloat(dropped, QStringLiteral("Size"), true);
        build();
        ASSERT_EQ(panel->atoms().size(), 2);
        LTParamAtom *sizeAtom = panel->atoms().at(0);
        LTParamAtom *widthAtom = panel->atoms().at(1);
        ASSERT_EQ(sizeAtom->node(), dropped);
        QLineEdit *sizeEdit = edit(QStringLiteral("Size"));
        QLineEdit *widthEdit = edit(QStringLiteral("Width"));

        if (c.wholeObject)
            object.reset();
        else
            ASSERT_EQ(root.removeNode(dropped), 0);

        EXPECT_EQ(sizeAtom->node(), nullptr);
        EXPECT_EQ(sizeAtom->parameter(), nullptr);
        EXPECT_TRUE(sizeAtom->inDestruction());
        finishEditing(sizeEdit, QStringLiteral("4"));
        EXPECT_EQ(sizeEdit->text(), QStringLiteral("4"));
        EXPECT_TRUE(undoAtoms.isEmpty());

        if (!c.wholeObject) {
            // The node that stays is still followed and edited through its row.
            EXPECT_TRUE(panel->containsNodeParameter(kept));
            width->setValue(3.0f, 0);
            EXPECT_EQ(widthEdit->text(), QStringLiteral("3.000"));
            finishEditing(widthEdit, QStringLiteral("5"));
            EXPECT_FLOAT_EQ(width->value(0), 5.0f);
            EXPECT_EQ(undoAtoms, QList<LTParamAtom *> {widthAtom});
        } else {
            EXPECT_EQ(widthAtom->node(), nullptr);
        }

        panel->setInDestruction();
        panel.reset();
        object.reset();
        root.removeNodes(true);
        undoAtoms.clear();
        undoSnapshots.clear();
    }
}

} // namespace
