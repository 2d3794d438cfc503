#pragma once

// Work of the window's thread that takes seconds on a large scene: pieces that touch nothing of
// the window or the scene run on a thread of their own while the window's events run, and the
// memory such a step left freed is given back after it.

#include <QByteArray>

#include <functional>

class OVCore;

// Runs work on a thread of its own while the calling thread, the window's, processes its events
// (repaints, status lines, timers, the user's input where no modal dialog holds it), and returns
// when work has returned; what work threw is thrown here. The events get at least one turn,
// however soon the work ends. work must touch nothing that the window's thread may use
// meanwhile: no widget, no object of the window, nothing of the scene. Should no thread start,
// work runs here.
void runAwayFromTheWindow(const std::function<void()> &work);

// A function that runAwayFromTheWindow runs on the worker's thread before each work, while the
// calling thread's events run: a test holds a part there until the window's thread has done
// something of its own, however fast or loaded the machine. Empty (the default) for none. Set
// it on the window's thread while no work runs.
void setWindowWorkStartHook(std::function<void()> hook);

// An empty byte array whose first block belongs to the calling thread, for a worker to fill: it
// grows by reallocation in that thread's heap arena (or is mapped on its own once large), so the
// worker keeps nothing of it in its own arena, whose top the C library does not give back (a
// save's text made on a worker kept 16 MiB after a File > New at 10,000 words, 17 to 30 at 1,000).
QByteArray blockOfThisThread();

// Gives the memory that a step's documents, texts and copies left freed back to the system, as
// File > New does after the old scene has gone, in an event of the core's own after the current
// one, so that it does not lengthen the step's last stretch (about 10 to 15 ms per hundred MiB
// kept). While the core's scene is deleted in slices, the release's end gives it back instead.
// Nothing without a core.
void releaseFreedMemoryLater(OVCore *core);
