/*
 * Builds a titled window around one centred label; the core is only stored, so nothing is called
 * on it during construction.
 */
#include "ovscriptshelldialog.h"

#include <QLabel>
#include <QVBoxLayout>

OVScriptShellDialog::OVScriptShellDialog(QWidget *parent, OVCore *core)
    : QDialog(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("OVScriptShellDialog"));
    setWindowTitle(tr("Script Shell"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The Script Shell is not there yet."), this), 1, Qt::AlignCenter);
}
