// The two stored forms of a paint document, written and read through the layer manager: the
// drawing file and the "layers" element of a scene. Their structure, what comes back (pixels
// exactly, hidden layers and text layers included), names and ids, bad input of every kind, and
// saves that fail.

#include "layerstestsupport.h"

#include "document/drawingpayload.h"
#include "filesizelimit.h"
#include "base/text.h"
#include "vector/vectorlayer.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

const QSize DocumentSize(40, 30);

class DrawingFiles : public LayersFixture
{
public:
    void SetUp() override
    {
        LayersFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Two layers: "Sky" red at opacity 0.5, "Ground" blue, hidden, with a vector rectangle.
    KHDocument *twoLayers(int id = 3)
    {
        KHDocument *document = makeDocument(id, DocumentSize, 2);
        paint(document, 0, QRect(2, 3, 10, 8), Qt::red);
        paint(document, 1, QRect(5, 10, 20, 15), Qt::blue);
        NormalLayer *sky = document->layerGroup(0)->toLayer();
        NormalLayer *ground = document->layerGroup(1)->toLayer();
        sky->setName(QStringLiteral("Sky"));
        sky->setOpacity(0.5);
        ground->setName(QStringLiteral("Ground"));
        ground->setVisible(false);
        QPainterPath path;
        path.addRect(QRectF(4, 4, 12, 6));
        ground->vectorLayer()->addNewPath(path);
        document->setDpi(150);
        return document;
    }

    QByteArray fileBytes()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        manager->saveToIODevice(&buffer);
        return buffer.data();
    }

    // The bytes read as a drawing; the new document.
    KHDocument *readFile(const QByteArray &bytes)
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        manager->loadFromIODevice(&buffer);
        return manager->currentDocument();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray fileContent(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

QDomElement parsed(QDomDocument &dom, const QByteArray &bytes)
{
    EXPECT_TRUE(dom.setContent(bytes));
    return dom.documentElement();
}

QList<QDomElement> children(const QDomElement &parent)
{
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        list << e;
    return list;
}

// Layer by layer what both forms must give back.
void expectSameLayers(KHDocument *original, KHDocument *read)
{
    ASSERT_EQ(read->layersCount(), original->layersCount());
    EXPECT_EQ(read->size(), original->size());
    EXPECT_EQ(read->dpi(), original->dpi());
    for (int i = 0; i < original->layersCount(); ++i) {
        SCOPED_TRACE(i);
        LayerGroup *a = original->layerGroup(i);
        LayerGroup *b = read->layerGroup(i);
        EXPECT_EQ(b->name(), a->name());
        EXPECT_DOUBLE_EQ(b->opacity(), a->opacity());
        EXPECT_EQ(b->isVisible(), a->isVisible());
        EXPECT_EQ(b->toImage(), a->toImage());
        EXPECT_EQ(b->vectorLayer()->currentShapePath().boundingRect(),
            a->vectorLayer()->currentShapePath().boundingRect());
        EXPECT_EQ(b->hasVector(), a->hasVector());
    }
}

Text helloText()
{
    Text text;
    QFont font = text.font();
    font.setPointSize(24);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    text.setFont(font);
    text.setText(QStringLiteral("Hello"));
    text.setColor(QColor(10, 200, 30));
    text.setPosition(QPoint(3, 2));
    return text;
}

// A sky-blue layer with "Hello" over it.
KHDocument *textDocument(LayersFixture &fixture, LayerMgr *manager)
{
    KHDocument *document = fixture.makeDocument(4, QSize(120, 60), 1);
    LayersFixture::paint(document, 0, QRect(0, 0, 120, 60), QColor(120, 170, 250));
    document->layerGroup(0)->toLayer()->setText(helloText());
    (void)manager;
    return document;
}

} // namespace

TEST_F(DrawingFiles, TheFileFormHoldsTheDocumentAndEachLayerInOrder)
{
    KHDocument *document = twoLayers();
    document->setChanged(true);
    QSignalSpy changed(manager, &LayerMgr::imageChanged);
    const QByteArray bytes = fileBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(document->isChanged());
    EXPECT_EQ(changed.count(), 1);

    QDomDocument dom;
    const QDomElement root = parsed(dom, bytes);
    EXPECT_EQ(root.tagName(), QStringLiteral("document"));
    const QDomElement layers = root.firstChildElement(QStringLiteral("layers"));
    EXPECT_EQ(layers.attribute(QStringLiteral("width")), QStringLiteral("40"));
    EXPECT_EQ(layers.attribute(QStringLiteral("height")), QStringLiteral("30"));
    EXPECT_EQ(layers.attribute(QStringLiteral("dpi")), QStringLiteral("150"));
    EXPECT_EQ(layers.attribute(QStringLiteral("id")), QStringLiteral("3"));
    const QList<QDomElement> entries = children(layers);
    ASSERT_EQ(entries.size(), 2);
    const char *names[] = {"Sky", "Ground"};
    const char *visible[] = {"true", "false"};
    const char *opacity[] = {"0.5", "1"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].attribute(QStringLiteral("name")), QLatin1String(names[i]));
        EXPECT_EQ(entries[i].attribute(QStringLiteral("visible")), QLatin1String(visible[i]));
        EXPECT_EQ(entries[i].attribute(QStringLiteral("opacity")), QLatin1String(opacity[i]));
        EXPECT_EQ(entries[i].attribute(QStringLiteral("istextlayer")), QStringLiteral("false"));
        const QList<QDomElement> parts = children(entries[i]);
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0].tagName(), QStringLiteral("image"));
        EXPECT_EQ(parts[1].tagName(), QStringLiteral("vector"));
        // Base64 of a 4-byte length, then the zlib stream of the PNG.
        const QByteArray block = QByteArray::fromBase64(parts[0].text().toLatin1());
        const QByteArray png = qUncompress(block);
        ASSERT_GE(block.size(), 4);
        EXPECT_EQ(qFromBigEndian<quint32>(block.constData()), quint32(png.size()));
        EXPECT_TRUE(png.startsWith("\x89PNG"));
    }
    const QDomElement image = entries[1].firstChildElement(QStringLiteral("image"));
    const QRect ground = document->layerGroup(1)->toLayer()->realLayerRect();
    EXPECT_EQ(image.attribute(QStringLiteral("x_offset")).toInt(), ground.left());
    EXPECT_EQ(image.attribute(QStringLiteral("width")).toInt(), ground.width());
}

