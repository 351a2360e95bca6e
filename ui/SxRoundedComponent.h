#pragma once
// SxRoundedComponent: a dark rounded panel body with a white outline, optionally with a title bar
// (the top 25 pixels), a footer bar, square bottom corners and a drop shadow round it (in a
// 30-pixel margin). The outlines are rebuilt whenever the component is resized; the shadow is
// rendered once, the first time the component has a size, and kept. Message thread only.
#include "ui/SxComponent.h"

class SxRoundedComponent : public SxComponent
{
public:
    SxRoundedComponent (const juce::String& componentName, bool showTitleBar, bool roundedTopOnly,
                        bool hasShadow, bool showFooterBar, float radius);

    // Rebuilds the body, title-bar and footer outlines (and the shadow, the first time) from the
    // current size, and repaints.
    virtual void rebuildPaths();

    void resized() override { rebuildPaths(); }
    void paint (juce::Graphics&) override;

    static constexpr float cornerSize = 10.0f;
    static constexpr int shadowMargin = 30;
    static constexpr int titleBarHeight = 25;

    float outlineThickness = 3.0f;
    int footerHeight = 30;
    int radius; // kept; the outlines use cornerSize
    bool showTitleBar;
    bool roundedTopOnly;
    bool showFooterBar;
    bool hasShadow;
    juce::Path bodyPath;
    juce::Path titleBarPath;
    juce::Path footerBarPath;
    juce::Image shadowImage; // null until rendered
};
