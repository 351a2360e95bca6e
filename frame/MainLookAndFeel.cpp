/*
 * Both functions give the caller sole ownership of a new kit look-and-feel, typed as plain
 * juce::LookAndFeel.
 */
#include "frame/MainLookAndFeel.h"

#include "ui/looks/SxMainLookAndFeel.h"
#include "ui/looks/SxMainWindowLookAndFeel.h"

std::unique_ptr<juce::LookAndFeel> createMainLookAndFeel()
{
    return std::make_unique<SxMainLookAndFeel>();
}

std::unique_ptr<juce::LookAndFeel> createMainWindowLookAndFeel()
{
    return std::make_unique<SxMainWindowLookAndFeel>();
}
