// The framework's X11 declarations are only visible with this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/SystemKeyboardFocus.h"

bool sxSystemFocusOnNoWindow()
{
    // Asking for the instance without creating one keeps this query from starting the X system
    // itself; with no system or no display the answer is false.
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    auto* x = juce::X11Symbols::getInstance();
    ::Window focused = 0;
    int revertTo = 0;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x->xGetInputFocus (display, &focused, &revertTo);
    // PointerRoot, the focus that follows the pointer, equals neither value and so gives false.
    return focused == None || focused == x->xDefaultRootWindow (display);
}
