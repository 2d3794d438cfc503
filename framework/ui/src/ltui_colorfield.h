#pragma once

// The framework's colour swatch and the one place where it asks the user for a colour.

#include <QColor>
#include <QWidget>

#include <functional>

// Asks the user for a colour, starting from initial, with parent as the dialog's parent. Returns
// true and sets chosen when the user accepted a colour; false when the dialog was cancelled.
using LTColorFieldDialogFunction =
    std::function<bool(const QColor &initial, QWidget *parent, QColor *chosen)>;

// The colour dialog every LTColorField opens on a left press. The default runs a modal
// QColorDialog, child of the field, with no alpha channel and the toolkit's own (not the
// platform's) dialog. Tests replace it so that no press waits on a modal dialog; an empty
// function restores the default. Interface thread only.
void setColorFieldDialogFunction(const LTColorFieldDialogFunction &function);
LTColorFieldDialogFunction colorFieldDialogFunction();

// A small fixed-size widget showing one colour inside a skin-coloured frame ("LTColorField."
// keys); a left press on an enabled field lets the user pick another colour. Holds only its
// colour; owned by its Qt parent. Interface thread only.
class LTColorField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit LTColorField(QWidget *parent = nullptr);
    ~LTColorField() override;

    QColor color() const;

    // The skin size "LTColorField.sizeHint" (invalid when the skin lacks it).
    QSize sizeHint() const override;

public slots:
    // Stores color, repaints and emits colorChanged; nothing at all when color is the one shown.
    void setColor(const QColor &color);

signals:
    // After every real change, including one made through the dialog.
    void colorChanged(QColor color);

protected:
    // A left press on an enabled field opens the colour dialog and is accepted; every other
    // press stays ignored so that it reaches the parent.
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Focus outline (keyboard focus, or a colour dialog among the children), inner frame by
    // enabled state, and the colour with its alpha in the rectangle inset by 3 pixels.
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
};
