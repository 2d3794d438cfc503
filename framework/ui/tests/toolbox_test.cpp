// The tool box and its caption buttons under the test skin (data/styles.xml): "LTToolBox.borderPen"
// #f08000, "LTToolBox.backgroundColor" #204020.

#include "ltui_toolbox.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QProxyStyle>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionToolBox>

#include <memory>

namespace {

class ToolBoxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

// A page that wants a given size.
class SizedPage : public QWidget
{
public:
    explicit SizedPage(const QSize &hint)
        : m_hint(hint)
    {
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

// A shown tool box with the items "A", "B", ... (count of them), each with a label page.
struct ShownToolBox
{
    explicit ShownToolBox(int count)
    {
        for (int index = 0; index < count; ++index)
            box.addItem(new QLabel(QStringLiteral("page")), QString(QChar('A' + index)));
        box.resize(200, 400);
        box.show();
    }
    LTToolBoxButton *caption(int index) const
    {
        // Captions sit in the layout before their pages.
        return qobject_cast<LTToolBoxButton *>(box.layout()->itemAt(2 * index)->widget());
    }
    LTToolBox box;
};

// The captions' texts in layout order, checking that each caption is followed by its page.
QStringList layoutOrder(const LTToolBox &box)
{
    QStringList texts;
    QLayout *layout = box.layout();
    int position = 0;
    for (int index = 0; index < box.count(); ++index) {
        auto *caption = qobject_cast<LTToolBoxButton *>(layout->itemAt(position++)->widget());
        if (!caption)
            return {QStringLiteral("no caption at %1").arg(position - 1)};
        texts << caption->text();
        if (box.widget(index)) {
            if (layout->itemAt(position++)->widget() != box.widget(index))
                return {QStringLiteral("page of %1 misplaced").arg(index)};
        }
    }
    // The final stretch keeps the items at the top.
    if (position != layout->count() - 1 || !layout->itemAt(position)->spacerItem())
        return {QStringLiteral("no final stretch")};
    return texts;
}

QStyleOptionToolBox::TabPosition tabPosition(const LTToolBoxButton *caption)
{
    QStyleOptionToolBox option;
    option.position = QStyleOptionToolBox::Middle; // overwritten for a version 2 option
    caption->initStyleOption(&option);
    return option.position;
}

} // namespace

TEST_F(ToolBoxTest, LayoutOfAnEmptyToolBox)
{
    LTToolBox box;
    QLayout *layout = box.layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->contentsMargins(), QMargins(1, 0, 0, 0));
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(layoutOrder(box), QStringList());
}

TEST_F(ToolBoxTest, NewItemsStartCollapsedAndOpenIndependently)
{
    ShownToolBox shown(3);
    LTToolBox &box = shown.box;
    for (int index = 0; index < 3; ++index) {
        EXPECT_FALSE(box.isExpanded(index));
        EXPECT_FALSE(shown.caption(index)->isChecked());
        EXPECT_TRUE(box.widget(index)->isHidden());
        EXPECT_TRUE(shown.caption(index)->isVisible());
        EXPECT_EQ(shown.caption(index)->parentWidget(), &box);
        EXPECT_EQ(box.widget(index)->parentWidget(), &box);
    }

    // Two pages open at once; a click on a caption toggles its own page alone.
    box.setExpanded(0, true);
    shown.caption(2)->click();
    const bool open[] = {true, false, true};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(box.isExpanded(index), open[index]) << "item " << index;
        EXPECT_EQ(box.widget(index)->isVisible(), open[index]) << "item " << index;
    }
    shown.caption(0)->click();
    EXPECT_FALSE(box.isExpanded(0));
    EXPECT_FALSE(box.widget(0)->isVisible());
    EXPECT_TRUE(box.isExpanded(2));
    EXPECT_TRUE(box.widget(2)->isVisible());
}

