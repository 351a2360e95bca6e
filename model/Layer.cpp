/*
 * Default behaviour of a layer: a cached render, editing tools, control pages, nested sub-layers
 * and the paths of its preset files. invalidate marks a layer and its sub-layers dirty;
 * applyEffect claims that mark and renders again, or hands back the cached picture when nothing
 * changed and the input kept its size. Pictures, tools and sub-layers are held by raw pointer and
 * deleted in the destructor. Pages made by buildTabPages stay until removeControls. File and
 * sub-folder names must be plain before a preset path is built from them.
 */
#include "model/Layer.h"
#include "model/LayerHost.h"
#include "model/LayerManager.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/AppPaths.h"
#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <utility>

namespace
{
// A null on either side counts as a different size, even when both are null, so a missing picture
// never passes for a usable one.
bool sameSize (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
}

// Keeps image when it has the size of the context's input; otherwise replaces it by a new
// zero-filled image of that size (none without an input).
void allocateLike (SxImageRgbaBytes*& image, const LayerRenderContext& context)
{
    // A kept image still holds its earlier pixels; only a newly made one starts zero-filled.
    if (sameSize (image, context.input))
        return;
    // Gone before the new one is made: an allocation that fails leaves none, not a deleted one.
    delete std::exchange (image, nullptr);
    if (context.input != nullptr)
        image = new SxImageRgbaBytes (context.input->width, context.input->height);
}

void deleteImage (SxImageRgbaBytes*& image)
{
    delete image;
    image = nullptr;
}

juce::File presetRoot()
{
    return sx::paths::dataFolder (getLayerHost().getApplicationName()).getChildFile ("EffectPresets");
}
} // namespace

// Only the whole names "." and ".." are refused, so "a..b" passes while "a/b" and "a\b" do not.
bool isPlainFileName (const juce::String& s)
{
    return s.isNotEmpty() && !s.containsAnyOf ("/\\") && s != "." && s != "..";
}

Layer::Layer() = default;

Layer::~Layer()
{
    deleteImage (renderCache);
    deleteImage (secondOutput);
    deleteImage (scratchImage);
    // The qualified call names the base version outright: in a destructor, overrides of derived
    // classes are already out of reach.
    Layer::deleteTools();
    for (Layer* sub : subLayers)
        delete sub;
}

void Layer::imageListItemChosen (GenericImageList*, int) {}

void Layer::deleteTools()
{
    LayerHost& host = getLayerHost();
    for (LayerTool* tool : tools)
    {
        // The host must let go of the tool before it is deleted, or it would keep a dangling
        // pointer.
        if (host.getActiveTool() == tool)
            host.setActiveTool (nullptr);
        delete tool;
    }
    tools.clear();
    currentTool = nullptr;
}

Layer* Layer::createInstance() const
{
    return new Layer();
}

juce::Component* Layer::createControls()
{
    LayerUiFactory* factory = getLayerUiFactory();
    if (factory == nullptr)
        return nullptr;
    return factory->createLayerRow (*this, usesCompositeModes() ? &compositeMode : nullptr,
                                    rendersWhenHidden());
}

void Layer::removeControls()
{
    LayerHost& host = getLayerHost();
    if (host.usesToolTabLayout())
    {
        // The tools outlive the controls here; one of this layer's tools is only deactivated, and
        // another layer's active tool is left alone.
        LayerTool* active = host.getActiveTool();
        if (active != nullptr && std::find (tools.begin(), tools.end(), active) != tools.end())
            host.setActiveTool (nullptr);
    }
    // A page goes with everything on it: nothing on a page is owned elsewhere (controls that
    // belong to something else are taken off first by the layer that put them there), and
    // detaching the children before the delete only leaked them.
    for (juce::Component* page : tabPages)
    {
        page->deleteAllChildren();
        delete page;
    }
    tabPages.clear();
    // These are plain pointers that updateControls calls through, so they are dropped together
    // with the pages.
    boundControls.clear();
}

