#pragma once

// The role of the filter tools that render previews for the filter browser: the browser's tool
// hands them its preview chain once, and an action of theirs triggered with the property
// "use_default_filter_settings" set to true renders into that chain (no dialog, no undo).

class PaintChain;

class FiltersPackPreviewTool
{
public:
    virtual ~FiltersPackPreviewTool() = default;
    virtual void setPreviewCanvas(PaintChain *chain) = 0;
};