TEST_F(ToolBoxTest, InsertPositionsAndResults)
{
    struct Case
    {
        int index;
        int expectedResult;
        QStringList expectedOrder;
    };
    // Each case inserts "N" into a tool box holding "A", "B" (count 2).
    const Case cases[] = {
        {-1, 2, {"A", "B", "N"}},
        {7, 2, {"A", "B", "N"}}, // count() + 5
        {3, 2, {"A", "B", "N"}}, // count() + 1
        {2, 2, {"A", "B", "N"}}, // count(): the end, count() before the call
        {1, 1, {"A", "N", "B"}},
        {0, 0, {"N", "A", "B"}},
    };
    for (const Case &c : cases) {
        ShownToolBox shown(2);
        auto *page = new QLabel(QStringLiteral("new page"));
        EXPECT_EQ(shown.box.insertItem(c.index, page, QStringLiteral("N")), c.expectedResult)
                << "index " << c.index;
        EXPECT_EQ(shown.box.count(), 3);
        EXPECT_EQ(layoutOrder(shown.box), c.expectedOrder) << "index " << c.index;
        EXPECT_EQ(shown.box.widget(c.expectedResult), page);
        EXPECT_EQ(shown.box.indexOf(page), c.expectedResult);
        EXPECT_TRUE(page->isHidden());
    }
    // addItem appends.
    ShownToolBox shown(2);
    EXPECT_EQ(shown.box.addItem(new QLabel, QStringLiteral("N")), 2);
    EXPECT_EQ(layoutOrder(shown.box), QStringList({"A", "B", "N"}));
}

TEST_F(ToolBoxTest, VisibilityOfCaptionAndPage)
{
    struct Case
    {
        bool expanded;
        bool visible;
        bool captionShown;
        bool pageShown;
    };
    // Each item is first hidden, then expanded or collapsed, then set visible or not.
    const Case cases[] = {
        {false, true, true, false}, // a collapsed item shows its caption only
        {true, true, true, true},   // an expanded one its page as well
        {true, false, false, false},
        {false, false, false, false},
    };
    for (const Case &c : cases) {
        ShownToolBox shown(2);
        LTToolBox &box = shown.box;
        box.setVisible(1, false);
        EXPECT_FALSE(box.isVisible(1));
        box.setExpanded(1, c.expanded);
        box.setVisible(1, c.visible);
        EXPECT_EQ(box.isVisible(1), c.captionShown) << c.expanded << c.visible;
        EXPECT_EQ(shown.caption(1)->isVisible(), c.captionShown) << c.expanded << c.visible;
        EXPECT_EQ(box.widget(1)->isVisible(), c.pageShown) << c.expanded << c.visible;
        // Hiding keeps the checked state.
        EXPECT_EQ(box.isExpanded(1), c.expanded) << c.expanded << c.visible;
        // The other item is untouched.
        EXPECT_TRUE(box.isVisible(0));
        EXPECT_FALSE(box.isExpanded(0));
    }

    // Hidden while expanded, it comes back expanded.
    ShownToolBox shown(1);
    shown.box.setExpanded(0, true);
    shown.box.setVisible(0, false);
    EXPECT_FALSE(shown.box.widget(0)->isVisible());
    shown.box.setVisible(0, true);
    EXPECT_TRUE(shown.box.widget(0)->isVisible());
    EXPECT_TRUE(shown.box.isExpanded(0));

    // Expanding a hidden item shows its page; the caption stays hidden.
    shown.box.setExpanded(0, false);
    shown.box.setVisible(0, false);
    shown.box.setExpanded(0, true);
    EXPECT_TRUE(shown.box.widget(0)->isVisible());
    EXPECT_FALSE(shown.caption(0)->isVisible());
    EXPECT_FALSE(shown.box.isVisible(0));

    // An item's visibility is its own, before the tool box is ever shown.
    LTToolBox unshown;
    unshown.addItem(new QLabel, QStringLiteral("A"));
    EXPECT_TRUE(unshown.isVisible(0));
    unshown.setVisible(0, false);
    EXPECT_FALSE(unshown.isVisible(0));
}