void Layer::addTool (LayerTool* tool, bool makeCurrent)
{
    tools.push_back (tool);
    // The first tool in the list becomes current, not necessarily the one just added: adding B
    // after A leaves A current.
    if (makeCurrent)
        currentTool = tools.front();
}

// Takes the tool off the list without deleting it, so the caller has it from then on. The first
// remaining tool becomes current, whichever one was removed.
void Layer::removeTool (LayerTool* tool)
{
    if (tools.empty())
        return;
    std::erase (tools, tool);
    currentTool = tools.empty() ? nullptr : tools.front();
}

void Layer::selectTool (LayerTool* tool)
{
    // A null tool is passed on as well, which clears the active tool; a tool already selected is
    // not activated again.
    if (tool == nullptr || !tool->isSelected())
        if (callback != nullptr)
            callback->setActiveTool (tool);
    currentTool = tool;
}

void Layer::buildAdjustPanel()
{
    tools.clear();
    buildTabPages();
}

void Layer::buildTabPages()
{
    LayerUiFactory* factory = getLayerUiFactory();
    if (factory == nullptr)
        return;
    // There is at least one page, even when getTabCount() gives 0.
    const int count = std::max (1, getTabCount());
    for (int i = 0; i < count; ++i)
    {
        juce::Component* page = factory->createTabPage (usesTabHeaderStyle());
        if (page == nullptr)
            continue;
        // The name is the tab's index, which can differ from the position in tabPages once the
        // factory has returned null for an earlier tab.
        page->setName (juce::String (i));
        page->setBounds (0, 0, 256, 1000);
        page->setVisible (i == 0);
        tabPages.push_back (page);
    }
}

void Layer::updateControls()
{
    if (LayerUiFactory* factory = getLayerUiFactory())
        for (juce::Component* page : tabPages)
            factory->updateTabPage (*page);
    for (SxUpdateComponent* control : boundControls)
        control->updateComponent();
}

void Layer::pushUndo()
{
    if (callback != nullptr)
        callback->pushUndoState();
}

LayerTool* Layer::getPlacementTool()
{
    return getLayerHost().getPanTool();
}

bool Layer::hasPresets() const
{
    const juce::File folder = getLayerPresetFolder (*this);
    if (!folder.isDirectory())
        return false;
    // A lone file does not count: one visible file gives false, two give true. The built-in
    // presets' record has a dotted name, so it is hidden and not counted.
    return folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") > 1;
}

// Without a manager the returned lock owns nothing. The caller must keep the result in a variable,
// as the lock ends with it.
std::unique_lock<std::recursive_mutex> Layer::lockAgainstRendering() const
{
    if (manager == nullptr)
        return {};
    return manager->lockAgainstRendering();
}

// Dropping renderCache is enough to force a new render without setting dirty, since claimRender
// finds no picture of the input's size.
void Layer::setSourceImage (SxImageRgbaBytes*, bool)
{
    auto guard = lockAgainstRendering();
    deleteImage (scratchImage);
    deleteImage (renderCache);
}

void Layer::freeBuffers()
{
    auto guard = lockAgainstRendering();
    deleteImage (scratchImage);
    deleteImage (renderCache);
}

size_t Layer::heldPictureBytes() const
{
    size_t bytes = 0;
    for (const SxImageRgbaBytes* image : {renderCache, scratchImage})
        if (image != nullptr)
            bytes += image->pixelCount() * sizeof (SxPackedColor);
    return bytes;
}

void Layer::notifyChanged (const SxBounds* area)
{
    if (manager == nullptr)
    {
        invalidate (true);
        return;
    }
    manager->invalidateFrom (this, area == nullptr);
    if (area != nullptr)
        manager->requestRender (area);
}

void Layer::invalidate (bool shouldBeDirty)
{
    dirty.store (shouldBeDirty);
    for (Layer* sub : subLayers)
        sub->invalidate (shouldBeDirty);
}

bool Layer::claimRender (const LayerRenderContext& context)
{
    // Read and cleared in one step before rendering starts, so a change arriving during the render
    // sets the flag again and is picked up next time. It is also cleared when the size alone would
    // call for a render.
    const bool wasDirty = dirty.exchange (false);
    return wasDirty || !sameSize (renderCache, context.input);
}

