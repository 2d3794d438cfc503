#pragma once

// The image files of rendered frames: the writer format chosen from the preferences, the name of
// a sequence frame file, the layer of a render image that goes into a file, and the writing of
// one finished frame of a background render job. The render window and the main core's job-end
// path share these, so that a frame is written the same way with or without an open window.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class OVCore;

namespace OVRenderSequence {

// The number of digits a frame number is padded to with leading zeros.
constexpr int FrameNumberDigits = 5;

// The format and quality image files are written with, as chosen from the settings.
struct ImageFormat
{
    QByteArray format; // the image writer's name of the format; empty: the writer knows none
    int quality = 100;
};

// The writer format for the format name of the preferences: the last format the image writer
// supports whose name equals formatName regardless of case, else the writer's first format
// (empty when the writer supports none).
QByteArray writerFormat(const QString &formatName);

// The format and quality of the settings "General::DefaultImageFormat" (default "PNG") and
// "General::DefaultImageFormatQuality" (default 100), chosen as writerFormat does.
ImageFormat imageFormatFromSettings();

// The file of frame number of a sequence: baseName, the number padded with "0" to five digits
// (more digits are written in full; a negative number keeps its sign before the zeros), "." and
// the format's name in lower case. "sequence_", 12, "PNG" give "sequence_00012.png".
QString frameFileName(const QString &baseName, int number, const QByteArray &format);

// The layer of image that a file takes, by the layer's name (a filter text containing it is
// enough; the longer name is tried first): "Image + Alpha" the image as rendered, "Image" the
// image converted to RGB32, "Alpha" its alpha channel as an 8-bit grey image. A name that
// matches none gives a null image.
QImage layerImage(const QImage &image, const QString &layer);

// Writes the layer image to fileName in format at quality (when the format supports quality),
// replacing an existing file only when the whole picture was written (an older file stays as it
// was otherwise). Empty on success; otherwise the reason, ready to be shown with the file name.
QString writeImage(const QImage &image, const QString &fileName, const ImageFormat &format);

// The size the render window's history shows its thumbnails in.
constexpr QSize HistoryThumbnailSize(240, 150);

// What the render history keeps of a sequence frame, whose picture went into its file and which
// the history only lists: the frame scaled into the history's thumbnail size as the render window
// shows it (keeping its aspect, smoothly), with the frame's texts and its own size in the text
// "Size" ("<width>x<height>"); the frame itself when it holds no more pixels than that thumbnail.
// Keeping whole frames made every frame of every sequence stay in memory until the program ends
// (a sequence of 100 frames of 1280 x 720: 352 MiB).
QImage historyFrame(const QImage &frame);

// The end of one successful frame of a background render job (a UI-less core): sets the image
// text "Time" of the job's image to the short form of ms; for a sequence job it also sets the
// image text "Frame" ("Frame <file number>"), writes the frame file (the job's base name, layer
// and format chosen when the job was queued, numbered with its continuous frame) and advances the
// continuous frame by one, also when the write failed, so that a later frame never takes the
// number over. Answers an empty string, or the text that tells the user which file could not be
// written and why. A still job writes no file.
QString finishFrame(OVCore *job, int ms);

} // namespace OVRenderSequence
