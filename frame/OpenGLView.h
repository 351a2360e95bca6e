#pragma once
// The OpenGL view of the main window: once start-up is complete the framework's OpenGL context is
// attached to the window, which then draws through it. It can be switched off, for drivers that
// misbehave or machines without GL: the environment's SX_OPENGL set to "0" or "off", or the user
// setting "useOpenGL" false. The window is drawn by the framework's software renderer then.
// Where the screen's driver is a software rasteriser, that renderer is the faster of the two and
// the context is not attached either, unless SX_OPENGL is "1" or "on".
//
// On X11 the context draws into a child window that selects no pointer events, so every click,
// right clicks included, reaches the window's own handling as it does without GL.
#include <juce_data_structures/juce_data_structures.h>
#include <juce_opengl/juce_opengl.h>

#include "frame/OpenGLWarmUp.h"

namespace sx
{
bool isOpenGLViewEnabled (const juce::PropertySet* userSettings);
// Attaches context to the window's top-level component when the view is enabled and the driver
// is not known to draw in software; true when done. False too when the framework's drawing thread
// cannot be made: the context is then left detached.
bool attachOpenGLView (juce::OpenGLContext& context, juce::Component& window, const juce::PropertySet* userSettings,
                       OpenGLDriver driver = OpenGLDriver::unknown);
} // namespace sx
