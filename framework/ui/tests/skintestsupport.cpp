/*
 * Fills the scratch folder with test files: paths are taken relative to it, missing parent folders
 * are made first, and a description is wrapped in its document element and then written like other
 * contents.
 */
#include "skintestsupport.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>

void ScratchFolder::write(const QString &relativePath, const QByteArray &contents) const
{
    const QString path = m_folder.filePath(relativePath);
    // QFile does not create folders, so "a/b.xml" needs "a" made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

void ScratchFolder::writeDescription(const QString &relativePath, const QByteArray &body) const
{
    write(relativePath, "<?xml version=\"1.0\"?>\n<ltstyle>\n" + body + "\n</ltstyle>\n");
}

void ScratchFolder::writePicture(const QString &relativePath, int width, int height) const
{
    const QString path = m_folder.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    picture.save(path, "PNG");
}
