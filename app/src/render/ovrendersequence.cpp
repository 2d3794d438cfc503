// The image files of rendered frames: format choice, frame file names, layers and the writing of
// a finished frame of a background render job.

#include "ovrendersequence.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltu_savefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QSettings>

namespace {

const char *const defaultImageFormatKey = "General::DefaultImageFormat";
const char *const defaultImageFormatQualityKey = "General::DefaultImageFormatQuality";

QString translate(const char *text)
{
    return QCoreApplication::translate("OVRenderSequence", text);
}

} // namespace

namespace OVRenderSequence {

QByteArray writerFormat(const QString &formatName)
{
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    if (formats.isEmpty())
        return QByteArray();
    // Index 0 is the fallback, and the loop has no break, so a later match replaces an earlier
    // one. With the list bmp, jpg, png, the name "PNG" ends at index 2, while an unknown name
    // stays at 0 and gives bmp.
    int index = 0;
    for (int i = 0; i < formats.size(); ++i) {
        if (QString::fromLatin1(formats.at(i)).compare(formatName, Qt::CaseInsensitive) == 0)
            index = i;
    }
    return formats.at(index);
}

ImageFormat imageFormatFromSettings()
{
    const QSettings settings;
    const QString formatKey = QLatin1String(defaultImageFormatKey);
    const QString qualityKey = QLatin1String(defaultImageFormatQualityKey);
    ImageFormat chosen;
    // "PNG" stands in only for an absent key. A stored name that the writer does not support gets
    // the writer's first format instead.
    chosen.format = writerFormat(settings.contains(formatKey) ? settings.value(formatKey).toString()
                                                              : QStringLiteral("PNG"));
    chosen.quality = settings.contains(qualityKey) ? settings.value(qualityKey).toInt() : 100;
    return chosen;
}

QString frameFileName(const QString &baseName, int number, const QByteArray &format)
{
    // Widened to qint64 before the sign is turned, since the negation of the smallest int does not
    // fit into an int.
    QString digits = QString::number(number < 0 ? -qint64(number) : qint64(number));
    // The sign is added after the padding so that the zeros stay behind it: -7 becomes "7",
    // "00007" and then "-00007". Longer numbers are not cut, so 123456 keeps its six digits.
    digits = digits.rightJustified(FrameNumberDigits, QLatin1Char('0'));
    if (number < 0)
        digits.prepend(QLatin1Char('-'));
    return baseName + digits + QLatin1Char('.') + QString::fromLatin1(format).toLower();
}

QImage layerImage(const QImage &image, const QString &layer)
{
    if (image.isNull())
        return QImage();
    // The order of the tests matters: "Image + Alpha" also contains "Image" and "Alpha", so either
    // shorter test would catch it if it came first. The names are compared in their translated
    // form, so layer has to be in the language the program currently runs in.
    if (layer.contains(translate("Image + Alpha")))
        return image;
    if (layer.contains(translate("Image")))
        return image.convertToFormat(QImage::Format_RGB32);
    if (layer.contains(translate("Alpha")))
        return OVUtilities::alphaChannelImage(image);
    return QImage();
}

QString writeImage(const QImage &image, const QString &fileName, const ImageFormat &format)
{
    if (image.isNull())
        return translate("There is no image to write.");
    if (format.format.isEmpty())
        return translate("No image format can be written.");
    // Encoded in memory first: the file is then replaced whole or left as it was, and a write cut
    // short (a full disk) is seen by its count instead of leaving a truncated picture.
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared before it and so outlives it.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return buffer.errorString();
    QImageWriter writer(&buffer, format.format);
    // Formats without a quality option are written with the writer's defaults, and format.quality
    // is then ignored.
    if (writer.supportsOption(QImageIOHandler::Quality))
        writer.setQuality(format.quality);
    if (!writer.write(image))
        return writer.errorString();
    buffer.close();
    QString reason;
    if (!VAZevir::writeFileAtomically(fileName, bytes, &reason))
        return reason;
    return QString();
}

QImage historyFrame(const QImage &frame)
{
    // For a frame of 1280 x 720 the width is the limit, which gives 240 x 135. A frame of 200 x
    // 100 would grow to 240 x 120, so the test below returns it unscaled. The products are taken
    // in qint64 so that large frames cannot overflow.
    const QSize thumbnail = frame.size().scaled(HistoryThumbnailSize, Qt::KeepAspectRatio);
    if (qint64(thumbnail.width()) * thumbnail.height() >= qint64(frame.width()) * frame.height())
        return frame.copy();
    QImage kept = frame.scaled(HistoryThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (const QString &key : frame.textKeys())
        kept.setText(key, frame.text(key));
    // Records the frame's size before scaling, which the thumbnail itself no longer shows. The
    // unscaled copy returned above gets no such text from here.
    kept.setText(
        QStringLiteral("Size"), QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()));
    return kept;
}

QString finishFrame(OVCore *job, int ms)
{
    // A missing job or image counts as nothing to report: the empty string is also the answer for
    // success.
    if (!job || !job->image())
        return QString();
    // The pointer leads to the job's own image, so the texts set here stay on it after the return.
    // They are set before the layer is taken, so that a layer which is the whole image carries
    // them too.
    QImage *image = job->image();
    image->setText(QStringLiteral("Time"), OVCore::msToShortString(ms));
    if (!job->backgroundInstanceIsSequence())
        return QString();

    const int number = job->backgroundInstanceContinuousFrame();
    // Not translated: the history reads it back to tell sequence frames from stills.
    image->setText(QStringLiteral("Frame"), QStringLiteral("Frame %1").arg(number));
    ImageFormat format;
    format.format = job->backgroundInstanceImageFormat();
    format.quality = job->backgroundInstanceImageQuality();
    // The name takes the number from before the advance: with a continuous frame of 12 the file
    // ends in 00012 and the next frame finds 13.
    const QString fileName
        = frameFileName(job->backgroundInstanceSequenceFileName(), number, format.format);
    // The number is used up whatever happens to the file.
    job->setBackgroundInstanceContinuousFrame(number + 1);

    // A null layer never reaches writeImage, so the user is told about the layer choice rather
    // than about a missing image.
    const QImage layer = layerImage(*image, job->backgroundInstanceSequenceLayer());
    const QString reason = layer.isNull()
        ? translate("No layer (Image, Image + Alpha or Alpha) was chosen for the sequence.")
        : writeImage(layer, fileName, format);
    if (reason.isEmpty())
        return QString();
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the file name
    // is not taken for a placeholder.
    return translate("Could not write the frame %1: %2").arg(fileName, reason);
}

} // namespace OVRenderSequence
