#pragma once

// Helpers of the paint document tests: a layer manager with an undo stack of the test's own (the
// facade's previous stack is put back as a fresh own stack afterwards), documents made through
// the manager, a recorder of message boxes and a listener of the layer events the manager sends
// down the event chain.

#include "document/document.h"
#include "base/eventchain.h"
#include "document/layergroup.h"
#include "document/layermgr.h"
#include "document/undostack.h"

#include "ltui_userprompts.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QUndoStack>

#include <gtest/gtest.h>

// Keeps every message box and answers OK. Installed for its lifetime.
class PromptRecorder : public OVPromptResponder
{
public:
    PromptRecorder() { m_previous = OVUserPrompts::setResponder(this); }
    ~PromptRecorder() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        asked.append(prompt);
        OVPromptAnswer reply;
        reply.button = QMessageBox::Ok;
        return reply;
    }

    QList<OVPrompt> asked;

private:
    OVPromptResponder *m_previous = nullptr;
};

// Records the type of every generated event that reaches it.
class LayerEventListener : public AbstractEventListener
{
public:
    void generatedEvent(QEvent &event) override { types.append(int(event.type())); }
    QList<int> types;
};

inline QImage filledImage(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

inline QImage transparent(const QSize &size)
{
    return filledImage(size, Qt::transparent);
}

// The number of pixels that differ between a and b as premultiplied colours; -1 for other sizes.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *one = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *other = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            count += one[x] != other[x] ? 1 : 0;
    }
    return count;
}

// A manager alone, with the undo facade on a stack of the case's own.
class LayersFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        stack.clear();
        // A fresh own stack first, so that the index seen last starts again at -1.
        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
        manager = new LayerMgr();
        manager->setMouseEventListener(&events);
    }
    void TearDown() override
    {
        delete manager;
        manager = nullptr;
        UndoStack::instance()->setStack(nullptr);
    }

    // A current document of the size with count transparent layers (none for 0: then a 1 x 1
    // document given the size afterwards).
    KHDocument *makeDocument(int id, const QSize &size, int count)
    {
        QList<QImage> images;
        for (int i = 0; i < count; ++i)
            images << transparent(size);
        manager->slotSetImageList(id, LayerList(images));
        KHDocument *document = manager->document(id);
        if (count == 0)
            document->setSize(size);
        return document;
    }

    // Paints straight into the base layer at position, outside the history.
    static void paint(KHDocument *document, int position, const QRect &rect, const QColor &colour)
    {
        document->layerGroup(position)->toLayer()->update(filledImage(rect.size(), colour), rect);
    }

    static QColor pixel(const QImage &image, int x, int y)
    {
        return QColor::fromRgba(image.pixel(x, y));
    }

    QUndoStack stack;
    LayerMgr *manager = nullptr;
    LayerEventListener events;
    PromptRecorder prompts;
};
