#pragma once

// Helpers of the vector shape tests: a scripted answerer of the join question and the context
// menu, and synthesised scene mouse events handed to a shape as its owner would.

#include "vector/khv_shape.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QStringList>

namespace VectorTestSupport {

using PointRef = QSharedPointer<kh_vector::Point>;

inline PointRef point(double x, double y)
{
    return PointRef(new kh_vector::Point(QPointF(x, y)));
}

// Answers every menu with the next scripted action text (nothing chosen once the script is
// empty) and records each menu's action texts and enabled states. Installed for its lifetime.
class MenuScript : public OVPromptResponder
{
public:
    struct Shown
    {
        QStringList texts;
        QList<bool> enabled;
    };

    explicit MenuScript(QStringList script = {})
        : m_script(std::move(script))
    {
        m_previous = OVUserPrompts::setResponder(this);
    }
    ~MenuScript() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        Shown shown;
        if (prompt.kind == OVPrompt::Menu && prompt.menu) {
            const QList<QAction *> actions = prompt.menu->actions();
            for (QAction *action : actions) {
                if (action->isSeparator())
                    continue;
                shown.texts << action->text();
                shown.enabled << action->isEnabled();
            }
        }
        menus.append(shown);
        OVPromptAnswer answer;
        if (!m_script.isEmpty())
            answer.text = m_script.takeFirst();
        return answer;
    }

    QList<Shown> menus;

private:
    QStringList m_script;
    OVPromptResponder *m_previous = nullptr;
};

// The owner's side of the mouse: scene events at scene positions.
class Mouse
{
public:
    explicit Mouse(kh_vector::Shape &shape)
        : m_shape(shape)
    { }

    void press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        fill(event, at, button, modifiers);
        m_shape.mousePress(&event);
    }
    void move(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
        fill(event, at, Qt::NoButton, modifiers);
        m_shape.mouseMove(&event);
    }
    void release(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
        fill(event, at, button, modifiers);
        m_shape.mouseRelease(&event);
    }
    void click(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, modifiers);
        release(at, modifiers);
    }
    void drag(const QPointF &from, const QPointF &to,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        press(from, modifiers, button);
        move(to, modifiers);
        release(to, modifiers, button);
    }

private:
    static void fill(QGraphicsSceneMouseEvent &event, const QPointF &at, Qt::MouseButton button,
        Qt::KeyboardModifiers modifiers)
    {
        event.setScenePos(at);
        event.setPos(at);
        event.setButton(button);
        event.setModifiers(modifiers);
    }

    kh_vector::Shape &m_shape;
};

} // namespace VectorTestSupport