TEST_F(ToolBoxTest, OutOfRangeIndexesAreIgnored)
{
    ShownToolBox shown(2);
    LTToolBox &box = shown.box;
    box.setExpanded(1, true);
    const int indexes[] = {-1, 2, 5}; // 2 is count()
    for (int index : indexes) {
        EXPECT_EQ(box.widget(index), nullptr) << index;
        EXPECT_FALSE(box.isExpanded(index)) << index;
        EXPECT_FALSE(box.isVisible(index)) << index;
        box.setItemText(index, QStringLiteral("X"));
        box.setExpanded(index, true);
        box.setVisible(index, false);
        EXPECT_EQ(box.count(), 2);
        EXPECT_EQ(layoutOrder(box), QStringList({"A", "B"})) << index;
        EXPECT_FALSE(box.isExpanded(0)) << index;
        EXPECT_TRUE(box.isExpanded(1)) << index;
        EXPECT_TRUE(box.isVisible(0) && box.isVisible(1)) << index;
        EXPECT_TRUE(box.widget(1)->isVisible()) << index;
    }
    box.setItemText(1, QStringLiteral("Renamed"));
    EXPECT_EQ(layoutOrder(box), QStringList({"A", "Renamed"}));
}

TEST_F(ToolBoxTest, WidgetFormsFindItemsByCaptionOrPage)
{
    ShownToolBox shown(3);
    LTToolBox &box = shown.box;
    QLabel stranger;
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(box.indexOf(shown.caption(index)), index);
        EXPECT_EQ(box.indexOf(box.widget(index)), index);
    }
    EXPECT_EQ(box.indexOf(&stranger), -1);
    EXPECT_EQ(box.indexOf(&box), -1);
    EXPECT_EQ(box.indexOf(nullptr), -1);

    box.setExpanded(box.widget(1), true);
    EXPECT_TRUE(box.isExpanded(1));
    EXPECT_TRUE(box.isExpanded(shown.caption(1)));
    box.setVisible(shown.caption(2), false);
    EXPECT_FALSE(box.isVisible(2));
    EXPECT_FALSE(box.isVisible(box.widget(2)));

    // A widget of no item acts as an invalid index.
    box.setExpanded(&stranger, true);
    box.setVisible(&stranger, false);
    EXPECT_FALSE(box.isExpanded(&stranger));
    EXPECT_FALSE(box.isVisible(&stranger));
    const bool expanded[] = {false, true, false};
    const bool visible[] = {true, true, false};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(box.isExpanded(index), expanded[index]) << index;
        EXPECT_EQ(box.isVisible(index), visible[index]) << index;
    }
}

// An item may be inserted without a page: it is a caption alone, the items around it keep their
// pages next to their captions, and null never names it.
TEST_F(ToolBoxTest, ItemWithoutPage)
{
    ShownToolBox shown(2);
    LTToolBox &box = shown.box;
    EXPECT_EQ(box.insertItem(1, nullptr, QStringLiteral("bare")), 1);
    EXPECT_EQ(box.insertItem(2, new QLabel, QStringLiteral("after")), 2);
    EXPECT_EQ(layoutOrder(box), QStringList({"A", "bare", "after", "B"}));
    EXPECT_EQ(box.widget(1), nullptr);
    EXPECT_EQ(box.indexOf(nullptr), -1);
    EXPECT_FALSE(box.isExpanded(nullptr));

    box.setExpanded(1, true);
    EXPECT_TRUE(box.isExpanded(1));
    box.setVisible(1, false);
    EXPECT_FALSE(box.isVisible(1));
    box.setVisible(1, true);
    EXPECT_TRUE(box.isVisible(1));

    // Its caption still knows its place among four items.
    auto *caption = qobject_cast<LTToolBoxButton *>(box.layout()->itemAt(2)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("bare"));
    EXPECT_EQ(tabPosition(caption), QStyleOptionToolBox::Middle);
}

