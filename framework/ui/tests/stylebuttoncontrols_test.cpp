// The application style's control elements of scroll bars, push buttons, tool buttons and
// splitters under the test skin (data/styles.xml). Colours of the test skin:
//   page areas: after the slider #b10001, before it #b10002;
//   add line / sub line / slider: fill #b11001 / #b12001 / #b13001, outline #b11002 / #b12002 /
//     #b13002, inside #b11003 / #b12003 / #b13003, under the mouse ...04, pressed ...05;
//   arrows (4 x 4, only the top-left pixel opaque): Right #a0f001, Left #a0f002, Down #a0f003,
//     Up #a0f004;
//   push-button faces: plain #b14001, default #b14002, pressed #b14003, pressed default #b14004;
//     focus pen #b14005, border pens plain #b14006 / default #b14007, label colours plain
//     #b14008 / default #b14009;
//   tool-button text while pressed or hovered: #f0e010;
//   splitter: outline #b15001, fill #b15002, marks of a nested horizontal / vertical splitter
//     #b15003 / #b15004.

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

#include <string>

namespace {

const QColor White(0xff, 0xff, 0xff);

class StyleButtonControlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    StyleButtonControlsTest()
        : style(QStringLiteral("titleBarClose"))
    { }

    // Paints element with option into a white image of the given size.
    QImage paint(QStyle::ControlElement element, const QStyleOption &option, const QSize &size,
        const QWidget *widget = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(White);
        QPainter painter(&image);
        style.drawControl(element, &option, &painter, widget);
        painter.end();
        return image;
    }

    LTStyle style;
};

QColor at(const QImage &image, int x, int y)
{
    return pixelColour(image, QPoint(x, y));
}

std::string name(const QColor &colour)
{
    return colour.name().toStdString();
}

bool containsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelColour(image, QPoint(x, y)) == colour)
                return true;
    return false;
}

// Compares two images pixel by pixel (no alpha) and reports the first differences.
void expectSameImage(const QImage &image, const QImage &expected, const std::string &what)
{
    ASSERT_EQ(image.size(), expected.size()) << what;
    int reported = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = at(image, x, y);
            const QColor wanted = at(expected, x, y);
            if (seen != wanted && reported++ < 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << name(seen)
                              << ", expected " << name(wanted);
        }
    }
}

// --- Scroll bars
// ------------------------------------------------------------------------------------

