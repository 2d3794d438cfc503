/*
 * Shows images as a grid of thumbnails in table views and turns the chosen cell into a picture, a
 * linear index and, for textures, a brush. The views share one item model and one current index. A
 * choice in a view passes through synchronizeWidgets, which announces it and then moves the other
 * views, with a flag to stop the echo. ImagesModel lays a flat list out row by row, so the linear
 * index is row * row length + column. TexturesOption listens to its size, opacity and image and
 * rebuilds the brush from the three.
 */
#include "options/imagesoption.h"

#include "options/resourcemanager.h"

#include "ltui_paths.h"
#include "ltui_styleconfig.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QVBoxLayout>

// --- TableOptionModelView ---

TableOptionModelView::TableOptionModelView(const QString &name, QObject *parent)
    : Option(name, parent)
{
    setMulticolumn(true);
}

void TableOptionModelView::setItemModel(QAbstractTableModel *model)
{
    // Kept as well as handed out, because makeWidget gives the same model to views created later.
    m_itemModel = model;
    for (const QPointer<QTableView> &view : qAsConst(m_views)) {
        if (view)
            view->setModel(model);
    }
}

void TableOptionModelView::setItemDelegate(QAbstractItemDelegate *delegate)
{
    m_itemDelegate = delegate;
    for (const QPointer<QTableView> &view : qAsConst(m_views)) {
        if (view)
            view->setItemDelegate(delegate);
    }
}

int TableOptionModelView::rowCount() const
{
    return m_itemModel ? m_itemModel->rowCount(QModelIndex()) : 0;
}

int TableOptionModelView::columnCount() const
{
    return m_itemModel ? m_itemModel->columnCount(QModelIndex()) : 0;
}

// With a live view whose cell changes, the view's currentChanged leads to synchronizeWidgets,
// which announces the choice. Without a view only m_currentIndex changes and no signal follows.
void TableOptionModelView::setCurrentCell(int row, int column)
{
    if (!m_itemModel)
        return;
    // A cell outside the model, such as (-1, -1), gives an invalid index, which stands for no
    // choice.
    m_currentIndex = m_itemModel->index(row, column);
    // Moving a view runs listeners that may create another one, so the loop uses a copy of the
    // list.
    const QList<QPointer<QTableView>> views = m_views;
    for (const QPointer<QTableView> &view : views) {
        if (view && view->selectionModel())
            view->selectionModel()->setCurrentIndex(
                m_currentIndex, QItemSelectionModel::Select | QItemSelectionModel::Current);
    }
}

QWidget *TableOptionModelView::makeWidget()
{
    auto *view = new QTableView;
    view->setModel(m_itemModel);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->resizeColumnsToContents();
    view->resizeRowsToContents();
    if (m_itemDelegate)
        view->setItemDelegate(m_itemDelegate);
    if (QItemSelectionModel *selection = view->selectionModel()) {
        // Done before the connection below, so a new view takes over the current choice without
        // announcing it again.
        selection->setCurrentIndex(
            m_currentIndex, QItemSelectionModel::Select | QItemSelectionModel::Current);
        connect(selection, &QItemSelectionModel::currentChanged, this,
            &TableOptionModelView::synchronizeWidgets);
    }
    // Stretch shares the view's width among the columns and so overrides the widths computed
    // above; the row heights stay.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_views.append(view);
    auto *panel = new PackedTableView(view, name());
    // Registering the panel is enough: it becomes the view's parent, and the QPointer in m_views
    // turns null when both go.
    registerCreatedWidget(panel);
    return panel;
}

void TableOptionModelView::synchronizeWidgets(QModelIndex index, QModelIndex)
{
    // With views A and B, a click in A gets past this test; moving B to the same cell raises a
    // second currentChanged, which ends here.
    if (m_synchronizing)
        return;
    // Set before the signal, so that a listener asking for the current cell sees the new one.
    m_currentIndex = index;
    m_synchronizing = true;
    emit cellSelected(index.row(), index.column());
    onCurrentIndexChanged(m_currentIndex);
    setCurrentCell(index.row(), index.column());
    m_synchronizing = false;
}

