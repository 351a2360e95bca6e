// Effect categories of the main component and the step that puts an effect into the stack.
// The effect control panel (title, control pages, tool panel, preset browser) is filled by the
// interface once it exists; here the effect becomes layer 1 and is rendered.
#include "frame/GenericAppComponent.h"
#include "frame/StaticImageLayer.h"
#include "imaging/BinaryResources.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "panels/PresetManager.h"

void GenericAppComponent::addEffectPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return;
    if (categories.empty())
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource ("icon_png", size);
        juce::Image icon = data != nullptr
                               ? juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size))
                               : juce::Image();
        if (icon.isValid())
            icon = icon.rescaled (128, 128, juce::Graphics::mediumResamplingQuality);
        addEffectCategory (getApplicationName(), icon);
    }
    categories[static_cast<size_t> (currentCategory)].effects.push_back (prototype);
}

void GenericAppComponent::addEffectCategory (const juce::String& name, const juce::Image& icon)
{
    categories.push_back ({{}, name, icon});
    currentCategory = static_cast<int> (categories.size()) - 1;
}

void GenericAppComponent::installEffectLayer (Layer* layer, bool select)
{
    if (layer == nullptr || layerManager == nullptr)
        return;
    layer->setManager (layerManager.get());
    layer->setCallback (this);
    layerManager->replaceFirstEffectLayer (layer, false);
    if (select)
        layerManager->selectLayer (layer, true);
}

void GenericAppComponent::showEffect (int index, bool flag)
{
    if (layerManager == nullptr || dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) == nullptr)
        return;
    if (categories.empty())
        return;
    const auto& effects = categories[static_cast<size_t> (currentCategory)].effects;
    if (index < 0 || index >= static_cast<int> (effects.size()))
        return;
    Layer* effect = effects[static_cast<size_t> (index)];
    if (layerManager->getLayerCount() > 1 && layerManager->getLayer (1) == effect)
        return;

    if (Layer* shown = layerManager->getLayer (1))
        shown->removeControls();
    for (auto& category : categories)
        for (Layer* prototype : category.effects)
            prototype->freeBuffers();
    setActiveTool (nullptr);

    installEffectLayer (effect, true);
    effect->invalidate (true);
    layerManager->invalidateFrom (effect, flag);
    effect->beforeShow();
    effect->afterShow();
    if (presetBrowser != nullptr)
        presetBrowser->selectEffectByName (effect->getTypeName());
}
