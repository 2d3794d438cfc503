#pragma once

// Support for the skin reader's tests: a scratch folder made current for one test, with
// hand-written descriptions and pictures in it.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

class ScratchFolder
{
public:
    ScratchFolder()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
    }
    ~ScratchFolder() { QDir::setCurrent(m_previous); }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

    // Writes contents to relativePath (folders made as needed).
    void write(const QString &relativePath, const QByteArray &contents) const;
    // Writes a description: body inside the document element "ltstyle".
    void writeDescription(const QString &relativePath, const QByteArray &body) const;
    // Writes a PNG picture of width by height pixels.
    void writePicture(const QString &relativePath, int width, int height) const;

private:
    QTemporaryDir m_folder;
    QString m_previous;
};
