// What a settings panel of value options looks like with the grey skin and its style: a check
// box, an integer, a zoom and a real-valued option in one form panel (kept as
// paint_options_numeric.png when OVALDRA_SCREENSHOT_DIR is set).

#include "skintestsupport.h"
#include "valueoptions.h"

#include "ltui_style.h"
#include "ltui_styleparser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(OptionsPicture, ACheckBoxAnIntegerAZoomAndARealValuedOptionInOnePanel)
{
    // The grey skin read into a store of its own; every key the shipped skins must have is
    // lent to the program's store for the test, and the skin's application style draws the
    // panel (the previous style comes back at the end).
    LTStyleConfig greySkin;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
    LTStyleParser parser;
    const bool loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
    QDir::setCurrent(previous);
    ASSERT_TRUE(loaded);
    ScopedSkinValues skin;
    QFile requiredKeys(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"));
    ASSERT_TRUE(requiredKeys.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!requiredKeys.atEnd()) {
        const QString line = QString::fromUtf8(requiredKeys.readLine()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (line.startsWith(QLatin1Char('#')) || parts.size() != 2)
            continue;
        if (greySkin.containsValue(parts.at(1)))
            skin.set(parts.at(1), greySkin.value<QVariant>(parts.at(1)));
    }
    for (const QString &key : {QStringLiteral("scale_plus"), QStringLiteral("scale_minus")}) {
        ASSERT_TRUE(greySkin.containsValue(key)) << qPrintable(key);
        ASSERT_FALSE(greySkin.value<QPixmap>(key).isNull()) << qPrintable(key);
    }
    const QString previousStyle = QApplication::style()->objectName();
    // The application owns the style and deletes it when the previous one comes back.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    struct StyleBack
    {
        QString name;
        ~StyleBack() { QApplication::setStyle(name); }
    } styleBack {previousStyle};

    Option settings(QStringLiteral("Brush"));
    BoolOption antialiasing(true, QStringLiteral("Antialiasing"));
    IntOption size(35, QStringLiteral("Size"));
    size.setMinimum(1);
    size.setMaximum(1000);
    size.setMiddle(100);
    size.setSpinBoxSuffix(QStringLiteral(" px"));
    ScaleIntOption zoom(100, QStringLiteral("Zoom"));
    zoom.setMinimum(10);
    zoom.setMaximum(3200);
    zoom.setMiddle(100);
    zoom.setSpinBoxSuffix(QStringLiteral(" %"));
    DoubleOption opacity(0.8, QStringLiteral("Opacity"));
    opacity.setMaximum(1.0);
    opacity.setMiddle(0.5);
    opacity.setSingleStep(0.01);
    settings.addSuboption(&antialiasing);
    settings.addSuboption(&size);
    settings.addSuboption(&zoom);
    settings.addSuboption(&opacity);

    // The panel clears itself to transparent: it is shown on a host window, as in the settings
    // bar, whose background shows through.
    QWidget host;
    host.setAutoFillBackground(true);
    auto *hostLayout = new QVBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *panel = settings.makeWidget();
    hostLayout->addWidget(panel);
    host.resize(360, host.sizeHint().height());
    host.show();
    QCoreApplication::processEvents();

    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->rowCount(), 4);
    const QStringList labels {"Antialiasing", "Size", "Zoom", "Opacity"};
    for (int row = 0; row < 4; ++row) {
        auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), labels.at(row));
        EXPECT_TRUE(label->isVisible());
    }
    QWidget *zoomRow = form->itemAt(2, QFormLayout::FieldRole)->widget();
    const QList<QToolButton *> buttons = zoomRow->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    for (QToolButton *button : buttons) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->widget()->findChild<QSpinBox *>()->text(),
        QStringLiteral("35 px"));
    EXPECT_DOUBLE_EQ(
        form->itemAt(3, QFormLayout::FieldRole)->widget()->findChild<QDoubleSpinBox *>()->value(),
        0.8);

    const QImage picture = host.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/paint_options_numeric.png"));
    }
}

} // namespace
