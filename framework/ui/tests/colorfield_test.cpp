// The colour swatch under the test skin (data/styles.xml): "LTColorField.sizeHint" 24 x 16, focus
// outline #f01010, enabled frame #10f010, disabled frame #1010f0, all 1-pixel pens. The colour
// dialog is replaced through setColorFieldDialogFunction, so no test waits on a modal dialog,
// except the one that drives the default dialog from the event loop.

#include "ltui_colorfield.h"

#include "ltui_styleconfig.h"
#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVector>

#include <optional>

namespace {

const QColor focusColour(0xf0, 0x10, 0x10);
const QColor enabledColour(0x10, 0xf0, 0x10);
const QColor disabledColour(0x10, 0x10, 0xf0);

class ColorFieldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
    // Every test leaves the default dialog in place for the next.
    void TearDown() override { setColorFieldDialogFunction(LTColorFieldDialogFunction()); }
};

// The field's own painting only (no window background, no children) on a transparent image, so
// that a colour's alpha can be read back exactly.
QImage paintOnly(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Records every colour a field announces.
struct ChangeRecorder {
    explicit ChangeRecorder(LTColorField *field)
    {
        QObject::connect(field, &LTColorField::colorChanged,
            [this](const QColor &color) { colours << color; });
    }
    int count() const { return colours.size(); }
    QVector<QColor> colours;
};

// A parent that records the presses reaching it.
class PressRecorder : public QWidget
{
public:
    QVector<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        presses << event->pos();
        event->accept();
    }
};

}

