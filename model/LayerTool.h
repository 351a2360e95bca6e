#pragma once
// A canvas tool as the layer model holds it: owned through the virtual destructor, asked whether
// it is the canvas's active tool. The tool itself (a button of the tool strip driven by the
// canvas) is the kit's SxTool (ui/SxTool.h).
class LayerTool
{
public:
    virtual ~LayerTool() = default;
    // Whether the tool is the selected (active) tool of the canvas.
    virtual bool isSelected() const = 0;
};
