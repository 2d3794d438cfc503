// The gradient options: the stop list option with its strips, its stream state (and hostile
// stop lists, which come from brush presets in the settings) and a model shared by two options;
// the gradient type and spread option with its combo boxes.

#include "options/gradientoption.h"

#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Gives exactly the bytes the option writes, to be picked apart field by field or handed to
// another option through readInto. Both helpers leave the stream at its default version, which
// keeps the two layouts alike.
QByteArray serialized(const Option &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

void readInto(Option &option, const QByteArray &bytes)
{
    QDataStream stream(bytes);
    option.deserialize(&stream);
}

// A stop list as a stream writes it, field by field.
struct RawStop
{
    QPointF pos;
    QColor color;
    quint32 moveOption;
};

// The count goes out as given and is not taken from the list, so a test can announce more stops
// than follow. A stop takes 31 bytes: 16 for the two doubles of the position, 11 for the colour (a
// model byte and five 16-bit values) and 4 for the move option. Two stops make 4 + 2 * 31 = 66
// bytes.
QByteArray stopList(quint32 count, const QList<RawStop> &stops)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << count;
    for (const RawStop &stop : stops)
        stream << stop.pos << stop.color << stop.moveOption;
    return bytes;
}

// Counts the model's pushes to it.
class CountingGradientOption : public GradientOption
{
public:
    using GradientOption::GradientOption;
    void updateItem(const QList<ColorPoint> &list) override
    {
        ++pushes;
        GradientOption::updateItem(list);
    }
    int pushes = 0;
};

// Builds the option's strip at the size dragTo assumes: 218 x 80 leaves 200 x 62 pixels of travel
// for a handle's corner. Events are processed so that the resize and show have taken effect before
// a test looks at the handles.
GradientBuilderWidget *shownStrip(GradientOption &option)
{
    auto *strip = qobject_cast<GradientBuilderWidget *>(option.makeWidget());
    strip->resize(218, 80);
    strip->show();
    QApplication::processEvents();
    return strip;
}

// findChildren knows nothing of the places on the strip, so the handles are sorted; tests rely on
// that order when they take at(1) as the middle or last stop.
QList<GradientPoint *> visibleHandles(const GradientBuilderWidget *strip)
{
    QList<GradientPoint *> visible;
    for (GradientPoint *handle : strip->findChildren<GradientPoint *>()) {
        if (!handle->isHidden())
            visible << handle;
    }
    std::sort(visible.begin(), visible.end(), gradientPointLessThen);
    return visible;
}

