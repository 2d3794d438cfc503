#pragma once

// Work of the window's thread that takes seconds on a large scene: pieces that touch nothing of
// the window or the scene run on a thread of their own while the window's events run, and the
// memory such a step left freed is given back after it.

#include <QtGlobal>

#include <functional>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

// Runs work on a thread of its own while the calling thread, the window's, processes its events
// (repaints, status lines, timers, the user's input where no modal dialog holds it), and returns
// when work has returned; what work threw is thrown here. The events get at least one turn,
// however soon the work ends. work must touch nothing that the window's thread may use
// meanwhile: no widget, no object of the window, nothing of the scene. Should no thread start,
// work runs here.
void runAwayFromTheWindow(const std::function<void()> &work);

// Gives the memory that a step's documents, texts and copies left freed back to the system, as
// File > New does after the old scene has gone, in an event of context's own after the current
// one, so that it does not lengthen the step's last stretch (about 10 to 15 ms per hundred MiB
// kept). While a scene is deleted in slices (releasePending returns true), the release's end
// gives it back instead.
void releaseFreedMemoryLater(QObject *context, const std::function<bool()> &releasePending);
