#pragma once

// The question the program asks before downloaded code runs for the first time: it names the
// script (or template, or extension) and where it was downloaded from, and offers Yes (run it this
// time), Yes to All (run downloaded scripts without asking from now on, which the preferences can
// switch off again) and No (do not run it), each button named for what it does. The main window
// installs one while it exists; without it nothing is asked, and downloaded code runs only when
// the consent setting allows it.

#include "scriptconsent.h"

#include <QCoreApplication>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

// Asks through the program's prompts, over parent. Installed as the consent asker from
// construction to destruction (the one installed before is put back). Interface thread only.
class OVScriptConsentPrompt : public VEDoriro::ScriptConsentAsker
{
    Q_DECLARE_TR_FUNCTIONS(OVScriptConsentPrompt)

public:
    explicit OVScriptConsentPrompt(QWidget *parent);
    ~OVScriptConsentPrompt() override;
    OVScriptConsentPrompt(const OVScriptConsentPrompt &) = delete;
    OVScriptConsentPrompt &operator=(const OVScriptConsentPrompt &) = delete;

    Answer ask(const QString &name, const QString &origin) override;

    // The question's title and text (plain text: the name and origin come with the download).
    static QString title();
    static QString text(const QString &name, const QString &origin);
    // Yes "Run Once", Yes to All "Always Allow Downloaded Code", No "Do Not Run".
    static QMap<QMessageBox::StandardButton, QString> buttonTexts();

private:
    QPointer<QWidget> m_parent;
    VEDoriro::ScriptConsentAsker *m_before = nullptr;
};