// The returned picture still belongs to the layer; releaseRenderCache is the way to take it over.
SxImageRgbaBytes* Layer::applyEffect (LayerRenderContext& context)
{
    if (claimRender (context))
        renderEffect (context);
    return renderCache;
}

void Layer::allocateRenderCache (const LayerRenderContext& context)
{
    allocateLike (renderCache, context);
}

void Layer::freeRenderCache()
{
    deleteImage (renderCache);
}

// Ownership passes to the caller, and the emptied cache makes the next claimRender true.
SxImageRgbaBytes* Layer::releaseRenderCache()
{
    SxImageRgbaBytes* image = renderCache;
    renderCache = nullptr;
    return image;
}

void Layer::freeSecondOutput()
{
    deleteImage (secondOutput);
}

void Layer::repaintArea (const SxBounds& area, bool callerFlag)
{
    getLayerHost().renderArea (&area, callerFlag);
}

void Layer::repaintAll (bool callerFlag)
{
    const SxImageRgbaBytes* image = renderCache;
    if (image == nullptr && callback != nullptr)
        image = callback->getWorkingImage();
    if (image == nullptr)
        return;
    repaintArea (imageBounds (image->width, image->height),
                 callerFlag);
}

void Layer::allocateScratchImage (const LayerRenderContext& context)
{
    allocateLike (scratchImage, context);
}

void Layer::addSubLayer (Layer* layer)
{
    subLayers.push_back (layer);
}

void Layer::insertSubLayer (Layer* layer, int index)
{
    // The new layer goes after index, clamped to the list. With three sub-layers, index -1 inserts
    // at the front, 0 at position 1, and 7 at the end, position 3.
    const auto position =
        static_cast<size_t> (std::clamp (index + 1, 0, static_cast<int> (subLayers.size())));
    subLayers.insert (subLayers.begin() + static_cast<std::ptrdiff_t> (position), layer);
}

// The sub-layer is not deleted and the destructor no longer reaches it, so the caller must. An
// unknown layer is ignored.
void Layer::removeSubLayer (Layer* layer)
{
    auto it = std::find (subLayers.begin(), subLayers.end(), layer);
    if (it != subLayers.end())
        subLayers.erase (it);
}

void Layer::remapSubLayersToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage)
{
    for (Layer* sub : subLayers)
        sub->remapToSize (fromImage, toImage);
}

void Layer::remapSubLayersBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage)
{
    for (Layer* sub : subLayers)
        sub->remapBack (fromImage, toImage);
}

juce::File getLayerPresetFolder (const Layer& layer)
{
    return presetRoot().getChildFile (layer.getEffectName());
}

// A refused name gives an empty juce::File, which callers test for before writing.
juce::File getLayerPresetFile (const Layer& layer, const juce::String& fileName)
{
    return isPlainFileName (fileName) ? getLayerPresetFolder (layer).getChildFile (fileName) : juce::File();
}

namespace
{
// A sub-folder takes the place of the layer's own folder under the preset root; it is not nested
// inside it.
juce::File presetFileFor (const Layer& layer, const juce::String& fileName, const juce::String& subFolder)
{
    if (subFolder.isEmpty())
        return getLayerPresetFile (layer, fileName);
    if (!isPlainFileName (fileName) || !isPlainFileName (subFolder))
        return {};
    return presetRoot().getChildFile (subFolder).getChildFile (fileName);
}
} // namespace

bool writePresetFile (const Layer& layer, const juce::String& fileName, const void* data, int size,
                      const juce::String& subFolder)
{
    const juce::File file = presetFileFor (layer, fileName, subFolder);
    // Checked before any folder is created. Null data with size 0 is accepted and stands for an
    // empty file.
    if (file == juce::File() || size < 0 || (data == nullptr && size > 0))
        return false;
    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::String error;
    return sx::writeFileReplacing (file, data, static_cast<size_t> (size), error);
}
