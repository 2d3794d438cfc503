#pragma once

// Cancel clicked in the status window of a text-to-scene run, as a user clicks it: the click comes
// from the event loop the parse runs between its steps, once the status window shows the step a
// case asks for.

#include "ovnlpstatus.h"
#include "ovnlpstatusdialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace NlpCancel {

// Whether the status shows the step to click at.
using Moment = std::function<bool(const OVNLPStatus &)>;

// While the attributes of the nouns are searched.
inline bool whileAdjectivesAreSearched(const OVNLPStatus &status)
{
    return status.statusText(1).startsWith(QStringLiteral("Searching"));
}

// While the objects are made, past half of the text's tokens.
inline bool whileObjectsAreMade(const OVNLPStatus &status)
{
    return status.statusText(1).startsWith(QStringLiteral("Loading"))
        && status.progressDone() * 2 > status.progressTotal();
}

// While the relations place the objects.
inline bool whilePlaced(const OVNLPStatus &status)
{
    return status.statusText(1).startsWith(QStringLiteral("Applying \""));
}

// Runs process (which starts the text) and clicks the Cancel button of its status window once
// moment says so; true when it clicked.
inline bool runClickingCancel(const std::function<void()> &process, const Moment &moment)
{
    bool clicked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<OVNLPStatusDialog *>(top);
            if (clicked || !dialog || !moment(*dialog->statusWidget()))
                continue;
            if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))) {
                cancel->click();
                clicked = true;
            }
        }
    });
    watcher.start(0);
    process();
    watcher.stop();
    return clicked;
}

} // namespace NlpCancel
