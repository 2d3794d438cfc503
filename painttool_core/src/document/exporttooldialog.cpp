/*
 * Composites the ticked layers into one image, shows it scaled down, and writes an image to a file
 * the user picks. The set of ticked rows drives everything: each change to it ends in
 * updatePreview, which redraws the composite that accept later saves. saveImage depends on neither
 * the ticks nor the composite, so it also works on a dialog that was never shown. Without layers
 * the composite stays null, and both the preview and the write stop there.
 */
#include "document/exporttooldialog.h"

#include "ui_exporttooldialog.h"

#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QItemDelegate>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QStringListModel>

namespace {

// The import tool uses the same key, so imports and exports share one remembered folder.
const QString LastLocationKey = QStringLiteral("image_file_path");
const QString DefaultFileName = QStringLiteral("/untitled");
// Offered by some image writers, but never for an export.
const QString NeverOffered = QStringLiteral("psd");
constexpr int ThumbnailWidth = 128;

} // namespace

ExportToolDialog::ExportToolDialog(const QList<LayerAdapter> &layers, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui_ExportToolDialog)
    , m_layers(layers)
{
    m_ui->setupUi(this);
    // The first layer's size sets the canvas; parts of other layers beyond it are cut off.
    if (!m_layers.isEmpty())
        m_mergedImage = QImage(m_layers.first().size(), QImage::Format_ARGB32_Premultiplied);

    QStringList entries;
    for (const LayerAdapter &layer : qAsConst(m_layers))
        entries.append(QString::number(layer.index()) + QStringLiteral(". ") + layer.name());
    m_model = new QStringListModel(entries, this);
    m_ui->listView->setModel(m_model);
    m_ui->listView->setItemDelegate(new QItemDelegate(m_ui->listView));

    connect(m_ui->listView, &QListView::clicked, this, &ExportToolDialog::clicked);
    connect(m_ui->btnSelectAll, &QPushButton::clicked, this, &ExportToolDialog::selectAll);
    connect(m_ui->btnDeselectAll, &QPushButton::clicked, this, &ExportToolDialog::clearSelection);
    // Must come last: it needs the model for the row count and the allocated composite for the
    // preview.
    selectAll();
}

ExportToolDialog::~ExportToolDialog()
{
    delete m_ui;
}

void ExportToolDialog::selectAll()
{
    m_ui->listView->selectAll();
    m_selectedRows.clear();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_selectedRows.insert(row);
    updatePreview();
}

void ExportToolDialog::clearSelection()
{
    m_ui->listView->clearSelection();
    m_selectedRows.clear();
    updatePreview();
}

void ExportToolDialog::clicked(const QModelIndex &index)
{
    // This set, not the view's selection, decides what is composited and saved, so code that
    // changes one must change the other.
    const int row = index.row();
    if (m_selectedRows.contains(row))
        m_selectedRows.remove(row);
    else
        m_selectedRows.insert(row);
    updatePreview();
}

void ExportToolDialog::updatePreview()
{
    if (m_mergedImage.isNull()) {
        m_ui->lblPreview->setPixmap(QPixmap());
        return;
    }
    m_mergedImage.fill(Qt::transparent);
    QPainter composite(&m_mergedImage);
    for (const LayerAdapter &layer : qAsConst(m_layers)) {
        // The set holds list rows, so this relies on layer.index() being the layer's row in the
        // list.
        if (m_selectedRows.contains(layer.index()))
            composite.drawImage(0, 0, layer.toImage());
    }
    composite.end();

    // The height follows the width: 1024 x 512 becomes 128 x 64, and a picture narrower than 128
    // is enlarged.
    const QImage scaled = m_mergedImage.scaledToWidth(ThumbnailWidth, Qt::FastTransformation);
    QImage thumbnail(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    const QPixmap backdrop = LTStyleValue<QPixmap>(QStringLiteral("background"));
    // The backdrop is painted into the thumbnail only; in the composite it would end up in the
    // exported file.
    if (!backdrop.isNull())
        painter.fillRect(thumbnail.rect(), QBrush(backdrop));
    painter.drawImage(0, 0, scaled);
    painter.end();
    m_ui->lblPreview->setPixmap(QPixmap::fromImage(thumbnail));
}

void ExportToolDialog::accept()
{
    if (!m_selectedRows.isEmpty()) {
        // The quality row counts once the dialog was shown.
        m_quality = m_ui->spinBox->value();
        saveImage(m_mergedImage, QString(), QString());
    }
    QDialog::accept();
}

QString ExportToolDialog::saveImage(
    const QImage &image, const QString &extra, const QString &suggestedName)
{
    QStringList entries;
    QStringList formatNames;
    for (const GflAdapter::Format &format : m_adapter.supportedFormats()) {
        if (!format.writable || format.name == NeverOffered)
            continue;
        entries.append(QStringLiteral("%1 (*.%2)").arg(format.description, format.suffix));
        formatNames.append(format.name);
    }
    // The extra entry goes into a copy, so that entries and formatNames stay in step and an index
    // found in one is valid in the other.
    QStringList filters = entries;
    if (!extra.isEmpty())
        filters.prepend(extra);
    QString chosenFilter;

    const QString folder = QSettings().value(LastLocationKey, QDir::homePath()).toString();
    const QString start = folder + (suggestedName.isEmpty() ? DefaultFileName : suggestedName);
    const QString caption = extra.isEmpty() ? tr("Export Image") : tr("Save Project");
    m_fileName = OVUserPrompts::saveFileName(
        nullptr, caption, start, filters.join(QStringLiteral(";;")), &chosenFilter);
    // The folder is remembered as soon as a file is chosen, even if the image is null or the write
    // then fails.
    if (!m_fileName.isEmpty())
        QSettings().setValue(LastLocationKey, QFileInfo(m_fileName).absolutePath());
    if (m_fileName.isEmpty() || image.isNull())
        return QString();
    if (!extra.isEmpty() && chosenFilter == extra)
        return m_fileName;

    // An entry not found writes by the file name's suffix.
    const int entry = entries.indexOf(chosenFilter);
    const QString format = entry >= 0 ? formatNames.at(entry) : QString();
    if (!m_adapter.writeImage(image, m_fileName, format, m_quality)) {
        OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Export Error"),
            tr("The picture could not be exported to %1: %2")
                .arg(QDir::toNativeSeparators(m_fileName), m_adapter.errorString()));
    }
    // Empty after a good write and a failed one alike: it only tells the caller that there is
    // nothing left for it to save.
    return QString();
}
