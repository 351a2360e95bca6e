#include "app/ChalkboardAppComponent.h"

#include "frame/FrameArtwork.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "panels/ImageList.h"
#include "ui/KitArtwork.h"
#include "ui/SxWizardController.h"

#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/ChalkboardToolKit.h"

void ChalkboardAppComponent::startUpSheets()
{
    showStartupTips (false);
}

void ChalkboardAppComponent::createEffectLayers()
{
    GenericAppComponentLayers::createEffectLayers();
    // The kit's image-list controls (texture, smudge and clip-art pickers) get real lists.
    installImageListFactory();
    // The effect's tools (placement, paint and erase brushes, their palette); made once for the
    // life of the process, before the effect builds its tool panel.
    static ChalkboardToolKit toolKit;
    auto* effect = new ChalkboardEffect();
    effect->setWorksForHost (isPluginMode());
    registerLayerPrototype (effect);
    addEffectPrototype (effect);
}

void ChalkboardAppComponent::enterPhotosMode()
{
    GenericAppComponentLayers::enterPhotosMode();
    for (const auto& category : getCategories())
        for (Layer* layer : category.effects)
            if (auto* effect = dynamic_cast<ChalkboardEffect*> (layer))
                effect->setWorksForHost (isPluginMode());
}

void ChalkboardAppComponent::photoLoaded()
{
    GenericAppComponentLayers::photoLoaded();
    showStartupTips (false);
}

std::vector<const char*> ChalkboardAppComponent::getArtworkShownAtStart() const
{
    auto names = GenericAppComponentLayers::getArtworkShownAtStart();
    // The tips open with the window until they have been seen once.
    if (SxWizardController::isDue (kTipsName, false))
        names.push_back (sx::frameart::startupTips);
    return names;
}

void ChalkboardAppComponent::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "toolButton")
    {
        if (auto* manager = getLayerManager())
            if (Layer* effect = manager->getFirstEffectLayer())
                effect->addPopoverContent (*this);
        return;
    }
    GenericAppComponentLayers::controlChanged (control);
}

void ChalkboardAppComponent::showStartupTips (bool forced)
{
    // Seen tips are not shown again: their picture need not be decoded.
    if (!SxWizardController::isDue (kTipsName, forced))
        return;
    const auto picture = sxKitArtwork (sx::frameart::startupTips);
    if (picture.isValid())
        SxWizardController::show (picture, kTipsName, forced);
}
