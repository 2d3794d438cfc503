#pragma once

// The six paint systems of the editor, each one PaintSystem over one chain and one tool role.
// The facade creates them as its QObject children, in the order declared here, and gives each its
// chain and roots:
//   VectorPaintSystem, MainPaintSystem: the main chain (one object), roots the inner canvas;
//   VisualisationSystem: the preview chain;
//   VisualisationOnTopSystem: the on-top chain, handlers connected for good;
//   VisibleSizeVisualisationSystem: the visible-size chain;
//   MaterialPaintSystem: the material chain, handlers connected for good.

#include "base/paintchain.h"
#include "paintsystem.h"
#include "base/painttarget.h"
#include "base/tool.h"
#include "base/toolroles.h"

#include <QObject>

using PaintChainMethod = void (PaintChain::*)(PaintTarget *);
using VectorChainMethod = void (VectorPaintChain::*)(VectorPaintTarget *);

class VectorPaintSystem
    : public QObject
    , public PaintSystem<VectorPaintChain, VectorChainMethod, VectorPaintTarget, VectorHandler,
          void (VectorHandler::*)(VectorPaintChain *)>
{
    Q_OBJECT

public:
    explicit VectorPaintSystem(QObject *parent = nullptr);
};

// Also connects an active canvas tool's signals to the facade through the tool connections.
class MainPaintSystem
    : public QObject
    , public PaintSystem<PaintChain, PaintChainMethod, PaintTarget, CanvasTool,
          void (CanvasTool::*)(PaintChain *)>
{
    Q_OBJECT

public:
    explicit MainPaintSystem(QObject *parent = nullptr);

    // Connects (disconnects) each tool connection's signal of the tool to its receiver's slot.
    void connectTool(CanvasTool *tool) override;
    void disconnectTool(CanvasTool *tool) override;
};

class VisualisationSystem
    : public QObject
    , public PaintSystem<PaintChain, PaintChainMethod, PaintTarget, Visualiser,
          void (Visualiser::*)(PaintChain *)>
{
    Q_OBJECT

public:
    explicit VisualisationSystem(QObject *parent = nullptr);
};

class VisualisationOnTopSystem
    : public QObject
    , public PaintSystem<VectorPaintChain, VectorChainMethod, VectorPaintTarget, VisualiserOnTop,
          void (VisualiserOnTop::*)(VectorPaintChain *)>
{
    Q_OBJECT

public:
    explicit VisualisationOnTopSystem(QObject *parent = nullptr);
};

class VisibleSizeVisualisationSystem
    : public QObject
    , public PaintSystem<PaintChain, PaintChainMethod, PaintTarget, VisibleSizeVisualiser,
          void (VisibleSizeVisualiser::*)(PaintChain *)>
{
    Q_OBJECT

public:
    explicit VisibleSizeVisualisationSystem(QObject *parent = nullptr);
};

class MaterialPaintSystem
    : public QObject
    , public PaintSystem<PaintChain, PaintChainMethod, PaintTarget, MaterialPainter,
          void (MaterialPainter::*)(PaintChain *)>
{
    Q_OBJECT

public:
    explicit MaterialPaintSystem(QObject *parent = nullptr);
};