// Does nothing for a plain table; ImagesOption uses this step to announce the picture.
void TableOptionModelView::onCurrentIndexChanged(const QModelIndex &) { }

// --- PackedTableView ---

PackedTableView::PackedTableView(QTableView *view, QString title, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        auto *label = new QLabel(title);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    view->setParent(this);
    layout->addWidget(view);
}

// --- ImagesModel ---

ImagesModel::ImagesModel(int rowLength, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rowLength(qMax(1, rowLength))
{ }

// The theme name from the settings is a folder under resourcesPath(); with the default theme the
// result ends in skin_gray/ followed by the folder passed in.
QString ImagesModel::skinFolder(const QString &folder)
{
    const QString theme
        = QSettings()
              .value(QStringLiteral("General::CurrentTheme"), QStringLiteral("skin_gray"))
              .toString();
    return QFileInfo(resourcesPath() + QLatin1Char('/') + theme + QLatin1Char('/') + folder)
        .absoluteFilePath();
}

void ImagesModel::loadImages(const QString &folder, const QStringList &nameFilters)
{
    const QDir directory(skinFolder(folder));
    // A missing folder leaves the model as it was, including where its images come from.
    if (!directory.exists())
        return;
    m_fromFolder = true;
    QStringList filters = nameFilters;
    // No filters means every format Qt can read here, each turned into a pattern such as *.png.
    if (filters.isEmpty()) {
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            filters << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    // Sorted by name: the order fixes the linear indexes that documents and brush presets store,
    // so it must not depend on how the directory happens to yield its entries.
    const QFileInfoList entries = directory.entryInfoList(filters, QDir::Files, QDir::Name);
    // Paths are appended, so a second folder's images follow the first's and the earlier linear
    // indexes keep their meaning.
    for (const QFileInfo &entry : entries)
        m_paths << entry.absoluteFilePath();
}

void ImagesModel::setImages(const QList<QImage> &images)
{
    m_fromFolder = false;
    m_images = images;
}

int ImagesModel::itemCount() const
{
    return m_fromFolder ? m_paths.size() : m_images.size();
}

QImage ImagesModel::image(int i) const
{
    // With 4 images a row, i = 6 is row 1, column 2. An i outside the list ends in a null image,
    // through an invalid index or the range test in data().
    return data(index(i / m_rowLength, i % m_rowLength), ImageRole).value<QImage>();
}

int ImagesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Rounds up so that a part-filled last row counts: 10 images at 4 a row give 13 / 4 = 3, and
    // none give 3 / 4 = 0.
    return (itemCount() + m_rowLength - 1) / m_rowLength;
}

int ImagesModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rowLength;
}

