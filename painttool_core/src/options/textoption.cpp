#include "options/textoption.h"

#include "ltui_colorfield.h"
#include "ltui_userprompts.h"

#include <QDataStream>
#include <QDialog>
#include <QFontDialog>
#include <QPushButton>

TextOption::TextOption(const QFont &font, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_alignmentBox(new ComboBoxOption(QStringLiteral("Alignment"), this))
    , m_font(font)
{
    m_alignmentBox->addValue(tr("Align Left"), int(Qt::AlignLeft), true);
    m_alignmentBox->addValue(tr("Align Center"), int(Qt::AlignCenter), false);
    m_alignmentBox->addValue(tr("Align Right"), int(Qt::AlignRight), false);
    // The user's pick, announced after the option has taken the picked row, so that its data
    // is what onChangeAlignment reads.
    connect(m_alignmentBox, qOverload<int>(&ComboBoxOption::valueChangedByUser), this,
        &TextOption::onChangeAlignment);
}

void TextOption::setColor(const QColor &color)
{
    const QList<QPointer<LTColorField>> fields = m_colorFields;
    for (const QPointer<LTColorField> &field : fields) {
        if (field)
            field->setColor(color);
    }
}

QWidget *TextOption::makeWidget()
{
    createWidget();
    auto *button = new QPushButton(QStringLiteral("Select Font"));
    connect(button, &QPushButton::clicked, this, &TextOption::onOpenDialog);
    addWidgetToCurrent(button, QString(), false);

    QWidget *panel = currentWidget();
    auto *field = new LTColorField;
    connect(field, &LTColorField::colorChanged, this, &TextOption::onColorChanged);
    m_colorFields.append(field);

    // The alignment box registers itself as a made widget of its own option, not of this one.
    QWidget *alignment = m_alignmentBox->makeWidget();
    addWidgetToCurrent(alignment, tr("Alignment"), false);
    addWidgetToCurrent(field, tr("Text Color"), false);
    return panel;
}

void TextOption::serialize(QDataStream *stream) const
{
    *stream << m_font;
}

void TextOption::deserialize(QDataStream *stream)
{
    QFont font;
    *stream >> font;
    m_font = font;
}

void TextOption::onOpenDialog()
{
    QFontDialog dialog(m_font);
    if (OVUserPrompts::execDialog(&dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    QFont font(chosen.family(), chosen.pointSize());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    font.setUnderline(chosen.underline());
    m_font = font;
    emit changed(m_font, m_alignment, m_color);
}

void TextOption::onChangeAlignment(int)
{
    m_alignment = Qt::Alignment(m_alignmentBox->currentItemData().toInt());
    emit changed(m_font, m_alignment, m_color);
}

void TextOption::onColorChanged(QColor color)
{
    m_color = color;
    emit changed(m_font, m_alignment, m_color);
}
