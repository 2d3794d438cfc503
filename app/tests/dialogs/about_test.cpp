// The about box: its title, tabs and version label when it opens and after a language change, its
// logo from the skin, and both ways of closing it. A picture of the box (about.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "ovabout.h"
#include "ui_ovabout.h"

#include "ltui_styleconfig.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// The box over the window, as the About command makes it.
class AboutTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        buildWindow();
        about = new OVAbout(window.get());
    }
    void TearDown() override
    {
        delete about;
        WindowTest::TearDown();
    }

    OVAbout *about = nullptr;
};

TEST_F(AboutTest, AFreshBoxShowsTheTitleTheAboutTabAndTheVersion)
{
    Ui_OVAbout *form = about->form();
    EXPECT_EQ(about->objectName(), QStringLiteral("OVAbout"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Ovaldra"));
    EXPECT_EQ(about->size(), QSize(401, 431));
    EXPECT_EQ(about->windowModality(), Qt::NonModal);
    EXPECT_EQ(about->parentWidget(), window.get());

    ASSERT_EQ(form->tabWidget->count(), 3);
    EXPECT_EQ(form->tabWidget->tabText(0), QStringLiteral("About"));
    EXPECT_EQ(form->tabWidget->tabText(1), QStringLiteral("Credits"));
    EXPECT_EQ(form->tabWidget->tabText(2), QStringLiteral("Copyright"));
    EXPECT_EQ(form->tabWidget->currentWidget(), form->aboutTab);

    EXPECT_EQ(form->versionLabel->text(), QStringLiteral("Ovaldra 3D v1.6"));
    EXPECT_EQ(form->versionLabel->font().family(), QStringLiteral("Lucida Grande"));
    EXPECT_EQ(form->versionLabel->font().pointSize(), 16);
    EXPECT_EQ(form->versionLabel->alignment(), Qt::AlignHCenter | Qt::AlignBottom);

    // The logo is the skin's picture, unscaled.
    const QPixmap skinLogo = LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("logo"));
    ASSERT_FALSE(skinLogo.isNull()) << "the skin has no \"logo\"";
    ASSERT_FALSE(form->logoLabel->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(form->logoLabel->pixmap(Qt::ReturnByValue).size(), skinLogo.size());
    EXPECT_EQ(form->logoLabel->pixmap(Qt::ReturnByValue).cacheKey(), skinLogo.cacheKey());
    EXPECT_FALSE(form->logoLabel->hasScaledContents());
    EXPECT_EQ(form->logoLabel->maximumSize(), QSize(256, 256));

    // The link opens in the desktop's browser.
    EXPECT_TRUE(form->label_4->openExternalLinks());
    EXPECT_TRUE(form->label_4->text().contains(QStringLiteral("href=")));
    EXPECT_TRUE(form->label_22->wordWrap());

    // One standard button, OK, centred.
    EXPECT_EQ(form->buttonBox->standardButtons(),
        QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    EXPECT_TRUE(form->buttonBox->centerButtons());
}

TEST_F(AboutTest, ALanguageChangeKeepsTheVersionAtTheEndOfTheLabel)
{
    Ui_OVAbout *form = about->form();
    form->versionLabel->setText(QStringLiteral("stale"));
    form->tabWidget->setTabText(0, QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(about, &change);
    // Twice: the version is appended to the prefix, not to the label's last text.
    QCoreApplication::sendEvent(about, &change);
    EXPECT_EQ(form->versionLabel->text(), QStringLiteral("Ovaldra 3D v1.6"));
    EXPECT_TRUE(form->versionLabel->text().endsWith(QStringLiteral("1.6")));
    EXPECT_EQ(form->tabWidget->tabText(0), QStringLiteral("About"));
    EXPECT_EQ(form->versionLabel->font().family(), QStringLiteral("Lucida Grande"));
}

TEST_F(AboutTest, OkAndTheCloseButtonBothCloseTheBox)
{
    // OK accepts.
    about->show();
    ASSERT_TRUE(about->isVisible());
    QSignalSpy finished(about, &QDialog::finished);
    about->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(about->isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));

    // The window's close button (a close event) rejects.
    about->show();
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(about->close());
    EXPECT_FALSE(about->isVisible());
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(0).toInt(), int(QDialog::Rejected));
}

TEST_F(AboutTest, StoresAPictureOfTheBox)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    about->show();
    runPendingEvents();
    const QImage picture = about->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("about.png"))));
    // The other two tabs, for a look at their texts.
    for (int tab : {1, 2}) {
        about->form()->tabWidget->setCurrentIndex(tab);
        runPendingEvents();
        EXPECT_TRUE(about->grab().toImage().save(
            QDir(target).filePath(QStringLiteral("about_tab%1.png").arg(tab))));
    }
}

} // namespace
