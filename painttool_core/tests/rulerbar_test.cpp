// The rulers: numbered ticks in each unit and at each zoom, the divisor's adaptation, the zero
// point, the stored state, and the inputs that would leave a ruler without a scale.

#include "canvas/rulerbar.h"

#include <QDataStream>
#include <QPainterPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The numbers a ruler draws, by position, each once (both walks draw the number at 0).
QVector<RulerBar::Caption> numbers(const RulerBar &ruler)
{
    QVector<RulerBar::Caption> result;
    for (const RulerBar::Caption &c : ruler.captions()) {
        bool seen = false;
        for (const RulerBar::Caption &r : result)
            seen = seen || std::fabs(r.pos - c.pos) < 1e-9;
        if (!seen)
            result.append(c);
    }
    std::sort(result.begin(), result.end(),
        [](const RulerBar::Caption &a, const RulerBar::Caption &b) { return a.pos < b.pos; });
    return result;
}

struct Expected
{
    double pos;
    double value;
};

void expectNumbers(const RulerBar &ruler, std::initializer_list<Expected> expected,
    const char *what)
{
    const QVector<RulerBar::Caption> got = numbers(ruler);
    ASSERT_GE(got.size(), int(expected.size())) << what;
    int i = 0;
    for (const Expected &e : expected) {
        EXPECT_NEAR(got[i].pos, e.pos, 1e-6) << what << " #" << i;
        EXPECT_NEAR(got[i].value, e.value, 1e-9) << what << " #" << i;
        ++i;
    }
}

TEST(RulerBarTest, NumbersFollowTheUnitAndTheZoom)
{
    struct Case
    {
        const char *what;
        double zoom;
        const char *unit;
        double valueStep;
        std::initializer_list<Expected> numbers;
    };
    const Case cases[] = {
        {"pixels at 100 %", 100, "Pixels", 100, {{0, 0}, {100, 100}, {200, 200}}},
        // 25 px apart: divisor 0.5 (50 px), 0.1 (250 px), back to 0.5 (50 px), 200 a tick.
        {"pixels at 25 %", 25, "Pixels", 200, {{0, 0}, {50, 200}, {100, 400}}},
        // 1600 px apart: divisor 2, 4, then 8 would give 12.5, so 100 / 12: 192 px, 12 a tick.
        {"pixels at 1600 %", 1600, "Pixels", 12, {{0, 0}, {192, 12}, {384, 24}}},
        // 100 ruler units span one inch: 96 px.
        {"inches at 96 dpi", 100, "Inches", 1, {{0, 0}, {96, 1}, {192, 2}, {288, 3}}},
        // 2 cm = 96 / 2.54 x 2 = 75.59 px.
        {"centimeters at 96 dpi", 100, "Centimeters", 2,
            {{0, 0}, {75.590551, 2}, {151.181102, 4}, {226.771654, 6}}},
    };
    for (const Case &c : cases) {
        HorizontalRulerBar ruler;
        ruler.resize(1000, RulerBar::SIZE);
        ruler.scale(c.zoom);
        ruler.setUnits(QString::fromLatin1(c.unit));
        EXPECT_NEAR(ruler.valueStep(), c.valueStep, 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(ruler.scaleFactor(), c.zoom / 100) << c.what;
        expectNumbers(ruler, c.numbers, c.what);
    }
}

TEST(RulerBarTest, TheDivisorClimbsTo8AndThenKeepsPixelNumbersWhole)
{
    HorizontalRulerBar ruler;
    ruler.scale(1600);
    EXPECT_NEAR(ruler.divisor(), 100.0 / 12, 1e-12);
    ruler.scale(25);
    EXPECT_DOUBLE_EQ(ruler.divisor(), 0.5);
    EXPECT_DOUBLE_EQ(ruler.lowerDivisor(1), 0.5);
    EXPECT_DOUBLE_EQ(ruler.lowerDivisor(0.005), 0.005);
    EXPECT_DOUBLE_EQ(ruler.upperDivisor(8), 8);
    EXPECT_DOUBLE_EQ(ruler.upperDivisor(2.5), 4);
}

TEST(RulerBarTest, PercentsNumberTenthsOfTheDocument)
{
    HorizontalRulerBar ruler;
    ruler.resize(1000, RulerBar::SIZE);
    ruler.setDocumentSize(QSize(1000, 400));
    ruler.setUnits(QStringLiteral("Percents"));
    EXPECT_EQ(ruler.unit().toString(), QStringLiteral("Percents"));
    const QVector<RulerBar::Caption> got = numbers(ruler);
    ASSERT_EQ(got.size(), 11);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_NEAR(got[i].pos, 100.0 * i, 1e-9);
        EXPECT_NEAR(got[i].value, 10.0 * i, 1e-9);
    }

    // The vertical ruler takes the height: a tenth of 400 px is 40 px, closer than 50, so the
    // divisor halves it to 20 % a tick, 80 px apart.
    VerticalRulerBar vertical;
    vertical.resize(RulerBar::SIZE, 400);
    vertical.setDocumentSize(QSize(1000, 400));
    vertical.setUnits(QStringLiteral("Percents"));
    expectNumbers(vertical, {{0, 0}, {80, 20}, {160, 40}}, "vertical percents");
}

