#pragma once

// The template actions that the object and material browsers share in their title bars: the
// name and version labels and the six buttons (info, add, copy, save, delete, upload), and the
// status mark of a template row ("U" unsaved, "C" saved locally, else empty) that also sets the
// save button.

#include <QString>

QT_BEGIN_NAMESPACE
class QLabel;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTTemplate;
class LTTitleBar;
class OVNLPExtensionEngine;

// Points at widgets that belong to the title bar it filled (Qt children); owns nothing. A browser
// connects each button's clicked signal to its own slot. Interface thread only.
class OVTemplateBrowserBar
{
public:
    // Makes the labels and buttons (16 x 16 icons from the skin pictures "info", "template_add",
    // "copyTemplate", "template_save", "delete" and "upload", each with its tool tip; the info
    // button disabled) and appends to titleBar, left to right: an expanding 10 x 10 spacer, the
    // name label, a separator, the version label, a separator, info, a separator, add and copy,
    // a separator, save, delete and upload, and a fixed 10 x 10 spacer.
    void build(LTTitleBar *titleBar);

    // Save enabled exactly while t has unsaved changes, copy exactly while it has none; the
    // name label shows its name, the version label "v" and its version. Nothing for null.
    void adjustTo(const LTTemplate *t);

    // Writes t's status mark into column of item (icon, text and tool tip) and enables the save
    // button exactly while t has unsaved changes. Nothing when either is null.
    void showStatusMark(QTreeWidgetItem *item, int column, const LTTemplate *t);

    // The info panels' time range of t: universal (the caller's translated word) when its
    // time-from text is empty and its time-to text empty or "Now", else "from - to" as stored.
    static QString timeRangeText(const LTTemplate *t, const QString &universal);
    // The info panels' adjectives of t: its adjectives' names but "{material}", then the expanded
    // phrases of every language extension of its interfaces that engine knows, ", "-separated.
    static QString adjectivesText(LTTemplate *t, const OVNLPExtensionEngine *engine);

    QLabel *nameLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QToolButton *infoButton = nullptr;
    QToolButton *addButton = nullptr;
    QToolButton *copyButton = nullptr;
    QToolButton *saveButton = nullptr;
    QToolButton *deleteButton = nullptr;
    QToolButton *uploadButton = nullptr;
};