TEST_F(DrawingFiles, TheSceneFormHoldsPlainPngsAndIntegerFlags)
{
    KHDocument *document = twoLayers();
    document->setChanged(true);
    QDomDocument dom;
    QDomElement state = dom.createElement(QStringLiteral("paint"));
    dom.appendChild(state);
    manager->saveToDomElement(state, dom, 3);
    // Writing the scene element leaves the changed flag.
    EXPECT_TRUE(document->isChanged());

    const QDomElement layers = state.firstChildElement(QStringLiteral("layers"));
    ASSERT_FALSE(layers.isNull());
    EXPECT_FALSE(layers.hasAttribute(QStringLiteral("id")));
    EXPECT_EQ(layers.attribute(QStringLiteral("dpi")), QStringLiteral("150"));
    const QList<QDomElement> entries = children(layers);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].attribute(QStringLiteral("visible")), QStringLiteral("1"));
    EXPECT_EQ(entries[1].attribute(QStringLiteral("visible")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(entries[0].attribute(QStringLiteral("opacity")).toDouble(), 0.5);
    EXPECT_EQ(entries[0].attribute(QStringLiteral("istextlayer")), QStringLiteral("0"));
    for (const QDomElement &entry : entries) {
        const QList<QDomElement> parts = children(entry);
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0].tagName(), QStringLiteral("image"));
        EXPECT_EQ(parts[1].tagName(), QStringLiteral("vector"));
        EXPECT_TRUE(parts[0].text().startsWith(QStringLiteral("iVBORw0KGgo")));
    }

    // The document asked for without one is made empty and becomes current.
    QDomElement other = dom.createElement(QStringLiteral("other"));
    manager->saveToDomElement(other, dom, 12);
    ASSERT_NE(manager->document(12), nullptr);
    EXPECT_EQ(manager->currentDocument(), manager->document(12));
    EXPECT_EQ(other.firstChildElement().attribute(QStringLiteral("width")), QStringLiteral("1"));
}

TEST_F(DrawingFiles, BothFormsGiveBackLayersPixelsAndShapes)
{
    for (bool scene : {false, true}) {
        SCOPED_TRACE(scene ? "scene" : "file");
        KHDocument *original = twoLayers(scene ? 20 : 21);
        KHDocument *read = nullptr;
        if (scene) {
            QDomDocument dom;
            QDomElement state = dom.createElement(QStringLiteral("paint"));
            manager->saveToDomElement(state, dom, original->id());
            manager->updateDocumentIdSequence(30);
            manager->loadFromDomElement(state, 30);
            read = manager->document(30);
        } else {
            read = readFile(fileBytes());
        }
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read, original);
        EXPECT_EQ(manager->currentDocument(), read);
        EXPECT_FALSE(read->isChanged());
        expectSameLayers(original, read);
        // The hidden layer keeps its own pixels.
        EXPECT_EQ(pixel(read->layerGroup(1)->toImage(), 6, 11), QColor(Qt::blue));
        // The composite of the new document is made.
        EXPECT_EQ(read->merge(read->rect(), false), original->merge(original->rect(), false));
    }
}

