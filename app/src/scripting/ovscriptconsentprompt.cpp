/*
 * Installs itself as the asker for downloaded code for as long as it lives, and turns the pressed
 * button into an answer. The destructor puts back the pointer that setAsker returned to the
 * constructor, so nested prompts must go in reverse order of their creation.
 */
#include "ovscriptconsentprompt.h"

#include "ltui_userprompts.h"

OVScriptConsentPrompt::OVScriptConsentPrompt(QWidget *parent)
    : m_parent(parent)
    , m_before(VEDoriro::ScriptConsent::setAsker(this))
{ }

OVScriptConsentPrompt::~OVScriptConsentPrompt()
{
    VEDoriro::ScriptConsent::setAsker(m_before);
}

QString OVScriptConsentPrompt::title()
{
    return tr("Run Downloaded Code");
}

QString OVScriptConsentPrompt::text(const QString &name, const QString &origin)
{
    const QString from = origin.isEmpty() ? tr("the web service") : origin;
    // Both texts go in through one call of arg, so a "%2" inside the downloaded name stays as it
    // is.
    return tr("\"%1\" was downloaded from %2 and would now run its code.\n\n"
              "Run it this once, always allow downloaded code (the preferences' \"Run downloaded "
              "scripts without asking\" switches this off again), or do not run it?")
        .arg(name, from);
}

QMap<QMessageBox::StandardButton, QString> OVScriptConsentPrompt::buttonTexts()
{
    return {{QMessageBox::Yes, tr("Run Once")},
        {QMessageBox::YesToAll, tr("Always Allow Downloaded Code")},
        {QMessageBox::No, tr("Do Not Run")}};
}

VEDoriro::ScriptConsentAsker::Answer OVScriptConsentPrompt::ask(
    const QString &name, const QString &origin)
{
    // No is also the default button, and a result that is neither Yes nor Yes to All ends as
    // DoNotRun.
    const QMessageBox::StandardButton pressed = OVUserPrompts::question(m_parent.data(), title(),
        text(name, origin), QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No,
        QMessageBox::No, buttonTexts());
    if (pressed == QMessageBox::Yes)
        return RunOnce;
    if (pressed == QMessageBox::YesToAll)
        return AlwaysAllow;
    return DoNotRun;
}
