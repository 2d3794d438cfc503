#pragma once

// Fixtures of the brush tests: a skin of the test's own with a folder of falloff shapes and one
// of brush shapes (hand-drawn, so the expected outlines are known), temporary settings emptied
// per case with the preset store reading them afresh, and a prompt responder that answers from a
// script and records what it was asked.

#include "options/brushtemplates.h"
#include "ltui_userprompts.h"
#include "resourcestestsupport.h"
#include "skintestsupport.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

// A white disc of the image's full width on opaque black (the corners are black).
inline QImage discShape(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(0, 0, side, side));
    return image;
}

// A white square inset by border pixels on opaque black.
inline QImage squareShape(int side, int border)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(QRect(border, border, side - 2 * border, side - 2 * border), Qt::white);
    return image;
}

// An alpha mask opaque in its top half only, twice as wide as high.
inline QImage topHalfShape()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 40, 10), Qt::black);
    return image;
}

// Resources, settings and skin keys of one test case.
class BrushSkin
{
public:
    BrushSkin()
    {
        const QString skin = m_resources.resourcesFolder() + QStringLiteral("/skin_gray");
        QDir().mkpath(skin + QStringLiteral("/masks"));
        QDir().mkpath(skin + QStringLiteral("/shapes"));
        discShape(40).save(skin + QStringLiteral("/masks/a_disc.png"));
        squareShape(40, 2).save(skin + QStringLiteral("/masks/b_square.png"));
        topHalfShape().save(skin + QStringLiteral("/shapes/a_top.png"));
        m_skin.set(QStringLiteral("brushes_shapemask_folder"), QStringLiteral("masks"));
        m_skin.set(QStringLiteral("brushes_shapes_folder"), QStringLiteral("shapes"));
        BrushTemplatesLoader::instance()->reload();
    }
    ~BrushSkin() { BrushTemplatesLoader::instance()->reload(); }

    void set(const QString &key, const QVariant &value) { m_skin.set(key, value); }

private:
    ScopedResources m_resources;
    ScopedSkinValues m_skin;
};

// Answers text prompts and message boxes from two queues (an empty queue: Cancel) and keeps
// every prompt. Installed for its lifetime. (Unlike the shared scripted responder, an empty
// queue is an answer here, not a fault.)
class QueuedPrompts : public OVPromptResponder
{
public:
    QueuedPrompts() { m_previous = OVUserPrompts::setResponder(this); }
    ~QueuedPrompts() override { OVUserPrompts::setResponder(m_previous); }

    void enterText(const QString &text) { m_texts.append(text); }
    void pressButton(QMessageBox::StandardButton button) { m_buttons.append(button); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        asked.append(prompt);
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Text) {
            reply.accepted = !m_texts.isEmpty();
            reply.text = reply.accepted ? m_texts.takeFirst() : QString();
        } else if (!m_buttons.isEmpty()) {
            reply.button = m_buttons.takeFirst();
        }
        return reply;
    }

    QList<OVPrompt> asked;

private:
    OVPromptResponder *m_previous = nullptr;
    QList<QString> m_texts;
    QList<QMessageBox::StandardButton> m_buttons;
};
