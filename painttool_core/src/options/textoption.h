#pragma once

// The font, alignment and colour of the text tool, with a font dialog button, an alignment box
// and a colour swatch in each panel.
//
// The option owns its alignment box (a QObject child) and, through the option framework, the
// panels it made with the swatches inside. Its stream state is the font alone. GUI thread only.

#include "options/comboboxoption.h"
#include "options/option.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>

class LTColorField;

class TextOption : public Option
{
    Q_OBJECT

public:
    TextOption(const QFont &font, const QString &name, QObject *parent = nullptr);

    // Read and stored without a signal; setAlignment does not move the alignment box.
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // The colour changes only when a swatch reports a change; invalid at first.
    QColor color() const { return m_color; }
    // Given to every swatch made; each one that changes reports back (stored and announced).
    // Without a swatch nothing changes.
    void setColor(const QColor &color);

    ComboBoxOption *alignmentOption() const { return m_alignmentBox; }

    // A panel: the "Select Font" button, the alignment box and a colour swatch (black at first).
    QWidget *makeWidget() override;
    // The font only; reading replaces it without a signal.
    void serialize(QDataStream *stream) const override;
    void deserialize(QDataStream *stream) override;

public slots:
    // Asks for a font starting from the stored one. An accepted dialog gives a font of the
    // chosen family and size with its bold, italic and underline flags (other attributes are
    // dropped), which is stored and announced; a cancelled one changes nothing.
    void onOpenDialog();
    // The alignment becomes the current row's data; the argument is not used.
    void onChangeAlignment(int index);
    void onColorChanged(QColor color);

signals:
    void changed(QFont font, Qt::Alignment alignment, QColor color);

private:
    ComboBoxOption *m_alignmentBox;
    QFont m_font;
    Qt::Alignment m_alignment;
    QColor m_color;
    QList<QPointer<LTColorField>> m_colorFields;
};