TEST_F(ColorFieldTest, ConstructionGivesBlackFixedSizeAndStrongFocus)
{
    LTColorField field(nullptr);
    EXPECT_EQ(field.color(), QColor(Qt::black));
    EXPECT_EQ(field.property("color").value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(field.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(field.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(field.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(field.sizeHint(), QSize(24, 16));
}

TEST_F(ColorFieldTest, SizeHintIsInvalidWhenTheSkinHoldsNoSize)
{
    LTColorField field(nullptr);
    // A value that is no size reads as the default size; the test skin is loaded again after.
    LTStyleConfig::instance()->add(QStringLiteral("LTColorField.sizeHint"),
        QVariant(QStringLiteral("no size")));
    const QSize hint = field.sizeHint();
    ASSERT_TRUE(useTestSkin());
    EXPECT_FALSE(hint.isValid());
    EXPECT_EQ(field.sizeHint(), QSize(24, 16));
}

TEST_F(ColorFieldTest, SetColorEmitsAndRepaintsOnlyOnARealChange)
{
    struct Case {
        const char *name;
        QColor start;
        QColor next;
        bool changes;
    };
    const Case cases[] = {
        {"black again after construction", QColor(), QColor(Qt::black), false},
        {"same colour", QColor(10, 20, 30), QColor(10, 20, 30), false},
        {"same colour with alpha", QColor(10, 20, 30, 40), QColor(10, 20, 30, 40), false},
        {"other colour", QColor(10, 20, 30), QColor(10, 20, 31), true},
        {"only the alpha differs", QColor(10, 20, 30), QColor(10, 20, 30, 128), true},
        {"from black", QColor(), QColor(Qt::white), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTColorField field(nullptr);
        field.resize(24, 16);
        if (c.start.isValid())
            field.setColor(c.start);
        PaintEventCounter counter;
        field.installEventFilter(&counter);
        field.show();
        settle();
        ASSERT_GE(counter.paints, 1);
        counter.paints = 0;
        settle();
        ASSERT_EQ(counter.paints, 0);

        ChangeRecorder changes(&field);
        field.setColor(c.next);
        settle();
        field.removeEventFilter(&counter);
        EXPECT_EQ(field.color(), c.next);
        if (c.changes) {
            ASSERT_EQ(changes.count(), 1);
            EXPECT_EQ(changes.colours.at(0), c.next);
            EXPECT_GE(counter.paints, 1);
        } else {
            EXPECT_EQ(changes.count(), 0);
            EXPECT_EQ(counter.paints, 0);
        }
    }
}

TEST_F(ColorFieldTest, ColorPropertyWritesThroughSetColor)
{
    LTColorField field(nullptr);
    ChangeRecorder changes(&field);
    ASSERT_TRUE(field.setProperty("color", QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(field.color(), QColor(0x12, 0x34, 0x56));
    ASSERT_EQ(changes.count(), 1);
    ASSERT_TRUE(field.setProperty("color", QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ColorFieldTest, PaintsFrameAndSwatchWithTheColoursAlpha)
{
    // 24 x 16: rect() is (0, 0)-(23, 15). Inner frame: adjusted (1, 1, -2, -2) = (1, 1, 21 x 13);
    // a 1-pixel pen strokes a rectangle one pixel wider and higher than its size, so the frame
    // runs along x = 1 and 22, y = 1 and 14. Swatch: adjusted (3, 3, -3, -3) = (3, 3)-(20, 12),
    // 18 x 10. Columns 2 and 21 and rows 2 and 13 lie between and stay untouched; the outline
    // (0, 0, 23 x 15), along x = 0 and 23, y = 0 and 15, only when focused.
    LTColorField field(nullptr);
    field.resize(24, 16);
    field.setColor(QColor(0xff, 0, 0, 0x80));
    const QImage image = paintOnly(&field);

    // Red at alpha 128 over transparent: premultiplied (128, 0, 0, 128), read back as
    // (255, 0, 0, 128).
    const QColor half(0xff, 0, 0, 0x80);
    struct Case {
        QPoint point;
        QColor expected;
    };
    const Case cases[] = {
        {{3, 3}, half}, {{20, 3}, half}, {{3, 12}, half}, {{20, 12}, half}, {{11, 7}, half},
        {{1, 1}, enabledColour}, {{22, 1}, enabledColour}, {{1, 14}, enabledColour},
        {{22, 14}, enabledColour}, {{10, 1}, enabledColour}, {{1, 7}, enabledColour},
        {{22, 7}, enabledColour}, {{10, 14}, enabledColour},
        {{2, 2}, QColor(0, 0, 0, 0)}, {{2, 7}, QColor(0, 0, 0, 0)}, {{21, 7}, QColor(0, 0, 0, 0)},
        {{10, 13}, QColor(0, 0, 0, 0)}, {{21, 13}, QColor(0, 0, 0, 0)},
        {{0, 0}, QColor(0, 0, 0, 0)}, {{23, 15}, QColor(0, 0, 0, 0)},
        {{23, 7}, QColor(0, 0, 0, 0)}, {{10, 15}, QColor(0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        const QColor actual = image.pixelColor(c.point);
        if (c.expected.alpha() == 0)
            EXPECT_EQ(actual.alpha(), 0);
        else
            EXPECT_EQ(actual, c.expected);
    }
    // The swatch is exactly 18 x 10: one step outside it on every side is not the colour.
    EXPECT_NE(image.pixelColor(QPoint(21, 12)), half);
    EXPECT_NE(image.pixelColor(QPoint(20, 13)), half);
}

TEST_F(ColorFieldTest, DisabledFieldUsesTheDisabledFrame)
{
    LTColorField field(nullptr);
    field.resize(24, 16);
    field.setColor(QColor(0, 0, 0xff));
    field.setEnabled(false);
    const QImage image = paintOnly(&field);
    EXPECT_EQ(image.pixelColor(QPoint(1, 1)), disabledColour);
    EXPECT_EQ(image.pixelColor(QPoint(22, 14)), disabledColour);
    EXPECT_EQ(image.pixelColor(QPoint(10, 6)), QColor(0, 0, 0xff));
}

TEST_F(ColorFieldTest, FocusOutlineWhileFocusedOrWhileItsDialogExists)
{
    QWidget window;
    window.resize(60, 40);
    auto *field = new LTColorField(&window);
    field->setGeometry(10, 10, 24, 16);
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(40, 10, 10, 10);
    window.show();
    QApplication::setActiveWindow(&window);
    settle();

    other->setFocus();
    settle();
    ASSERT_FALSE(field->hasFocus());
    EXPECT_EQ(paintOnly(field).pixelColor(QPoint(0, 0)).alpha(), 0);

    field->setFocus();
    settle();
    ASSERT_TRUE(field->hasFocus());
    {
        const QImage image = paintOnly(field);
        // The outline (0, 0, 23 x 15) is stroked along the outer edge: x = 0 and 23, y = 0
        // and 15; the inner frame stays inside it.
        EXPECT_EQ(image.pixelColor(QPoint(0, 0)), focusColour);
        EXPECT_EQ(image.pixelColor(QPoint(23, 15)), focusColour);
        EXPECT_EQ(image.pixelColor(QPoint(11, 0)), focusColour);
        EXPECT_EQ(image.pixelColor(QPoint(0, 7)), focusColour);
        EXPECT_EQ(image.pixelColor(QPoint(23, 7)), focusColour);
        EXPECT_EQ(image.pixelColor(QPoint(11, 15)), focusColour);
        EXPECT_EQ(image.pixelColor(QPoint(1, 1)), enabledColour);
        EXPECT_EQ(image.pixelColor(QPoint(22, 14)), enabledColour);
    }

    // Without the focus, the dialog (a child of the field while it is open) keeps the outline.
    other->setFocus();
    settle();
    ASSERT_FALSE(field->hasFocus());
    std::optional<QColor> cornerWhileOpen;
    setColorFieldDialogFunction([&](const QColor &, QWidget *parent, QColor *) {
        QColorDialog dialog(parent);
        cornerWhileOpen = paintOnly(field).pixelColor(QPoint(0, 0));
        return false;
    });
    sendMouse(field, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(cornerWhileOpen.has_value());
    EXPECT_EQ(*cornerWhileOpen, focusColour);
    // The dialog is gone with the press: no outline any more.
    EXPECT_TRUE(field->findChildren<QColorDialog *>().isEmpty());
    EXPECT_EQ(paintOnly(field).pixelColor(QPoint(0, 0)).alpha(), 0);
}

TEST_F(ColorFieldTest, OnlyALeftPressOnAnEnabledFieldOpensTheDialog)
{
    struct Case {
        const char *name;
        Qt::MouseButton button;
        bool enabled;
        bool opens;
    };
    const Case cases[] = {
        {"left, enabled", Qt::LeftButton, true, true},
        {"right, enabled", Qt::RightButton, true, false},
        {"middle, enabled", Qt::MiddleButton, true, false},
        {"left, disabled", Qt::LeftButton, false, false},
        {"right, disabled", Qt::RightButton, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PressRecorder parent;
        parent.resize(60, 40);
        auto *field = new LTColorField(&parent);
        field->setGeometry(10, 5, 24, 16);
        field->setColor(QColor(1, 2, 3));
        field->setEnabled(c.enabled);
        int calls = 0;
        QColor initial;
        QWidget *dialogParent = nullptr;
        setColorFieldDialogFunction([&](const QColor &start, QWidget *owner, QColor *) {
            ++calls;
            initial = start;
            dialogParent = owner;
            return false;
        });
        ChangeRecorder changes(field);

        // sendMouse reports acceptance after Qt passed an ignored press on to the parent; the
        // recorder accepts every press it sees.
        const bool accepted = sendMouse(field, QEvent::MouseButtonPress, QPoint(4, 6), c.button,
            c.button);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(changes.count(), 0);
        if (c.opens) {
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(initial, QColor(1, 2, 3));
            EXPECT_EQ(dialogParent, field);
            EXPECT_TRUE(parent.presses.isEmpty());
        } else {
            EXPECT_EQ(calls, 0);
            // The press reaches the parent at the same point in its coordinates: (10 + 4, 5 + 6).
            EXPECT_EQ(parent.presses, QVector<QPoint>({QPoint(14, 11)}));
        }
    }
}

TEST_F(ColorFieldTest, DialogResultSetsTheColourAndEmitsOnlyOnAChange)
{
    struct Case {
        const char *name;
        bool accepted;
        QColor chosen;
        QColor expected;
        int emissions;
    };
    const QColor shown(0x20, 0x40, 0x60);
    const Case cases[] = {
        {"cancelled", false, QColor(0xff, 0, 0), shown, 0},
        {"same colour accepted", true, shown, shown, 0},
        {"other colour accepted", true, QColor(0x21, 0x40, 0x60), QColor(0x21, 0x40, 0x60), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTColorField field(nullptr);
        field.resize(24, 16);
        field.setColor(shown);
        setColorFieldDialogFunction([&](const QColor &, QWidget *, QColor *chosen) {
            *chosen = c.chosen;
            return c.accepted;
        });
        ChangeRecorder changes(&field);
        EXPECT_TRUE(sendMouse(&field, QEvent::MouseButtonPress, QPoint(8, 8), Qt::LeftButton,
            Qt::LeftButton));
        EXPECT_EQ(field.color(), c.expected);
        ASSERT_EQ(changes.count(), c.emissions);
        if (c.emissions == 1) {
            EXPECT_EQ(changes.colours.at(0), c.expected);
        }
    }
}

TEST_F(ColorFieldTest, DefaultDialogIsTheToolkitDialogWithoutAlphaAsTheFieldsChild)
{
    // The default dialog runs modally; the event loop it runs hands it to the checks below, which
    // then choose a colour and accept (or cancel) it.
    struct Case {
        const char *name;
        bool accept;
        QColor expected;
    };
    const QColor shown(0x30, 0x50, 0x70);
    const QColor picked(0x90, 0xa0, 0xb0);
    const Case cases[] = {
        {"accepted", true, picked},
        {"cancelled", false, shown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTColorField field(nullptr);
        field.resize(24, 16);
        field.setColor(shown);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QColorDialog *dialog = field.findChild<QColorDialog *>();
            if (!dialog)
                return;
            seen = true;
            EXPECT_EQ(dialog->parentWidget(), &field);
            EXPECT_TRUE(dialog->isModal());
            EXPECT_FALSE(dialog->testOption(QColorDialog::ShowAlphaChannel));
            EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->currentColor(), shown);
            dialog->setCurrentColor(picked);
            if (c.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        ChangeRecorder changes(&field);
        sendMouse(&field, QEvent::MouseButtonPress, QPoint(8, 8), Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(seen);
        EXPECT_EQ(field.color(), c.expected);
        EXPECT_EQ(changes.count(), c.accept ? 1 : 0);
        EXPECT_TRUE(field.findChildren<QColorDialog *>().isEmpty());
    }
}

TEST_F(ColorFieldTest, PressHandlerOfADisabledFieldLeavesThePressIgnored)
{
    // Qt already keeps presses from a disabled widget; the handler itself must refuse one too
    // (a filter or a caller may hand it the event directly).
    struct DirectField : LTColorField {
        using LTColorField::LTColorField;
        using LTColorField::mousePressEvent;
    };
    DirectField field(nullptr);
    field.setEnabled(false);
    int calls = 0;
    setColorFieldDialogFunction([&](const QColor &, QWidget *, QColor *chosen) {
        ++calls;
        *chosen = QColor(Qt::white);
        return true;
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    press.accept();
    field.mousePressEvent(&press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(field.color(), QColor(Qt::black));

    field.setEnabled(true);
    field.mousePressEvent(&press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(field.color(), QColor(Qt::white));
}
