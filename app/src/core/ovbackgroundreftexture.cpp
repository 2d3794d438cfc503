/*
 * Turns a picture into an OpenGL texture by way of a padded RGB buffer. createTexture reads the
 * context's size limit, lets fitTextureSize choose the upload size, scales the picture if that
 * differs and has rgbRows pack the pixels. rgbRowBytes sets the row length, which must agree with
 * the unpack alignment used for the upload. The caller keeps the returned name and gives it to
 * deleteTexture.
 */
#include "ovbackgroundreftexture.h"

#include <QImage>
#include <QtGlobal>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace OVBackgroundRefTexture {

int rgbRowBytes(int width)
{
    if (width <= 0)
        return 0;
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 gives 18, then
    // 16; width 4 gives 15, then 12, without padding.
    return (3 * width + 3) & ~3;
}

QByteArray rgbRows(const QImage &picture)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return QByteArray();

    QImage source = picture;
    const QImage::Format format = source.format();
    // The loop below reads pixels as 32-bit QRgb values, which fits these three formats; an
    // indexed or 24-bit picture would be misread unconverted.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const int width = source.width();
    const int height = source.height();
    const int rowBytes = rgbRowBytes(width);
    // Zero-filled, so that the padding at the end of each row is 0.
    QByteArray buffer(rowBytes * height, '\0');
    auto *out = reinterpret_cast<unsigned char *>(buffer.data());
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        unsigned char *row = out + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(qRed(line[x]));
            row[3 * x + 1] = static_cast<unsigned char>(qGreen(line[x]));
            row[3 * x + 2] = static_cast<unsigned char>(qBlue(line[x]));
        }
    }
    return buffer;
}

QSize fitTextureSize(const QSize &size, int maxSize)
{
    if (size.isEmpty() || maxSize < 1)
        return size;
    if (size.width() <= maxSize && size.height() <= maxSize)
        return size;
    // The smaller factor suits both sides: 4000 x 1000 with a limit of 2048 takes 0.512 and gives
    // 2048 x 512. The clamp keeps a thin side from vanishing: 10000 x 1 would round to height 0.
    const double factor = std::min(double(maxSize) / size.width(), double(maxSize) / size.height());
    const int width = std::clamp(qRound(size.width() * factor), 1, maxSize);
    const int height = std::clamp(qRound(size.height() * factor), 1, maxSize);
    return QSize(width, height);
}

unsigned createTexture(const QImage &picture)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return 0;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const QSize uploadSize = fitTextureSize(picture.size(), maxSize);
    // The aspect ratio is already settled in uploadSize; scaling to exactly that size keeps the
    // buffer in step with the dimensions passed to glTexImage2D.
    const QByteArray buffer = rgbRows(uploadSize == picture.size()
            ? picture
            : picture.scaled(uploadSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (buffer.isEmpty())
        return 0;

    GLint previousTexture = 0;
    GLint previousAlignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The buffer's rows are padded to 4 bytes, whatever alignment the view left set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, uploadSize.width(), uploadSize.height(), 0, GL_RGB,
        GL_UNSIGNED_BYTE, buffer.constData());
    // OpenGL's default minifying filter needs mipmaps; with only level 0 uploaded, the texture
    // would be incomplete without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);

    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    return texture;
}

void deleteTexture(unsigned textureId)
{
    if (textureId == 0)
        return;
    const GLuint name = textureId;
    glDeleteTextures(1, &name);
}

} // namespace OVBackgroundRefTexture
