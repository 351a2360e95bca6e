// Effect categories of the main component and the step that puts an effect into the stack and
// fills the effect control panel (title, control pages, tool panel) and the preset browser.
#include "frame/GenericAppComponent.h"
#include "frame/AppIcon.h"
#include "frame/StaticImageLayer.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "ui/BoundsExpression.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxLabel.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabSegmentController.h"

// Puts the effect into the current category, which is the one added last unless another has been
// selected since. Only the pointer is stored, so the layer has to outlive the category list.
void GenericAppComponent::addEffectPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return;
    // An effect added before any category gets one named after the application, so the index below
    // is valid.
    if (categories.empty())
    {
        juce::Image icon = sx::appIcon();
        if (icon.isValid())
            icon = icon.rescaled (128, 128, juce::Graphics::mediumResamplingQuality);
        addEffectCategory (getApplicationName(), icon);
    }
    categories[static_cast<size_t> (currentCategory)].effects.push_back (prototype);
}

// The new category becomes the current one, so the prototypes added next go into it: after a third
// category currentCategory is 2.
void GenericAppComponent::addEffectCategory (const juce::String& name, const juce::Image& icon)
{
    categories.push_back ({{}, name, icon});
    currentCategory = static_cast<int> (categories.size()) - 1;
}

void GenericAppComponent::installEffectLayer (Layer* layer, bool select)
{
    if (layer == nullptr || layerManager == nullptr)
        return;
    // The manager and the callback are set before the layer enters the stack, so it is already
    // connected when the stack starts to use it.
    layer->setManager (layerManager.get());
    layer->setCallback (this);
    layerManager->replaceFirstEffectLayer (layer, false);
    if (select)
        layerManager->selectLayer (layer, true);
}

// Swaps the effect at position 1 of the stack, above the picture at position 0, and then refills
// the control panel, the presets and the tool panel for it. The index counts within the current
// category.
void GenericAppComponent::showEffect (int index, bool requestRender)
{
    // An effect needs a picture below it: nothing is shown until layer 0 is a StaticImageLayer.
    if (layerManager == nullptr || dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) == nullptr)
        return;
    if (categories.empty())
        return;
    const auto& effects = categories[static_cast<size_t> (currentCategory)].effects;
    if (index < 0 || index >= static_cast<int> (effects.size()))
        return;
    Layer* effect = effects[static_cast<size_t> (index)];
    // Choosing the effect that is already shown leaves its controls and buffers as they are.
    if (layerManager->getLayerCount() > 1 && layerManager->getLayer (1) == effect)
        return;

    // The outgoing layer gives up its controls while it is still in the stack, before the panel is
    // filled for the new one.
    if (Layer* shown = layerManager->getLayer (1))
        shown->removeControls();
    // Runs over the effects of all categories, the incoming one included, so it has to come before
    // that effect is installed and invalidated.
    for (auto& category : categories)
        for (Layer* prototype : category.effects)
            prototype->freeBuffers();
    setActiveTool (nullptr);

    installEffectLayer (effect, true);
    effect->invalidate (true);
    layerManager->invalidateFrom (effect, requestRender);
    // beforeShow and afterShow enclose the building of the panels: the first runs with the layer
    // installed but its controls not yet built, the second once they are in place.
    effect->beforeShow();
    showEffectControls (*effect);
    showEffectPresets (effect->getTypeName());
    showEffectToolPanel (*effect);
    effect->afterShow();
}

void GenericAppComponent::showEffectControls (Layer& layer)
{
    if (effectControlComponent == nullptr)
        return;
    // The tab controller is created for the first effect shown and reused for later ones, which
    // only exchange its pages. It and the tab row each hold a pointer to the other.
    if (mainTabController == nullptr)
    {
        mainTabController = new SxMainTabController();
        effectControlComponent->addAndMakeVisible (mainTabController);
        effectControlComponent->setComponentID ("effectControlComponent");
        sxSetBounds (*mainTabController, "0, 30, left + parent.width, top + parent.height");
        mainTabController->tabRow = tabRow;
        if (tabRow != nullptr)
            tabRow->mainTabController = mainTabController;
    }
    mainTabController->pageStore = &layer;
    // The previous effect's pages go before this layer's are built and added, so the two sets
    // never mix.
    mainTabController->removeAllPages();
    if (effectTitleLabel != nullptr)
        effectTitleLabel->setText (isLayeredMode() ? "ADJUST : " + layer.getTypeName() : layer.getTypeName(),
                                   juce::dontSendNotification);
    layer.buildAdjustPanel();
    // Read after buildAdjustPanel, which comes first so that the pages exist. A page that is not
    // an SxMainTabComponent is left out.
    for (juce::Component* page : layer.getTabPages())
        if (auto* tabPage = dynamic_cast<SxMainTabComponent*> (page))
            mainTabController->addPage (tabPage);
    mainTabController->layoutTabs();
    // The layer's page index refers to the pages just added, so it is applied last.
    mainTabController->selectPage (layer.getCurrentPageIndex(), false);
}