TEST_F(StyleButtonControlsTest, ScrollBarPagesFillTheirWholeRectangle)
{
    struct Case
    {
        QStyle::ControlElement element;
        QColor fill;
    };
    const Case cases[] = {
        {QStyle::CE_ScrollBarAddPage, QColor(0xb1, 0x00, 0x01)},
        {QStyle::CE_ScrollBarSubPage, QColor(0xb1, 0x00, 0x02)},
    };
    for (const Case &c : cases) {
        QStyleOptionSlider option;
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        option.rect = QRect(2, 1, 10, 6);
        const QImage image = paint(c.element, option, QSize(14, 8));
        // Inside the rectangle (2, 1)-(11, 6) every pixel is the page colour, outside white.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 14; ++x) {
                const bool inside = x >= 2 && x <= 11 && y >= 1 && y <= 6;
                EXPECT_EQ(name(at(image, x, y)), name(inside ? c.fill : White))
                    << "element " << c.element << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(StyleButtonControlsTest, ScrollBarInsideColourFollowsPressedBeforeHover)
{
    struct Element
    {
        QStyle::ControlElement element;
        int colourBase; // 0xb11000, 0xb12000 or 0xb13000
        QRect rect;
    };
    // The centres lie well inside the rounded shapes: (8, 8) of a 16 x 16 button (the arrow
    // covers only (0, 0)-(3, 3)), (30, 8) of a 60 x 16 slider.
    const Element elements[] = {
        {QStyle::CE_ScrollBarAddLine, 0xb11000, QRect(0, 0, 16, 16)},
        {QStyle::CE_ScrollBarSubLine, 0xb12000, QRect(0, 0, 16, 16)},
        {QStyle::CE_ScrollBarSlider, 0xb13000, QRect(0, 0, 60, 16)},
    };
    struct State
    {
        const char *name;
        QStyle::State state;
        int colourSuffix; // 3 plain, 4 under the mouse, 5 pressed
    };
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Horizontal;
    const State states[] = {
        {"plain", on, 3},
        {"mouse over", on | QStyle::State_MouseOver, 4},
        {"pressed", on | QStyle::State_Sunken, 5},
        {"pressed under the mouse", on | QStyle::State_Sunken | QStyle::State_MouseOver, 5},
    };
    for (const Element &e : elements) {
        for (const State &s : states) {
            QStyleOptionSlider option;
            option.state = s.state;
            option.rect = e.rect;
            const QImage image = paint(e.element, option, e.rect.size());
            const QColor expected = QColor::fromRgb(0xff000000u | (e.colourBase + s.colourSuffix));
            const QPoint centre = e.rect.center();
            EXPECT_EQ(name(at(image, centre.x(), centre.y())), name(expected))
                << "element " << e.element << ", " << s.name;
        }
    }
}

TEST_F(StyleButtonControlsTest, SliderIsInsetAlongTheBarButLineButtonsAreNot)
{
    // Outline rectangle = r adjusted by (1.5, 1.5, -1, -1): its left and top sides run along
    // x = r.left + 1.5 and y = r.top + 1.5, covering the pixel column r.left + 1 and the row
    // r.top + 1 whole. The slider's r is the option's rectangle inset by 2 at both ends along
    // the bar, so there its outline sits at 3 instead of 1; everything outside the outline keeps
    // the element's fill.
    struct Case
    {
        const char *name;
        QStyle::ControlElement element;
        QStyle::State orientation;
        QRect rect;
        QPoint outline[2]; // pixels of the outline
        QPoint fill[2]; // pixels outside it, in the element's fill
        QColor outlineColour;
        QColor fillColour;
    };
    const QColor sliderPen(0xb1, 0x30, 0x02);
    const QColor sliderFill(0xb1, 0x30, 0x01);
    const QColor addPen(0xb1, 0x10, 0x02);
    const Case cases[] = {
        {"horizontal slider", QStyle::CE_ScrollBarSlider, QStyle::State_Horizontal,
            QRect(0, 0, 60, 16), {{3, 8}, {30, 1}}, {{1, 8}, {2, 8}}, sliderPen, sliderFill},
        {"vertical slider", QStyle::CE_ScrollBarSlider, QStyle::State_None, QRect(0, 0, 16, 60),
            {{8, 3}, {1, 30}}, {{8, 1}, {8, 2}}, sliderPen, sliderFill},
        // The arrow covers (0, 0)-(3, 3) only; the outline at x = 1 and y = 1 shows beside it.
        {"horizontal add line", QStyle::CE_ScrollBarAddLine, QStyle::State_Horizontal,
            QRect(0, 0, 16, 16), {{1, 8}, {8, 1}}, {{0, 8}, {8, 0}}, addPen,
            QColor(0xb1, 0x10, 0x01)},
    };
    for (const Case &c : cases) {
        QStyleOptionSlider option;
        option.state = QStyle::State_Enabled | c.orientation;
        option.rect = c.rect;
        const QImage image = paint(c.element, option, c.rect.size());
        for (const QPoint &p : c.outline)
            EXPECT_EQ(name(at(image, p.x(), p.y())), name(c.outlineColour))
                << c.name << " outline at (" << p.x() << ", " << p.y() << ")";
        for (const QPoint &p : c.fill)
            EXPECT_EQ(name(at(image, p.x(), p.y())), name(c.fillColour))
                << c.name << " fill at (" << p.x() << ", " << p.y() << ")";
    }
}

TEST_F(StyleButtonControlsTest, LineButtonArrowFollowsDirectionAndIsStretchedOverTheButton)
{
    const QColor right(0xa0, 0xf0, 0x01);
    const QColor left(0xa0, 0xf0, 0x02);
    const QColor down(0xa0, 0xf0, 0x03);
    const QColor up(0xa0, 0xf0, 0x04);
    struct Case
    {
        const char *name;
        QStyle::ControlElement element;
        QStyle::State orientation;
        Qt::LayoutDirection direction;
        QColor arrow;
    };
    const Case cases[] = {
        {"add, horizontal", QStyle::CE_ScrollBarAddLine, QStyle::State_Horizontal, Qt::LeftToRight,
            right},
        {"add, horizontal, right to left", QStyle::CE_ScrollBarAddLine, QStyle::State_Horizontal,
            Qt::RightToLeft, left},
        {"add, vertical", QStyle::CE_ScrollBarAddLine, QStyle::State_None, Qt::LeftToRight, down},
        {"add, vertical, right to left", QStyle::CE_ScrollBarAddLine, QStyle::State_None,
            Qt::RightToLeft, down},
        {"sub, horizontal", QStyle::CE_ScrollBarSubLine, QStyle::State_Horizontal, Qt::LeftToRight,
            left},
        {"sub, horizontal, right to left", QStyle::CE_ScrollBarSubLine, QStyle::State_Horizontal,
            Qt::RightToLeft, right},
        {"sub, vertical", QStyle::CE_ScrollBarSubLine, QStyle::State_None, Qt::LeftToRight, up},
    };
    for (const Case &c : cases) {
        QStyleOptionSlider option;
        option.state = QStyle::State_Enabled | c.orientation;
        option.direction = c.direction;
        option.rect = QRect(0, 0, 16, 16);
        const QImage image = paint(c.element, option, QSize(16, 16));
        // The picture's single opaque pixel, stretched four times, covers (0, 0)-(3, 3).
        EXPECT_EQ(name(at(image, 0, 0)), name(c.arrow)) << c.name;
        EXPECT_EQ(name(at(image, 3, 3)), name(c.arrow)) << c.name;
        EXPECT_NE(name(at(image, 4, 4)), name(c.arrow)) << c.name;
    }

    // The slider gets no arrow: its corner keeps the slider's fill.
    QStyleOptionSlider slider;
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    slider.rect = QRect(0, 0, 16, 16);
    const QImage image = paint(QStyle::CE_ScrollBarSlider, slider, QSize(16, 16));
    EXPECT_EQ(name(at(image, 0, 0)), name(QColor(0xb1, 0x30, 0x01)));
}

// --- Push-button bevel
// ------------------------------------------------------------------------------

TEST_F(StyleButtonControlsTest, PushButtonBevelFaceAndBorderByPressedAndDefault)
{
    // r = (0, 0, 40 x 20): face (2, 2)-(37, 17); border columns x = 1 and x = 38 for y 2..17,
    // rows y = 1 and y = 18 for x 2..37; the corners (1, 1), (38, 1), (1, 18), (38, 18) and
    // the outermost ring stay white.
    struct Case
    {
        const char *name;
        QStyle::State state;
        bool isDefault;
        QColor face;
        QColor border;
    };
    const QColor plainBorder(0xb1, 0x40, 0x06);
    const QColor defaultBorder(0xb1, 0x40, 0x07);
    const Case cases[] = {
        {"plain", QStyle::State_Enabled, false, QColor(0xb1, 0x40, 0x01), plainBorder},
        {"default", QStyle::State_Enabled, true, QColor(0xb1, 0x40, 0x02), defaultBorder},
        {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, false, QColor(0xb1, 0x40, 0x03),
            plainBorder},
        {"pressed default", QStyle::State_Enabled | QStyle::State_Sunken, true,
            QColor(0xb1, 0x40, 0x04), defaultBorder},
    };
    for (const Case &c : cases) {
        QStyleOptionButton option;
        option.state = c.state;
        option.rect = QRect(0, 0, 40, 20);
        option.features
            = c.isDefault ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        const QImage image = paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20));

        QImage expected(40, 20, QImage::Format_ARGB32);
        expected.fill(White);
        for (int y = 2; y <= 17; ++y)
            for (int x = 2; x <= 37; ++x)
                expected.setPixel(x, y, c.face.rgb());
        for (int y = 2; y <= 17; ++y) {
            expected.setPixel(1, y, c.border.rgb());
            expected.setPixel(38, y, c.border.rgb());
        }
        for (int x = 2; x <= 37; ++x) {
            expected.setPixel(x, 1, c.border.rgb());
            expected.setPixel(x, 18, c.border.rgb());
        }
        expectSameImage(image, expected, c.name);
    }
}