// Drags a handle of a 218 x 80 strip so that its corner lands on the normalised (x, y).
void dragTo(GradientPoint *handle, double x, double y)
{
    // The target corner in strip pixels, plus a grip 8 pixels inside the handle, minus the
    // handle's position gives the pointer in the handle's own coordinates. For (0.5, 0.5) and a
    // handle at (100, 0) this is (100, 31) + (8, 8) - (100, 0) = (8, 39).
    const QPoint pointer = QPoint(qRound(x * 200), qRound(y * 62)) + QPoint(8, 8) - handle->pos();
    // A move has no button of its own; the held left button goes into the buttons argument. No
    // press is sent first, so the handle has to follow on the move alone.
    QMouseEvent move(QEvent::MouseMove, pointer, handle->mapToGlobal(pointer), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
}

TEST(GradientOption, ANewOptionStoresTwoOpaqueWhiteStops)
{
    GradientOption option(GradientPoint::AlphaOnly, QStringLiteral("Gradient"));
    // The stream keeps its own shared copy of the array, so the temporary may go at the end of
    // this line.
    QDataStream stream(serialized(option));
    quint32 count = 0;
    stream >> count;
    ASSERT_EQ(count, 2u);
    const QPointF positions[] = {QPointF(0, 0), QPointF(1, 0)};
    for (const QPointF &expected : positions) {
        QPointF pos;
        QColor color;
        quint32 moveOption = 0;
        stream >> pos >> color >> moveOption;
        EXPECT_EQ(pos, expected);
        EXPECT_EQ(color, QColor(255, 255, 255, 255));
        EXPECT_EQ(moveOption, 1u);
    }
    EXPECT_TRUE(stream.atEnd());
    // Without a strip nothing answers.
    EXPECT_TRUE(option.points().isEmpty());
    EXPECT_EQ(option.alphaAt(0.5), 0.0);
    EXPECT_EQ(option.pointAt(0.5), QPointF(0, 0));
}

TEST(GradientOption, ThreeStopsReadGiveThreeHandles)
{
    GradientOption option(GradientPoint::ColorAndAlpha, QStringLiteral("Colours"));
    GradientBuilderWidget *strip = shownStrip(option);
    // Set up after the strip exists, so signals from building it stay out of the count: 3 stops *
    // 2 signals * 1 strip = 6.
    QSignalSpy changed(&option, &GradientOption::changed);
    readInto(option,
        stopList(3,
            {{QPointF(0, 0), QColor(255, 0, 0, 255), 1},
                {QPointF(0.5, 0.5), QColor(0, 255, 0, 128), 1},
                {QPointF(1, 0), QColor(0, 0, 255, 255), 1}}));
    // Per stop and strip: itemAdded and itemColorChanged.
    EXPECT_EQ(changed.count(), 6);
    const QList<GradientPoint *> handles = visibleHandles(strip);
    ASSERT_EQ(handles.size(), 3);
    // The end handles are fixed horizontally while points() below reports MoveFree for the same
    // stops, so the restriction stays in the handles and does not reach the stop list.
    EXPECT_EQ(handles.first()->moveOption(), unsigned(GradientPoint::FixedHorizontal));
    EXPECT_EQ(handles.last()->moveOption(), unsigned(GradientPoint::FixedHorizontal));
    const QList<ColorPoint> stops = option.points();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops.at(1).color.green(), 255);
    EXPECT_NEAR(stops.at(1).pos.y(), 0.5, 1e-4);
    for (const ColorPoint &stop : stops)
        EXPECT_EQ(stop.moveOption, unsigned(GradientPoint::MoveFree));
}

TEST(GradientOption, AStripMadeLaterShowsItsOwnDefaults)
{
    GradientOption option(GradientPoint::ColorAndAlpha, QStringLiteral("Colours"));
    option.setPoints({ColorPoint(QPointF(0, 0), QColor(Qt::red), 1),
        ColorPoint(QPointF(0.3, 0), QColor(Qt::green), 1),
        ColorPoint(QPointF(1, 0), QColor(Qt::blue), 1)});
    // The strip starts from its own two stops instead of the list set before. From here points()
    // reads the strip while storedPoints() still holds the three stops, so the two can differ.
    option.makeWidget();
    const QList<ColorPoint> stops = option.points();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0).pos, QPointF(0, 0));
    EXPECT_EQ(stops.at(1).pos, QPointF(1, 1));
    EXPECT_EQ(option.storedPoints().size(), 3);
}

TEST(GradientOption, StopsEditedInTheStripSurviveTheStreamState)
{
    GradientOption option(GradientPoint::AlphaOnly, QStringLiteral("Gradient"));
    GradientBuilderWidget *strip = shownStrip(option);
    // The user adds a stop and lowers it; the option was never handed a list.
    strip->addPoint(QPointF(0.5, 0.0));
    // The new stop sorts between the two ends, so at(1) is the one to drag. Its corner goes to
    // pixel (100, 31) of 200 x 62, which maps back to 0.5 in both directions.
    dragTo(visibleHandles(strip).at(1), 0.5, 0.5);
    const QByteArray state = serialized(option);

    GradientOption restored(GradientPoint::AlphaOnly, QStringLiteral("Gradient"));
    // The strip is needed before the read, as points() and alphaAt() answer from it.
    shownStrip(restored);
    readInto(restored, state);
    const QList<ColorPoint> stops = restored.points();
    ASSERT_EQ(stops.size(), 3);
    EXPECT_DOUBLE_EQ(stops.at(1).pos.x(), 0.5);
    EXPECT_NEAR(stops.at(1).pos.y(), 0.5, 1e-4);
    EXPECT_NEAR(restored.alphaAt(0.5), option.alphaAt(0.5), 1e-4);
}