TEST_F(DrawingFiles, AGroupIsWrittenAsItsVisibleComposite)
{
    KHDocument *document = makeDocument(5, DocumentSize, 3);
    paint(document, 0, QRect(0, 0, 10, 10), Qt::red);
    paint(document, 1, QRect(20, 0, 10, 10), Qt::green);
    paint(document, 2, QRect(0, 20, 10, 10), Qt::blue);
    document->layerGroup(1)->toLayer()->setVisible(false);
    document->groupLayers({0, 1});
    ASSERT_EQ(document->layersCount(), 2);
    KHDocument *read = readFile(fileBytes());
    ASSERT_EQ(read->layersCount(), 2);
    EXPECT_FALSE(read->layerGroup(0)->isGroup());
    const QImage group = read->layerGroup(0)->toImage();
    EXPECT_EQ(pixel(group, 5, 5), QColor(Qt::red));
    // The hidden member is not shown, so it is not in the composite.
    EXPECT_EQ(pixel(group, 25, 5).alpha(), 0);
    EXPECT_EQ(pixel(read->layerGroup(1)->toImage(), 5, 25), QColor(Qt::blue));
}

TEST_F(DrawingFiles, ATextLayerComesBackWithItsFontFromTheFile)
{
    KHDocument *original = textDocument(*this, manager);
    const QImage shown = original->layerGroup(0)->toImage();
    KHDocument *read = readFile(fileBytes());
    ASSERT_EQ(read->layersCount(), 1);
    LayerGroup *entry = read->layerGroup(0);
    EXPECT_EQ(entry->text().font().pointSize(), 24);
    EXPECT_TRUE(entry->text().text().isEmpty());
    EXPECT_EQ(entry->toImage(), shown);
}

TEST_F(DrawingFiles, ATextLayerComesBackWholeFromTheSceneAndEditsCleanly)
{
    KHDocument *original = textDocument(*this, manager);
    const QImage shown = original->layerGroup(0)->toImage();
    QDomDocument dom;
    QDomElement state = dom.createElement(QStringLiteral("paint"));
    manager->saveToDomElement(state, dom, original->id());
    manager->loadFromDomElement(state, 8);
    KHDocument *read = manager->document(8);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->layersCount(), 1);
    LayerGroup *entry = read->layerGroup(0);
    const Text text = entry->text();
    const Text hello = helloText();
    EXPECT_TRUE(entry->isTextLayer());
    EXPECT_EQ(text.text(), hello.text());
    EXPECT_EQ(text.font().family(), hello.font().family());
    EXPECT_EQ(text.font().pointSize(), 24);
    EXPECT_TRUE(text.font().bold());
    EXPECT_TRUE(text.font().italic());
    EXPECT_TRUE(text.font().underline());
    EXPECT_EQ(text.color(), QColor(10, 200, 30, 255));
    EXPECT_EQ(text.position(), hello.position());
    // The text is drawn once, as it was.
    EXPECT_EQ(entry->toImage(), shown);

    // A new string leaves nothing of the old one: outside the new text only the background.
    Text edited = text;
    edited.setText(QStringLiteral("i"));
    entry->toLayer()->setText(edited);
    const QImage after = entry->toImage();
    const QRect kept = edited.rect();
    int stray = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (!kept.contains(x, y) && after.pixel(x, y) != QColor(120, 170, 250).rgba())
                ++stray;
        }
    }
    EXPECT_EQ(stray, 0);
}