TEST_F(StyleButtonControlsTest, PushButtonFocusFrameUsesOnePenAndLeavesTheBorderOnTop)
{
    // The focus frame is the rounded rectangle (0.5, 0.5)-(39, 19) of r = (0, 0, 40 x 20),
    // drawn without antialiasing: its left side fills column 0 and its top side row 0 along the
    // straight parts. The border lines (column 1, row 1) are drawn after it and stay visible.
    const QColor focus(0xb1, 0x40, 0x05);
    for (const bool isDefault : {false, true}) {
        QStyleOptionButton option;
        option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
        option.rect = QRect(0, 0, 40, 20);
        option.features = isDefault ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        const QImage image = paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20));
        const QColor border = isDefault ? QColor(0xb1, 0x40, 0x07) : QColor(0xb1, 0x40, 0x06);
        EXPECT_EQ(name(at(image, 0, 10)), name(focus)) << "default " << isDefault;
        EXPECT_EQ(name(at(image, 20, 0)), name(focus)) << "default " << isDefault;
        EXPECT_EQ(name(at(image, 1, 10)), name(border)) << "default " << isDefault;
        EXPECT_EQ(name(at(image, 20, 1)), name(border)) << "default " << isDefault;
    }
}

TEST_F(StyleButtonControlsTest, PushButtonBevelGivesTheButtonItsLabelColour)
{
    struct Case
    {
        bool isDefault;
        QColor text;
    };
    const Case cases[] = {
        {false, QColor(0xb1, 0x40, 0x08)},
        {true, QColor(0xb1, 0x40, 0x09)},
    };
    for (const Case &c : cases) {
        QPushButton button(QStringLiteral("Render"));
        QStyleOptionButton option;
        option.initFrom(&button);
        option.rect = QRect(0, 0, 40, 20);
        option.features
            = c.isDefault ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20), &button);
        for (const QPalette::ColorGroup group :
            {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(name(button.palette().color(group, QPalette::ButtonText)), name(c.text))
                << "default " << c.isDefault << ", group " << group;
        }
    }
}

