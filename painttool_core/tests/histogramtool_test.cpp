// The histogram panel: canvas images handed to its slot and counted on the histogram thread,
// the picture put into every live label, a null image, and newer images arriving while a count
// runs (the newest always ends on show and the slot never waits for a count).

#include "filters/histogramtool.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Spins the event loop until done() holds or about 30 seconds passed.
template<typename Done>
bool spinUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The picture the panel should show for an image.
QImage expectedPicture(const QImage &image)
{
    Histogram histogram;
    histogram.update(image);
    QImage picture(256, 128, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    histogram.draw(&painter, picture.rect(), 270);
    return picture;
}

// Columns of the picture that hold any drawn pixel.
int filledColumns(const QImage &picture)
{
    int columns = 0;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (qAlpha(picture.pixel(x, y)) != 0) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

} // namespace

TEST(HistogramPanel, LabelsShowTheCountedPictureOnceItArrives)
{
    HistogramTool tool;
    auto first = std::unique_ptr<QWidget>(tool.toolWidgets(1).first().second);
    auto *label = qobject_cast<QLabel *>(first.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(tool.toolWidgets(2 | 4 | 8).isEmpty());
    auto doomed = std::unique_ptr<QWidget>(tool.toolWidgets(1).first().second);
    EXPECT_TRUE(label->pixmap(Qt::ReturnByValue).isNull());

    const QImage image = filled(QSize(30, 20), QColor(200, 50, 50));
    // A destroyed label is skipped.
    doomed.reset();
    tool.onCanvasImageChanged(image);
    ASSERT_TRUE(spinUntil([&] { return !tool.picture().isNull(); }));
    ASSERT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), QSize(256, 128));
    EXPECT_EQ(tool.picture(), expectedPicture(image));
    // One colour with red apart from green and blue: bars in two columns (green and blue share
    // the value 50).
    EXPECT_EQ(filledColumns(tool.picture()), 2);

    // A label made later stays empty until the next image.
    auto later = std::unique_ptr<QWidget>(tool.toolWidgets(1).first().second);
    auto *laterLabel = qobject_cast<QLabel *>(later.get());
    EXPECT_TRUE(laterLabel->pixmap(Qt::ReturnByValue).isNull());

    // A null image keeps the picture.
    const QImage shown = tool.picture();
    tool.onCanvasImageChanged(QImage());
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(tool.picture(), shown);
}

TEST(HistogramPanel, OneColourGivesThreeBarsOrOneWhenTheChannelsAgree)
{
    struct Case
    {
        QColor colour;
        int columns;
    };
    for (const Case &c : {Case {QColor(10, 120, 240), 3}, Case {QColor(90, 90, 90), 1}}) {
        HistogramTool tool;
        tool.onCanvasImageChanged(filled(QSize(16, 16), c.colour));
        ASSERT_TRUE(spinUntil([&] { return !tool.picture().isNull(); }));
        EXPECT_EQ(filledColumns(tool.picture()), c.columns) << c.colour.name().toStdString();
    }
}

TEST(HistogramPanel, TheNewestOfManyImagesEndsOnShowAndTheSlotNeverWaits)
{
    HistogramTool tool;
    // A large picture so that a count is still running while the others arrive.
    QImage big = filled(QSize(4000, 4000), QColor(0, 0, 0));
    QList<QImage> images;
    for (int i = 0; i < 10; ++i)
        images << filled(QSize(4000, 4000), QColor(20 * i, 255 - 20 * i, 7 * i));

    // What one whole count takes, on this machine and build.
    QElapsedTimer count;
    count.start();
    tool.onCanvasImageChanged(big);
    ASSERT_TRUE(spinUntil([&] { return !tool.picture().isNull(); }));
    const qint64 oneCount = count.nsecsElapsed();

    QElapsedTimer handing;
    qint64 longest = 0;
    for (const QImage &image : images) {
        handing.start();
        tool.onCanvasImageChanged(image);
        longest = qMax(longest, handing.nsecsElapsed());
    }
    // Handing an image over takes a small part of a count, however many counts are pending.
    EXPECT_LT(longest, oneCount / 4);

    const QImage last = expectedPicture(images.last().copy(0, 0, 16, 16));
    ASSERT_TRUE(spinUntil([&] { return tool.picture() == last; }));
    // Nothing older replaces it afterwards.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(tool.picture(), last);
}

TEST(HistogramPanel, NamesAndThePanelAction)
{
    HistogramTool tool;
    EXPECT_EQ(tool.toolName(), QStringLiteral("Histogram"));
    EXPECT_EQ(tool.uuid(), QStringLiteral("{810da19a-edda-48f7-8124-98ab92913c52}"));
    const ActionList actions = tool.toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 0x1000u);
    QAction *action = actions.first().second;
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(action->toolTip(), QStringLiteral("Histogram"));
    // Not tied to the tool's activation.
    action->trigger();
    EXPECT_FALSE(tool.isActive());
}

TEST(HistogramPanel, DestroyingTheToolDuringACountWaitsForTheThread)
{
    auto tool = std::make_unique<HistogramTool>();
    tool->onCanvasImageChanged(filled(QSize(2000, 2000), Qt::red));
    tool->onCanvasImageChanged(filled(QSize(2000, 2000), Qt::blue));
    tool.reset();
    // Whatever the thread had queued died with the tool.
    QCoreApplication::processEvents();
}

// With OVALDRA_SCREENSHOT_DIR set: the panel's label over a colourful canvas, as
// histogram_panel.png.
TEST(HistogramPanel, Screenshot)
{
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    HistogramTool tool;
    std::unique_ptr<QWidget> label(tool.toolWidgets(1).first().second);
    label->resize(300, 150);
    label->setStyleSheet(QStringLiteral("background: #3c3c3c"));
    QImage canvas(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            canvas.setPixel(x, y, qRgb(x, (x + y) / 2, 255 - y / 2));
    tool.onCanvasImageChanged(canvas);
    ASSERT_TRUE(spinUntil([&] { return !tool.picture().isNull(); }));
    label->show();
    EXPECT_TRUE(label->grab().save(QDir(folder).filePath(QStringLiteral("histogram_panel.png"))));
}
