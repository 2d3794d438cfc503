/*
 * Shows a label and logs the two calls below by name; the core arrives through setCore() after
 * construction and is null until then.
 */
#include "ovscriptbrowser.h"

#include <QLabel>
#include <QVBoxLayout>

OVScriptBrowser::OVScriptBrowser(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The script browser is not there yet."), this), 0, Qt::AlignCenter);
}

void OVScriptBrowser::setCore(OVCore *core)
{
    m_calls.append(QStringLiteral("setCore"));
    m_core = core;
}

void OVScriptBrowser::updateTemplateList()
{
    m_calls.append(QStringLiteral("updateTemplateList"));
}