TEST_F(DrawingFiles, ReadsMakeNewDocumentsNamedAfterTheFile)
{
    twoLayers();
    const QString saved = folder.filePath(QStringLiteral("harbour.night.khd"));
    QSignalSpy renamed(manager, &LayerMgr::documentNameChanged);
    ASSERT_TRUE(manager->saveToFile(saved));
    EXPECT_EQ(manager->currentDocument()->name(), QStringLiteral("harbour.night"));
    ASSERT_GE(renamed.count(), 1);
    EXPECT_EQ(renamed.last().at(1).toString(), QStringLiteral("harbour.night"));

    QSignalSpy added(manager, &LayerMgr::documentAdded);
    ASSERT_TRUE(manager->loadFromFile(saved));
    const int first = manager->currentImageList();
    EXPECT_EQ(manager->currentDocument()->name(), QStringLiteral("harbour.night"));
    const QString plain = writeFile(QStringLiteral("nodot"), fileContent(saved));
    ASSERT_TRUE(manager->loadFromFile(plain));
    const int second = manager->currentImageList();
    EXPECT_NE(first, second);
    EXPECT_NE(first, 3);
    EXPECT_EQ(manager->currentDocument()->name(), QStringLiteral("nodot"));
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(0).at(0).toInt(), first);

    EXPECT_FALSE(manager->loadFromFile(folder.filePath(QStringLiteral("missing.khd"))));
}

TEST_F(DrawingFiles, BadInputIsRefusedAndLeavesOtherDocumentsAlone)
{
    const QByteArray png = DrawingPayload::encodePng(filledImage(QSize(4, 4), Qt::red));
    const QByteArray goodImage = qCompress(png).toBase64();
    const QByteArray notPng = qCompress(QByteArray("this is no picture")).toBase64();
    QByteArray huge("\xff\xff\xff\xff", 4);
    huge += qCompress(png).mid(4);
    const QByteArray hugeHeader = huge.toBase64();
    auto drawing = [](const QByteArray &size, const QByteArray &layerAttributes,
                       const QByteArray &imageRect, const QByteArray &payload) {
        return "<?xml version=\"1.0\"?><document><layers " + size + " dpi=\"72\"><layer name=\"L\" "
            + layerAttributes + "><image " + imageRect + ">" + payload
            + "</image><vector></vector></layer></layers></document>";
    };
    const QByteArray size = "width=\"40\" height=\"30\"";
    const QByteArray rect = "x_offset=\"1\" y_offset=\"2\" width=\"4\" height=\"4\"";
    const QByteArray good = drawing(size, "opacity=\"1\" visible=\"true\"", rect, goodImage);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool accepted;
        bool makesDocument;
        QSize size;
        bool pixels;
        double opacity;
        int dpi;
    };
    const QList<Case> cases = {
        {"well formed", good, true, true, QSize(40, 30), true, 1.0, 72},
        {"truncated", good.left(good.size() - 30), false, true, QSize(40, 30), true, 1.0, 72},
        {"layer before layers",
            "<document><layer name=\"x\"/><image " + rect + ">" + goodImage + "</image></document>",
            false, false, QSize(), false, 1.0, 0},
        {"second layers",
            good.left(good.indexOf("</layers>")) + "<layers width=\"9\" height=\"9\">"
                + "<layer name=\"M\"/></layers></layers></document>",
            false, true, QSize(40, 30), true, 1.0, 72},
        {"not a png", drawing(size, "", rect, notPng), false, true, QSize(40, 30), false, 1.0, 72},
        {"width 0", drawing("width=\"0\" height=\"30\"", "", rect, goodImage), false, true,
            QSize(1, 1), true, 1.0, 72},
        {"height -5", drawing("width=\"40\" height=\"-5\"", "", rect, goodImage), false, true,
            QSize(1, 1), true, 1.0, 72},
        {"width 2^31-1", drawing("width=\"2147483647\" height=\"30\"", "", rect, goodImage), false,
            true, QSize(1, 1), true, 1.0, 72},
        {"image width 2^31-1",
            drawing(size, "", "x_offset=\"0\" y_offset=\"0\" width=\"2147483647\" height=\"4\"",
                goodImage),
            false, true, QSize(40, 30), false, 1.0, 72},
        {"image width 0",
            drawing(size, "", "x_offset=\"0\" y_offset=\"0\" width=\"0\" height=\"4\"", goodImage),
            false, true, QSize(40, 30), false, 1.0, 72},
        {"header of 4 GB", drawing(size, "", rect, hugeHeader), false, true, QSize(40, 30), false,
            1.0, 72},
        {"vector not a blob",
            QByteArray(good).replace("<vector></vector>", "<vector>bm90IGEgYmxvYg==</vector>"),
            false, true, QSize(40, 30), true, 1.0, 72},
        {"opacity nan", drawing(size, "opacity=\"nan\"", rect, goodImage), true, true,
            QSize(40, 30), true, 1.0, 72},
        {"opacity 7", drawing(size, "opacity=\"7\"", rect, goodImage), true, true, QSize(40, 30),
            true, 1.0, 72},
        {"dpi 0", QByteArray(good).replace("dpi=\"72\"", "dpi=\"0\""), true, true, QSize(40, 30),
            true, 1.0, 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Another document is open and current.
        KHDocument *other = makeDocument(100, QSize(8, 8), 1);
        other->setName(QStringLiteral("Other"));
        const int before = manager->documents().size();
        const QString path = writeFile(QStringLiteral("case.khd"), c.bytes);
        EXPECT_EQ(manager->loadFromFile(path), c.accepted);
        EXPECT_EQ(other->layersCount(), 1);
        EXPECT_EQ(other->size(), QSize(8, 8));
        EXPECT_EQ(other->name(), QStringLiteral("Other"));
        EXPECT_EQ(manager->documents().size(), before + (c.makesDocument ? 1 : 0));
        if (c.makesDocument) {
            KHDocument *read = manager->currentDocument();
            ASSERT_NE(read, other);
            EXPECT_EQ(read->name(), QStringLiteral("case"));
            EXPECT_EQ(read->size(), c.size);
            EXPECT_EQ(read->dpi(), c.dpi);
            ASSERT_GE(read->layersCount(), 1);
            LayerGroup *layer = read->layerGroup(0);
            EXPECT_EQ(layer->name(), QStringLiteral("L"));
            EXPECT_DOUBLE_EQ(layer->opacity(), c.opacity);
            const QRect real = layer->toLayer()->realLayerRect();
            EXPECT_EQ(!real.isNull(), c.pixels) << real.width() << "x" << real.height();
            if (c.pixels)
                EXPECT_EQ(pixel(layer->dataForRect(QRect(2, 3, 1, 1)), 0, 0), QColor(Qt::red));
            manager->deleteDocument(read->id());
        } else {
            EXPECT_EQ(manager->currentDocument(), other);
        }
        manager->deleteDocument(100);
    }
}

