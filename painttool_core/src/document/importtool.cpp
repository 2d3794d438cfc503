/*
 * Reads a picture file into a list of placed layers, scales their places to the document, previews
 * the result on the canvas and hands the layers to the undo stack. The menu action only asks for a
 * file and emits importRequest; the import itself is processDrop, which runs activation,
 * loadImage, paint and finishing in that order. These steps share m_layers, m_importImage and the
 * two rectangles, and finishing resets all of these but m_layers. A non-null m_importImage with a
 * valid m_previewRect means an import is still pending, which onDeactivate then completes.
 */
#include "document/importtool.h"

#include "document/document.h"
#include "document/layermgr.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"
#include "document/undostack.h"
#include "base/units.h"

#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPen>
#include <QProgressDialog>
#include <QSettings>
#include <QTransform>
#include <QtDebug>
#include <QtMath>

namespace {

const QString LastLocationKey = QStringLiteral("image_file_path");
const QString PixelsUnit = QStringLiteral("Pixels");
// The drawing files' pattern: offered among all images, read by the facade.
const QString DrawingPattern = QStringLiteral("*.khd");

// The document default, used for a resolution that comes out as 0 or is not known.
int orDefaultDpi(int dpi)
{
    // Only 0 is replaced; other values pass through, so callers can divide by the result.
    return dpi == 0 ? KHDocument::DEFAULT_DPI : dpi;
}

QImage transparentImage(const QSize &size)
{
    // A new QImage has undefined pixels, hence the fill. A size with a zero side gives a null
    // image, which callers test for.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Sets the flag for the length of one import.
class ImportRun
{
public:
    explicit ImportRun(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ImportRun() { m_flag = false; }
    // A copy would clear the flag when destroyed, while the import still runs.
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

private:
    bool &m_flag;
};

} // namespace

ImportTool::ImportTool(QObject *parent)
    : CanvasTool(parent)
{
    auto *action = new QAction(QStringLiteral("Import..."), this);
    action->setToolTip(tr("Import"));
    action->setStatusTip(tr("Import"));
    action->setIcon(QIcon(LTStyleValue<QPixmap>(QStringLiteral("ov_import_tool_icon"))));
    connect(action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(0x200010u, action));
    m_suffixes = m_adapter.supportedFormatsSuffixes();
}

QString ImportTool::toolName() const
{
    return tr("Import...");
}

QPixmap ImportTool::toolIcon() const
{
    return QPixmap();
}

void ImportTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->wantDraw(UUID, this);
    handler->wantVisualize(UUID, this);
    handler->registerLayerGenerator(UUID, this);
    handler->noAutoActivation(UUID);
}

ActionList ImportTool::toolActions()
{
    return m_actions;
}

QString ImportTool::openFilter() const
{
    QString all = tr("All supported images ") + QStringLiteral("(%1)");
    QStringList patterns;
    QStringList entries;
    for (const GflAdapter::Format &format : m_adapter.supportedFormats()) {
        patterns.append(QStringLiteral("*.%1").arg(format.suffix));
        entries.append(QStringLiteral("%1 (*.%2)").arg(format.description, format.suffix));
    }
    patterns.append(DrawingPattern);
    // Added once the patterns are complete, giving for example "(*.png *.bmp *.khd)" as the first
    // entry. Drawing files have no entry of their own.
    entries.prepend(all.arg(patterns.join(QLatin1Char(' '))));
    return entries.join(QStringLiteral(";;"));
}

QSize ImportTool::checkSize(const QString &path)
{
    return m_adapter.checkSize(path);
}

int ImportTool::checkDpi(const QString &path)
{
    return orDefaultDpi(m_adapter.dpi(path));
}

int ImportTool::pictureDpi(const QImage &picture)
{
    return orDefaultDpi(GflAdapter::dpiOf(picture));
}

QSize ImportTool::checkImageSize(const QString &path)
{
    const QSizeF size = sizeByDocumentDpi(path, checkSize(path));
    return QSize(qRound(size.width()), qRound(size.height()));
}

QSize ImportTool::sizeByDocument(const QString &path)
{
    const QSize file = m_adapter.checkSize(path);
    KHDocument *document = m_layerManager ? m_layerManager->currentDocument() : nullptr;
    const QSize documentSize = document ? document->size() : QSize(0, 0);
    // Both sides must be strictly smaller to keep the file's size. In a 1000 x 1000 document, 800
    // x 300 stays as it is, while 1200 x 300 gives 1000 x 1000. Without a document the result is 0
    // x 0, and nothing gets imported.
    if (file.width() < documentSize.width() && file.height() < documentSize.height())
        return file;
    return documentSize;
}

QSizeF ImportTool::sizeByDocumentDpi(const QString &path, const QSize &size)
{
    const int fileDpi = orDefaultDpi(m_adapter.dpi(path));
    const int documentDpi
        = orDefaultDpi(m_layerManager ? m_layerManager->dpi() : KHDocument::DEFAULT_DPI);
    // Keeps the printed size: 600 pixels at 300 dpi are 2 inches, which take 300 pixels in a 150
    // dpi document, a factor of 0.5. This plain ratio stands when the width is 0, where the
    // conversion below would divide by zero.
    double factor = double(documentDpi) / fileDpi;
    if (size.width() != 0) {
        const double inches
            = UnitsOperation::convertValueToInches(size.width(), PixelsUnit, fileDpi);
        factor = UnitsOperation::convertValueFromInches(inches, PixelsUnit, documentDpi)
            / size.width();
    }
    return QSizeF(size) * factor;
}

void ImportTool::onActivate()
{
    m_active = true;
    // Cleared by manualActivate when the file is already known, so that activation does not open
    // the prompt.
    if (!m_askForFile)
        return;
    const QString start = QSettings().value(LastLocationKey, QDir::homePath()).toString();
    const QString fileName
        = OVUserPrompts::openFileName(nullptr, tr("Open File"), start, openFilter());
    if (fileName.isEmpty())
        return;
    QSettings().setValue(LastLocationKey, QFileInfo(fileName).absolutePath());
    emit importRequest(fileName);
}

void ImportTool::manualActivate()
{
    // An active tool is not activated again. Otherwise the prompt is switched off for this
    // activation, and onDeactivate switches it back on.
    if (m_active)
        return;
    m_askForFile = false;
    activate();
}

void ImportTool::processDrop(const QString &fileName)
{
    processDrop(fileName, ByDocumentDpi);
}

void ImportTool::processDrop(const QString &fileName, ImportTool::LoadFlag flag)
{
    // loadImage processes events while it works, so a second drop can arrive here in the middle of
    // an import. Letting it in would replace the layers and rectangles the first one still needs.
    if (m_importing) {
        qWarning().noquote()
            << QStringLiteral("Import of %1 refused: another import runs").arg(fileName);
        return;
    }
    ImportRun run(m_importing);
    manualActivate();
    loadImage(fileName, flag);
    paint();
    finishing();
}

void ImportTool::importFile(const QString &path)
{
    processDrop(path, ByDocumentDpi);
    deactivate();
}

void ImportTool::loadImage(const QString &path, LoadFlag flag)
{
    // m_layers may still hold an earlier import here, but finishing has emptied m_importRect, so
    // the paint that follows adds nothing.
    if (path.isEmpty() || !m_layerManager)
        return;
    // Shown while the file is read; the import runs to its end, so its cancel button is not
    // consulted.
    QProgressDialog progress(
        QStringLiteral("Copying files..."), QStringLiteral("Abort Copy"), 0, 100);
    connect(&m_adapter, &GflAdapter::progress, &progress, &QProgressDialog::setValue);
    // Shown, never run modally: the import goes on while it shows.
    progress.setWindowModality(Qt::NonModal);
    progress.setValue(0);
    progress.show();
    // Lets the progress window draw itself before the read occupies the thread.
    QCoreApplication::processEvents();

    m_layers = m_adapter.readImage(path, QByteArray());
    const bool unreadable = m_layers.isEmpty();
    if (unreadable) {
        m_importImage = QImage();
    } else {
        const QSize fileSize = m_adapter.readSize();
        const QSizeF importSize
            = flag == ByDocument ? QSizeF(sizeByDocument(path)) : sizeByDocumentDpi(path, fileSize);
        m_importImage
            = transparentImage(QSize(qRound(importSize.width()), qRound(importSize.height())));
        // The width ratio alone scales both directions.
        const double scale = m_importImage.width() / double(fileSize.width());
        const QTransform transform = QTransform::fromScale(scale, scale);
        QPainter painter(&m_importImage);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Taken by reference because paint passes these scaled rectangles on. At scale 0.5, a
        // layer at (100, 40) of 80 x 60 moves to (50, 20) and becomes 40 x 30. The layer pictures
        // themselves keep their own pixels.
        for (QPair<QRect, QImage> &layer : m_layers) {
            const QRectF mapped = transform.mapRect(QRectF(layer.first));
            layer.first = QRect(qRound(mapped.x()), qRound(mapped.y()), qRound(mapped.width()),
                qRound(mapped.height()));
            painter.drawImage(layer.first, layer.second);
        }
        painter.end();
    }
    // Null for an unreadable file and for a size that rounds to zero. The rectangle and preview
    // then stay empty, as finishing left them.
    if (!m_importImage.isNull()) {
        m_importRect = m_importImage.rect();
        m_previewImage = transparentImage(m_importImage.size());
        QPainter painter(&m_previewImage);
        painter.drawImage(0, 0, m_importImage);
        // The dotted frame is drawn on the preview copy only, so m_importImage stays without it.
        QPen frame(QColor(0, 0, 0, 255), 2, Qt::DotLine);
        painter.setPen(frame);
        painter.drawRect(m_importRect);
        painter.end();
        m_eraseImage = transparentImage(m_importImage.size());
    }
    // Also reached for an unreadable file, since processDrop goes on to finishing and its
    // finishPainting either way.
    beginPainting();
    visualize(QPoint(0, 0));

    progress.setValue(progress.maximum());
    QCoreApplication::processEvents();
    progress.close();
    // Told only after the progress window has closed, so the two do not show together.
    if (unreadable)
        reportUnreadable(path);
}

void ImportTool::reportUnreadable(const QString &path) const
{
    OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Import Error"),
        tr("The file %1 cannot be imported: %2")
            .arg(QDir::toNativeSeparators(path), m_adapter.errorString()));
}

