#pragma once

// Options that let the user pick one item out of a grid of small pictures: a table option over
// any table model (TableOptionModelView, shown in PackedTableView panels), the picture table
// (ImagesModel, ImagesDelegate, ImagesOption) and the paint bucket's texture fill settings
// (TexturesOption).
//
// A TableOptionModelView keeps one current cell that all its views follow; it owns neither its
// model nor its delegate. An ImagesOption owns its model and delegate (QObject children), and
// shares the current picture's linear index (row * columns + column) through a Model<int>.
// Pictures of a skin folder are listed by file name and read through the guarded picture reader
// (ResourceManager); an unreadable file gives a blank cell. The models signal no views: pictures
// are loaded before the first view is made. GUI thread only.

#include "options/option.h"
#include "options/valueoptions.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class QAbstractItemDelegate;

// A table option over a model: every view it makes follows one current cell.
class TableOptionModelView : public Option
{
    Q_OBJECT

public:
    explicit TableOptionModelView(const QString &name, QObject *parent = nullptr);

    // Stored and set on every live view; not owned.
    void setItemModel(QAbstractTableModel *model);
    void setItemDelegate(QAbstractItemDelegate *delegate);

    // The model's counts for the root index; 0 without a model.
    int rowCount() const;
    int columnCount() const;
    QModelIndex currentIndex() const { return m_currentIndex; }
    // The model's index there (invalid outside the model) becomes current in every live view.
    void setCurrentCell(int row, int column);

    // One more view, in a PackedTableView titled with the option's name.
    QWidget *makeWidget() override;

    QList<QPointer<QTableView>> views() const { return m_views; }

public slots:
    // A view's current cell changed: announced once and spread to every other view.
    void synchronizeWidgets(QModelIndex index, QModelIndex previous);

signals:
    void cellSelected(int row, int column);

protected:
    // The option's reaction to a new current cell; nothing here.
    virtual void onCurrentIndexChanged(const QModelIndex &index);

private:
    QAbstractTableModel *m_itemModel = nullptr;
    QAbstractItemDelegate *m_itemDelegate = nullptr;
    QList<QPointer<QTableView>> m_views;
    QModelIndex m_currentIndex;
    bool m_synchronizing = false;
};

// A panel holding one table view under an optional centred title (none when empty).
class PackedTableView : public QWidget
{
    Q_OBJECT

public:
    PackedTableView(QTableView *view, QString title, QWidget *parent = nullptr);
};

// The pictures of a skin folder, or a handed-over list of images, in rows of a fixed length.
// Roles: 1 the thumbnail, 13 the cell size hint, 257 the thumbnail size, 258 the full image,
// 259 the linear index, 261 the file path.
class ImagesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Roles {
        ImagesSizeRole = Qt::UserRole + 1,
        ImageRole = Qt::UserRole + 2,
        LinearIndexRole = Qt::UserRole + 3,
        PathRole = Qt::UserRole + 5,
    };

    // rowLength below 1 is taken as 1.
    explicit ImagesModel(int rowLength, QObject *parent = nullptr);

    // Lists the files of the folder resourcesPath()/<theme>/<folder> (theme from the setting
    // "General::CurrentTheme", default "skin_gray") that match the name filters (without any:
    // every format the image reader supports), sorted by name, after the paths already listed.
    // A folder that does not exist changes nothing.
    void loadImages(const QString &folder, const QStringList &nameFilters);
    // Shows the images (the listed paths stay as they are).
    void setImages(const QList<QImage> &images);
    // The full image of linear index i; null when there is none.
    QImage image(int i) const;

    void setImagesSize(const QSize &size) { m_imagesSize = size; }
    void setCellSizeHint(const QSize &size) { m_cellSizeHint = size; }
    void setRowLength(int rowLength) { m_rowLength = qMax(1, rowLength); }
    QSize imagesSize() const { return m_imagesSize; }
    QStringList paths() const { return m_paths; }
    bool isFromFolder() const { return m_fromFolder; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The folder loadImages reads for a skin folder name.
    static QString skinFolder(const QString &folder);

private:
    int itemCount() const;

    QStringList m_paths;
    QList<QImage> m_images;
    bool m_fromFolder = false;
    int m_rowLength;
    QSize m_imagesSize;
    QSize m_cellSizeHint;
};

// Draws a cell as a framed thumbnail; a cell without a picture stays blank.
class ImagesDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ImagesDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // The frame of a picture cell (shared with the widget grid's cells): rect is the cell,
    // selected picks the skin gradient and blue frame over the dark grey ones.
    static void paintCellFrame(QPainter *painter, const QRect &rect, bool selected);
};

// The picture table: its value (shared through a Model<int>) is the current picture's linear
// index. Stream state: the current cell's row and column as qint32 (-1, -1 when none).
class ImagesOption : public TableOptionModelView, public ModelItem<int>
{
    Q_OBJECT

public:
    ImagesOption(int columns, const QString &name, QObject *parent = nullptr);

    void loadImages(const QString &folder, const QStringList &nameFilters);
    // Shows the images; a non-empty list makes the first cell current.
    void setImages(const QList<QImage> &images);
    void setImageSize(const QSize &size);
    // The current cell's full image; null when there is none.
    QImage currentImage() const;
    QImage getImage(int i) const;
    ImagesModel *imagesModel() const { return m_model; }

    void serialize(QDataStream *stream) const override;
    // Reads row and column and makes that cell current; a stream too short for both changes
    // nothing.
    void deserialize(QDataStream *stream) override;
    // The model's push: a different index becomes the current cell and is announced.
    void updateItem(const int &value) override;

signals:
    void imageChanged(QImage image);
    void currentIndexChanged(int index);

protected:
    void onCurrentIndexChanged(const QModelIndex &index) override;

private:
    ImagesModel *m_model;
    ImagesDelegate *m_delegate;
};

// The paint bucket's texture fill: "Opacity", "Enable Textures", "Size" and "Textures" (in that
// order, in panels and in the stream), and the texture brush built from them. Owns its four
// sub-options.
class TexturesOption : public Option
{
    Q_OBJECT

public:
    explicit TexturesOption(const QString &name, QObject *parent = nullptr);
    ~TexturesOption() override;

    bool isShapesEnabled() const;
    QBrush brush() const { return m_brush; }
    // "Opacity" / 100.
    double opacity() const;
    IntOption *opacityOption() const { return m_opacity; }
    BoolOption *enableOption() const { return m_enable; }
    IntOption *sizeOption() const { return m_size; }
    ImagesOption *texturesOption() const { return m_textures; }

public slots:
    // The framework's, then "Size" and "Textures" follow "Enable Textures" as well.
    void setEnabled(bool b) override;
    void setDisabled(bool b) override;
    void onSizeChanged(int value);
    void onOpacityChanged(int value);
    void onImageChanged(QImage image);

private:
    // The current image scaled to fit side x side, painted at opacity onto a transparent image.
    void makeBrush(int side, double opacity);

    BoolOption *m_enable;
    IntOption *m_size;
    IntOption *m_opacity;
    ImagesOption *m_textures;
    QImage m_image;
    QBrush m_brush;
};
