// The picture tables: a table option's views kept on one cell, the picture model's roles and
// its folder listing (name order, unreadable files), the picture option's value and stream
// state, and the texture fill settings with their brush.

#include "options/imagesoption.h"
#include "options/resourcemanager.h"

#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// count 8 x 8 pictures (ten unless said), picture i filled with the grey 20 * i.
QList<QImage> tenImages(int count = 10)
{
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(QColor(20 * i, 20 * i, 20 * i));
        images << image;
    }
    return images;
}

QTableView *viewOf(QWidget *panel)
{
    return panel->findChild<QTableView *>();
}

void clickCell(QTableView *view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Shows panels made by an option on one window so that their views have cells to click.
class PanelHost
{
public:
    void add(QWidget *panel)
    {
        panel->setParent(&m_window);
        panel->setGeometry(0, m_next, 200, 140);
        m_next += 150;
    }
    void show()
    {
        m_window.resize(220, m_next);
        m_window.show();
        QApplication::processEvents();
    }

private:
    QWidget m_window;
    int m_next = 0;
};

void writePicture(const QString &path, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG")) << qPrintable(path);
}

TEST(ImagesOption, TenImagesInFourColumnsLeaveTwoBlankCells)
{
    ImagesOption option(4, QStringLiteral("Shapes"));
    option.setImages(tenImages());
    EXPECT_EQ(option.rowCount(), 3);
    EXPECT_EQ(option.columnCount(), 4);
    EXPECT_EQ(option.currentIndex(), option.imagesModel()->index(0, 0));

    const ImagesModel *model = option.imagesModel();
    const QModelIndex fifth = model->index(1, 1);
    EXPECT_EQ(model->data(fifth, 259).toInt(), 5);
    EXPECT_EQ(model->data(fifth, 258).value<QImage>().pixelColor(0, 0), QColor(100, 100, 100));
    EXPECT_EQ(model->data(fifth, Qt::DecorationRole).value<QImage>().size(), QSize(32, 32));
    EXPECT_EQ(model->data(fifth, Qt::SizeHintRole).toSize(), QSize(36, 36));
    EXPECT_EQ(model->data(fifth, 257).toSize(), QSize(32, 32));
    EXPECT_FALSE(model->data(fifth, 260).isValid());
    EXPECT_FALSE(model->data(fifth, 261).isValid());
    // The blank cells: no picture, and still their linear index.
    EXPECT_FALSE(model->data(model->index(2, 2), 258).isValid());
    EXPECT_EQ(model->data(model->index(2, 3), 259).toInt(), 11);

    PanelHost host;
    QWidget *panel = option.makeWidget();
    host.add(panel);
    host.show();
    QSignalSpy images(&option, &ImagesOption::imageChanged);
    QSignalSpy cells(&option, &TableOptionModelView::cellSelected);
    clickCell(viewOf(panel), 2, 2);
    clickCell(viewOf(panel), 2, 3);
    EXPECT_EQ(images.count(), 0);
    EXPECT_EQ(cells.count(), 2);
    EXPECT_TRUE(option.currentImage().isNull());
    clickCell(viewOf(panel), 2, 1);
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(images.at(0).at(0).value<QImage>().pixelColor(0, 0), QColor(180, 180, 180));
}

TEST(ImagesOption, TwoViewsStayOnOneCell)
{
    ImagesOption option(4, QStringLiteral("Shapes"));
    option.setImages(tenImages());
    Model<int> shared(0);
    shared.addItem(&option);
    PanelHost host;
    QWidget *first = option.makeWidget();
    QWidget *second = option.makeWidget();
    host.add(first);
    host.add(second);
    host.show();
    // Made on the current cell.
    EXPECT_EQ(viewOf(second)->currentIndex(), option.imagesModel()->index(0, 0));

    QSignalSpy cells(&option, &TableOptionModelView::cellSelected);
    QSignalSpy images(&option, &ImagesOption::imageChanged);
    QSignalSpy indexes(&option, &ImagesOption::currentIndexChanged);
    clickCell(viewOf(first), 1, 2);
    EXPECT_EQ(cells.count(), 1);
    EXPECT_EQ(images.count(), 1);
    ASSERT_EQ(indexes.count(), 1);
    EXPECT_EQ(indexes.at(0).at(0).toInt(), 6);
    EXPECT_EQ(viewOf(second)->currentIndex(), option.imagesModel()->index(1, 2));
    EXPECT_EQ(shared.value(), 6);

    clickCell(viewOf(second), 0, 3);
    EXPECT_EQ(cells.count(), 2);
    EXPECT_EQ(images.count(), 2);
    EXPECT_EQ(viewOf(first)->currentIndex(), option.imagesModel()->index(0, 3));
}

TEST(ImagesOption, TheModelsValueSelectsItsCell)
{
    ImagesOption option(4, QStringLiteral("Shapes"));
    option.setImages(tenImages());
    QSignalSpy images(&option, &ImagesOption::imageChanged);
    QSignalSpy indexes(&option, &ImagesOption::currentIndexChanged);
    option.updateItem(0); // already current
    EXPECT_EQ(images.count(), 0);
    EXPECT_EQ(indexes.count(), 0);

    option.updateItem(5);
    EXPECT_EQ(option.currentIndex(), option.imagesModel()->index(1, 1));
    ASSERT_EQ(indexes.count(), 1);
    EXPECT_EQ(indexes.at(0).at(0).toInt(), 5);
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(images.at(0).at(0).value<QImage>().pixelColor(0, 0), QColor(100, 100, 100));
}

TEST(ImagesOption, TheCurrentCellIsItsStreamState)
{
    // Twelve pictures fill three rows of four.
    ImagesOption option(4, QStringLiteral("Shapes"));
    option.setImages(tenImages(12));
    option.setCurrentCell(2, 3);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        option.serialize(&out);
    }
    QDataStream check(bytes);
    qint32 row = 0;
    qint32 column = 0;
    check >> row >> column;
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);

    ImagesOption fresh(4, QStringLiteral("Shapes"));
    fresh.setImages(tenImages(12));
    PanelHost host;
    QWidget *panel = fresh.makeWidget();
    host.add(panel);
    host.show();
    QSignalSpy images(&fresh, &ImagesOption::imageChanged);
    {
        QDataStream in(bytes);
        fresh.deserialize(&in);
    }
    EXPECT_EQ(viewOf(panel)->currentIndex(), fresh.imagesModel()->index(2, 3));
    ASSERT_EQ(images.count(), 1);
    // Picture 11: grey 220.
    EXPECT_EQ(images.at(0).at(0).value<QImage>().pixelColor(0, 0), QColor(220, 220, 220));

    // Outside the table nothing is current, and that is stored as -1, -1; a stream too short
    // for both values changes nothing.
    fresh.setCurrentCell(7, 0);
    EXPECT_FALSE(fresh.currentIndex().isValid());
    EXPECT_TRUE(fresh.currentImage().isNull());
    QByteArray none;
    {
        QDataStream out(&none, QIODevice::WriteOnly);
        fresh.serialize(&out);
    }
    QDataStream noneCheck(none);
    noneCheck >> row >> column;
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, -1);
    fresh.setCurrentCell(1, 1);
    {
        QDataStream in(QByteArray("\0\0\0\2", 4));
        fresh.deserialize(&in);
    }
    EXPECT_EQ(fresh.currentIndex(), fresh.imagesModel()->index(1, 1));
}

