/*
 * Builds the arrow tool's panel and compact bar and turns a click on "Apply" into a signal with
 * the chosen receiver's uuid. Both constructors lay out their form and then call fillForm, which
 * adds the same choice and button to it. Receivers come later through addTool, and a click reads
 * the current entry through chosenUuid.
 */
#include "tools/arrowtoolsettings.h"

#include "options/comboboxoption.h"
#include "ui_arrowtoolsettings.h"
#include "ui_arrowtooltopsettings.h"

#include <QPushButton>

namespace {

// The "Tools" choice with its "No Tool" entry current, its box and the "Apply" button put into
// the form's main layout.
ComboBoxOption *fillForm(QWidget *form, QLayout *mainLayout, QPushButton *&button)
{
    auto *option = new ComboBoxOption(QStringLiteral("Tools"), form);
    option->addValue(ArrowToolSettings::tr("No Tool"), QVariant(QString()), true);
    mainLayout->addWidget(option->makeWidget());
    button = new QPushButton(ArrowToolSettings::tr("Apply"), form);
    mainLayout->addWidget(button);
    return option;
}

// The current entry's uuid; empty for "No Tool".
QString chosenUuid(const ComboBoxOption *option)
{
    return option->currentItemData().toString();
}

} // namespace

ArrowToolSettings::ArrowToolSettings(QWidget *parent)
    : ToolWidget(parent)
    , ui(new Ui_ArrowToolSettings)
{
    // setupUi has to come first: it creates mainLayout, into which fillForm puts the choice and
    // the button.
    ui->setupUi(this);
    toolsOption = fillForm(this, ui->mainLayout, m_applyButton);
    connect(m_applyButton, &QPushButton::clicked, this, &ArrowToolSettings::onApply);
}

ArrowToolSettings::~ArrowToolSettings()
{
    // The form object is a plain struct without a parent, so it is deleted by hand; the widgets it
    // names are children of this one and go with it.
    delete ui;
}

void ArrowToolSettings::addTool(const QString &text, const QString &uuid)
{
    toolsOption->addValue(text, QVariant(uuid), false);
}

void ArrowToolSettings::onApply()
{
    const QString uuid = chosenUuid(toolsOption);
    if (!uuid.isEmpty())
        emit applyPath(uuid);
}

ArrowToolTopSettings::ArrowToolTopSettings(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ArrowToolTopSettings)
{
    ui->setupUi(this);
    toolsOption = fillForm(this, ui->mainLayout, applyButton);
    connect(applyButton, &QPushButton::clicked, this, &ArrowToolTopSettings::onApplyClicked);
}

ArrowToolTopSettings::~ArrowToolTopSettings()
{
    delete ui;
}

void ArrowToolTopSettings::addTool(const QString &text, const QString &uuid)
{
    toolsOption->addValue(text, QVariant(uuid), false);
}

void ArrowToolTopSettings::onApplyClicked()
{
    const QString uuid = chosenUuid(toolsOption);
    if (!uuid.isEmpty())
        emit applyPath(uuid);
}
