#pragma once

// Cursor builders: what a tool shows over the canvases. A builder makes the cursor for a view
// scale and announces when the cursor must be rebuilt. Owned by the tool (or subsystem) that
// creates it as QObject child; receivers only hold the pointer. GUI thread only.

#include <QCursor>
#include <QObject>

class CursorBuilder : public QObject
{
    Q_OBJECT

public:
    explicit CursorBuilder(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // The cursor for the view scale (1.0 is 100 per cent).
    virtual QCursor makeCursor(double scale) = 0;

signals:
    // The cursor changed: receivers ask for it again.
    void updated();
};

// A builder of one fixed cursor shape, whatever the scale.
class DefaultCursor : public CursorBuilder
{
    Q_OBJECT

public:
    DefaultCursor(Qt::CursorShape shape, QObject *parent);

    QCursor makeCursor(double scale) override;

private:
    QCursor m_cursor;
};