TEST_F(ToolBoxTest, CaptionTabPositions)
{
    ShownToolBox one(1);
    EXPECT_EQ(tabPosition(one.caption(0)), QStyleOptionToolBox::OnlyOneTab);

    ShownToolBox three(3);
    const QStyleOptionToolBox::TabPosition expected[] = {
        QStyleOptionToolBox::Beginning, QStyleOptionToolBox::Middle, QStyleOptionToolBox::End};
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(tabPosition(three.caption(index)), expected[index]) << index;
    // Hidden items count like visible ones.
    three.box.setVisible(2, false);
    three.box.setVisible(0, false);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(tabPosition(three.caption(index)), expected[index]) << index;

    // A caption outside a tool box is the only tab.
    LTToolBoxButton loose;
    EXPECT_EQ(tabPosition(&loose), QStyleOptionToolBox::OnlyOneTab);

    // An option older than version 2 has no position to fill.
    QStyleOptionToolBox old;
    old.version = 1;
    old.position = QStyleOptionToolBox::Middle;
    old.selectedPosition = QStyleOptionToolBox::PreviousIsSelected;
    three.caption(0)->initStyleOption(&old);
    EXPECT_EQ(old.position, QStyleOptionToolBox::Middle);
    EXPECT_EQ(old.selectedPosition, QStyleOptionToolBox::PreviousIsSelected);
    three.caption(0)->initStyleOption(nullptr); // nothing to fill
}

TEST_F(ToolBoxTest, CaptionOptionCarriesStateTextAndIcon)
{
    ShownToolBox shown(2);
    LTToolBoxButton *caption = shown.caption(1);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    caption->setIcon(QIcon(picture));

    struct Case
    {
        bool checked;
        bool down;
        bool selected;
        bool sunken;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, true, false},
        {false, true, false, true},   {true, true, true, true}};
    for (const Case &c : cases) {
        caption->setChecked(c.checked);
        caption->setDown(c.down);
        QStyleOptionToolBox option;
        option.selectedPosition = QStyleOptionToolBox::NextIsSelected;
        caption->initStyleOption(&option);
        EXPECT_EQ(bool(option.state & QStyle::State_Selected), c.selected) << c.checked << c.down;
        EXPECT_EQ(bool(option.state & QStyle::State_Sunken), c.sunken) << c.checked << c.down;
        EXPECT_TRUE(option.state & QStyle::State_Enabled);
        EXPECT_EQ(option.text, QStringLiteral("B"));
        EXPECT_FALSE(option.icon.isNull());
        EXPECT_EQ(option.rect, caption->rect());
        EXPECT_EQ(option.position, QStyleOptionToolBox::End);
        EXPECT_EQ(option.selectedPosition, QStyleOptionToolBox::NotAdjacent);
    }
    caption->setDown(false);
}