TEST_F(DrawingFiles, BadSceneValuesReadAsTheirDefaults)
{
    struct Case
    {
        const char *name;
        const char *attribute;
        const char *value;
    };
    const QList<Case> cases = {
        {"colour of one part", "text_color", "255"},
        {"red", "text_color", "255,0,0"},
        {"colour beyond 255", "text_color", "300,-4,0"},
        {"opacity nan", "opacity", "nan"},
        {"font size 0", "fontsize", "0"},
        {"dpi 0", "dpi", "0"},
        {"width -5", "width", "-5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KHDocument *source = makeDocument(40, QSize(50, 20), 1);
        paint(source, 0, QRect(0, 0, 50, 20), Qt::white);
        Text text;
        text.setText(QStringLiteral("A"));
        text.setPosition(QPoint(2, 2));
        source->layerGroup(0)->toLayer()->setText(text);
        QDomDocument dom;
        QDomElement state = dom.createElement(QStringLiteral("paint"));
        manager->saveToDomElement(state, dom, 40);
        QDomElement layers = state.firstChildElement();
        QDomElement layer = layers.firstChildElement();
        QDomElement target = QByteArray(c.attribute) == "dpi" || QByteArray(c.attribute) == "width"
            ? layers
            : layer;
        target.setAttribute(QLatin1String(c.attribute), QLatin1String(c.value));
        manager->loadFromDomElement(state, 41);
        KHDocument *read = manager->document(41);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->layersCount(), 1);
        const Text back = read->layerGroup(0)->text();
        const QByteArray name(c.name);
        if (name == "red")
            EXPECT_EQ(back.color(), QColor(255, 0, 0, 255));
        else if (name == "colour beyond 255")
            EXPECT_EQ(back.color(), QColor(255, 0, 0, 255));
        else if (name == "colour of one part")
            EXPECT_EQ(back.color(), Text().color());
        else
            EXPECT_EQ(back.color(), QColor(0, 0, 0, 255));
        if (name == "opacity nan")
            EXPECT_DOUBLE_EQ(read->layerGroup(0)->opacity(), 1.0);
        if (name == "font size 0")
            EXPECT_EQ(back.font().pointSize(), QFont(back.font().family()).pointSize());
        EXPECT_EQ(read->dpi(), KHDocument::DEFAULT_DPI);
        // A refused size leaves the size the document had.
        EXPECT_EQ(read->size(), name == "width -5" ? QSize(1, 1) : QSize(50, 20));
        manager->deleteDocument(40);
        manager->deleteDocument(41);
    }
}

