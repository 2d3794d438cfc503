// The three selector kinds: their identity, their activation action's texts and shortcut, the
// style each draws with, and their icons from the skin.

#include "facadedouble.h"
#include "skintestsupport.h"

#include "selection/selectiontoolsettings.h"
#include "selection/selectorkinds.h"
#include "document/undostack.h"

#include <QAction>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Fixture for the selector tests. GoogleTest builds a new object for each test, so a test starts
// with its own undo stack, settings and facade double. Selectors come from make(), and the tests
// then read them directly or look them up in the facade.
class SelectorKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // UndoStack is one shared instance, so it has to be pointed at this fixture's own stack
        // before a selector is made.
        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
    }
    void TearDown() override
    {
        // The facade goes first, while the undo stack is still set and the settings are still
        // alive, since members are destroyed only after TearDown. Resetting the shared instance
        // then keeps it from pointing at a dead stack.
        delete facade;
        UndoStack::instance()->setStack(nullptr);
    }

    // Builds a selector on the shared facade and settings and runs its setup, so the tests get it
    // ready for use. Callers do not delete the result.
    template<class T>
    T *make()
    {
        T *selector = new T(facade, &settings);
        selector->setup(facade);
        return selector;
    }

    QUndoStack stack;
    SelectionToolSettings settings {nullptr};
    // A raw pointer, so that TearDown can delete it ahead of the members.
    FacadeDouble *facade = new FacadeDouble();
};

TEST_F(SelectorKindsTest, EachKindHasItsNameDescriptionStyleShortcutAndUuid)
{
    // The tip is the description with the shortcut in brackets, as in "Elliptical Selection (Y)".
    // The elliptic kind is the one whose name and description differ, so it shows which text comes
    // from which.
    struct Case
    {
        Selector *selector;
        QString uuid;
        QString name;
        QString description;
        QString tip;
        Selector::Style style;
        QKeySequence shortcut;
    };
    // The braces evaluate left to right, so all three kinds live on one facade in this order. The
    // checks by index after the loop rely on it.
    const Case cases[] = {
        {make<RectSelector>(), QStringLiteral("{d713cf6c-e423-4065-b843-0521a7d52aff}"),
            QStringLiteral("Rectangular Selection"), QStringLiteral("Rectangular Selection"),
            QStringLiteral("Rectangular Selection (M)"), Selector::RectangleStyle,
            QKeySequence(Qt::Key_M)},
        {make<EllipticSelector>(), QStringLiteral("{c1931f9d-93c4-422c-aacd-839708551e0b}"),
            QStringLiteral("Elliptic Selection"), QStringLiteral("Elliptical Selection"),
            QStringLiteral("Elliptical Selection (Y)"), Selector::EllipseStyle,
            QKeySequence(Qt::Key_Y)},
        {make<FreeSelector>(), QStringLiteral("{28e174cf-81a1-49e6-9f3a-adf51ab1cda7}"),
            QStringLiteral("Lasso Selection Tool"), QStringLiteral("Lasso Selection Tool"),
            QStringLiteral("Lasso Selection Tool (L)"), Selector::FreeStyle,
            QKeySequence(Qt::Key_L)},
    };
    // Collects the ids the selectors report. Two kinds with one id would leave fewer than three
    // entries.
    QSet<QString> uuids;
    for (const Case &c : cases) {
        // GoogleTest messages need a std::string here, as a QString does not stream into them.
        const std::string name = c.name.toStdString();
        EXPECT_EQ(c.selector->uuid(), c.uuid) << name;
        EXPECT_EQ(c.selector->toolName(), c.name) << name;
        EXPECT_EQ(c.selector->description(), c.description) << name;
        EXPECT_EQ(c.selector->selectionStyle(), c.style) << name;
        QAction *action = c.selector->activationAction();
        EXPECT_EQ(action->shortcut(), c.shortcut) << name;
        EXPECT_EQ(action->text(), c.name) << name;
        EXPECT_EQ(action->toolTip(), c.tip) << name;
        EXPECT_EQ(action->statusTip(), c.tip) << name;
        // The settings object given at construction is not reported as the selector's own tool
        // settings.
        EXPECT_EQ(c.selector->toolSettings(), nullptr) << name;
        EXPECT_EQ(facade->tools.value(c.uuid), c.selector) << name;
        uuids.insert(c.selector->uuid());
    }
    EXPECT_EQ(RectSelector::UUID, cases[0].uuid);
    EXPECT_EQ(EllipticSelector::UUID, cases[1].uuid);
    EXPECT_EQ(FreeSelector::UUID, cases[2].uuid);
    EXPECT_EQ(uuids.size(), 3);
    // The polyline kind is not made here, but its id must not collide with these three.
    EXPECT_FALSE(uuids.contains(PolylineSelector::UUID));
}

