#pragma once

// The question an install asks before it would replace an item that the user changed and saved
// (a script, template or language extension with the local-changes mark): replace the local copy
// with the service's version, keep it (the item is then not installed), or, where the two can be
// shown side by side, compare them first and then answer. Offering an item does not look at the
// mark; the question comes when Install reaches the item.

#include <QByteArray>
#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace OVLocalCopyQuestion {

// "Local Changes".
QString title();
// Names the item and the service's version; mentions the comparison only when it is offered.
QString text(const QString &name, const QString &serviceVersion, bool comparisonOffered);
// Yes "Replace Local Copy", No "Keep Local Copy" and, when offered, Open "Compare First".
QMap<QMessageBox::StandardButton, QString> buttonTexts(bool comparisonOffered);

// Asks over parent through the program's prompts until the user replaces or keeps the local copy;
// "Compare First" runs compare (when given) and asks again. True: replace. Closing the question
// without a choice keeps the local copy.
bool replaceLocalCopy(QWidget *parent, const QString &name, const QString &serviceVersion,
    const std::function<void()> &compare);

// Hands read the name of a temporary file holding bytes, for the comparison's side of the
// service's version: the engines read a downloaded item only as a file. Nothing is read when no
// such file can be written (that side then stays empty).
void readAsFile(const QByteArray &bytes, const std::function<void(const QString &)> &read);

} // namespace OVLocalCopyQuestion