// Counts the palette changes a widget receives.
class PaletteChangeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++count;
        return false;
    }
};

TEST_F(StyleButtonControlsTest, PushButtonBevelSetsAnUnchangedPaletteOnlyOnce)
{
    // Every palette change repaints the button, and every paint runs the bevel: setting the same
    // palette again would repaint without end.
    QPushButton button(QStringLiteral("Render"));
    PaletteChangeCounter counter;
    button.installEventFilter(&counter);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 40, 20);
    paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20), &button);
    EXPECT_EQ(counter.count, 1);
    paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20), &button);
    paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20), &button);
    EXPECT_EQ(counter.count, 1);
}

TEST_F(StyleButtonControlsTest, PushButtonLabelShowsTheSkinColourFromTheNextPaintOn)
{
    // The bevel is painted before the label, but the label reads the option's palette, filled
    // from the button before the paint began: the first paint still shows the old colour, the
    // second the skin's.
    const QColor label(0xb1, 0x40, 0x08);
    const QColor before(0x20, 0x40, 0x60);
    QPushButton button(QStringLiteral("HHHH"));
    button.setStyle(&style);
    // Polishing gives the button the skin's font and palette; the test's own come after it.
    button.ensurePolished();
    QFont font = button.font();
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    button.setFont(font);
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, before);
    button.setPalette(palette);
    button.resize(80, 24);

    const QImage first = renderWidget(&button);
    EXPECT_TRUE(containsColour(first, before));
    EXPECT_FALSE(containsColour(first, label));
    const QImage second = renderWidget(&button);
    EXPECT_TRUE(containsColour(second, label));
    EXPECT_FALSE(containsColour(second, before));
}

