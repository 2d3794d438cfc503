// Illustrator path files: the writer's exact text, the reader's patterns and bounds, and round
// trips through files.

#include "selection/aifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString readText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QPainterPath readString(const QString &text)
{
    return AIFile().pathFromAIFormat(text.toUtf8());
}

QString header(const QString &title, const QString &box)
{
    return QStringLiteral("%!PS-Adobe-3.0\n%%Creator: Lathmere\n%%Title: (") + title
        + QStringLiteral(")\n%%+ procset Adobe_IllustratorA_AI3 1.0 1\n%%BoundingBox: ") + box
        + QStringLiteral("\n%%HiResBoundingBox: ") + box + QStringLiteral("\n%AI3_Cropmarks: ")
        + box
        + QStringLiteral("\n%%EndComments\n%%BeginProlog\n%%EndProlog\n%%BeginSetup\n"
                         "%%EndSetup\n");
}

const QString Trailer = QStringLiteral("%%Trailer\n%%EOF\n");

} // namespace

TEST(AIFile, AnEmptyPathGivesTheHeaderAndTheTrailerOnly)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("empty.ai"));
    ASSERT_TRUE(AIFile().savePath(name, QRectF(0, 0, 640, 480), QPainterPath()));
    EXPECT_EQ(readText(name), header(QStringLiteral("empty.ai"), QStringLiteral("0 0 640 480")) + Trailer);
}

TEST(AIFile, TwoSquaresAreTwoSubpathsEachEndedByN)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("two.ai"));
    QPainterPath path;
    path.addRect(10, 10, 10, 10);
    path.addRect(30, 40, 5, 5);
    ASSERT_TRUE(AIFile().savePath(name, QRectF(0, 0, 100, 100), path));
    // y becomes 100 - y; addRect closes with a line back to its start.
    const QString body = QStringLiteral(
        "1 XR\n10 90 m\n20 90 l\n20 80 l\n10 80 l\n10 90 l\n"
        "n\n30 60 m\n35 60 l\n35 55 l\n30 55 l\n30 60 l\nn\n");
    EXPECT_EQ(readText(name), header(QStringLiteral("two.ai"), QStringLiteral("0 0 100 100")) + body + Trailer);
}

TEST(AIFile, ACubicIsOneLineOfSixNumbersAndTwoSpacesBeforeC)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(AIFile().pathToAIFormat(path, 10), QStringLiteral("1 XR\n0 10 m\n1 8 3 6 5 4  c\nn\n"));
}

TEST(AIFile, NumbersAreWrittenWithoutExponent)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {12, "12"},
        {-3.5, "-3.5"},
        {1024, "1024"},
        {1.0 / 3.0, "0.333333"},
        {0, "0"},
        {999999, "999999"},
        {1000000, "1000000"}, // %g would print 1e+06
        {1234567, "1234570"}, // six significant digits
        {0.0001, "0.0001"},
        {0.00001, "0.00001"}, // %g would print 1e-05
        {0.000015, "0.000015"},
        {-0.0000123456789, "-0.0000123457"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIFile::formatNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(AIFile, WhatIsWrittenReadsBackPointForPoint)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("round.ai"));
    QPainterPath path;
    path.moveTo(10.5, 20.25);
    path.lineTo(300, 20.25);
    path.cubicTo(310, 30, 320, 200, 150.125, 400);
    path.closeSubpath();
    path.moveTo(0.00001, 5);
    path.lineTo(600, 5);
    path.lineTo(600, 100);
    ASSERT_TRUE(AIFile().savePath(name, QRectF(0, 0, 640, 480), path));
    QPainterPath read;
    ASSERT_TRUE(AIFile().loadPath(name, read));
    ASSERT_EQ(read.elementCount(), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_EQ(read.elementAt(i).type, path.elementAt(i).type) << i;
        EXPECT_NEAR(read.elementAt(i).x, path.elementAt(i).x, 1e-5) << i;
        EXPECT_NEAR(read.elementAt(i).y, path.elementAt(i).y, 1e-5) << i;
    }
}

TEST(AIFile, AMillionWideBoxIsWrittenPlainAndReadsBack)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.ai"));
    QPainterPath path;
    path.addRect(0, 0, 500000, 250000);
    ASSERT_TRUE(AIFile().savePath(name, QRectF(0, 0, 1000000, 1000000), path));
    EXPECT_TRUE(readText(name).contains(QStringLiteral("\n%%BoundingBox: 0 0 1000000 1000000\n")));
    QPainterPath read;
    ASSERT_TRUE(AIFile().loadPath(name, read));
    EXPECT_EQ(read.boundingRect(), QRectF(0, 0, 500000, 250000));
}

TEST(AIFile, TheReaderTakesOperatorsOnlyAfterTheFirstBox)
{
    // Lines before the box are not looked at.
    QPainterPath late = readString(QStringLiteral(
        "1 2 m\n3 4 l\n%%BoundingBox: 0 0 100 100\n10 20 m\n30 40 l\n"));
    ASSERT_EQ(late.elementCount(), 2);
    EXPECT_EQ(QPointF(late.elementAt(0)), QPointF(10, 80));
    EXPECT_EQ(QPointF(late.elementAt(1)), QPointF(30, 60));

    // A HiRes box alone is no box.
    EXPECT_TRUE(readString(QStringLiteral("%%HiResBoundingBox: 0 0 100 100\n10 20 m\n30 40 l\n")).isEmpty());

    // H is the second plus the fourth number: a box from (0, 50) to (100, 150) gives H = 200.
    QPainterPath shifted = readString(QStringLiteral("%%BoundingBox: 0 50 100 150\n10 20 m\n"));
    ASSERT_EQ(shifted.elementCount(), 1);
    EXPECT_EQ(QPointF(shifted.elementAt(0)), QPointF(10, 180));
}