TEST_F(SelectorKindsTest, TheShortcutActivatesItsSelectorOnceTheActionSitsInAWidget)
{
    Selector *rectangle = make<RectSelector>();
    Selector *ellipse = make<EllipticSelector>();
    Selector *lasso = make<FreeSelector>();
    QWidget host;
    // Qt considers an action's shortcut only once the action belongs to a widget.
    for (Selector *selector : {rectangle, ellipse, lasso})
        host.addAction(selector->activationAction());
    host.show();
    host.activateWindow();
    // The shortcuts work in the active window only, so without activation the key clicks below
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    struct Case
    {
        Qt::Key key;
        Selector *selector;
    };
    // The rectangle comes last, so each press after the first has to take over from a selector
    // that an earlier press made active.
    for (const Case &c : {Case {Qt::Key_Y, ellipse}, Case {Qt::Key_L, lasso},
             Case {Qt::Key_M, rectangle}}) {
        // The key goes to the widget, not to the action, so it has to travel through Qt's shortcut
        // handling.
        QTest::keyClick(&host, c.key);
        EXPECT_TRUE(c.selector->isActive()) << c.selector->toolName().toStdString();
        EXPECT_EQ(facade->currentUuid(), c.selector->uuid());
        // Activation is exclusive: the selector of the previous round must have been switched off.
        for (Selector *other : {rectangle, ellipse, lasso}) {
            if (other != c.selector)
                EXPECT_FALSE(other->isActive()) << other->toolName().toStdString();
        }
    }
}

TEST_F(SelectorKindsTest, IconsComeFromTheSkinAndAMissingKeyGivesANullOne)
{
    QPixmap picture(6, 6);
    picture.fill(Qt::red);
    ScopedSkinValues skin;
    // The values are in place before the selectors are made, so it does not matter when a selector
    // reads its icon.
    skin.set(QStringLiteral("rectangle_selection_icon"), picture);
    skin.set(QStringLiteral("elliptic_selection_icon"), picture);
    // An invalid QVariant plays the part of a key the skin does not have.
    skin.set(QStringLiteral("lasso_selection_icon"), QVariant());
    RectSelector *rectangle = make<RectSelector>();
    EllipticSelector *ellipse = make<EllipticSelector>();
    FreeSelector *lasso = make<FreeSelector>();
    // The unusual 6 x 6 size shows that the icon is the picture set above.
    EXPECT_EQ(rectangle->toolIcon().size(), QSize(6, 6));
    EXPECT_EQ(ellipse->toolIcon().size(), QSize(6, 6));
    EXPECT_TRUE(lasso->toolIcon().isNull());
    EXPECT_TRUE(lasso->activationAction()->icon().isNull());
    // Nothing else of the lasso changes.
    EXPECT_EQ(lasso->activationAction()->text(), QStringLiteral("Lasso Selection Tool"));
    EXPECT_EQ(lasso->toolActions().size(), 10);
}

// A kind without a description, to show the polyline kind's own parts.
class DescribedPolylineSelector : public PolylineSelector
{
public:
    using PolylineSelector::PolylineSelector;
    QString description() const override { return QString(); }
};

TEST_F(SelectorKindsTest, ThePolylineKindKeepsTheBaseStyleAndHasNoShortcut)
{
    // Made without a facade and without setup(), so what is checked here comes from the object
    // alone.
    DescribedPolylineSelector polyline(nullptr, &settings);
    EXPECT_EQ(polyline.toolName(), QStringLiteral("Polyline selection"));
    EXPECT_EQ(polyline.uuid(), QStringLiteral("{c6c88e61-4744-4a98-81f4-f910fca6a36b}"));
    // The same style as the rectangular kind, so the style alone does not tell the two apart.
    EXPECT_EQ(polyline.selectionStyle(), Selector::RectangleStyle);
    EXPECT_TRUE(polyline.activationAction()->shortcut().isEmpty());
}

} // namespace
