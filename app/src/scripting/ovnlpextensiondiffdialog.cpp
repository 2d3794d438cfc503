/*
 * Shows two versions of a code text next to each other in read-only editors. Both public setters
 * take the version and code out of their objects and pass them to one private function, so
 * extensions and scripts are displayed alike.
 */
#include "ovnlpextensiondiffdialog.h"

#include "ovnlpextension.h"
#include "ovscript.h"
#include "ovutilities.h"
#include "ui_ovnlpextensiondiffdialog.h"

#include <Qsci/qsciscintilla.h>

#include <QLabel>

OVNLPExtensionDiffDialog::OVNLPExtensionDiffDialog(QWidget *parent)
    : QDialog(parent)
    , m_form(new Ui_OVNLPExtensionDiffDialog)
{
    m_form->setupUi(this);
    // Read-only stops the user's typing, while fill can still replace the text through setText.
    for (QsciScintilla *edit : {m_form->databaseEdit, m_form->localEdit}) {
        edit->setReadOnly(true);
        OVUtilities::setupQsciScintilla(edit, true);
    }
}

OVNLPExtensionDiffDialog::~OVNLPExtensionDiffDialog()
{
    // The form comes from new in the constructor and is released here.
    delete m_form;
}

void OVNLPExtensionDiffDialog::setExtensions(OVNLPExtension *database, OVNLPExtension *local)
{
    // If either side is missing, neither is filled, and the dialog keeps whatever it showed
    // before.
    if (!database || !local)
        return;
    fill(database->version(), database->code(), local->version(), local->code());
}

void OVNLPExtensionDiffDialog::setScripts(OVScript *database, OVScript *local)
{
    // Set ahead of the null test, so the title changes even when there is nothing to compare.
    setWindowTitle(tr("Compare Scripts"));
    if (!database || !local)
        return;
    fill(database->version(), database->code(), local->version(), local->code());
}

void OVNLPExtensionDiffDialog::fill(const QString &databaseVersion, const QString &databaseCode,
    const QString &localVersion, const QString &localCode)
{
    m_form->databaseLabel->setText(tr("Database Version (%1)").arg(databaseVersion));
    m_form->localLabel->setText(tr("Local Version (%1)").arg(localVersion));
    m_form->databaseEdit->setText(databaseCode);
    m_form->localEdit->setText(localCode);
}
