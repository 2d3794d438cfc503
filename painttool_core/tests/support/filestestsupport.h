#pragma once

// Helpers of the image file tests: pictures written into a temporary folder (filled, banded,
// noisy, at a resolution), a PNG whose header claims any size, and a responder that answers the
// prompts in order, each answer optionally acting on the prompt first (a dialog's buttons
// pressed while it is "shown"), recording every prompt.

#include "ltui_userprompts.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPair>
#include <QQueue>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

#include <gtest/gtest.h>

namespace FilesTest {

inline QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The top rows (up to splitRow) in top, the rest in bottom.
inline QImage banded(const QSize &size, int splitRow, const QColor &top, const QColor &bottom)
{
    QImage image = filled(size, bottom);
    for (int y = 0; y < qMin(splitRow, size.height()); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, top);
    }
    return image;
}

// Opaque pixels of fixed pseudo-random colours: hard to compress, so qualities differ in size.
inline QImage noisy(const QSize &size)
{
    QRandomGenerator random(7);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    }
    return image;
}

// Writes image as a PNG at the resolution (dots per metre, both axes given).
inline QString writePicture(const QString &path, QImage image, int dotsPerMetreX = 3780,
    int dotsPerMetreY = -1, const char *format = "png")
{
    image.setDotsPerMeterX(dotsPerMetreX);
    image.setDotsPerMeterY(dotsPerMetreY < 0 ? dotsPerMetreX : dotsPerMetreY);
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

inline QString writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// The bytes of the file; empty when it does not open.
inline QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims width x height (with its checksum made right), so that only
// the size refuses it.
inline QString writeClaimedPng(const QString &path, quint32 width, quint32 height)
{
    QByteArray bytes;
    {
        QImage image = filled(QSize(2, 2), Qt::red);
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        bytes = written;
    }
    // The IHDR chunk follows the 8-byte signature: length (4), type (4), width, height, ...
    uchar *data = reinterpret_cast<uchar *>(bytes.data());
    qToBigEndian(width, data + 16);
    qToBigEndian(height, data + 20);
    const quint32 crc = crc32(bytes.mid(12, 4 + 13));
    qToBigEndian(crc, data + 12 + 4 + 13);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Answers prompts in order; an answer may first act on the prompt. Installed for its lifetime.
class ActingPrompts : public OVPromptResponder
{
public:
    using Action = std::function<void(const OVPrompt &)>;

    ActingPrompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~ActingPrompts() override { OVUserPrompts::setResponder(m_previous); }
    ActingPrompts(const ActingPrompts &) = delete;
    ActingPrompts &operator=(const ActingPrompts &) = delete;

    void chooseFile(const QString &path, const QString &filter = QString())
    {
        OVPromptAnswer answer;
        answer.text = path;
        answer.selectedFilter = filter;
        m_answers.enqueue({answer, Action()});
    }
    void pressOk()
    {
        OVPromptAnswer answer;
        answer.button = QMessageBox::Ok;
        m_answers.enqueue({answer, Action()});
    }
    // A Dialog prompt: action runs on the dialog, then the result is answered.
    void finishDialog(int result, Action action)
    {
        OVPromptAnswer answer;
        answer.dialogResult = result;
        m_answers.enqueue({answer, action});
    }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        prompts.append(prompt);
        if (m_answers.isEmpty()) {
            ADD_FAILURE() << "unexpected prompt: " << prompt.title.toStdString();
            return OVPromptAnswer();
        }
        const auto next = m_answers.dequeue();
        if (next.second)
            next.second(prompt);
        return next.first;
    }

    int pending() const { return m_answers.size(); }
    QList<OVPrompt> prompts;

private:
    OVPromptResponder *m_previous = nullptr;
    QQueue<QPair<OVPromptAnswer, Action>> m_answers;
};

} // namespace FilesTest
