/*
 * Shows one parameter's text in a label and keeps the label and the widget's visibility in step
 * with it. Nothing is shown until createUI has built the label; after that paramChanged brings in
 * later changes, and both go through refresh.
 */
#include "ltparamatom.h"

#include "ltu_params_base.h"

#include <QLabel>
#include <QVBoxLayout>

LTParamAtom::LTParamAtom(VAZevir::Parameter *parameter, QWidget *parent)
    : QWidget(parent)
    , m_parameter(parameter)
{
}

// A parameter that belongs to its container must have been disowned before this runs, or it would
// be deleted twice.
LTParamAtom::~LTParamAtom()
{
    if (m_ownsParameter)
        delete m_parameter;
}

void LTParamAtom::createUI()
{
    // The text label doubles as the mark that the content is built.
    if (m_textLabel)
        return;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setAlignment(Qt::AlignTop);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("parameterText"));
    layout->addWidget(m_textLabel);
    auto *note = new QLabel(tr("Parameter widgets are not available yet."), this);
    note->setObjectName(QStringLiteral("missingWidgetsNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    refresh();
}

void LTParamAtom::paramChanged(VAZevir::Parameter *parameter)
{
    // Parameters are compared by address, so an equal copy doesn't count as this widget's own.
    if (m_inDestruction || !parameter || parameter != m_parameter)
        return;
    refresh();
}

void LTParamAtom::refresh()
{
    if (!m_parameter)
        return;
    // Before createUI there is no label, and a change then updates the visibility only.
    if (m_textLabel)
        m_textLabel->setText(m_parameter->text());
    // Only bit 0x2 decides: flags 0x3 hide the widget, flags 0x1 show it.
    setHidden((m_parameter->displayFlags() & 0x2) != 0);
}
