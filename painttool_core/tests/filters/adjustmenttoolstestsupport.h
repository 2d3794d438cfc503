#pragma once

// The editor facade with the adjustment tools of its own table and stand-ins below them in the
// main paint chain: a layer (its pixels are the chain's working image; what reaches it replaces
// them in the rectangle) and a clip target over it that, with a selection rectangle set, lets
// only the selected part of a commit through. A scripted responder answers the dialogs. GUI
// thread only.

#include "facadestandins.h"

#include "filters/hsvcontrollertool.h"
#include "filters/inversefilter.h"
#include "filters/monochromefilter.h"
#include "filters/rgbcontrollertool.h"
#include "ltui_userprompts.h"
#include "painttool.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>

#include <functional>

// The current layer: the chain's working image; what reaches it replaces its pixels in the
// rectangle. Without a document its input is a null image.
class LayerStandIn : public PaintTarget
{
public:
    QImage input() override { return hasDocument ? pixels : QImage(); }
    QRect inputRect() const override { return hasDocument ? pixels.rect() : QRect(); }
    void chain(const QImage &image, const QRect &rect) override
    {
        ++commits;
        QPainter painter(&pixels);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), image);
    }
    QImage output(const QRect &) override { return QImage(); }
    QList<QRect> affectedArea() override { return {}; }

    bool hasDocument = true;
    QImage pixels;
    int commits = 0;
};

// The selection's clip target: passes a commit on unchanged without a selection; with one, the
// new pixels inside it over the layer's previous pixels outside, or nothing when the commit
// misses it.
class ClipStandIn : public PaintTarget
{
public:
    void chain(const QImage &image, const QRect &rect) override
    {
        if (selection.isNull()) {
            PaintTarget::chain(image, rect);
            return;
        }
        const QRect inside = selection & rect;
        if (inside.isEmpty())
            return;
        QImage merged = input().copy(rect);
        QPainter painter(&merged);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(
            inside.topLeft() - rect.topLeft(), image, inside.translated(-rect.topLeft()));
        painter.end();
        PaintTarget::chain(merged, rect);
    }

    QRect selection;
};

// Registers the layer and the clip target (in that order, so the clip lies above) always on in
// the main chain; never the current tool.
class ChainStandIns : public Tool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{c1a55e5a-0000-4000-8000-000000000001}");

    explicit ChainStandIns(QObject *parent)
        : Tool(parent)
    { }
    QString toolName() const override { return QStringLiteral("Layer stand-ins"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override
    {
        handler->registerTool(UUID, this, false);
        handler->noActivation(UUID);
        handler->registerPaintTarget(UUID, &layer, true);
        handler->registerPaintTarget(UUID, &clip, true);
    }

    LayerStandIn layer;
    ClipStandIn clip;
};

// Registers the clip target alone, always on in the main chain (above the layer manager, which
// registers before it); never the current tool.
class ClipStandInTool : public Tool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{c1a55e5a-0000-4000-8000-000000000002}");

    explicit ClipStandInTool(QObject *parent)
        : Tool(parent)
    { }
    QString toolName() const override { return QStringLiteral("Clip stand-in"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override
    {
        handler->registerTool(UUID, this, false);
        handler->noActivation(UUID);
        handler->registerPaintTarget(UUID, &clip, true);
    }

    ClipStandIn clip;
};

// Answers every dialog with what the test's function does with it (nothing and Rejected by
// default) and counts the dialogs and message boxes.
class ScriptedDialogs : public OVPromptResponder
{
public:
    ScriptedDialogs() { m_previous = OVUserPrompts::setResponder(this); }
    ~ScriptedDialogs() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer answer;
        if (prompt.kind == OVPrompt::Dialog) {
            ++dialogs;
            answer.dialogResult = onDialog ? onDialog(prompt.dialog) : QDialog::Rejected;
        } else if (prompt.kind == OVPrompt::Message) {
            messages.append(prompt.text);
            answer.button = QMessageBox::Ok;
        }
        return answer;
    }

    std::function<int(QDialog *)> onDialog;
    int dialogs = 0;
    QStringList messages;

private:
    OVPromptResponder *m_previous = nullptr;
};

namespace AdjustmentToolsSupport {

template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

// The row of the editor's own table with the number.
inline PaintTool::ToolRow editorRow(int number)
{
    for (const PaintTool::ToolRow &row : PaintTool::toolRows()) {
        if (row.number == number)
            return row;
    }
    return {};
}

// The colour tool, the core filter, the chain stand-ins, a brush and the four adjustment tools
// of the editor's table.
inline QList<PaintTool::ToolRow> rows()
{
    return {{1, &make<ColourStandIn>}, editorRow(2), {7, &make<ChainStandIns>},
        {11, &make<BrushStandIn>}, editorRow(21), editorRow(23), editorRow(24), editorRow(25)};
}

// Presses the dialog's OK button (its accepted(): the dialog closes, then applies).
inline int pressOk(QDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->click();
    return dialog->result();
}

inline int pressCancel(QDialog *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Cancel)->click();
    return dialog->result();
}

} // namespace AdjustmentToolsSupport
