/*
 * Gives the same notice in three places: in the widget itself, in a borrowed status label and in a
 * message box.
 */
#include "ovwordstage.h"

#include "ltui_userprompts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString notThereYet()
{
    // Borrows the class's tr, as a free function has no translation context of its own.
    return OVWordstage::tr("The Wordstage browser is not there yet.");
}

} // namespace

OVWordstage::OVWordstage(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(notThereYet(), this), 0, Qt::AlignCenter);
}

void OVWordstage::setNLPStatusLabel(QLabel *label)
{
    m_statusLabel = label;
}

void OVWordstage::downloadItems(int kind)
{
    (void)kind;
    // Null when no label was set or the label has since been destroyed.
    if (m_statusLabel)
        m_statusLabel->setText(notThereYet());
}

void OVWordstage::uploadToWordstage(const QString &title, const QString &text)
{
    (void)title;
    (void)text;
    OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Upload to Wordstage"),
        notThereYet(), QMessageBox::Ok);
}
