// The frame's own canvas tool: the pan tool, made once when the interface is built and the active
// tool from then on (the effects' tool palettes choose others).
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "tools/SxPanTool.h"

void GenericAppComponent::createCanvasTools()
{
    if (panTool != nullptr)
        return;
    auto* pan = new SxPanTool ("panTool", panToolPictures[0], panToolPictures[1], panToolPictures[2]);
    panTool = pan;
    ownedPanTool.reset (pan);
    applicationTools.push_back (pan);
    pan->setTooltip ("Use this to move the image within the app.");
    setActiveTool (pan);
}