TEST_F(StyleButtonControlsTest, PushButtonBevelWithoutWidgetPaintsTheBevelOnly)
{
    // No button to give the label colour to: the face and border are painted, the option's
    // palette is left alone and nothing else is touched.
    QStyleOptionButton option;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 40, 20);
    const QColor before = option.palette.color(QPalette::ButtonText);
    const QImage image = paint(QStyle::CE_PushButtonBevel, option, QSize(40, 20));
    EXPECT_EQ(name(at(image, 20, 10)), name(QColor(0xb1, 0x40, 0x01)));
    EXPECT_EQ(name(at(image, 1, 10)), name(QColor(0xb1, 0x40, 0x06)));
    EXPECT_EQ(name(option.palette.color(QPalette::ButtonText)), name(before));

    // A button option of another type is painted as an ordinary button.
    QStyleOption plain;
    plain.state = QStyle::State_Enabled;
    plain.rect = QRect(0, 0, 40, 20);
    const QImage other = paint(QStyle::CE_PushButtonBevel, plain, QSize(40, 20));
    EXPECT_EQ(name(at(other, 20, 10)), name(QColor(0xb1, 0x40, 0x01)));
}

// --- Tool-button label
// ------------------------------------------------------------------------------

// A text-only tool button with a font drawn without antialiasing, so that text pixels are
// exactly the pen colour.
void makeTextButton(QToolButton &button, const QString &text)
{
    QFont font = button.font();
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    button.setFont(font);
    button.setText(text);
    button.setToolButtonStyle(Qt::ToolButtonTextOnly);
}

TEST_F(StyleButtonControlsTest, ToolButtonLabelThatDoesNotFitIsElidedAtTheRectangleHeight)
{
    const QColor stateOn(0xf0, 0xe0, 0x10);
    const QColor painterPen(0, 0, 0); // a new painter's pen
    QToolButton button;
    makeTextButton(button, QStringLiteral("Render settings"));
    const QFontMetrics metrics(button.font());
    const int textWidth = metrics.boundingRect(button.text()).width();
    const int height = 22;

    struct Case
    {
        const char *name;
        QStyle::State state;
        QColor pen;
    };
    const Case cases[] = {
        {"idle", QStyle::State_Enabled, painterPen},
        {"pressed", QStyle::State_Enabled | QStyle::State_Sunken, stateOn},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, stateOn},
        {"hovered but disabled", QStyle::State_MouseOver, painterPen},
    };
    for (const Case &c : cases) {
        // The rectangle is exactly as wide as the text: it does not fit, so the style draws it,
        // elided to the width, baseline at height - descent (the rectangle starts at y = 0).
        QStyleOptionToolButton option;
        option.state = c.state;
        option.rect = QRect(0, 0, textWidth, height);
        const QImage image
            = paint(QStyle::CE_ToolButtonLabel, option, QSize(textWidth, height), &button);

        QImage expected(textWidth, height, QImage::Format_ARGB32);
        expected.fill(White);
        QPainter painter(&expected);
        // A disabled element is painted at half opacity.
        painter.setOpacity(c.state & QStyle::State_Enabled ? 1.0 : 0.5);
        painter.setFont(button.font());
        painter.setPen(c.pen);
        painter.drawText(QPoint(0, height - metrics.descent()),
            metrics.elidedText(button.text(), Qt::ElideRight, textWidth));
        painter.end();
        expectSameImage(image, expected, c.name);
    }
}