void GenericAppComponent::showEffectToolPanel (Layer& layer)
{
    if (subToolInsideControlComponent == nullptr || subToolBarComp == nullptr || usesToolTabLayout())
        return;
    // Deletes the tools of the effect shown before, so no pointer to them may be kept past this
    // call.
    subToolInsideControlComponent->deleteAllChildren();
    if (auto* tools = layer.buildToolPanel())
    {
        // With tools the bar lies directly below the top bar, 30 pixels high; 33 stands in for the
        // height when there is no top bar.
        sxSetBounds (*subToolBarComp, "0, " + juce::String (topBar != nullptr ? topBar->getHeight() : 33) +
                                          ", effectControlComponent.left, top+30");
        subToolInsideControlComponent->addAndMakeVisible (tools);
        const int width = tools->getWidth();
        // Centres the tools at their own width: 200 pixels wide, they start 100 left of the
        // middle.
        sxSetBounds (*tools, juce::String::formatted ("((parent.width / 2) - %d), 0, left + %d, top+parent.height",
                                                      width / 2, width));
        subToolInsideControlComponent->setVisible (true);
    }
    else
    {
        // Without tools the bar moves up until its lower edge meets that of the top bar, so it
        // takes no room from the canvas.
        sxSetBounds (*subToolBarComp, "0, topBar.bottom - 30, effectControlComponent.left, top+30");
        subToolInsideControlComponent->setVisible (false);
    }
}

juce::String GenericAppComponent::getCurrentCategoryName() const
{
    return categories.empty() ? juce::String() : categories[static_cast<size_t> (currentCategory)].name;
}

juce::Image GenericAppComponent::getCurrentCategoryImage() const
{
    return categories.empty() ? juce::Image() : categories[static_cast<size_t> (currentCategory)].image;
}

// Keeps the order of the categories, as getCategoryNames does, so a position in either list is a
// category index.
std::vector<juce::Image> GenericAppComponent::getCategoryIcons() const
{
    std::vector<juce::Image> icons;
    for (const auto& category : categories)
        icons.push_back (category.image);
    return icons;
}

std::vector<juce::String> GenericAppComponent::getCategoryNames() const
{
    std::vector<juce::String> names;
    for (const auto& category : categories)
        names.push_back (category.name);
    return names;
}

void GenericAppComponent::selectCategory (int index, int effectIndex, bool flag)
{
    // The category already current is left alone, and effectIndex is then ignored too.
    if (index == currentCategory || categories.empty())
        return;
    // An index out of range goes to the nearest end: with three categories, 7 selects 2.
    currentCategory = juce::jlimit (0, static_cast<int> (categories.size()) - 1, index);
    if (auto* values = getUserSettings())
        values->setValue ("LastCategory", currentCategory);
    showPresetCategory (getCurrentCategoryName(), currentCategory, true);
    // Comes after the change of category, because effectIndex is looked up in the new one.
    showEffect (effectIndex, flag);
}

void GenericAppComponent::selectCategoryByName (const juce::String& name, int effectIndex, bool flag)
{
    // A name that matches no category falls back to the first. Case is ignored, and the first of
    // several equal names wins.
    int index = 0;
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].name.equalsIgnoreCase (name))
        {
            index = static_cast<int> (i);
            break;
        }
    selectCategory (index, effectIndex, flag);
}

void GenericAppComponent::restartPresetThumbnails()
{
    // The worker is stopped before the wait begins. Calling this again within the 500 ms starts
    // the wait anew, so a run of changes leads to one restart.
    stopWorkerThread();
    startTimer (kTimerPresetThumbnails, 500);
}
