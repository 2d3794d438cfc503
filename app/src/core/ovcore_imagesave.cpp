// Saving render images (the Save Image dialog and the writer behind it, with the image format
// and quality of the preferences) and the frame stamp burnt into renders.

#include "ovcore.h"

#include "ovicorehost.h"
#include "ovrendersequence.h"
#include "ovrendertext.h"
#include "ovutilities.h"

#include "itracer.h"

#include <QFont>
#include <QPainter>
#include <QSettings>
#include <QtGlobal>

namespace {

const char *const lastSavedImageLocationKey = "LastSavedImageLocation";
const char *const defaultImageFormatKey = "General::DefaultImageFormat";
const char *const defaultImageFormatQualityKey = "General::DefaultImageFormatQuality";

// The height of the frame stamp's band, in pixel rows.
constexpr int FrameStampBandHeight = 16;

// A setting read as "contains(key) ? value(key) : default".
QVariant setting(const QSettings &settings, const char *key, const QVariant &defaultValue)
{
    const QString name = QLatin1String(key);
    return settings.contains(name) ? settings.value(name) : defaultValue;
}

// The format the writer uses: the supported format that equals the settings' format ignoring
// case (the last such entry), else the first supported format. Empty when the writer supports
// none at all.
QByteArray writerFormat(const QSettings &settings)
{
    return OVRenderSequence::writerFormat(
        setting(settings, defaultImageFormatKey, QStringLiteral("PNG")).toString());
}

} // namespace

void OVCore::saveImage(QImage &image)
{
    if (!m_mainWindow)
        return;
    const QSettings settings;
    const QString lastLocation = setting(settings, lastSavedImageLocationKey, QString()).toString();
    const QString extension = QString::fromLatin1(writerFormat(settings)).toLower();
    const QStringList filters = {tr("Image (*.%1)").arg(extension),
        tr("Image + Alpha (*.%1)").arg(extension), tr("Alpha (*.%1)").arg(extension)};

    QString selectedFilter;
    const QString name = m_mainWindow->chooseImageFile(
        tr("Save Image"), lastLocation, filters, tr("Layer:"), &selectedFilter);
    if (name.isEmpty())
        return;
    writeRenderImage(image, name, selectedFilter);
}

bool OVCore::writeRenderImage(const QImage &image, const QString &fileName, const QString &layer)
{
    QSettings settings;
    const QByteArray format = writerFormat(settings);
    const int quality = setting(settings, defaultImageFormatQualityKey, 100).toInt();

    // The layer, by the chosen filter's text.
    const QImage layerImage = OVRenderSequence::layerImage(image, layer);

    // The extension is the one of the format actually written, so that a format the writer
    // lacks never leaves a file whose extension names another format. A name that ends in the
    // format's letters (with or without a dot) gets none.
    QString name = fileName;
    const QString extension = QString::fromLatin1(format).toLower();
    if (!name.endsWith(extension, Qt::CaseInsensitive))
        name += QLatin1Char('.') + extension;

    OVRenderSequence::ImageFormat imageFormat;
    imageFormat.format = format;
    imageFormat.quality = quality;
    const QString reason = OVRenderSequence::writeImage(layerImage, name, imageFormat);
    if (!reason.isEmpty()) {
        const QString text = tr("The image could not be saved as %1: %2").arg(name, reason);
        if (m_mainWindow)
            m_mainWindow->message(QMessageBox::Warning, tr("Save Image"), text, QMessageBox::Ok);
        else
            qWarning("%s", qPrintable(text));
        return false;
    }
    settings.setValue(QLatin1String(lastSavedImageLocationKey), name);
    return true;
}

void OVCore::drawFrameStamp(int ms)
{
    if (!m_image)
        return;
    QPainter painter;
    if (!painter.begin(m_image))
        return;

    QFont font;
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.drawRect(
        QRect(0, m_image->height() - FrameStampBandHeight, m_image->width(), FrameStampBandHeight));

    const int samples = m_tracer->paramContainer()->getIntParam(QStringLiteral("samples"));
    const QString caption
        = tr("Ovaldra 3D v%1 | %2 | Render Time %3 | %4 Primary %5")
              .arg(QStringLiteral("1.6"), m_name, msToShortString(ms), QString::number(samples),
                  samples == 1 ? tr("Ray") : tr("Rays"));
    painter.setPen(Qt::white);
    painter.drawText(
        m_image->rect().adjusted(5, 0, 0, -1), Qt::AlignBottom | Qt::AlignLeft, caption);
    painter.end();
}

QString OVCore::msToShortString(int ms)
{
    return OVRenderText::msToShortString(ms);
}
