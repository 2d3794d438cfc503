#pragma once

// What the paint benchmarks that drive the whole editor share: the editor facade over one document
// of one layer, on an undo stack of the benchmark's own.

#include "paint_bench_support.h"

#include "document/layerlist.h"
#include "document/layermgr.h"
#include "painttool.h"
#include "selection/selectiontool.h"
#include "document/undostack.h"

#include <QImage>
#include <QUndoStack>

#include <memory>

namespace BenchSupport {

// The editor facade editing document 0, whose one layer is picture, with history as its undo
// stack; the facade goes before the stack, and the shared undo stack is given back to a fresh one
// of its own on both ends.
struct PaintEditor
{
    explicit PaintEditor(const QImage &picture)
    {
        offscreenApplication();
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        facade->layerManager()->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
    }
    ~PaintEditor()
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }
    PaintEditor(const PaintEditor &) = delete;
    PaintEditor &operator=(const PaintEditor &) = delete;

    // The facade's selection tool, or null when it has none.
    SelectionTool *selectionTool() const
    {
        return qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
    }

    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
};

} // namespace BenchSupport
