#include "ovlocalcopyquestion.h"

#include "ltui_userprompts.h"

#include <QCoreApplication>
#include <QTemporaryFile>

namespace OVLocalCopyQuestion {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OVLocalCopyQuestion", text);
}

} // namespace

QString title()
{
    return tr("Local Changes");
}

QString text(const QString &name, const QString &serviceVersion, bool comparisonOffered)
{
    const QString asked = comparisonOffered
        ? tr("Replace your copy with the service's version, keep your copy (\"%1\" is then not "
             "installed), or compare the two versions first?")
        : tr("Replace your copy with the service's version, or keep your copy (\"%1\" is then "
             "not installed)?");
    return tr("\"%1\" holds changes you saved that are not in the online database. Installing "
              "version %2 from the service replaces them.")
               .arg(name, serviceVersion)
        + QStringLiteral("\n\n") + asked.arg(name);
}

QMap<QMessageBox::StandardButton, QString> buttonTexts(bool comparisonOffered)
{
    QMap<QMessageBox::StandardButton, QString> texts {
        {QMessageBox::Yes, tr("Replace Local Copy")}, {QMessageBox::No, tr("Keep Local Copy")}};
    if (comparisonOffered)
        texts.insert(QMessageBox::Open, tr("Compare First"));
    return texts;
}

bool replaceLocalCopy(QWidget *parent, const QString &name, const QString &serviceVersion,
    const std::function<void()> &compare)
{
    const bool comparisonOffered = bool(compare);
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (comparisonOffered)
        buttons |= QMessageBox::Open;
    for (;;) {
        const QMessageBox::StandardButton pressed = OVUserPrompts::question(parent, title(),
            text(name, serviceVersion, comparisonOffered), buttons, QMessageBox::No,
            buttonTexts(comparisonOffered));
        if (pressed == QMessageBox::Yes)
            return true;
        if (pressed != QMessageBox::Open || !comparisonOffered)
            return false;
        compare();
    }
}

void readAsFile(const QByteArray &bytes, const std::function<void(const QString &)> &read)
{
    QTemporaryFile file;
    if (!file.open())
        return;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written)
        read(file.fileName());
}

} // namespace OVLocalCopyQuestion
