#pragma once
// For the destructors of the kit's self-deleting overlays: an overlay deleted while it is still a
// modal panel (its parent went first) ends its modal panel on the way, so the main component's
// alert-sound flag and controls are restored.
#include "ui/KitHost.h"

inline void sxCloseModalPanelIfModal (juce::Component& panel)
{
    if (panel.isCurrentlyModal (false))
        if (auto* host = getMainComponent())
            host->closeModalPanel (&panel);
}