TEST_F(DrawingFiles, AFailedSaveKeepsTheOldFileTheNameAndTheMark)
{
    const QByteArray old("old drawing");
    // Without a current document nothing is opened.
    const QString none = folder.filePath(QStringLiteral("none.khd"));
    EXPECT_FALSE(manager->saveToFile(none));
    EXPECT_FALSE(QFile::exists(none));

    KHDocument *document = twoLayers();
    document->setName(QStringLiteral("Picture"));
    document->setChanged(true);
    const QString nameBefore = document->name();
    ASSERT_TRUE(nameBefore.endsWith(QLatin1Char('*')));

    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> save;
    };
    const QList<Case> cases = {
        {"under a file-size limit",
            [this](const QString &path) {
                FileSizeLimit limit(rlim_t(20));
                if (!limit.isActive())
                    return false;
                return manager->saveToFile(path);
            }},
        {"in a read-only folder",
            [this](const QString &path) {
                QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
                const bool saved = manager->saveToFile(path);
                QFile::setPermissions(
                    folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                return saved;
            }},
        {"in a missing folder",
            [this](const QString &) {
                return manager->saveToFile(folder.filePath(QStringLiteral("no/such.khd")));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QByteArray(c.name) == "in a read-only folder" && geteuid() == 0) {
            // Permissions do not stop the superuser.
            continue;
        }
        const QString path = writeFile(QStringLiteral("kept.khd"), old);
        EXPECT_FALSE(c.save(path));
        EXPECT_EQ(fileContent(path), old);
        EXPECT_EQ(document->name(), nameBefore);
        EXPECT_TRUE(document->isChanged());
    }

    // A document a read would refuse is not written either.
    paint(document, 0, QRect(0, 0, DrawingBounds::maxSide() + 1, 1), Qt::red);
    const QString path = writeFile(QStringLiteral("kept.khd"), old);
    EXPECT_FALSE(manager->saveToFile(path));
    EXPECT_EQ(fileContent(path), old);
}

TEST_F(DrawingFiles, AReadNeverFillsADocumentFilledFromOutside)
{
    twoLayers(3);
    const QByteArray bytes = fileBytes();
    // Documents filled from outside take their own ids, the counter's next ones among them.
    KHDocument *outside = makeDocument(0, QSize(8, 8), 1);
    makeDocument(1, QSize(8, 8), 1);
    KHDocument *read = readFile(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->id(), 0);
    EXPECT_NE(read->id(), 1);
    EXPECT_EQ(read->layersCount(), 2);
    EXPECT_EQ(outside->layersCount(), 1);
    EXPECT_EQ(outside->size(), QSize(8, 8));
}

namespace {

// A device that gives its bytes as a stream: the reader then parses them as they come, without
// reading them whole first.
class StreamDevice : public QIODevice
{
public:
    explicit StreamDevice(const QByteArray &bytes)
        : m_bytes(bytes)
    { }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_bytes.size() - m_at + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_at);
        if (count <= 0)
            return -1;
        std::memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// Pixels of every kind of value, so that each layer's payload runs to a few kilobytes.
QImage noisyImage(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    quint32 state = seed;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = qPremultiply(QRgb(state | 0x40000000u));
        }
    }
    return image;
}

// Everything a read gives a document, for comparing two reads.
struct ReadResult
{
    QSize size;
    int dpi = 0;
    QStringList names;
    QList<double> opacities;
    QList<bool> visible;
    QList<QRect> rects;
    QList<QImage> pixels;
    QList<QByteArray> shapes;

    bool operator==(const ReadResult &o) const
    {
        return size == o.size && dpi == o.dpi && names == o.names && opacities == o.opacities
            && visible == o.visible && rects == o.rects && pixels == o.pixels && shapes == o.shapes;
    }
};

ReadResult resultOf(KHDocument *document)
{
    ReadResult result;
    result.size = document->size();
    result.dpi = document->dpi();
    for (int i = 0; i < document->layersCount(); ++i) {
        LayerGroup *entry = document->layerGroup(i);
        result.names << entry->name();
        result.opacities << entry->opacity();
        result.visible << entry->isVisible();
        result.rects << entry->toLayer()->realLayerRect();
        result.pixels << entry->toLayer()->realLayerData();
        result.shapes << entry->vectorLayer()->serealize();
    }
    return result;
}

// The bytes with each "image" element's text passed through change.
QByteArray withPayloads(
    const QByteArray &bytes, const std::function<QByteArray(int, const QByteArray &)> &change)
{
    QByteArray out;
    int from = 0;
    int index = 0;
    for (int open = bytes.indexOf("<image ", from); open >= 0;
         open = bytes.indexOf("<image ", from), ++index) {
        const int begin = bytes.indexOf('>', open) + 1;
        const int end = bytes.indexOf("</image>", begin);
        out += bytes.mid(from, begin - from);
        out += change(index, bytes.mid(begin, end - begin));
        from = end;
    }
    return out + bytes.mid(from);
}