TEST(GradientOption, TwoOptionsOnOneModelFollowEachOthersDrags)
{
    // Declared before the options and so destroyed after them.
    Model<QList<ColorPoint>> falloff({ColorPoint(QPointF(0, 0), QColor(255, 255, 255, 255), 1),
        ColorPoint(QPointF(1, 1), QColor(255, 255, 255, 0), 1)});
    CountingGradientOption first(GradientPoint::AlphaOnly, QStringLiteral("Gradient"));
    CountingGradientOption second(GradientPoint::AlphaOnly, QStringLiteral("Gradient"));
    GradientBuilderWidget *firstStrip = shownStrip(first);
    GradientBuilderWidget *secondStrip = shownStrip(second);
    falloff.addItem(&first);
    falloff.addItem(&second);
    // Joining the model may already push its list, so the counters start over here and show the
    // drag alone.
    first.pushes = 0;
    second.pushes = 0;
    QSignalSpy secondChanged(&second, &GradientOption::changed);

    // Handle 1 is the end stop at (1, 1), which moves up to y = 31 / 62 = 0.5. The model takes the
    // new list from the first option and hands it to the second, but not back to the sender, whose
    // counter stays at 0.
    dragTo(visibleHandles(firstStrip).at(1), 1.0, 0.5);
    EXPECT_EQ(first.pushes, 0);
    EXPECT_GT(second.pushes, 0);
    EXPECT_GT(secondChanged.count(), 0);
    const QList<ColorPoint> shown = second.points();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NEAR(shown.at(1).pos.y(), 0.5, 1e-4);
    EXPECT_EQ(visibleHandles(secondStrip).size(), 2);
    EXPECT_NEAR(falloff.value().at(1).pos.y(), 0.5, 1e-4);
}

TEST(GradientOption, HostileStopListsAreReadWithinBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const RawStop white {QPointF(0, 0), QColor(255, 255, 255, 255), 1};
    const RawStop black {QPointF(1, 0), QColor(0, 0, 0, 255), 1};
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int stops; // -1: the option keeps what it had
        QList<QPointF> positions;
    };
    QByteArray truncated = stopList(2, {white, black});
    // Leaves 61 of 66 bytes: the second stop still has its position and 10 of its 11 colour bytes,
    // and must be dropped as a whole.
    truncated.chop(5);
    // The second stop's colour model byte (after the count, one stop and the position) names no
    // colour model: the list ends before it.
    QByteArray noModel = stopList(2, {white, black});
    noModel[4 + 31 + 16] = char(41);
    // Reading ends at the first stop that cannot be decoded and keeps those before it, whatever
    // the count says. Stops with a NaN or infinite coordinate are skipped without ending the list,
    // so the white one between two of them survives. Finite coordinates are clamped to 0..1, (-2,
    // 7) to (0, 1) and (5, -1) to (1, 0). A count of 0 gives an empty list, but a single byte is
    // no count and leaves the old list in place.
    const Case cases[] = {
        {"a colour of no model", noModel, 1, {QPointF(0, 0)}},
        {"a count far above the bytes", stopList(0xffffffffu, {white, black}), 2,
            {QPointF(0, 0), QPointF(1, 0)}},
        {"a stop cut off", truncated, 1, {QPointF(0, 0)}},
        {"not finite",
            stopList(3,
                {{QPointF(nan, 0), QColor(Qt::red), 1}, white,
                    {QPointF(0.5, infinity), QColor(Qt::red), 1}}),
            1, {QPointF(0, 0)}},
        {"outside 0..1",
            stopList(
                2, {{QPointF(-2, 7), QColor(Qt::red), 1}, {QPointF(5, -1), QColor(Qt::red), 1}}),
            2, {QPointF(0, 1), QPointF(1, 0)}},
        {"an empty list", stopList(0, {}), 0, {}},
        {"no count at all", QByteArray("\x01", 1), -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GradientOption option(GradientPoint::AlphaOnly, QStringLiteral("Gradient"));
        const QList<ColorPoint> before = option.storedPoints();
        readInto(option, c.bytes);
        const QList<ColorPoint> read = option.storedPoints();
        if (c.stops < 0) {
            ASSERT_EQ(read.size(), before.size());
            continue;
        }
        // Has to be fatal, because the loop below indexes both lists up to c.stops.
        ASSERT_EQ(read.size(), c.stops);
        for (int i = 0; i < c.stops; ++i)
            EXPECT_EQ(read.at(i).pos, c.positions.at(i));
    }
}

