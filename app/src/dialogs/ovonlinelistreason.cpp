#include "ovonlinelistreason.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace OVOnlineListReason {

namespace {

QString tr(const char *source)
{
    return QCoreApplication::translate("OVOnlineListReason", source);
}

} // namespace

QString text(bool offline, const QString &transferError, bool replyRead)
{
    if (offline)
        return tr("Offline: no service address is set");
    if (!transferError.isEmpty())
        return tr("The service did not answer: ") + transferError;
    if (!replyRead)
        return tr("The service's answer could not be read");
    return tr("Nothing newer than what is installed");
}

QLabel *addLabel(QTreeWidget *tree)
{
    auto *label = new QLabel(tree->viewport());
    label->setObjectName(QStringLiteral("emptyListLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(tree->viewport());
    layout->addWidget(label);
    label->hide();
    return label;
}

void show(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QString installRunText(
    const QStringList &installed, const QStringList &notInstalled, const QStringList &kept)
{
    QStringList parts;
    if (!installed.isEmpty())
        parts << tr("Installed: ") + installed.join(QStringLiteral(", "));
    if (!notInstalled.isEmpty())
        parts << tr("Not installed: ") + notInstalled.join(QStringLiteral(", "));
    if (!kept.isEmpty())
        parts << tr("Kept local copy: ") + kept.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; "));
}

} // namespace OVOnlineListReason
