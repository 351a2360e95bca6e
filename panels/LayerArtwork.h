#pragma once
// The pictures of the layer panel and its rows, drawn once in code at double resolution and kept
// for the life of the process (the components draw them scaled to half size). Message thread only.
#include <juce_graphics/juce_graphics.h>

namespace sx::layerart
{
enum class Picture
{
    rowBackground,              // 512 x 82
    rowBackgroundSelected,      // 512 x 82
    compositeBackground,        // 512 x 122
    compositeBackgroundSelected,
    subRowBackground,           // 508 x 52
    subRowBackgroundSelected,
    nameBackground,             // 184 x 36
    checkVisible,               // 40 x 40
    checkHidden,
    checkParentHidden,
    pinned,                     // 40 x 40
    sourceButton,               // 48 x 48
    sourceButtonDown,
    addButton,                  // 70 x 88
    addButtonDown,
    removeButton,
    removeButtonDown,
    duplicateButton,
    duplicateButtonDown,
    dragShadow,                 // 82 x 16
    placementTool,              // 48 x 48
    placementToolDown,
    splitterBar,                // 100 x 16
    splitterGrip,               // 12 x 12
    die,                        // 88 x 88
    dieOver,
    dieDown
};

const juce::Image& picture (Picture which);
} // namespace sx::layerart
