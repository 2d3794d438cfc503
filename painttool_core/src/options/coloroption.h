#pragma once

// One colour shown in any number of colour swatches that are kept equal (the grid and guide
// colours). The option owns the swatches it made through the option framework; its stream state
// is the colour. GUI thread only.

#include "options/option.h"

#include <QColor>
#include <QList>
#include <QPointer>

class LTColorField;

// A colour picked in one swatch is announced once with changed(QColor) and shown in every
// swatch; the swatches are synchronised with their signals blocked, so none echoes it.
class ColorOption : public Option
{
    Q_OBJECT

public:
    explicit ColorOption(const QString &name, QObject *parent = nullptr);

    // Invalid at first.
    QColor color() const { return m_color; }
    // Stores the colour and gives it to every swatch; a swatch that changes announces it.
    void setColor(const QColor &color);

    // A bare swatch showing the stored colour.
    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    // Reads the colour and applies it as setColor does.
    void deserialize(QDataStream *stream) override;

public slots:
    // Stores color and shows it in every swatch without their signals.
    void sycnhronizeWidgets(QColor color);

signals:
    void changed(QColor color);

private:
    QColor m_color;
    QList<QPointer<LTColorField>> m_colorFields;
};
