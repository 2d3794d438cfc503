/*
 * Builds the dialog on its form: the title and icon come from the template, each field gets a
 * validator and then a preset, and the accessors return whatever the fields hold when asked.
 */
#include "ovscenecreationdialog.h"

#include "ui_ovscenecreationdialog.h"

#include "ltf_template.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>

OVSceneCreationDialog::OVSceneCreationDialog(QWidget *parent, LTTemplate *tmpl)
    : QDialog(parent)
    , m_form(new Ui::OVSceneCreationDialog)
    , m_template(tmpl)
    , m_buttonRole(QDialogButtonBox::InvalidRole)
{
    m_form->setupUi(this);

    // Without a template the title shows empty quotes and the icon label stays as the form made
    // it.
    const QString name = m_template ? m_template->name() : QString();
    m_form->groupBox->setTitle(tr("Create \"%1\"").arg(name));

    // Years as the parser's date sentences read them: up to four digits with an era, or "Now".
    m_form->yearEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("[0-9]{1,4}(BC|bc|ad|AD|)|Now"), Qt::CaseSensitive),
        m_form->yearEdit));
    // setText does not run the validator, so the preset itself has to match: the year 2024 gives
    // "2024AD", four digits and an era.
    m_form->yearEdit->setText(QStringLiteral("%1AD").arg(QDate::currentDate().year()));
    m_form->yearEdit->setToolTip(tr("Year"));

    m_form->timeEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("[0-9]{1,2}(PM|AM)"), Qt::CaseSensitive), m_form->timeEdit));
    m_form->timeEdit->setText(QStringLiteral("7PM"));
    m_form->timeEdit->setToolTip(tr("Time"));

    if (m_template)
        m_form->imageLabel->setPixmap(m_template->objectIcon());
}

OVSceneCreationDialog::~OVSceneCreationDialog()
{
    delete m_form;
}

QString OVSceneCreationDialog::year() const
{
    return m_form->yearEdit->text();
}

QString OVSceneCreationDialog::time() const
{
    return m_form->timeEdit->text();
}

void OVSceneCreationDialog::on_buttonBox_clicked(QAbstractButton *button)
{
    // The button box emits clicked before accepted or rejected, so the role is already set when
    // the dialog closes.
    m_buttonRole = m_form->buttonBox->buttonRole(button);
}