QVariant ImagesModel::data(const QModelIndex &index, int role) const
{
    // The last row can have cells past the final image, and an invalid index has row and column
    // -1, which makes this negative; inRange rejects both.
    const int linear = index.row() * m_rowLength + index.column();
    const bool inRange = linear >= 0 && linear < itemCount();
    switch (role) {
    case Qt::DecorationRole:
        if (!inRange)
            return QVariant();
        if (m_fromFolder)
            return ResourceManager::instance()->preview(
                m_paths.at(linear), m_imagesSize, Qt::IgnoreAspectRatio);
        return m_images.at(linear).scaled(
            m_imagesSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    case Qt::SizeHintRole:
        return m_cellSizeHint;
    case ImagesSizeRole:
        return m_imagesSize;
    case ImageRole:
        if (!inRange)
            return QVariant();
        if (m_fromFolder)
            return ResourceManager::instance()->image(m_paths.at(linear));
        return m_images.at(linear);
    case LinearIndexRole:
        // Returned without a range test: with 4 columns, an invalid index gives -1 * 4 - 1 = -5,
        // which matches no image.
        return linear;
    case PathRole:
        // Tested against m_paths itself, because itemCount() counts m_images when the pictures
        // were handed over directly.
        if (linear < 0 || linear >= m_paths.size())
            return QVariant();
        return m_paths.at(linear);
    default:
        return QVariant();
    }
}

// --- ImagesDelegate ---

ImagesDelegate::ImagesDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void ImagesDelegate::paintCellFrame(QPainter *painter, const QRect &rect, bool selected)
{
    const QRect r = rect.adjusted(1, 1, -1, -1);
    QBrush fill;
    QColor frame;
    if (selected) {
        QLinearGradient gradient = LTStyleConfig::instance()->value<QLinearGradient>(
            QStringLiteral("LayerView.backgroundGradient"));
        // The skin's gradient is laid from this cell's top edge to its bottom edge, whatever
        // points it was stored with.
        gradient.setStart(r.topLeft());
        gradient.setFinalStop(r.bottomLeft());
        fill = QBrush(gradient);
        frame = QColor(89, 102, 130, 255);
    } else {
        fill = QBrush(QColor(48, 48, 48, 255));
        frame = QColor(62, 62, 62, 255);
    }
    painter->save();
    // Fills just the inside of the outline. For a cell over pixels 0..35, r covers 1..34, Qt draws
    // the outline of r at 1 and 35, and the fill takes 2..34.
    painter->fillRect(r.adjusted(1, 1, 0, 0), fill);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(r, 2.0, 2.0, Qt::AbsoluteSize);
    painter->restore();
}

void ImagesDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // In image mode the model answers with a QImage, which QVariant converts to a pixmap. Cells
    // past the last image give a null one and stay unpainted, without a frame.
    const QPixmap thumbnail = index.data(Qt::DecorationRole).value<QPixmap>();
    if (thumbnail.isNull())
        return;
    paintCellFrame(painter, option.rect, option.state & QStyle::State_Selected);
    const QRect r = option.rect.adjusted(1, 1, -1, -1);
    // Centred at the model's thumbnail size: in a 36-pixel cell, r has its centre at 17 and a
    // 32-pixel target lands on 2..33, inside the frame.
    QRect target(QPoint(0, 0), index.data(ImagesModel::ImagesSizeRole).toSize());
    target.moveCenter(r.center());
    painter->drawPixmap(target, thumbnail);
}

// --- ImagesOption ---

ImagesOption::ImagesOption(int columns, const QString &name, QObject *parent)
    : TableOptionModelView(name, parent)
    , m_model(new ImagesModel(columns, this))
    , m_delegate(new ImagesDelegate(this))
{
    m_model->setCellSizeHint(QSize(36, 36));
    m_model->setImagesSize(QSize(32, 32));
    setItemModel(m_model);
    setItemDelegate(m_delegate);
}

void ImagesOption::loadImages(const QString &folder, const QStringList &nameFilters)
{
    m_model->loadImages(folder, nameFilters);
}

void ImagesOption::setImages(const QList<QImage> &images)
{
    m_model->setImages(images);
    if (!images.isEmpty())
        setCurrentCell(0, 0);
}

void ImagesOption::setImageSize(const QSize &size)
{
    m_model->setImagesSize(size);
}

QImage ImagesOption::currentImage() const
{
    return m_model->data(currentIndex(), ImagesModel::ImageRole).value<QImage>();
}

QImage ImagesOption::getImage(int i) const
{
    return m_model->image(i);
}

void ImagesOption::onCurrentIndexChanged(const QModelIndex &index)
{
    const QImage picture = m_model->data(index, ImagesModel::ImageRole).value<QImage>();
    // Choosing an empty cell of the last row, or no cell, is not announced and does not reach the
    // shared model.
    if (picture.isNull())
        return;
    const int linear = m_model->data(index, ImagesModel::LinearIndexRole).toInt();
    emit imageChanged(picture);
    emit currentIndexChanged(linear);
    setModelValue(linear);
}

void ImagesOption::updateItem(const int &value)
{
    // If a value this option has just pushed comes back from the model, it equals the current
    // linear index and stops here.
    if (value == m_model->data(currentIndex(), ImagesModel::LinearIndexRole).toInt())
        return;
    const int columns = qMax(1, columnCount());
    setCurrentCell(value / columns, value % columns);
    // Emitted here because setCurrentCell announces nothing while no view is alive. The cell is
    // already moved, so currentImage() agrees with the signals.
    emit currentIndexChanged(value);
    emit imageChanged(getImage(value));
}

void ImagesOption::serialize(QDataStream *stream) const
{
    // Written as row and column, -1 and -1 without a choice, so a stored pair names the same image
    // only while the column count stays the same.
    const QModelIndex index = currentIndex();
    *stream << qint32(index.isValid() ? index.row() : -1)
            << qint32(index.isValid() ? index.column() : -1);
}

