#pragma once

// NOT THERE YET: the paint editor's texture allocator, the tool that allocates a texture for the
// selection or loads one from a file and UV maps it. Only its identity exists here: the uuid
// under which the paint editor lists it. It has no actions until the allocator exists, so the
// Object menu gets none of its entries.

#include "tool.h"

#include <QPixmap>
#include <QString>

// Owned by the paint editor, listed in its tools map under UUID. Interface thread only.
class TextureAllocatorTool : public Tool
{
    Q_OBJECT

public:
    // The key of the allocator in the paint editor's tools map.
    static inline const QString UUID = QStringLiteral("{ae3c5b9e-94a9-487f-bb50-16366779e074}");

    explicit TextureAllocatorTool(QObject *parent = nullptr)
        : Tool(parent)
    { }

    QString toolName() const override { return tr("Texture Allocator"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    // Registers nothing until the allocator exists.
    void setup(ToolHandler *handler) override { (void)handler; }
};