TEST_F(ToolBoxTest, CaptionSizeHints)
{
    const QString text = QStringLiteral("Sur&face settings");
    // With the mnemonic shown: the ampersand takes no room.
    const QSize textSize = QFontMetrics(QApplication::font()).size(Qt::TextShowMnemonic, text);
    const int iconExtent = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);

    struct Case
    {
        const char *what;
        QSize pageHint; // invalid: no page
        bool icon;
        QSize strut;
        QSize expected;
    };
    const Case cases[] = {
        // 8 x 8 beside the text, which is 9 higher than its lines.
        {"no page, no icon", QSize(), false, QSize(),
         QSize(textSize.width() + 8, textSize.height() + 9)},
        {"narrow page", QSize(5, 300), false, QSize(),
         QSize(textSize.width() + 8, textSize.height() + 9)},
        // The page's height is not taken.
        {"wide page", QSize(textSize.width() + 200, 300), false, QSize(),
         QSize(textSize.width() + 200, textSize.height() + 9)},
        {"global strut", QSize(), false, QSize(textSize.width() + 50, textSize.height() + 40),
         QSize(textSize.width() + 50, textSize.height() + 40)},
        // The icon area grows to (e + 10) x (e + 8).
        {"icon", QSize(), true, QSize(),
         QSize(textSize.width() + iconExtent + 10,
               qMax(iconExtent + 8, textSize.height() + 9))},
    };
    for (const Case &c : cases) {
        QApplication::setGlobalStrut(c.strut);
        LTToolBox box;
        const int index = box.addItem(c.pageHint.isValid() ? new SizedPage(c.pageHint) : nullptr,
                                      text);
        auto *caption = qobject_cast<LTToolBoxButton *>(box.layout()->itemAt(0)->widget());
        ASSERT_NE(caption, nullptr);
        ASSERT_EQ(box.indexOf(caption), index);
        caption->setFont(QApplication::font());
        if (c.icon) {
            QPixmap picture(32, 32);
            picture.fill(Qt::red);
            caption->setIcon(QIcon(picture));
        }
        EXPECT_EQ(caption->sizeHint(), c.expected) << c.what;
        EXPECT_EQ(caption->minimumSizeHint(),
                  c.icon ? QSize(iconExtent + 8, iconExtent + 8) : QSize(-1, -1))
                << c.what;
    }
    QApplication::setGlobalStrut(QSize());

    // A caption outside a tool box sizes itself without a page.
    LTToolBoxButton loose;
    loose.setFont(QApplication::font());
    loose.setText(text);
    EXPECT_EQ(loose.sizeHint(), QSize(textSize.width() + 8, textSize.height() + 9));
}

namespace {

// The "windows" style, noting what it is asked to paint as tool-box captions.
class CaptionRecorder : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ToolBoxTab) {
            ++captions;
            lastWidget = widget;
            if (const auto *toolBox = qstyleoption_cast<const QStyleOptionToolBox *>(option)) {
                lastText = toolBox->text;
                lastPosition = toolBox->position;
                lastSelected = toolBox->state & State_Selected;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int captions = 0;
    mutable const QWidget *lastWidget = nullptr;
    mutable QString lastText;
    mutable QStyleOptionToolBox::TabPosition lastPosition = QStyleOptionToolBox::Beginning;
    mutable bool lastSelected = false;
};

} // namespace

// A caption is painted by the style as CE_ToolBoxTab for the tool box, not for the button.
TEST_F(ToolBoxTest, CaptionIsPaintedByTheStyleForTheToolBox)
{
    ShownToolBox shown(3);
    CaptionRecorder recorder(QStringLiteral("windows"));
    LTToolBoxButton *caption = shown.caption(1);
    caption->setStyle(&recorder);
    shown.box.setExpanded(1, true);
    renderWidget(caption);
    EXPECT_EQ(recorder.captions, 1);
    EXPECT_EQ(recorder.lastWidget, &shown.box);
    EXPECT_EQ(recorder.lastText, QStringLiteral("B"));
    EXPECT_EQ(recorder.lastPosition, QStyleOptionToolBox::Middle);
    EXPECT_TRUE(recorder.lastSelected);
    caption->setStyle(nullptr);
}

// The tool box paints its background and a one-pixel outline inside its rectangle.
TEST_F(ToolBoxTest, PaintsBackgroundAndOutline)
{
    LTToolBox box;
    box.resize(60, 40);
    const QImage image = renderWidget(&box);
    ASSERT_EQ(image.size(), QSize(60, 40));
    const QColor border(0xf08000), background(0x204020);
    struct Probe
    {
        QPoint point;
        QColor colour;
    };
    const Probe probes[] = {
        {{0, 0}, border},   {{59, 0}, border},      {{0, 39}, border},   {{59, 39}, border},
        {{30, 0}, border},  {{30, 39}, border},     {{0, 20}, border},   {{59, 20}, border},
        {{1, 1}, background}, {{58, 38}, background}, {{30, 20}, background},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(pixelColour(image, probe.point).rgb(), probe.colour.rgb())
                << probe.point.x() << ", " << probe.point.y();
}
