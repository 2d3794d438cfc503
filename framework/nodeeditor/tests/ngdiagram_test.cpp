#include "ltngdiagram.h"

#include "ltf_ngobject.h"
#include "ltui_styleconfig.h"

#include "lton_nodegraph.h"

#include <QImage>
#include <QPen>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using LTOVNodes::OVNodeGraph;

namespace {

// Two named scene objects over sub-graphs of one root, and a shown strip. The strip is shown
// because a hidden widget only receives its resize event when it is next shown.
class NGDiagramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        teapot = makeObject(QStringLiteral("Teapot"));
        lamp = makeObject(QStringLiteral("Reading lamp with a long shade"));
        diagram.resize(300, 50);
        diagram.show();
    }
    void TearDown() override
    {
        // The strip does not watch its object: it lets go first, as the dock does.
        diagram.setGraph(nullptr);
        delete teapot;
        delete lamp;
    }

    LTNGObject *makeObject(const QString &name)
    {
        auto *object = new LTNGObject(root.addSubGraph(-1));
        object->setName(name);
        return object;
    }
    QList<QPushButton *> buttons() const { return diagram.findChildren<QPushButton *>(); }

    OVNodeGraph root {nullptr, nullptr};
    LTNGObject *teapot = nullptr;
    LTNGObject *lamp = nullptr;
    LTNGDiagram diagram;
};

TEST_F(NGDiagramTest, ButtonBearsTheNameCentredTenPixelsDownAndIsRecentredOnResize)
{
    diagram.setGraph(teapot);
    ASSERT_EQ(buttons().size(), 1);
    QPointer<QPushButton> first = buttons().first();

    // Odd and even widths (the half is taken in integers) and one narrower than the button,
    // which then sticks out on both sides.
    const int widths[] = {300, 301, 517, 40};
    for (int width : widths) {
        SCOPED_TRACE(width);
        diagram.resize(width, 50);
        const QList<QPushButton *> shown = buttons();
        ASSERT_EQ(shown.size(), 1);
        const QPushButton *button = shown.first();
        EXPECT_EQ(button->text(), QStringLiteral("Teapot"));
        // Sized to its text before it was placed, so it is centred by the width it shows with.
        EXPECT_EQ(button->size(), button->sizeHint());
        EXPECT_EQ(button->pos(), QPoint((width - button->width()) / 2, 10));
        EXPECT_TRUE(button->isVisible());
    }
    // The button of the first build went with the first rebuild.
    EXPECT_TRUE(first.isNull());
}

TEST_F(NGDiagramTest, AnotherObjectReplacesTheButton)
{
    diagram.setGraph(teapot);
    diagram.setGraph(lamp);
    const QList<QPushButton *> shown = buttons();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->text(), QStringLiteral("Reading lamp with a long shade"));
    EXPECT_EQ(shown.first()->x(), (300 - shown.first()->width()) / 2);
}

TEST_F(NGDiagramTest, WithoutObjectTheStripStaysEmpty)
{
    // A resize before any object was set.
    diagram.resize(320, 50);
    EXPECT_TRUE(buttons().isEmpty());

    // Null after an object, and a resize after that.
    diagram.setGraph(teapot);
    ASSERT_EQ(buttons().size(), 1);
    diagram.setGraph(nullptr);
    EXPECT_TRUE(buttons().isEmpty());
    diagram.resize(200, 50);
    EXPECT_TRUE(buttons().isEmpty());

    // A rebuild without object makes nothing.
    diagram.createDiagram();
    EXPECT_TRUE(buttons().isEmpty());
}

TEST_F(NGDiagramTest, PaintsTheDocumentTitleBarStrip)
{
    const QPen top = LTStyleValue<QPen>(QStringLiteral("LTDocumentEditorTitleBar.borderTopPen"));
    const QPen bottom
        = LTStyleValue<QPen>(QStringLiteral("LTDocumentEditorTitleBar.borderBottomPen"));
    ASSERT_NE(top.color().rgb(), bottom.color().rgb()) << "the skin must tell the lines apart";

    diagram.resize(120, 40);
    QImage image(diagram.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    diagram.render(&image);

    // Top row in the top pen, the two bottom rows in the bottom pen, the middle from the
    // gradient (neither of the lines).
    EXPECT_EQ(QColor(image.pixel(60, 0)).rgb(), top.color().rgb());
    EXPECT_EQ(QColor(image.pixel(60, 38)).rgb(), bottom.color().rgb());
    EXPECT_EQ(QColor(image.pixel(60, 39)).rgb(), bottom.color().rgb());
    EXPECT_EQ(qAlpha(image.pixel(60, 20)), 255);
    EXPECT_NE(QColor(image.pixel(60, 20)).rgb(), bottom.color().rgb());
}

TEST_F(NGDiagramTest, DestroyingTheStripWithAButtonIsClean)
{
    // Under the sanitizers: the list and the widget's children must not both delete a button.
    auto strip = std::make_unique<LTNGDiagram>();
    strip->resize(200, 40);
    strip->show();
    strip->setGraph(teapot);
    strip->resize(260, 40);
    QPointer<QPushButton> button = strip->findChild<QPushButton *>();
    ASSERT_FALSE(button.isNull());
    strip.reset();
    EXPECT_TRUE(button.isNull());
}

} // namespace