TEST(RulerBarTest, ZeroPointScrollAndPointer)
{
    HorizontalRulerBar ruler;
    ruler.resize(500, RulerBar::SIZE);
    ruler.translate(10);
    // 37.6 - 10 truncates to 27: zero stands at 10 + 27.
    ruler.setPos0(37.6);
    EXPECT_DOUBLE_EQ(ruler.transformValue(0), 37);
    expectNumbers(ruler, {{37, 0}, {137, 100}}, "moved zero point");
    // Left of zero the numbers run negative.
    ruler.setPos0(250);
    expectNumbers(ruler, {{50, -200}, {150, -100}, {250, 0}}, "negative numbers");
    ruler.setCurrentPos(300);
    EXPECT_EQ(ruler.currentPos(), 50);
    ruler.resetPos0();
    EXPECT_DOUBLE_EQ(ruler.transformValue(0), 10);
}

TEST(RulerBarTest, AStateReadByAnotherRulerReproducesItAndIsAnnouncedAgain)
{
    VerticalRulerBar first;
    first.resize(RulerBar::SIZE, 600);
    first.setDPI(300);
    first.translate(-40);
    first.setPos0(120);
    first.scale(200);
    first.setUnits(QStringLiteral("Inches"));
    const QByteArray state = first.serialize();

    VerticalRulerBar second;
    second.resize(RulerBar::SIZE, 600);
    second.setDPI(300);
    QSignalSpy announced(&second, &RulerBar::serialized);
    second.deserialize(state);
    ASSERT_GE(announced.count(), 1);
    EXPECT_EQ(announced.last().at(0).toByteArray(), second.serialize());
    EXPECT_EQ(second.unit().toString(), QStringLiteral("Inches"));
    EXPECT_DOUBLE_EQ(second.scaleFactor(), 2);
    EXPECT_DOUBLE_EQ(second.transformValue(0), 120);
    EXPECT_EQ(second.transform(), first.transform());
}

TEST(RulerBarTest, InputsWithoutAUsableScaleEndAtOnceAndLeaveTheRulerUsable)
{
    HorizontalRulerBar reference;
    reference.resize(1000, RulerBar::SIZE);
    reference.setUnits(QStringLiteral("Inches"));
    const QByteArray good = reference.serialize();
    QByteArray hugePath = good;
    // The path's element count follows the position (8 bytes) and the orientation (4).
    hugePath[12] = char(0x7f);
    // The state ends with its six transforms (nine doubles each) and the document's size: the
    // same with each transform projective, as only damaged bytes give one.
    QByteArray projective = good.left(good.size() - 6 * 9 * 8 - 8);
    {
        QDataStream out(&projective, QIODevice::Append);
        for (int i = 0; i < 6; ++i)
            out << QTransform(1, 0, 0.01, 0, 1, 0, 0, 0, 1);
        out << QSize(800, 600);
    }

    struct Case
    {
        const char *what;
        std::function<void(RulerBar &)> act;
    };
    const Case cases[] = {
        {"percents without a document size",
            [](RulerBar &r) { r.setUnits(QStringLiteral("Percents")); }},
        {"percents on an empty document",
            [](RulerBar &r) {
                r.setDocumentSize(QSize(0, 0));
                r.setUnits(QStringLiteral("Percents"));
            }},
        {"a resolution of 0", [](RulerBar &r) { r.setDPI(0); }},
        {"a negative resolution", [](RulerBar &r) { r.setDPI(-72); }},
        {"an empty state", [](RulerBar &r) { r.deserialize(QByteArray()); }},
        {"a state cut short", [good](RulerBar &r) { r.deserialize(good.left(good.size() - 3)); }},
        {"a state with a huge path count", [hugePath](RulerBar &r) { r.deserialize(hugePath); }},
        {"a state with projective transforms",
            [projective](RulerBar &r) { r.deserialize(projective); }},
    };
    for (const Case &c : cases) {
        HorizontalRulerBar ruler;
        ruler.resize(1000, RulerBar::SIZE);
        ruler.setUnits(QStringLiteral("Inches"));
        const QTransform before = ruler.transform();
        c.act(ruler);
        EXPECT_EQ(ruler.unit().toString(), QStringLiteral("Inches")) << c.what;
        EXPECT_EQ(ruler.transform(), before) << c.what;
        EXPECT_DOUBLE_EQ(ruler.valueStep(), 1) << c.what;
        EXPECT_EQ(ruler.dpi(), 96) << c.what;
        expectNumbers(ruler, {{0, 0}, {96, 1}}, c.what);
    }
}