TEST(ImagesOption, APanelWithoutTitleHasNoLabel)
{
    auto *view = new QTableView;
    PackedTableView untitled(view, QString());
    EXPECT_EQ(untitled.findChild<QLabel *>(), nullptr);
    EXPECT_EQ(view->parentWidget(), &untitled);
    PackedTableView titled(new QTableView, QStringLiteral("Brushes"));
    ASSERT_NE(titled.findChild<QLabel *>(), nullptr);
    EXPECT_EQ(titled.findChild<QLabel *>()->text(), QStringLiteral("Brushes"));
    EXPECT_EQ(titled.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
}

// A skin folder of the test's own under resources/skin_gray (the theme when the settings hold
// none).
class SkinFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theme = resources.resourcesFolder() + QStringLiteral("/skin_gray");
        ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/textures")));
    }

    QString texturePath(const QString &name) const
    {
        return theme + QStringLiteral("/textures/") + name;
    }

    ScopedResources resources;
    ScopedSkinValues skin;
    QString theme;
};

TEST_F(SkinFolder, FilesAreListedByNameAndUnreadableOnesStayBlank)
{
    // Written out of order; a text file, a hidden picture and a folder named like a picture are
    // not listed; a broken picture is listed but reads as nothing.
    writePicture(texturePath(QStringLiteral("c.png")), QSize(4, 4), Qt::blue);
    writePicture(texturePath(QStringLiteral("a.png")), QSize(4, 4), Qt::red);
    writePicture(texturePath(QStringLiteral(".hidden.png")), QSize(4, 4), Qt::white);
    writePicture(texturePath(QStringLiteral("b.bmp")), QSize(4, 4), Qt::green);
    QFile broken(texturePath(QStringLiteral("bb.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n not a picture after all");
    broken.close();
    QFile notes(texturePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("textures");
    notes.close();
    ASSERT_TRUE(QDir().mkpath(texturePath(QStringLiteral("folder.png"))));

    ImagesOption option(4, QStringLiteral("Textures"));
    option.loadImages(QStringLiteral("textures"), QStringList());
    const QStringList paths = option.imagesModel()->paths();
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names, QStringList({"a.png", "b.bmp", "bb.png", "c.png"}));
    EXPECT_EQ(option.imagesModel()->data(option.imagesModel()->index(0, 3), 261).toString(),
        texturePath(QStringLiteral("c.png")));
    EXPECT_EQ(option.getImage(1).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(option.getImage(2).isNull());
    // The thumbnail of the broken file is null, so the delegate leaves its cell blank.
    EXPECT_TRUE(option.imagesModel()
                    ->data(option.imagesModel()->index(0, 2), Qt::DecorationRole)
                    .value<QPixmap>()
                    .isNull());

    PanelHost host;
    QWidget *panel = option.makeWidget();
    host.add(panel);
    host.show();
    QSignalSpy images(&option, &ImagesOption::imageChanged);
    clickCell(viewOf(panel), 0, 2);
    EXPECT_EQ(images.count(), 0);
    clickCell(viewOf(panel), 0, 3);
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(images.at(0).at(0).value<QImage>().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(SkinFolder, AnEmptyFolderNameListsTheThemeFolder)
{
    writePicture(theme + QStringLiteral("/z.png"), QSize(4, 4), Qt::red);
    ImagesModel model(4);
    model.loadImages(QString(), QStringList());
    EXPECT_TRUE(model.isFromFolder());
    ASSERT_EQ(model.paths().size(), 1);
    EXPECT_EQ(QFileInfo(model.paths().at(0)).fileName(), QStringLiteral("z.png"));

    // The settings name the theme.
    QSettings().setValue(QStringLiteral("General::CurrentTheme"), QStringLiteral("skin_other"));
    ImagesModel other(4);
    other.loadImages(QString(), QStringList());
    EXPECT_FALSE(other.isFromFolder());
    EXPECT_EQ(other.rowCount(), 0);
}

TEST_F(SkinFolder, TheTextureBrushFollowsSizeAndOpacity)
{
    writePicture(texturePath(QStringLiteral("wide.png")), QSize(200, 100), QColor(0, 128, 255));
    skin.set(QStringLiteral("brushes_images_folder"), QStringLiteral("textures"));
    TexturesOption textures(QStringLiteral("Fill"));
    EXPECT_EQ(textures.texturesOption()->currentImage().size(), QSize(200, 100));
    EXPECT_EQ(textures.brush().textureImage().size(), QSize(100, 50));

    std::unique_ptr<QWidget> panel(textures.makeWidget());
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    // Opacity, Enable Textures, Size, then the table on a row of its own.
    ASSERT_EQ(form->rowCount(), 4);
    QSpinBox *opacity = form->itemAt(0, QFormLayout::FieldRole)->widget()->findChild<QSpinBox *>();
    QSpinBox *size = form->itemAt(2, QFormLayout::FieldRole)->widget()->findChild<QSpinBox *>();
    ASSERT_NE(opacity, nullptr);
    ASSERT_NE(size, nullptr);
    opacity->setValue(40);
    size->setValue(50);
    EXPECT_DOUBLE_EQ(textures.opacity(), 0.4);
    QImage brush = textures.brush().textureImage();
    EXPECT_EQ(brush.size(), QSize(50, 25));
    // An opaque texture painted at 0.4: alpha 102 of 255, give or take the rounding.
    EXPECT_NEAR(qAlpha(brush.pixel(10, 10)), 102, 2);

    size->setValue(500);
    brush = textures.brush().textureImage();
    EXPECT_EQ(brush.size(), QSize(500, 250));
    EXPECT_NEAR(qAlpha(brush.pixel(400, 200)), 102, 2);
}

TEST_F(SkinFolder, UncheckedTexturesKeepSizeAndTableDisabled)
{
    writePicture(texturePath(QStringLiteral("one.png")), QSize(16, 16), Qt::red);
    skin.set(QStringLiteral("brushes_images_folder"), QStringLiteral("textures"));
    TexturesOption textures(QStringLiteral("Fill"));
    std::unique_ptr<QWidget> panel(textures.makeWidget());
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    ASSERT_NE(form, nullptr);
    QWidget *sizePanel = form->itemAt(2, QFormLayout::FieldRole)->widget();
    QWidget *table = form->itemAt(3, QFormLayout::SpanningRole)->widget();
    ASSERT_NE(table, nullptr);

    textures.setEnabled(true);
    EXPECT_FALSE(sizePanel->isEnabled());
    EXPECT_FALSE(table->isEnabled());
    textures.setDisabled(false);
    EXPECT_FALSE(sizePanel->isEnabled());
    EXPECT_FALSE(table->isEnabled());

    textures.enableOption()->setValue(true);
    EXPECT_TRUE(textures.isShapesEnabled());
    EXPECT_TRUE(sizePanel->isEnabled());
    EXPECT_TRUE(table->isEnabled());
    textures.setEnabled(false);
    EXPECT_FALSE(sizePanel->isEnabled());
    textures.setEnabled(true);
    EXPECT_TRUE(sizePanel->isEnabled());

    // The stream holds the four in panel order: opacity, the check box, size, row and column.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        textures.serialize(&out);
    }
    QDataStream in(bytes);
    qint32 opacity = 0;
    bool enabled = false;
    qint32 size = 0;
    qint32 row = -2;
    qint32 column = -2;
    in >> opacity >> enabled >> size >> row >> column;
    EXPECT_EQ(opacity, 100);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(in.atEnd());
}

TEST_F(SkinFolder, AMissingFolderLeavesAnEmptyTableAndANullBrush)
{
    skin.set(QStringLiteral("brushes_images_folder"), QStringLiteral("no_such_folder"));
    TexturesOption textures(QStringLiteral("Fill"));
    EXPECT_EQ(textures.texturesOption()->rowCount(), 0);
    EXPECT_TRUE(textures.texturesOption()->currentImage().isNull());
    EXPECT_TRUE(textures.brush().textureImage().isNull());
    EXPECT_FALSE(textures.isShapesEnabled());
}

TEST(ResourceManager, ImagesAreCachedByPathAndPreviewsKeepTheirFirstSize)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    writePicture(path, QSize(20, 10), Qt::red);
    ResourceManager *manager = ResourceManager::instance();
    EXPECT_EQ(manager, ResourceManager::instance());
    EXPECT_EQ(manager->image(path).size(), QSize(20, 10));
    // Replaced on disk: the cached picture is still answered.
    writePicture(path, QSize(30, 30), Qt::blue);
    EXPECT_EQ(manager->image(path).size(), QSize(20, 10));
    EXPECT_EQ(manager->preview(path, QSize(8, 8), Qt::IgnoreAspectRatio).size(), QSize(8, 8));
    EXPECT_EQ(manager->preview(path, QSize(16, 16), Qt::IgnoreAspectRatio).size(), QSize(8, 8));
    EXPECT_TRUE(manager->image(folder.filePath(QStringLiteral("missing.png"))).isNull());
    EXPECT_GT(manager->cachedImageCount(), 0);
}

} // namespace

namespace {

// The whole image cache goes 3000 ms after the latest request; a request in between restarts
// that time.
TEST(ResourceManager, TheImageCacheEmptiesAfterTheLatestRequest)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    writePicture(path, QSize(6, 6), Qt::green);
    ResourceManager *manager = ResourceManager::instance();
    manager->image(path);
    QTest::qWait(2000);
    manager->image(path);
    QTest::qWait(1500); // 3500 ms after the first request, 1500 ms after the latest
    EXPECT_GT(manager->cachedImageCount(), 0);
    QTest::qWait(1800);
    EXPECT_EQ(manager->cachedImageCount(), 0);
}

} // namespace
