#pragma once

// Cursor builders: what a tool shows over the canvases. A builder makes the cursor for a view
// scale and announces when the cursor must be rebuilt. Owned by the tool (or subsystem) that
// creates it as QObject child; receivers only hold the pointer. GUI thread only.

#include <QCursor>
#include <QObject>

QT_BEGIN_NAMESPACE
class QPixmap;
QT_END_NAMESPACE

class CursorBuilder : public QObject
{
    Q_OBJECT

public:
    explicit CursorBuilder(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // The cursor for the view scale (1.0 is 100 per cent).
    virtual QCursor makeCursor(double scale) = 0;

    // Emits updated().
    void update() { emit updated(); }

signals:
    // The cursor changed: receivers ask for it again.
    void updated();
};

// A builder of one fixed cursor, whatever the scale.
class DefaultCursor : public CursorBuilder
{
    Q_OBJECT

public:
    // The arrow cursor.
    explicit DefaultCursor(QObject *parent = nullptr);
    explicit DefaultCursor(Qt::CursorShape shape, QObject *parent = nullptr);
    // A cursor of the pixmap with its hot spot at the centre.
    explicit DefaultCursor(const QPixmap &pixmap, QObject *parent = nullptr);

    // A copy of the cursor; the scale is not used.
    QCursor makeCursor(double scale) override;

    // Each replaces the cursor, then emits updated().
    void setShape(Qt::CursorShape shape);
    void setPixmap(const QPixmap &pixmap);

private:
    QCursor m_cursor;
};