void ImagesOption::deserialize(QDataStream *stream)
{
    qint32 row = -1;
    qint32 column = -1;
    *stream >> row >> column;
    // A stream that ends too early keeps the current choice; a stored -1, -1 clears it.
    if (stream->status() != QDataStream::Ok)
        return;
    setCurrentCell(row, column);
}

// --- TexturesOption ---

TexturesOption::TexturesOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_enable(new BoolOption(false, tr("Enable Textures"), this))
    , m_size(new IntOption(100, tr("Size")))
    , m_opacity(new IntOption(100, tr("Opacity")))
    , m_textures(new ImagesOption(4, tr("Textures")))
{
    m_size->setMinimum(1);
    m_size->setMaximum(500);
    m_size->setMiddle(100);
    m_opacity->setMinimum(0);
    m_opacity->setMaximum(100);
    // The box starts unchecked, so the textures start disabled.
    m_textures->setEnabled(m_enable->value());

    addSuboption(m_opacity);
    addSuboption(m_enable);
    addSuboption(m_size, m_enable);
    addSuboption(m_textures, m_enable);

    m_textures->loadImages(
        LTStyleConfig::instance()->value<QString>(QStringLiteral("brushes_images_folder")),
        QStringList());
    m_textures->setCurrentCell(0, 0);

    connect(m_size, &IntOption::changed, this, &TexturesOption::onSizeChanged);
    connect(m_opacity, &IntOption::changed, this, &TexturesOption::onOpacityChanged);
    connect(m_textures, &ImagesOption::imageChanged, this, &TexturesOption::onImageChanged);

    // No view exists yet, so setCurrentCell raised no imageChanged; the first picture is fetched
    // directly and the brush built once by hand.
    m_image = m_textures->currentImage();
    makeBrush(m_size->value(), opacity());
}

TexturesOption::~TexturesOption()
{
    // The three without a QObject parent go with the option.
    delete m_textures;
    delete m_opacity;
    delete m_size;
}

bool TexturesOption::isShapesEnabled() const
{
    return m_enable->value();
}

double TexturesOption::opacity() const
{
    return m_opacity->value() / 100.0;
}

void TexturesOption::setEnabled(bool b)
{
    Option::setEnabled(b);
    // Size and textures depend on the "Enable Textures" box too: with b true and the box
    // unchecked, both are disabled.
    const bool enabled = b && m_enable->value();
    m_size->setEnabled(enabled);
    m_textures->setEnabled(enabled);
}

void TexturesOption::setDisabled(bool b)
{
    Option::setDisabled(b);
    // The same rule with b reversed, so setDisabled(false) does not enable them while the box is
    // unchecked.
    const bool enabled = !b && m_enable->value();
    m_size->setEnabled(enabled);
    m_textures->setEnabled(enabled);
}

// The panels announce a new value before the option stores it: the brush takes the announced one.
void TexturesOption::onSizeChanged(int value)
{
    makeBrush(value, opacity());
}

void TexturesOption::onOpacityChanged(int value)
{
    makeBrush(m_size->value(), value / 100.0);
}

void TexturesOption::onImageChanged(QImage image)
{
    // The unscaled picture is kept, so each later size change scales from the original and not
    // from an already reduced copy.
    m_image = image;
    makeBrush(m_size->value(), opacity());
}

void TexturesOption::makeBrush(int side, double opacity)
{
    if (m_image.isNull()) {
        m_brush = QBrush(QImage());
        return;
    }
    // The side is a bounding square, not the final size: a 200 x 100 picture with side 100 becomes
    // 100 x 50.
    const QImage scaled = m_image.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
    QImage texture(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and drawing with partial opacity blends with what is
    // there, so it must be cleared to transparent first.
    texture.fill(QColor(0, 0, 0, 0));
    {
        // The inner block ends the painter before the brush takes the image, so painting is
        // complete by then.
        QPainter painter(&texture);
        painter.setOpacity(opacity);
        painter.drawImage(0, 0, scaled);
    }
    m_brush = QBrush(texture);
}