QByteArray wrapped(const QByteArray &text, const QByteArray &lineEnd)
{
    QByteArray out;
    for (int i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + lineEnd;
    return out;
}

} // namespace

// A file read whole has its long payloads taken out of the XML before parsing; whatever the file
// holds, the read must give what parsing the file as a stream gives.
TEST_F(DrawingFiles, LongPayloadsReadAsTheyDoFromAStream)
{
    KHDocument *document = makeDocument(5, QSize(120, 90), 3);
    for (int i = 0; i < 3; ++i) {
        NormalLayer *layer = document->layerGroup(i)->toLayer();
        layer->update(
            noisyImage(QSize(100 - 20 * i, 70), quint32(i + 1)), QRect(i * 7, 5, 100 - 20 * i, 70));
        layer->setName(QStringLiteral("L%1").arg(i));
    }
    document->layerGroup(1)->toLayer()->setOpacity(0.25);
    const QByteArray file = fileBytes();
    ASSERT_GT(file.size(), 3 * 4096);

    const QByteArray letters(2000, 'Q');
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int layers;
    };
    const QList<Case> cases = {
        {"as written", file, 3},
        {"payloads in lines",
            withPayloads(file, [](int, const QByteArray &t) { return wrapped(t, "\n"); }), 3},
        {"payloads in CRLF lines",
            withPayloads(file, [](int, const QByteArray &t) { return wrapped(t, "\r\n"); }), 3},
        {"a character reference in a payload",
            withPayloads(file,
                [](int i, const QByteArray &t) {
                    return i == 1 ? t.left(2000) + "&#" + QByteArray::number(int(t.at(2000))) + ";"
                            + t.mid(2001)
                                  : t;
                }),
            3},
        {"a payload in CDATA",
            withPayloads(file,
                [](int i, const QByteArray &t) { return i == 0 ? "<![CDATA[>" + t + "<]]>" : t; }),
            3},
        {"letters in a comment and a processing instruction",
            QByteArray(file).replace(
                "<layers ", "<!-- >" + letters + "< --><?p >" + letters + "<?><layers "),
            3},
        {"a Latin-1 file",
            QByteArray(file).replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), 3},
        {"incorrectly encoded after the first payload",
            QByteArray(file).replace("name=\"L1\"",
                "name=\"L\xff\xfe"
                "1\""),
            1},
        {"letters after the document", file + ">" + letters, 3},
        {"spaces after the document", file + ">" + QByteArray(2000, ' '), 3},
        {"cut in the second payload", file.left(file.indexOf("name=\"L1\"") + 3000), 2},
        {"letters as a vector text", QByteArray(file).replace("<vector>", "<vector>" + letters), 3},
        {"letters in an attribute",
            QByteArray(file).replace("name=\"L2\"", "name=\">" + letters + "\""), 3},
        {"letters up to a \"<\" in an attribute",
            QByteArray(file).replace("name=\"L2\"", "name=\">" + letters + "<\""), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StreamDevice stream(c.bytes);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        manager->loadFromIODevice(&stream);
        const ReadResult expected = resultOf(manager->currentDocument());
        EXPECT_GE(expected.names.size(), qMin(c.layers, 1));
        const ReadResult got = resultOf(readFile(c.bytes));
        EXPECT_TRUE(got == expected) << got.names.join(',').toStdString() << " against "
                                     << expected.names.join(',').toStdString();
        EXPECT_EQ(got.names.size(), c.layers);
    }
    // The file as written reads back exactly, through the cut.
    expectSameLayers(document, readFile(file));
}

