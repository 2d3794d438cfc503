// The window-less painter of background cores: stored paint states written by hand (layers of
// solid colour as PNG pictures, text layers) composed into the texture, the numbering of painters
// made without an id (also from several threads at once), and the factory that frees what it is
// handed back.

#include "paintertestsupport.h"
#include "ovcloudpainter.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using PainterTest::nearColour;
using PainterTest::pixelOf;
using PainterTest::pngBase64;

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A paint-state element being written: "texture" with "allocated" and a "layers" element.
struct State
{
    State(const QString &allocated, int width, int height)
    {
        texture = document.createElement(QStringLiteral("texture"));
        document.appendChild(texture);
        texture.setAttribute(QStringLiteral("document_id"), QStringLiteral("3"));
        texture.setAttribute(QStringLiteral("allocated"), allocated);
        layers = document.createElement(QStringLiteral("layers"));
        layers.setAttribute(QStringLiteral("width"), width);
        layers.setAttribute(QStringLiteral("height"), height);
        layers.setAttribute(QStringLiteral("dpi"), 72);
        texture.appendChild(layers);
    }

    // A layer with its picture at rect; opacity as text, empty for none.
    QDomElement addLayer(const QImage &picture, const QRect &rect, const QString &opacity,
        const QString &visible = QStringLiteral("1"))
    {
        QDomElement layer = document.createElement(QStringLiteral("layer"));
        layer.setAttribute(QStringLiteral("name"), QStringLiteral("Layer"));
        layer.setAttribute(QStringLiteral("visible"), visible);
        if (!opacity.isEmpty())
            layer.setAttribute(QStringLiteral("opacity"), opacity);
        layer.setAttribute(QStringLiteral("type"), 0);
        layer.setAttribute(QStringLiteral("istextlayer"), 0);
        if (!picture.isNull()) {
            QDomElement image = document.createElement(QStringLiteral("image"));
            image.setAttribute(QStringLiteral("x_offset"), rect.x());
            image.setAttribute(QStringLiteral("y_offset"), rect.y());
            image.setAttribute(QStringLiteral("width"), rect.width());
            image.setAttribute(QStringLiteral("height"), rect.height());
            image.appendChild(document.createTextNode(pngBase64(picture)));
            layer.appendChild(image);
        }
        layers.appendChild(layer);
        return layer;
    }

    // A text layer of a bold "W" at (x, y), in the colour text given as stored.
    QDomElement addText(const QImage &picture, const QString &colour, int x, int y,
        const QString &visible = QStringLiteral("1"))
    {
        QDomElement layer
            = addLayer(picture, QRect(0, 0, picture.width(), picture.height()), "1", visible);
        layer.setAttribute(QStringLiteral("istextlayer"), 1);
        layer.setAttribute(QStringLiteral("fontfamily"), QStringLiteral("DejaVu Sans"));
        layer.setAttribute(QStringLiteral("fontsize"), 40);
        layer.setAttribute(QStringLiteral("text_color"), colour);
        layer.setAttribute(QStringLiteral("text_pos_x"), x);
        layer.setAttribute(QStringLiteral("text_pos_y"), y);
        layer.setAttribute(QStringLiteral("text_content"), QStringLiteral("W"));
        layer.setAttribute(QStringLiteral("text_bold"), 1);
        layer.setAttribute(QStringLiteral("text_italic"), 0);
        layer.setAttribute(QStringLiteral("text_underline"), 0);
        return layer;
    }

    QDomDocument document;
    QDomElement texture;
    QDomElement layers;
};

// The most opaque pixel of the image (the first of them in row order).
QRgb mostOpaque(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRgb best = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) > qAlpha(best))
                best = argb.pixel(x, y);
        }
    }
    return best;
}

} // namespace

