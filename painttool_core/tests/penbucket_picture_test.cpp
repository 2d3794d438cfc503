// A picture of the pen's preset popup beside the paint bucket's settings panel in the grey skin
// (kept as pen_presets_bucket.png when OVALDRA_SCREENSHOT_DIR is set).

#include "options/imagesoption.h"
#include "brush/pentool.h"
#include "brush/shadingtool.h"
#include "skintestsupport.h"

#include "ltui_styleparser.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(PenBucketPicture, ThePresetPopupAndTheBucketPanelInTheGreySkin)
{
    LTStyleConfig greySkin;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
    LTStyleParser parser;
    const bool loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);
    ScopedSkinValues skin;
    for (const char *key : {"pen_icon", "shading_icon", "bucket_cursor"}) {
        ASSERT_FALSE(greySkin.value<QPixmap>(QString::fromLatin1(key)).isNull()) << key;
        skin.set(QString::fromLatin1(key), greySkin.value<QVariant>(QString::fromLatin1(key)));
    }

    PenTool pen;
    ShadingTool bucket;
    EXPECT_FALSE(pen.toolIcon().isNull());
    EXPECT_FALSE(bucket.toolIcon().isNull());
    EXPECT_FALSE(bucket.bucketCursor()->shape().isNull());

    const auto penWidgets = pen.toolWidgets(4);
    auto *button = qobject_cast<QToolButton *>(penWidgets.first().second);
    ASSERT_NE(button, nullptr);
    button->show();
    emit button->pressed();
    QWidget *popup = pen.presetsPopup();
    ASSERT_TRUE(popup->isVisible());
    popup->resize(4 * 36 + 4, 4 * 36 + 4);
    QCoreApplication::processEvents();
    const QImage presets = popup->grab().toImage();

    const auto bucketWidgets = bucket.toolWidgets(8);
    ASSERT_EQ(bucketWidgets.size(), 1);
    QWidget *panel = bucketWidgets.first().second;
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(QColor(0x4a, 0x4a, 0x4a)));
    panel->resize(panel->sizeHint().expandedTo(QSize(220, 120)));
    panel->show();
    QCoreApplication::processEvents();
    QStringList labels;
    for (QLabel *label : panel->findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Sensitivity"))) << labels.join(", ").toStdString();
    const QImage settings = panel->grab().toImage();

    // A preset picture shows its white point on black.
    bool white = false;
    for (int y = 0; y < presets.height() && !white; ++y) {
        for (int x = 0; x < presets.width() && !white; ++x)
            white = presets.pixelColor(x, y) == QColor(Qt::white);
    }
    EXPECT_TRUE(white);

    QImage picture(presets.width() + settings.width() + 12,
        std::max(presets.height(), settings.height()) + 8, QImage::Format_ARGB32);
    picture.fill(QColor(0x4a, 0x4a, 0x4a));
    QPainter painter(&picture);
    painter.drawImage(4, 4, presets);
    painter.drawImage(presets.width() + 8, 4, settings);
    painter.end();
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/pen_presets_bucket.png"));
    }
    popup->hide();
    for (const auto &entry : penWidgets + bucketWidgets)
        delete entry.second;
}

} // namespace
