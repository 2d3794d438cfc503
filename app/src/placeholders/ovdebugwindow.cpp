/*
 * Collects debug texts in a text box, which is also their only store: texts() reads them back from
 * it.
 */
#include "ovdebugwindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

OVDebugWindow::OVDebugWindow(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
    , m_textBox(new QPlainTextEdit(this))
{
    m_textBox->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_textBox);
    layout->addWidget(
        new QLabel(tr("The rest of the debug window is not there yet."), this), 0, Qt::AlignCenter);
}

void OVDebugWindow::addDebugText(const QString &text)
{
    m_textBox->appendPlainText(text);
}

// Splits at line breaks, not at calls: adding "a" and then "b\nc" gives three entries.
QStringList OVDebugWindow::texts() const
{
    const QString all = m_textBox->toPlainText();
    // Splitting an empty string would give a list with one empty entry instead of an empty list.
    if (all.isEmpty())
        return {};
    return all.split(QLatin1Char('\n'));
}
