// The frame's own canvas tool.
#include "frame/GenericAppComponent.h"
#include "tools/SxPanTool.h"

SxTool* GenericAppComponent::createPanTool (const juce::Image& normal, const juce::Image& over, const juce::Image& down)
{
    return new SxPanTool ("panTool", normal, over, down);
}
