#include "ngimage.h"

#include "vedorirocore.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace VEDoriro {

static bool validSide(int side)
{
    return side >= 1 && side <= NGImage::MaxSide;
}

NGImage::NGImage(int w, int h)
    : m_image(validSide(w) && validSide(h) ? new QImage(w, h, QImage::Format_ARGB32) : new QImage)
{
    // A failed allocation also leaves a null image, which fill ignores.
    m_image->fill(0);
}

NGImage::~NGImage() = default;

bool NGImage::write(const QString &fileName, QString *errorText) const
{
    if (m_image->isNull()) {
        if (errorText)
            *errorText = QStringLiteral("Image is empty");
        return false;
    }
    // The format is chosen by the suffix alone, as the file name tells the user what he gets;
    // the writer on a device does not look at any name.
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(*m_image)) {
        if (errorText)
            *errorText = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

void NGImage::save(std::string fileName)
{
    const QString name = QString::fromStdString(fileName);
    if (m_image->isNull()) {
        raiseScriptException("Image is empty");
        return;
    }
    if (!write(name))
        raiseScriptException(("Image could not be saved to " + fileName).c_str());
}

NGImage *NGImage_Factory(int w, int h)
{
    return new NGImage(w, h);
}

} // namespace VEDoriro