// The stored state holds the ticks of the ruler as it is: after a resize those of the new size
// (as a ruler made at that size writes them), and after reading a state of the other orientation
// those of that orientation (as the ruler that wrote it has them).
TEST(RulerBarTest, TheStateHoldsTheTicksOfTheRulersSizeAndOrientation)
{
    HorizontalRulerBar resized;
    resized.resize(300, RulerBar::SIZE);
    resized.show();
    const QByteArray before = resized.serialize();
    resized.resize(500, RulerBar::SIZE);
    HorizontalRulerBar madeAt500;
    madeAt500.resize(500, RulerBar::SIZE);
    madeAt500.show();
    EXPECT_NE(resized.serialize(), before);
    EXPECT_EQ(resized.serialize(), madeAt500.serialize());

    // Square rulers: only the orientation tells their ticks apart.
    VerticalRulerBar vertical;
    vertical.resize(RulerBar::SIZE, RulerBar::SIZE);
    vertical.show();
    HorizontalRulerBar reader;
    reader.resize(RulerBar::SIZE, RulerBar::SIZE);
    reader.show();
    const QByteArray verticalState = vertical.serialize();
    ASSERT_NE(reader.serialize(), verticalState);
    reader.deserialize(verticalState);
    EXPECT_TRUE(reader.isVertical());
    EXPECT_EQ(reader.serialize(), verticalState);
}

// The state holds the ticks as Qt's stream writes a path: after the position and the
// orientation, the bytes of the path of the ticks a ruler of that size and orientation has (a
// short and a long tick every 10 pixels out to sixteen times its length, both ways from 0, the
// numbered ones longest), for rulers of a few sizes, built fresh and after a resize.
TEST(RulerBarTest, TheStateWritesTheTicksAsQtWritesTheirPath)
{
    struct Case
    {
        bool horizontal;
        QSize size;
        QSize resizedFrom;
    };
    const Case cases[] = {
        {true, QSize(884, RulerBar::SIZE), QSize()},
        {false, QSize(RulerBar::SIZE, 657), QSize()},
        {true, QSize(37, RulerBar::SIZE), QSize(500, RulerBar::SIZE)},
        {false, QSize(RulerBar::SIZE, RulerBar::SIZE), QSize(RulerBar::SIZE, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ")
                                        << c.size.width() << " x " << c.size.height());
        std::unique_ptr<RulerBar> ruler;
        if (c.horizontal)
            ruler = std::make_unique<HorizontalRulerBar>();
        else
            ruler = std::make_unique<VerticalRulerBar>();
        if (c.resizedFrom.isValid()) {
            ruler->resize(c.resizedFrom);
            ruler->show();
            ruler->serialize();
        }
        ruler->resize(c.size);
        ruler->show();
        const QByteArray state = ruler->serialize();

        QPainterPath ticks;
        const int length = c.horizontal ? c.size.width() : c.size.height();
        const QRect r(QPoint(0, 0), c.size);
        for (int x = 0; x <= length * 16; x += 10) {
            const int tick = x % 100 == 0 ? 16 : (x % 50 == 0 ? 5 : 3);
            for (int at : {x, -x}) {
                if (c.horizontal) {
                    ticks.moveTo(at, r.bottom());
                    ticks.lineTo(at, r.bottom() - tick);
                } else {
                    ticks.moveTo(r.right(), at);
                    ticks.lineTo(r.right() - tick, at);
                }
            }
        }
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out << ticks;
        }
        // The position (a double) and the orientation come first.
        ASSERT_GT(state.size(), 12 + expected.size());
        EXPECT_EQ(state.mid(12, expected.size()), expected);
    }
}