TEST_F(StyleButtonControlsTest, ToolButtonLabelGoesToTheBaseStyleWhenItFitsOrHasAnIcon)
{
    const QColor stateOn(0xf0, 0xe0, 0x10);
    const QColor baseText(0x12, 0x34, 0x56);
    QToolButton textButton;
    makeTextButton(textButton, QStringLiteral("Render settings"));
    const int textWidth = QFontMetrics(textButton.font()).boundingRect(textButton.text()).width();
    QToolButton iconButton;
    makeTextButton(iconButton, QStringLiteral("Render settings"));
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    iconButton.setIcon(QIcon(picture));

    struct Case
    {
        const char *name;
        QToolButton *button;
        int width;
    };
    const Case cases[] = {
        {"one pixel wider than the text", &textButton, textWidth + 1},
        {"icon, text does not fit", &iconButton, textWidth},
    };
    for (const Case &c : cases) {
        // The base style draws the option's text in its palette's button-text colour; pressed
        // would be the "on" colour if this style drew it.
        QStyleOptionToolButton option;
        option.initFrom(c.button);
        option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        option.rect = QRect(0, 0, c.width, 22);
        option.text = c.button->text();
        option.font = c.button->font();
        option.toolButtonStyle = Qt::ToolButtonTextOnly;
        option.palette.setColor(QPalette::ButtonText, baseText);
        const QImage image
            = paint(QStyle::CE_ToolButtonLabel, option, QSize(c.width, 22), c.button);
        EXPECT_FALSE(containsColour(image, stateOn)) << c.name;
        EXPECT_TRUE(containsColour(image, baseText)) << c.name;
    }
}

TEST_F(StyleButtonControlsTest, ToolButtonLabelWithoutToolButtonDrawsNothing)
{
    QPushButton notATool(QStringLiteral("Render settings"));
    const QWidget *widgets[] = {nullptr, &notATool};
    for (const QWidget *widget : widgets) {
        QStyleOptionToolButton option;
        option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        option.rect = QRect(0, 0, 10, 22);
        option.text = QStringLiteral("Render settings");
        const QImage image = paint(QStyle::CE_ToolButtonLabel, option, QSize(10, 22), widget);
        QImage white(10, 22, QImage::Format_ARGB32);
        white.fill(White);
        expectSameImage(image, white, widget ? "push button" : "no widget");
    }
}

// --- Splitter handle
// --------------------------------------------------------------------------------

const QColor SplitterPen(0xb1, 0x50, 0x01);
const QColor SplitterFill(0xb1, 0x50, 0x02);

// The look of a handle of the given size without junction marks: a horizontal splitter's
// handle (a vertical strip) has outline columns at x = 0 and x = width - 1, a vertical one's
// outline rows at y = 0 and y = height - 1; the rest is the fill.
QImage plainHandle(const QSize &size, bool horizontal)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(SplitterFill);
    for (int i = 0; i < (horizontal ? size.height() : size.width()); ++i) {
        if (horizontal) {
            image.setPixel(0, i, SplitterPen.rgb());
            image.setPixel(size.width() - 1, i, SplitterPen.rgb());
        } else {
            image.setPixel(i, 0, SplitterPen.rgb());
            image.setPixel(i, size.height() - 1, SplitterPen.rgb());
        }
    }
    return image;
}

// A splitter of the given orientation with two plain widgets of 40 pixels, handle width 5.
struct SplitterFixture
{
    QSplitter outer;
    explicit SplitterFixture(Qt::Orientation orientation, QWidget *first)
        : outer(orientation)
    {
        outer.setHandleWidth(5);
        outer.addWidget(first);
        outer.addWidget(new QWidget);
        // 40 + 5 + 40 along the splitter, 100 across.
        outer.resize(orientation == Qt::Horizontal ? QSize(85, 100) : QSize(100, 85));
        outer.show();
        outer.setSizes({40, 40});
        QApplication::processEvents();
    }
};