void ImportTool::visualize(const QPoint &pos)
{
    if (!m_visualisationCanvas)
        return;
    // The old place is wiped before m_previewRect moves, or the previous preview would remain on
    // the canvas. On the first call of an import the rectangle is invalid and there is nothing to
    // wipe.
    if (m_previewRect.isValid())
        m_visualisationCanvas->commit(m_eraseImage, m_previewRect);
    // Measured from m_importRect each time, so moves do not add up: position (50, 30) with offset
    // (10, 10) puts the corner at (40, 20).
    m_previewRect = m_importRect.translated(pos - m_previewOffset);
    // Nothing to show for a file that did not read.
    if (m_previewImage.isNull())
        return;
    m_visualisationCanvas->commit(m_previewImage, m_previewRect);
    m_visualisationCanvas->updateChain();
}

void ImportTool::paint()
{
    KHDocument *document = m_layerManager ? m_layerManager->currentDocument() : nullptr;
    // A file that did not read, or an import of no size, adds nothing: no empty layer and no
    // empty step in the history.
    if (!document || m_layers.isEmpty() || m_importRect.isEmpty())
        return;
    // The layers go in at their scaled places within m_importRect; the preview's position is not
    // passed.
    UndoStack::instance()->importLayers(document->id(), m_layers, m_importRect);
}

void ImportTool::finishing()
{
    // The images and rectangles must be reset before deactivate below: onDeactivate takes them as
    // a pending import and would paint and finish a second time.
    m_importImage = QImage();
    m_previewImage = QImage();
    m_eraseImage = QImage();
    m_importRect = QRect();
    m_previewRect = QRect();
    finishPainting();
    deactivate();
}

void ImportTool::onDeactivate()
{
    // Reached with an import pending when the tool is deactivated between the preview and paint,
    // for example while loadImage processes events. The import is completed here, and the later
    // paint in processDrop finds an empty m_importRect and adds nothing.
    if (!m_importImage.isNull() && m_previewRect.isValid()) {
        paint();
        finishing();
    }
    m_askForFile = true;
    m_active = false;
}

void ImportTool::clearVisualization()
{
    if (m_importImage.isNull() || !m_previewRect.isValid() || !m_visualisationCanvas)
        return;
    // Wipes only the canvas; the layers and m_importRect stay, so the import can still be painted.
    m_visualisationCanvas->commit(transparentImage(m_importImage.size()), m_previewRect);
    m_visualisationCanvas->updateChain();
}