// The composing rules, each on a small state: what the texture holds at a probe pixel.
TEST(CloudPainterTest, ComposesStoredLayers)
{
    struct Case
    {
        const char *name;
        std::function<void(State &)> fill;
        QSize size;
        QPoint probe;
        QRgb expected;
    };
    const QRect whole(0, 0, 8, 8);
    const std::vector<Case> cases = {
        // Red, then blue at half opacity: 255 * 0.5 of each, alpha 255.
        {"second layer at half opacity",
            [&](State &s) {
                s.addLayer(solid(8, 8, Qt::red), whole, "1");
                s.addLayer(solid(8, 8, Qt::blue), whole, "0.5");
            },
            QSize(8, 8), QPoint(4, 4), qRgba(128, 0, 127, 255)},
        // A hidden layer over red adds nothing.
        {"hidden layer",
            [&](State &s) {
                s.addLayer(solid(8, 8, Qt::red), whole, "1");
                s.addLayer(solid(8, 8, Qt::blue), whole, "1", "0");
            },
            QSize(8, 8), QPoint(4, 4), qRgba(255, 0, 0, 255)},
        // A layer without "visible" counts as hidden.
        {"layer without visible",
            [&](State &s) {
                s.addLayer(solid(8, 8, Qt::green), whole, "1")
                    .removeAttribute(QStringLiteral("visible"));
            },
            QSize(8, 8), QPoint(4, 4), qRgba(0, 0, 0, 0)},
        // A hidden text layer draws neither its picture nor its text.
        {"hidden text layer",
            [&](State &s) { s.addText(solid(64, 64, Qt::white), "0,0,0", 0, 0, "0"); },
            QSize(64, 64), QPoint(32, 32), qRgba(0, 0, 0, 0)},
        // A 10 x 10 picture in a 20 x 20 rectangle covers it to its far corner (19, 19).
        {"stretched picture, inside",
            [&](State &s) { s.addLayer(solid(10, 10, Qt::red), QRect(0, 0, 20, 20), "1"); },
            QSize(32, 32), QPoint(19, 19), qRgba(255, 0, 0, 255)},
        {"stretched picture, outside",
            [&](State &s) { s.addLayer(solid(10, 10, Qt::red), QRect(0, 0, 20, 20), "1"); },
            QSize(32, 32), QPoint(21, 21), qRgba(0, 0, 0, 0)},
        // Missing, unreadable and out-of-range opacities read as 1, not 0.
        {"missing opacity",
            [&](State &s) { s.addLayer(solid(8, 8, Qt::red), whole, ""); }, QSize(8, 8),
            QPoint(4, 4), qRgba(255, 0, 0, 255)},
        {"unreadable opacity",
            [&](State &s) { s.addLayer(solid(8, 8, Qt::red), whole, "half"); }, QSize(8, 8),
            QPoint(4, 4), qRgba(255, 0, 0, 255)},
        {"opacity above 1",
            [&](State &s) { s.addLayer(solid(8, 8, Qt::red), whole, "7"); }, QSize(8, 8),
            QPoint(4, 4), qRgba(255, 0, 0, 255)},
        // A damaged picture draws nothing; the next layer still does.
        {"damaged picture",
            [&](State &s) {
                s.addLayer(solid(8, 8, Qt::red), QRect(0, 0, 4, 8), "1")
                    .firstChildElement(QStringLiteral("image"))
                    .firstChild()
                    .setNodeValue(QStringLiteral("iVBORw0KGgoAAAANSUhE"));
                s.addLayer(solid(4, 8, Qt::blue), QRect(4, 0, 4, 8), "1");
            },
            QSize(8, 8), QPoint(6, 4), qRgba(0, 0, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        State state(QStringLiteral("1"), c.size.width(), c.size.height());
        c.fill(state);
        OVCloudPainter painter(-1);
        CountingPainterOwner owner;
        painter.setOwner(&owner);
        painter.loadPaintState(state.texture);
        const QImage texture = painter.texture();
        ASSERT_EQ(texture.size(), c.size);
        EXPECT_TRUE(nearColour(pixelOf(texture, c.probe.x(), c.probe.y()), c.expected))
            << std::hex << pixelOf(texture, c.probe.x(), c.probe.y());
        EXPECT_EQ(owner.updates, 1);
    }
}

// States that compose nothing leave a new painter's texture null, and the owner is told anyway;
// a later unallocated state keeps what an earlier one composed.
TEST(CloudPainterTest, UnallocatedAndOversizedStatesComposeNothing)
{
    struct Case
    {
        const char *name;
        QString allocated;
        int width;
        int height;
        bool withLayer;
    };
    const Case cases[] = {
        {"allocated 0", QStringLiteral("0"), 8, 8, true},
        {"allocated missing", QString(), 8, 8, true},
        {"no layer under layers", QStringLiteral("1"), 8, 8, false},
        // Beyond the picture reader's 16384 a side: nothing is allocated for it.
        {"100000 x 100000", QStringLiteral("1"), 100000, 100000, true},
        // 16384 x 16385 would be 2^28 + 16384 pixels.
        {"one side too long", QStringLiteral("1"), 16384, 16385, true},
        {"no size", QStringLiteral("1"), 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        State state(c.allocated, c.width, c.height);
        if (c.allocated.isNull())
            state.texture.removeAttribute(QStringLiteral("allocated"));
        if (c.withLayer)
            state.addLayer(solid(8, 8, Qt::red), QRect(0, 0, 8, 8), "1");
        OVCloudPainter painter(-1);
        CountingPainterOwner owner;
        painter.setOwner(&owner);
        painter.loadPaintState(state.texture);
        EXPECT_TRUE(painter.texture().isNull());
        EXPECT_EQ(owner.updates, 1);
    }

    OVCloudPainter painter(-1);
    State red(QStringLiteral("1"), 8, 8);
    red.addLayer(solid(8, 8, Qt::red), QRect(0, 0, 8, 8), "1");
    painter.loadPaintState(red.texture);
    State none(QStringLiteral("0"), 8, 8);
    painter.loadPaintState(none.texture);
    ASSERT_FALSE(painter.texture().isNull());
    EXPECT_TRUE(nearColour(pixelOf(painter.texture(), 2, 2), qRgba(255, 0, 0, 255)));
}

// A text layer draws its picture and its text over it at the stored position; the stored colour
// is taken when it has three parts (clamped to 0..255), else the default black stays.
TEST(CloudPainterTest, TextLayersDrawTheirTextOverTheirPicture)
{
    struct Case
    {
        const char *colour;
        QRgb expected;
    };
    const Case cases[] = {
        {"300,0,0", qRgba(255, 0, 0, 255)},
        {"10", qRgba(0, 0, 0, 255)},
        {"0,-20,255", qRgba(0, 0, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        // A transparent picture, so that the most opaque pixel is the text's own.
        State state(QStringLiteral("1"), 96, 96);
        state.addText(solid(96, 96, Qt::transparent), QString::fromLatin1(c.colour), 30, 30);
        OVCloudPainter painter(-1);
        painter.loadPaintState(state.texture);
        const QImage texture = painter.texture();
        ASSERT_FALSE(texture.isNull());
        EXPECT_TRUE(nearColour(mostOpaque(texture), c.expected)) << std::hex << mostOpaque(texture);
        // Nothing of the text lies above or left of its position.
        EXPECT_EQ(mostOpaque(texture.copy(0, 0, 96, 30)), 0u);
        EXPECT_EQ(mostOpaque(texture.copy(0, 0, 30, 96)), 0u);
    }

    // Over a white picture: white stays away from the text, the text is drawn on top.
    State state(QStringLiteral("1"), 96, 96);
    state.addText(solid(96, 96, Qt::white), QStringLiteral("0,0,0"), 30, 30);
    OVCloudPainter painter(-1);
    painter.loadPaintState(state.texture);
    const QImage texture = painter.texture().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(nearColour(texture.pixel(5, 5), qRgba(255, 255, 255, 255)));
    int dark = 0;
    for (int y = 30; y < 96; ++y) {
        for (int x = 30; x < 96; ++x)
            dark += qRed(texture.pixel(x, y)) < 64 ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
}

// Ids: -1 numbers painters from the class-wide counter, any other id is kept; a copy takes a
// fresh id and the texture; the factory makes, copies and deletes (the leak checker sees the
// deletions).
TEST(CloudPainterTest, IdsCopiesAndFactory)
{
    OVCloudPaintFactory factory;
    std::unique_ptr<LTOVNodes::UvPainter> first(factory.newInstance(-1));
    std::unique_ptr<LTOVNodes::UvPainter> second(factory.newInstance(-1));
    EXPECT_EQ(second->documentId(), first->documentId() + 1);
    std::unique_ptr<LTOVNodes::UvPainter> given(factory.newInstance(42));
    EXPECT_EQ(given->documentId(), 42);
    EXPECT_TRUE(given->isActive());
    EXPECT_TRUE(given->neverActivated());
    EXPECT_EQ(factory.documentIdReferenced(42), 0);

    State state(QStringLiteral("1"), 8, 8);
    state.addLayer(solid(8, 8, Qt::red), QRect(0, 0, 8, 8), "1");
    given->loadPaintState(state.texture);
    EXPECT_EQ(given->documentId(), 42) << "the stored document_id 3 is not read";
    const int next = OVCloudPainter::peekNextId();
    LTOVNodes::UvPainter *copy = factory.clone(given.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->documentId(), next);
    EXPECT_EQ(copy->texture(), given->texture());
    EXPECT_EQ(copy->owner(), nullptr);
    EXPECT_EQ(factory.clone(nullptr), nullptr);

    // Storing writes nothing.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("texture"));
    copy->storePaintState(element, document);
    EXPECT_FALSE(element.hasAttributes());
    EXPECT_FALSE(element.hasChildNodes());

    factory.deleteInstance(copy);
    factory.deleteInstance(first.release());
}

// Eight threads making painters at once (as background cores load their scenes) get distinct ids.
TEST(CloudPainterTest, PaintersMadeOnEightThreadsGetDistinctIds)
{
    const int perThread = 500;
    std::vector<std::vector<int>> ids(8);
    std::vector<std::thread> threads;
    OVCloudPaintFactory factory;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&factory, &ids, t] {
            for (int i = 0; i < perThread; ++i) {
                LTOVNodes::UvPainter *painter = factory.newInstance(-1);
                ids[t].push_back(painter->documentId());
                factory.deleteInstance(painter);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QSet<int> distinct;
    for (const std::vector<int> &list : ids) {
        for (int id : list)
            distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), 8 * perThread);
}