// What is cut out of a drawing and what stays, and the bound on what is put back.
TEST(DrawingPayloadCut, CutsOnlyLongLetterRunsOfUtf8Files)
{
    const QByteArray run(3000, 'A');
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int cut;
    };
    const QList<Case> cases = {
        {"two runs", head + "<d><image>" + run + "</image><vector>" + run + "</vector></d>", 2},
        {"no declaration names the encoding", "<?xml version=\"1.0\"?><d>" + run + "</d>", 1},
        {"no declaration", "<d>" + run + "</d>", 0},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d>" + run + "</d>",
            0},
        {"a short run", head + "<d>" + run.left(1000) + "</d>", 0},
        {"an ampersand", head + "<d>" + run + "&amp;" + run + "</d>", 0},
        {"a carriage return", head + "<d>" + run + "\r" + run + "</d>", 0},
        {"white space alone", head + "<d>" + QByteArray(3000, ' ') + "</d>", 0},
        {"no closing", head + "<d>" + run, 0},
        {"incorrectly encoded", head + "<d a=\"\xc3\x28\">" + run + "</d>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        DrawingPayload::PayloadCut cut;
        ASSERT_TRUE(cut.read(&buffer));
        EXPECT_EQ(cut.cutCount(), c.cut);
        if (c.cut == 0) {
            EXPECT_EQ(cut.xml(), c.bytes);
            continue;
        }
        EXPECT_LT(cut.xml().size(), c.bytes.size() - c.cut * 2000);
        // The character data of the cut XML, put back, is the file's own.
        QXmlStreamReader reader(cut.xml());
        QByteArray text;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::Characters) {
                QByteArray piece;
                ASSERT_TRUE(cut.expand(reader.text(), 1 << 20, piece));
                text += piece;
            }
        }
        EXPECT_FALSE(reader.hasError());
        EXPECT_EQ(text, QByteArray(run).repeated(c.cut));
    }

    // Put back, a text over the bound is refused: nothing is made of it.
    QByteArray bytes = head + "<d><![CDATA[>" + run + "<]]></d>";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    DrawingPayload::PayloadCut cut;
    ASSERT_TRUE(cut.read(&buffer));
    ASSERT_EQ(cut.cutCount(), 1);
    QXmlStreamReader reader(cut.xml());
    QString chunk;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters)
            chunk += reader.text();
    }
    ASSERT_LT(chunk.size(), 100);
    QByteArray piece = "old";
    EXPECT_FALSE(cut.expand(QStringRef(&chunk), run.size() + 1, piece));
    EXPECT_TRUE(piece.isEmpty());
    ASSERT_TRUE(cut.expand(QStringRef(&chunk), run.size() + 2, piece));
    EXPECT_EQ(piece, ">" + run + "<");

    // A stream is not read whole.
    StreamDevice stream(bytes);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cut.read(&stream));
    EXPECT_EQ(stream.bytesAvailable(), bytes.size());
}

// The payloads' Base64 decoder gives what Qt's gives for every text, foreign characters, "=" in
// any place and cut groups included.
TEST(DrawingPayloadCoding, Base64DecodesAsQtDoes)
{
    QList<QByteArray> texts
        = {"", "QQ", "QUI", "QUJD", "QUJDRA==", "QUJDRA", "QU JD\nRA==", "=QUJD", "QU=JD", "Q",
            "QUJDR", "!!!!", "QUJD\r\nRUZH", "-_-_", QByteArray("QU\0JD", 5), "\xff\xfeQUJD\x80"};
    quint32 state = 12345;
    const QByteArray alphabet
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \n\t\r&<-_\x80\xff";
    for (int n = 0; n < 300; ++n) {
        QByteArray text;
        for (int i = 0; i < n % 37; ++i) {
            state = state * 1103515245u + 12345u;
            // Mostly letters of the alphabet, now and then something else.
            const int pick = int((state >> 8) % 100);
            text += pick < 90 ? alphabet.at(pick % 64) : alphabet.at(64 + pick % 11);
        }
        texts << text;
    }
    texts << QByteArray(5000, 'A');
    const QImage image = noisyImage(QSize(40, 40), 4);
    texts << QByteArray(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()))
                 .toBase64();
    for (const QByteArray &text : qAsConst(texts)) {
        SCOPED_TRACE(text.left(60).toStdString());
        EXPECT_EQ(DrawingPayload::decodeBase64(text), QByteArray::fromBase64(text));
    }
}

// Work started now and awaited item by item: every item runs once, each is done when waitFor()
// returns, and wait() returns at once after.
TEST(DrawingPayloadCoding, ParallelWorkHandsOverEachItem)
{
    for (bool eachAwaited : {true, false}) {
        SCOPED_TRACE(eachAwaited);
        const int count = 40;
        std::vector<std::atomic<int>> runs(count);
        for (auto &r : runs)
            r.store(0);
        DrawingPayload::ParallelWork work;
        work.start(
            count,
            [&runs](int i) {
                // Later items are quicker, so that they often end first.
                QThread::usleep(unsigned(200 * (count - i)));
                runs[size_t(i)].fetch_add(1);
            },
            eachAwaited);
        EXPECT_TRUE(work.running());
        for (int i = 0; i < count; ++i) {
            work.waitFor(i);
            EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
        }
        work.wait();
        EXPECT_FALSE(work.running());
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
    }
}
