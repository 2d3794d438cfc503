#pragma once

// Why a list of the online dialogs (the database dialog's objects, materials and language
// extensions, the script download list) holds no rows, said in the list's place: offline, no
// answer from the service (with the reason), an answer that is no list, or nothing newer than
// what is installed; and what an install run of those lists ended with.

#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QLabel;
class QTreeWidget;
QT_END_NAMESPACE

namespace OVOnlineListReason {

// "Offline: no service address is set" when offline; "The service did not answer: " and the
// transfer error when there is one; "The service's answer could not be read" for a reply that
// is no list (replyRead false); "Nothing newer than what is installed" otherwise.
QString text(bool offline, const QString &transferError, bool replyRead);

// A hidden label inside the tree's viewport (object name "emptyListLabel"), centred,
// word-wrapped, plain text (a reason may hold the service's words), owned by the viewport.
QLabel *addLabel(QTreeWidget *tree);

// Shows text in the label, or hides it for an empty text.
void show(QLabel *label, const QString &text);

// The status line at the end of an install run: "Installed: " and the names installed, then
// "Not installed: " and the entries that were not (each a name with its reason), then "Kept
// local copy: " and the names whose saved local changes the user kept, joined by "; "; empty
// when the run installed nothing, missed nothing and kept nothing (no row was ticked).
QString installRunText(const QStringList &installed, const QStringList &notInstalled,
    const QStringList &kept = QStringList());

} // namespace OVOnlineListReason