TEST(AIFile, CurveOperatorsOfOtherPrograms)
{
    const QString box = QStringLiteral("%%BoundingBox: 0 0 100 100\n");
    // c: control points (1, 98) and (3, 96), end (5, 94).
    QPainterPath c = readString(box + QStringLiteral("0 0 m\n1 2 3 4 5 6 c\n"));
    ASSERT_EQ(c.elementCount(), 4);
    EXPECT_EQ(QPointF(c.elementAt(1)), QPointF(1, 98));
    EXPECT_EQ(QPointF(c.elementAt(2)), QPointF(3, 96));
    EXPECT_EQ(QPointF(c.elementAt(3)), QPointF(5, 94));

    // v: the current point (10, 90) is the first control; then (20, 80) and the end (30, 70).
    QPainterPath v = readString(box + QStringLiteral("10 10 m\n20 20 30 30 v\n"));
    ASSERT_EQ(v.elementCount(), 4);
    EXPECT_EQ(v.elementAt(1).type, QPainterPath::CurveToElement);
    EXPECT_EQ(QPointF(v.elementAt(1)), QPointF(10, 90));
    EXPECT_EQ(QPointF(v.elementAt(2)), QPointF(20, 80));
    EXPECT_EQ(QPointF(v.elementAt(3)), QPointF(30, 70));

    // y: (20, 80) is the first control, the end (30, 70) the second control as well.
    QPainterPath y = readString(box + QStringLiteral("10 10 m\n20 20 30 30 Y\n"));
    ASSERT_EQ(y.elementCount(), 4);
    EXPECT_EQ(QPointF(y.elementAt(1)), QPointF(20, 80));
    EXPECT_EQ(QPointF(y.elementAt(2)), QPointF(30, 70));
    EXPECT_EQ(QPointF(y.elementAt(3)), QPointF(30, 70));

    // Upper-case L and C are taken, upper-case M is no move.
    QPainterPath upper = readString(box + QStringLiteral("10 10 m\n5 5 M\n20 20 L\n1 2 3 4 5 6 C\n"));
    ASSERT_EQ(upper.elementCount(), 5);
    EXPECT_EQ(QPointF(upper.elementAt(1)), QPointF(20, 80));
}

TEST(AIFile, TheNumbersOfALineAreThoseItsPatternMatched)
{
    // The operator found in the middle of a longer line: its own numbers count, not reads from
    // the line's start.
    QPainterPath path = readString(QStringLiteral(
        "%%BoundingBox: 0 0 100 100\n0 0 m\nq 7 8 l % note\n"));
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(7, 92));
}

TEST(AIFile, LinesWithHugeNumbersAreSkipped)
{
    const QString digits(400, QLatin1Char('9'));
    QPainterPath path = readString(QStringLiteral("%%BoundingBox: 0 0 100 100\n0 0 m\n")
        + digits + QStringLiteral(" 1 l\n20000000 1 l\n9999999 1 l\n"));
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(9999999, 99));
    // A box beyond the bound is not taken.
    EXPECT_TRUE(readString(QStringLiteral("%%BoundingBox: 0 0 100 ") + digits
        + QStringLiteral("\n1 1 m\n")).isEmpty());
}

TEST(AIFile, UnreadableAndOversizedFilesLeaveThePathAlone)
{
    QTemporaryDir dir;
    QPainterPath kept;
    kept.addRect(1, 2, 3, 4);
    QPainterPath path = kept;
    EXPECT_FALSE(AIFile().loadPath(dir.filePath(QStringLiteral("missing.ai")), path));
    EXPECT_EQ(path, kept);

    const QString big = dir.filePath(QStringLiteral("big.ai"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray line("%%BoundingBox: 0 0 100 100\n");
        file.write(line);
        ASSERT_TRUE(file.resize(20 * 1024 * 1024));
    }
    EXPECT_FALSE(AIFile().loadPath(big, path));
    EXPECT_EQ(path, kept);

    // A readable file without box or operators is read as an empty path.
    const QString plain = dir.filePath(QStringLiteral("plain.ai"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hello\n1 2 m\n");
    }
    EXPECT_TRUE(AIFile().loadPath(plain, path));
    EXPECT_TRUE(path.isEmpty());
}

TEST(AIFile, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    // A folder in the file's place cannot be replaced by a file.
    const QString name = dir.filePath(QStringLiteral("taken.ai"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.ai")));
    QPainterPath path;
    path.addRect(0, 0, 10, 10);
    EXPECT_FALSE(AIFile().savePath(name, QRectF(0, 0, 20, 20), path));
    EXPECT_TRUE(QFileInfo(name).isDir());
}

TEST(AIFile, ALongLineOfDigitsIsReadInLinearTime)
{
    // Quadratic matching would take minutes on four MiB; a linear one well under a second.
    const QByteArray digits(4 * 1024 * 1024, '7');
    const QByteArray text = QByteArray("%%BoundingBox: 0 0 100 100\n0 0 m\n") + digits
        + QByteArray(" 5 l\n") + digits + QByteArray("\n3 4 l\n");
    const QPainterPath path = AIFile().pathFromAIFormat(text);
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(3, 96));
}
