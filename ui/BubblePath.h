#pragma once
// sxAddBubbleWithRoundedTop: the framework's speech-bubble outline (Path::addBubble, same
// arguments) with only the two top corners rounded; the bottom corners are square.
//
// Corners: cw = min(cornerSize, body width / 2), ch = min(cornerSize, body height / 2); each top
// corner is an elliptical arc of radii cw and ch traced as straight lines every 0.05 radians, and
// is left out when cw or ch is 0 (a body of height 0 gives the four corners). An arrow towards the
// tip is drawn on an edge, as the framework's bubble does, when the tip lies beyond that edge
// within the body's inner span (the top arrow only when arrowBaseWidth is above 0). Adds one closed
// sub-path to the path.
#include <juce_graphics/juce_graphics.h>

void sxAddBubbleWithRoundedTop (juce::Path& path, juce::Rectangle<float> body,
                                juce::Rectangle<float> maximumArea, juce::Point<float> arrowTip,
                                float cornerSize, float arrowBaseWidth);
