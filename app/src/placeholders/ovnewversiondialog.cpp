/*
 * Tells the user that a newer version exists, naming the version text passed in. It only informs:
 * nothing is downloaded, and no result depends on the answer. The labels carry object names so
 * that they can be found from outside without members for them.
 */
#include "ovnewversiondialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

OVNewVersionDialog::OVNewVersionDialog(QWidget *parent, QString version)
    : QDialog(parent)
    , m_version(version)
{
    setObjectName(QStringLiteral("OVNewVersionDialog"));
    setWindowTitle(tr("New Version"));
    auto *layout = new QVBoxLayout(this);
    // The heading tags stay outside the translated text, and the label recognises them as rich
    // text by itself.
    auto *heading
        = new QLabel(QStringLiteral("<h3>%1</h3>").arg(tr("New Version Available")), this);
    heading->setObjectName(QStringLiteral("headingLabel"));
    layout->addWidget(heading);
    // The version is filled in after translation, so each translation must keep the %1 mark or the
    // number is lost.
    auto *text = new QLabel(tr("A new version of Ovaldra 3D (v%1) is available. Please update your "
                               "local copy.")
                                .arg(m_version),
        this);
    text->setObjectName(QStringLiteral("textLabel"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *note = new QLabel(
        tr("If you do not update, new Object / Material Templates or NLP Extensions may not work."),
        this);
    note->setObjectName(QStringLiteral("noteLabel"));
    note->setWordWrap(true);
    layout->addWidget(note);
    // OK is the only button; closing the window or pressing Escape still ends the dialog as
    // rejected.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