TEST(GradientStylesOption, ANewOptionStoresRowsZeroAndZero)
{
    GradientStylesOption styles(QStringLiteral("Styles"));
    QDataStream stream(serialized(styles));
    qint32 typeRow = -1;
    qint32 modeRow = -1;
    stream >> typeRow >> modeRow;
    EXPECT_EQ(typeRow, 0);
    EXPECT_EQ(modeRow, 0);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(styles.type(), QGradient::LinearGradient);
    EXPECT_EQ(styles.spread(), QGradient::PadSpread);
    // Rows in the order of the enumerations: "Reflect" (1) before "Repeat" (2).
    ASSERT_EQ(styles.modeOption()->count(), 3);
    EXPECT_EQ(styles.modeOption()->itemText(0), QStringLiteral("Pad"));
    EXPECT_EQ(styles.modeOption()->itemText(1), QStringLiteral("Reflect"));
    EXPECT_EQ(styles.modeOption()->itemText(2), QStringLiteral("Repeat"));
    ASSERT_EQ(styles.typeOption()->count(), 2);
    EXPECT_EQ(styles.typeOption()->itemText(1), QStringLiteral("Radial"));
}

TEST(GradientStylesOption, TheBoxesAndTheValuesFollowEachOther)
{
    GradientStylesOption styles(QStringLiteral("Styles"));
    // The test owns the boxes; declared after styles, they are destroyed before it.
    std::unique_ptr<QWidget> modeBox(styles.modeOption()->makeWidget());
    std::unique_ptr<QWidget> typeBox(styles.typeOption()->makeWidget());
    auto *mode = qobject_cast<QComboBox *>(modeBox.get());
    auto *type = qobject_cast<QComboBox *>(typeBox.get());
    ASSERT_NE(mode, nullptr);
    QSignalSpy changed(&styles, &GradientStylesOption::changed);

    mode->setCurrentIndex(2); // the user picks "Repeat"
    EXPECT_EQ(styles.spread(), QGradient::RepeatSpread);
    EXPECT_EQ(changed.count(), 1);

    // The other way round: the value moves the box, and the box's own index signal must not come
    // back as a second change, hence exactly one more.
    styles.setSpread(QGradient::ReflectSpread);
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 2);

    styles.setType(QGradient::RadialGradient);
    EXPECT_EQ(type->currentIndex(), 1);
    EXPECT_EQ(styles.type(), QGradient::RadialGradient);
    EXPECT_EQ(changed.count(), 3);

    // A type the option has no name for moves nothing.
    styles.setType(QGradient::ConicalGradient);
    EXPECT_EQ(type->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST(GradientStylesOption, ReadingWithoutBoxesOnlyStoresTheRows)
{
    GradientStylesOption styles(QStringLiteral("Styles"));
    QSignalSpy changed(&styles, &GradientStylesOption::changed);
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << qint32(1) << qint32(2);
    }
    readInto(styles, bytes);
    // The rows are stored, but type() and spread() keep their defaults and no change is reported:
    // without a box the read does not carry a row over into the value.
    EXPECT_EQ(styles.typeOption()->currentIndex(), 1);
    EXPECT_EQ(styles.modeOption()->currentIndex(), 2);
    EXPECT_EQ(styles.type(), QGradient::LinearGradient);
    EXPECT_EQ(styles.spread(), QGradient::PadSpread);
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
