/*
 * Builds a titled window with one centred label and no buttons, so it is closed by the window's
 * own controls or Escape.
 */
#include "ovscripteditdialog.h"

#include <QLabel>
#include <QVBoxLayout>

OVScriptEditDialog::OVScriptEditDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("OVScriptEditDialog"));
    setWindowTitle(tr("Script Editor"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The Script Editor is not there yet."), this), 1, Qt::AlignCenter);
}