TEST_F(StyleButtonControlsTest, SplitterHandleWithoutNestedSplitterIsTheRectangleOnly)
{
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        SplitterFixture fixture(orientation, new QWidget);
        ASSERT_EQ(fixture.outer.sizes(), QList<int>({40, 40}));
        // The handle paints with its splitter's style.
        fixture.outer.setStyle(&style);
        QWidget *handle = fixture.outer.handle(1);
        const QImage image = renderWidget(handle);
        expectSameImage(image, plainHandle(handle->size(), orientation == Qt::Horizontal),
            orientation == Qt::Horizontal ? "horizontal" : "vertical");
    }
}

TEST_F(StyleButtonControlsTest, SplitterHandleMarksTheJunctionOfANestedSplitter)
{
    // The first widget is a splitter of the other orientation, handle width 6, widgets 40 and
    // 54 (40 + 6 + 54 = 100 across the outer splitter). Its handle starts at p = 40. The mark
    // is (6 x 40) at (p, o = 0) in the outer splitter's coordinates, adjusted by (1, -1, -1, 1)
    // (horizontal nested) or (40 x 6) at (o, p) adjusted by (-1, 1, 1, -1) (vertical nested);
    // the outer handle sits 40 pixels further along, so only the mark's last pixel line falls on
    // it: row 0, columns 41..44 (vertical outer) or column 0, rows 41..44 (horizontal outer).
    struct Case
    {
        const char *name;
        Qt::Orientation outerOrientation;
        QRect mark;
        QColor colour;
    };
    const Case cases[] = {
        {"horizontal inside vertical", Qt::Vertical, QRect(QPoint(41, 0), QPoint(44, 0)),
            QColor(0xb1, 0x50, 0x03)},
        {"vertical inside horizontal", Qt::Horizontal, QRect(QPoint(0, 41), QPoint(0, 44)),
            QColor(0xb1, 0x50, 0x04)},
    };
    for (const Case &c : cases) {
        const Qt::Orientation other
            = c.outerOrientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
        auto *nested = new QSplitter(other);
        nested->setHandleWidth(6);
        nested->addWidget(new QWidget);
        nested->addWidget(new QWidget);
        SplitterFixture fixture(c.outerOrientation, nested);
        nested->setSizes({40, 54});
        QApplication::processEvents();
        ASSERT_EQ(fixture.outer.sizes(), QList<int>({40, 40})) << c.name;
        ASSERT_EQ(nested->sizes(), QList<int>({40, 54})) << c.name;
        // The handle paints with its splitter's style.
        fixture.outer.setStyle(&style);
        QWidget *handle = fixture.outer.handle(1);
        const QImage image = renderWidget(handle);

        QImage expected = plainHandle(handle->size(), c.outerOrientation == Qt::Horizontal);
        for (int y = c.mark.top(); y <= c.mark.bottom(); ++y)
            for (int x = c.mark.left(); x <= c.mark.right(); ++x)
                expected.setPixel(x, y, c.colour.rgb());
        expectSameImage(image, expected, c.name);
    }
}

TEST_F(StyleButtonControlsTest, SplitterElementCalledOtherwisePaintsTheHandleRectangleOnly)
{
    // Without the splitter, or on a device that is not the splitter's handle, there is nothing
    // to place junction marks by: only the handle rectangle is painted.
    auto *nested = new QSplitter(Qt::Horizontal);
    nested->addWidget(new QWidget);
    nested->addWidget(new QWidget);
    SplitterFixture fixture(Qt::Vertical, nested);
    QWidget unrelated;
    struct Case
    {
        const char *name;
        const QWidget *widget;
    };
    const Case cases[] = {
        {"no widget", nullptr},
        {"not a splitter", &unrelated},
        {"splitter, painted into an image", &fixture.outer},
    };
    for (const Case &c : cases) {
        QStyleOption option;
        option.state = QStyle::State_Enabled; // a vertical splitter: the handle is a row strip
        option.rect = QRect(0, 0, 100, 5);
        const QImage image = paint(QStyle::CE_Splitter, option, QSize(100, 5), c.widget);
        expectSameImage(image, plainHandle(QSize(100, 5), false), c.name);
    }
}

} // namespace
