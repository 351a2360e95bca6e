/*
 * Hands out the kit's tab pages and layer rows as plain components, so refreshing a page must
 * first recover its updatable type.
 */
#include "frame/FramePanelFactory.h"

#include "panels/LayerItem.h"
#include "ui/SxMainTabController.h"

juce::Component* FramePanelFactory::createTabPage (bool headerStyle)
{
    return new SxMainTabComponent (headerStyle ? 1 : 0, 1);
}

void FramePanelFactory::updateTabPage (juce::Component& page)
{
    // A page without that interface is left unchanged.
    if (auto* bound = dynamic_cast<SxUpdateComponent*> (&page))
        bound->updateComponent();
}

juce::Component* FramePanelFactory::createLayerRow (Layer& layer, int* compositeMode, bool hideVisibility)
{
    return sxMakeLayerRow (layer, compositeMode, hideVisibility);
}