// A state read into a ruler holds the ticks of the ruler's own size whatever ticks it built
// before: those it built at its size stay as they are, and those of a size it has left (resized
// while hidden, before any resize event) are built for the new one. In every case the ruler then
// writes the state it read, as a ruler of that size that never built ticks does.
TEST(RulerBarTest, AStateReadHoldsTheTicksOfTheRulersSizeWhateverItBuiltBefore)
{
    struct Case
    {
        const char *name;
        int builtAt;
        int readAt;
    };
    const Case cases[] = {
        {"ticks built at its size", 400, 400},
        {"ticks of a size it left while hidden", 300, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HorizontalRulerBar writer;
        writer.resize(c.readAt, RulerBar::SIZE);
        writer.show();
        writer.translate(-25);
        writer.scale(150);
        const QByteArray state = writer.serialize();

        HorizontalRulerBar reader;
        reader.resize(c.builtAt, RulerBar::SIZE);
        reader.show();
        reader.hide();
        reader.resize(c.readAt, RulerBar::SIZE);
        reader.deserialize(state);

        HorizontalRulerBar fresh;
        fresh.resize(c.readAt, RulerBar::SIZE);
        fresh.deserialize(state);
        EXPECT_EQ(reader.serialize(), state);
        EXPECT_EQ(fresh.serialize(), state);
        // Read once more, unchanged.
        reader.deserialize(state);
        EXPECT_EQ(reader.serialize(), state);
    }
}

// A stored path is read only to be skipped, but every element's type (the int that leads each
// 20-byte element after the count at byte 12) must be one of the four: a state with any other
// type changes nothing, wherever the element stands.
TEST(RulerBarTest, AStoredPathWithAnUnknownElementTypeChangesNothing)
{
    HorizontalRulerBar writer;
    writer.resize(200, RulerBar::SIZE);
    writer.show();
    writer.setUnits(QStringLiteral("Inches"));
    const QByteArray state = writer.serialize();
    const auto intAt = [&state](int at) {
        return qint32((quint32(quint8(state[at])) << 24) | (quint32(quint8(state[at + 1])) << 16)
            | (quint32(quint8(state[at + 2])) << 8) | quint32(quint8(state[at + 3])));
    };
    const int count = intAt(12);
    ASSERT_GT(count, 2);
    const auto withType = [&state](int element, qint32 type) {
        QByteArray changed = state;
        const int at = 16 + 20 * element;
        for (int i = 0; i < 4; ++i)
            changed[at + i] = char(quint32(type) >> (24 - 8 * i));
        return changed;
    };
    ASSERT_EQ(withType(0, intAt(16)), state);

    const struct
    {
        const char *what;
        QByteArray state;
        bool taken;
    } cases[] = {
        {"as written", state, true},
        {"a curve-data type in the middle", withType(count / 2, QPainterPath::CurveToDataElement),
            true},
        {"type 4 in the last element", withType(count - 1, 4), false},
        {"type -1 in the first element", withType(0, -1), false},
        {"type 9 in the middle", withType(count / 2, 9), false},
    };
    for (const auto &c : cases) {
        HorizontalRulerBar ruler;
        ruler.resize(200, RulerBar::SIZE);
        const QTransform before = ruler.transform();
        ASSERT_NE(ruler.unit().toString(), QStringLiteral("Inches")) << c.what;
        ruler.deserialize(c.state);
        if (c.taken) {
            EXPECT_EQ(ruler.unit().toString(), QStringLiteral("Inches")) << c.what;
            EXPECT_EQ(ruler.transform(), writer.transform()) << c.what;
        } else {
            EXPECT_NE(ruler.unit().toString(), QStringLiteral("Inches")) << c.what;
            EXPECT_EQ(ruler.transform(), before) << c.what;
        }
    }
}

TEST(RulerBarTest, AZeroZoomDrawsNoNumbersAndTheNextZoomDoes)
{
    HorizontalRulerBar ruler;
    ruler.resize(300, RulerBar::SIZE);
    ruler.scale(0);
    EXPECT_TRUE(ruler.captions().isEmpty());
    ruler.scale(100);
    expectNumbers(ruler, {{0, 0}, {100, 100}}, "back at 100 %");
}

TEST(RulerBarTest, AnUnknownUnitNameMakesPixelsAndKeepsTheScale)
{
    HorizontalRulerBar ruler;
    ruler.resize(300, RulerBar::SIZE);
    ruler.setUnits(QStringLiteral("Inches"));
    ruler.setUnits(QStringLiteral("inches"));
    EXPECT_EQ(ruler.unit().toString(), QStringLiteral("Pixels"));
    EXPECT_DOUBLE_EQ(ruler.valueStep(), 1);
    expectNumbers(ruler, {{0, 0}, {96, 1}}, "scale kept");
}

TEST(RulerBarTest, PaintsWithoutHangingAtAnyState)
{
    // The buffer is drawn on the first paint: ticks, numbers and the indicator.
    HorizontalRulerBar ruler;
    ruler.resize(200, RulerBar::SIZE);
    ruler.setCurrentPos(50);
    const QImage shown = ruler.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(200, RulerBar::SIZE));
    ruler.scale(0);
    EXPECT_FALSE(ruler.grab().isNull());
}

} // namespace
