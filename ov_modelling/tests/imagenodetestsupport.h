#pragma once

// What the image texture node's tests and fuzz target share: a painter whose paint state is one
// colour over a small square, the factory that makes, clones and deletes such painters and keeps
// count of the living ones, and an image search that answers from a table of queries.

#include "lton_imagesearch.h"

#include "lton_uvpainter.h"

#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

namespace ImageNodeTest {

// Paints one colour over a side x side texture; a painter that has painted nothing has a null
// texture. The paint state is the attributes "rgba" (hexadecimal) and "side" (1 to 64).
class FakePainter : public LTOVNodes::UvPainter
{
public:
    explicit FakePainter(int id)
        : id(id)
    { }

    void paint(QRgb rgba, int size)
    {
        colour = rgba;
        side = size;
        painted = true;
    }

    void storePaintState(QDomElement &element, QDomDocument &) const override
    {
        element.setAttribute(QStringLiteral("rgba"), QString::number(colour, 16));
        element.setAttribute(QStringLiteral("side"), side);
    }
    void loadPaintState(const QDomElement &element) override
    {
        bool colourRead = false;
        bool sideRead = false;
        const uint rgba = element.attribute(QStringLiteral("rgba")).toUInt(&colourRead, 16);
        const int size = element.attribute(QStringLiteral("side")).toInt(&sideRead);
        if (colourRead && sideRead && size >= 1 && size <= 64)
            paint(rgba, size);
        ++loads;
    }
    QImage texture() const override
    {
        if (!painted)
            return QImage();
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    int documentId() const override { return id; }
    void assignNewId() override { ++id; }
    bool neverActivated() const override { return true; }
    bool isActive() const override { return false; }
    void deactivate() override { }

    int id;
    bool painted = false;
    QRgb colour = 0;
    int side = 1;
    int loads = 0;
};

// Makes FakePainters: new ones with the id asked for (fresh ids from 100 for -1), clones with a
// fresh id. Every painter it made and has not deleted is in live.
class FakeFactory : public LTOVNodes::UvPainterFactory
{
public:
    ~FakeFactory() override
    {
        for (LTOVNodes::UvPainter *painter : qAsConst(live))
            delete painter;
    }

    LTOVNodes::UvPainter *newInstance(int documentId) const override
    {
        auto *painter = new FakePainter(documentId < 0 ? nextId++ : documentId);
        live.insert(painter);
        return painter;
    }
    LTOVNodes::UvPainter *clone(LTOVNodes::UvPainter *painter) const override
    {
        auto *source = dynamic_cast<FakePainter *>(painter);
        if (!source)
            return nullptr;
        auto *copy = new FakePainter(nextId++);
        copy->painted = source->painted;
        copy->colour = source->colour;
        copy->side = source->side;
        live.insert(copy);
        return copy;
    }
    void deleteInstance(LTOVNodes::UvPainter *painter) const override
    {
        if (beforeDeletion)
            beforeDeletion(painter);
        if (live.remove(painter))
            delete painter;
        ++deletions;
    }
    void setHaveToKeepId(bool) override { }

    mutable QSet<LTOVNodes::UvPainter *> live;
    mutable int nextId = 100;
    mutable int deletions = 0;
    // Called with each painter about to be deleted, if set.
    std::function<void(LTOVNodes::UvPainter *)> beforeDeletion;
};

// Answers each query from its table (empty bytes for a query it does not know) and records the
// queries and offsets asked. Installs itself while it lives.
class FakeSearch : public LTOVNodes::IImageSearch
{
public:
    FakeSearch() { LTOVNodes::setImageSearch(this); }
    ~FakeSearch() override { LTOVNodes::setImageSearch(nullptr); }

    QByteArray firstImage(const QString &query, int offset) override
    {
        asked.append(qMakePair(query, offset));
        return answers.value(query);
    }

    QMap<QString, QByteArray> answers;
    QList<QPair<QString, int>> asked;
};

// The bytes of image written in format ("PNG", "BMP", ...).
inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace ImageNodeTest
