/*
 * Keeps the stack of layers, bottom first with the photo layer at index 0, and runs the render
 * passes over it. renderLayers and refreshLayers both enter renderPass, which holds the render
 * lock and turns whatever is thrown into a noted failure, while runPass feeds each layer the
 * output of the one below. Edits to the stack take the same recursive lock, so they wait for a
 * pass on another thread and may call one another. Failure texts sit behind a separate lock until
 * takePassFailure collects them.
 */
#include "model/LayerManager.h"
#include "model/Layer.h"
#include "imaging/SxImageRgbaBytes.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace
{
// A hidden layer still counts when it asks to render while hidden; needsRender and both loops of
// runPass rely on this one test, so they agree on which layers matter.
bool takesPart (const Layer* layer)
{
    return layer->isVisible() || layer->rendersWhenHidden();
}

// What a failed pass is told as, for the reason why.
juce::String notRendered (const juce::String& why)
{
    return "The picture could not be rendered: " + why;
}

// Counts a pass as running for as long as it lives (the render lock is held beside it).
class PassMark
{
public:
    explicit PassMark (std::atomic<int>& c) : counter (c) { ++counter; }
    ~PassMark() { --counter; }
    PassMark (const PassMark&) = delete;
    PassMark& operator= (const PassMark&) = delete;

private:
    std::atomic<int>& counter;
};

// The layers' copies of a pass's context hold its stop request while the pass runs only: the
// request belongs to whoever started the pass, and may be gone after it.
class StopReadDuringPass
{
public:
    explicit StopReadDuringPass (const std::vector<Layer*>& stack) : layers (stack) {}
    ~StopReadDuringPass()
    {
        for (Layer* layer : layers)
            if (auto* context = layer->getRenderContext())
                context->stop = nullptr;
    }
    StopReadDuringPass (const StopReadDuringPass&) = delete;
    StopReadDuringPass& operator= (const StopReadDuringPass&) = delete;

private:
    // Held by reference, so the layers cleared are those in the stack when the pass ends.
    const std::vector<Layer*>& layers;
};
} // namespace

LayerManager::LayerManager() = default;

size_t LayerManager::heldPictureBytes() const
{
    // Tries the lock instead of waiting, so asking for the size never blocks behind a render.
    // While another thread holds the lock the answer is 0, which then means "not known now" and
    // not "nothing held".
    std::unique_lock guard (renderLock, std::try_to_lock);
    if (!guard.owns_lock())
        return 0;
    size_t bytes = 0;
    for (const Layer* layer : layers)
        bytes += layer->heldPictureBytes();
    return bytes;
}

LayerManager::~LayerManager()
{
    // Waits for a pass on another thread to end before the layers it reads are deleted.
    auto guard = lockAgainstRendering();
    for (Layer* layer : layers)
        delete layer;
    layers.clear();
}

void LayerManager::resetLayers()
{
    // The lock spans the whole loop, so no pass can see some layers reset and others not. The
    // randomize and remap methods below hold it for the same reason.
    auto guard = lockAgainstRendering();
    for (Layer* layer : layers)
        layer->reset();
}

void LayerManager::randomizeLayers()
{
    auto guard = lockAgainstRendering();
    for (Layer* layer : layers)
        layer->randomize();
}

void LayerManager::randomizeLayerVariants()
{
    auto guard = lockAgainstRendering();
    for (Layer* layer : layers)
        layer->randomizeVariant();
}

void LayerManager::remapLayersToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage)
{
    auto guard = lockAgainstRendering();
    for (Layer* layer : layers)
        layer->remapToSize (fromImage, toImage);
}

void LayerManager::remapLayersBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage)
{
    auto guard = lockAgainstRendering();
    for (Layer* layer : layers)
        layer->remapBack (fromImage, toImage);
}

// The other inserting methods end here. The position is where the layer will stand, and one past
// the end is clamped to the top: position 7 in a stack of 3 becomes 3.
void LayerManager::insertAt (Layer* layer, size_t position)
{
    auto guard = lockAgainstRendering();
    layer->setManager (this);
    position = std::min (position, layers.size());
    layers.insert (layers.begin() + static_cast<std::ptrdiff_t> (position), layer);
}

void LayerManager::addLayer (Layer* layer)
{
    // The new layer goes directly above the selected one, or on top when nothing is selected. A
    // selected sub-layer is not in the stack itself, so its parent's index is used: with the
    // parent at index 1 the new layer lands at 2.
    size_t position = layers.size();
    if (Layer* selectedLayer = getSelectedLayer())
    {
        const int index =
            findLayer (selectedLayer->getParent() != nullptr ? selectedLayer->getParent() : selectedLayer);
        if (index >= 0)
            position = static_cast<size_t> (index) + 1;
    }
    insertAt (layer, position);
}

// Returns a copy of the list, so a caller can walk it while the stack changes; the layers
// themselves still belong to the manager.
std::vector<Layer*> LayerManager::getLayers() const
{
    return layers;
}

// Searches the top-level stack and not the sub-layers, so a sub-layer gives -1, as null does.
int LayerManager::findLayer (const Layer* layer) const
{
    auto it = std::find (layers.begin(), layers.end(), layer);
    return it == layers.end() ? -1 : static_cast<int> (it - layers.begin());
}

Layer* LayerManager::getLayer (int index) const
{
    if (index < 0 || index >= static_cast<int> (layers.size()))
        return nullptr;
    return layers[static_cast<size_t> (index)];
}

// Exclusive selection clears every other layer and sub-layer, so an exclusive call with null
// deselects everything. Without it, the layer joins those already selected.
void LayerManager::selectLayer (Layer* layer, bool exclusive)
{
    for (Layer* top : layers)
    {
        if (exclusive || top == layer)
            top->setSelected (top == layer);
        for (Layer* sub : top->getSubLayers())
            if (exclusive || sub == layer)
                sub->setSelected (sub == layer);
    }
    if (callback != nullptr)
        callback->selectionChanged();
}

// Without others, just the given layer is deselected; with it, every top-level layer except the
// given one, or all of them for null. Sub-layers keep their flags, and the callback is not told.
void LayerManager::deselectOthers (Layer* layer, bool others)
{
    if (!others)
    {
        if (layer != nullptr)
            layer->setSelected (false);
        return;
    }
    for (Layer* top : layers)
        if (top != layer)
            top->setSelected (false);
}

// Searches from the bottom up, each layer before its own sub-layers, and returns the first match
// when several are selected.
Layer* LayerManager::getSelectedLayer() const
{
    for (Layer* top : layers)
    {
        if (top->isSelected())
            return top;
        for (Layer* sub : top->getSubLayers())
            if (sub->isSelected())
                return sub;
    }
    return nullptr;
}

int LayerManager::getSelectedIndex() const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i]->isSelected())
            return static_cast<int> (i);
    // With no top-level layer selected the answer is the photo layer's index, so 0 alone does not
    // prove that the photo layer is selected.
    return 0;
}

std::vector<Layer*> LayerManager::getSelectedLayers() const
{
    std::vector<Layer*> result;
    for (Layer* top : layers)
        if (top->isSelected())
            result.push_back (top);
    return result;
}

Layer* LayerManager::getPinnedLayer() const
{
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isPinned())
            return layers[i];
    return nullptr;
}

// Moves the lowest pinned layer directly above the photo and shifts the ones between up by one:
// photo, A, B, pinned becomes photo, pinned, A, B.
void LayerManager::movePinnedLayerToIndexOne()
{
    auto guard = lockAgainstRendering();
    if (layers.size() < 2 || layers[1]->isPinned())
        return;
    for (size_t i = 2; i < layers.size(); ++i)
        if (layers[i]->isPinned())
        {
            Layer* pinned = layers[i];
            layers.erase (layers.begin() + static_cast<std::ptrdiff_t> (i));
            layers.insert (layers.begin() + 1, pinned);
            return;
        }
}

bool LayerManager::anyVisibleAbove (Layer* layer)
{
    // The layer is tied to this manager as a side effect, even when it turns out not to be in the
    // stack.
    layer->setManager (this);
    const int index = findLayer (layer->getParent() != nullptr ? layer->getParent() : layer);
    if (index < 0)
        return false;
    return std::any_of (layers.begin() + index + 1, layers.end(),
                        [] (const Layer* l) { return l->isVisible(); });
}

void LayerManager::invalidateAll()
{
    for (Layer* layer : layers)
        layer->invalidate (true);
}

void LayerManager::invalidateFrom (Layer* layer, bool render)
{
    // Index is -1 for null or a sub-layer, and the loop then does not run; a sub-layer is still
    // marked by the separate call after it.
    const int index = findLayer (layer);
    for (int k = static_cast<int> (layers.size()) - 1; index >= 0 && k >= index; --k)
    {
        Layer* l = layers[static_cast<size_t> (k)];
        if (l == layer || l->dependsOnBelow)
            l->invalidate (true);
    }
    if (layer != nullptr)
        layer->invalidate (true);
    // Asked for after the flags are set, so that the render finds them.
    if (render)
        requestRender (nullptr);
}

// Leaves the given layer alone and says whether any layer above it is now dirty, counting those
// that do not depend on what lies below but were dirty already.
bool LayerManager::invalidateAbove (Layer* layer, bool render)
{
    bool anyDirty = false;
    const int index = findLayer (layer);
    for (int k = static_cast<int> (layers.size()) - 1; index >= 0 && k > index; --k)
    {
        Layer* l = layers[static_cast<size_t> (k)];
        if (l->dependsOnBelow)
        {
            l->invalidate (true);
            anyDirty = true;
        }
        else if (l->isDirty())
        {
            anyDirty = true;
        }
    }
    if (render)
        requestRender (nullptr);
    return anyDirty;
}

void LayerManager::requestRender (const SxBounds* area)
{
    if (callback != nullptr)
        callback->startPreviewRender (true, area);
}

void LayerManager::setPendingContext (const LayerRenderContext& context)
{
    // The context is copied and serves the next pass in place of the usual settings. The lock
    // keeps it from being swapped while a pass on another thread takes it.
    auto guard = lockAgainstRendering();
    pendingContext = std::make_unique<LayerRenderContext> (context);
}

SxImageRgbaBytes* LayerManager::renderLayers (const SxBounds* area, bool callerFlag, bool takeOutput,
                                              const RenderPassStop* stop)
{
    return renderPass (area, callerFlag, takeOutput, false, stop);
}

SxImageRgbaBytes* LayerManager::refreshLayers()
{
    return renderPass (nullptr, false, false, true, nullptr);
}

bool LayerManager::needsRender() const
{
    // Starts above the photo layer; the min keeps the start within an empty stack.
    return std::any_of (
        layers.begin() + std::min<std::ptrdiff_t> (1, static_cast<std::ptrdiff_t> (layers.size())),
        layers.end(), [] (const Layer* layer) { return takesPart (layer) && layer->isDirty(); });
}

LayerManager::PassFailure LayerManager::PassFailure::outOfMemory()
{
    return {notRendered ("there is not enough memory for it."), true};
}

LayerManager::PassFailure LayerManager::takePassFailure()
{
    const std::lock_guard<std::mutex> g (failureLock);
    // Taking the failure also empties it, so each one is reported once.
    return std::exchange (passFailure, {});
}

void LayerManager::notePassFailure (const juce::String& what, bool forWantOfMemory)
{
    // A text already noted is skipped, and different ones are joined by a space. One failure of
    // another kind clears the want-of-memory mark for the whole report.
    const std::lock_guard<std::mutex> g (failureLock);
    if (passFailure.told.contains (what))
        return;
    passFailure.told << (passFailure.told.isEmpty() ? "" : " ") << what;
    passFailure.forWantOfMemory = passFailure.forWantOfMemory && forWantOfMemory;
}

SxImageRgbaBytes* LayerManager::renderPass (const SxBounds* area, bool callerFlag, bool takeOutput,
                                            bool refresh, const RenderPassStop* stop)
{
    auto guard = lockAgainstRendering();
    SxImageRgbaBytes* result = nullptr;
    // Every thread of the pass has ended by the time a failure leaves it (the kernels' workers,
    // parallelInvoke's second thread and the objects' second band are waited for first). What the
    // layers drew of this pass is not shown: they render again.
    auto fail = [this] (const PassFailure& failure)
    {
        // The layers may have cleared their dirty flags before the failure, so each effect layer
        // is marked again; otherwise a later pass could reuse a cache that was never finished.
        for (size_t i = 1; i < layers.size(); ++i)
            layers[i]->dirty.store (true);
        notePassFailure (failure.told, failure.forWantOfMemory);
    };
    try
    {
        result = runPass (area, callerFlag, takeOutput, refresh, stop);
    }
    catch (const std::bad_alloc&)
    {
        // This handler must precede the one for std::exception, from which std::bad_alloc derives.
        // In each failing case the result stays null.
        fail (PassFailure::outOfMemory());
    }
    catch (const std::exception& e)
    {
        // A thread that could not be made (std::system_error), or whatever else a layer threw.
        fail ({notRendered (juce::String (e.what()).trimCharactersAtEnd (".") + "."), false});
    }
    catch (...)
    {
        fail ({notRendered ("an unexpected error occurred."), false});
    }
    // Done after successful passes too, since a layer can leave something out without throwing.
    // The exchange empties the layer's text, so the next pass does not repeat it.
    for (auto* layer : layers)
        if (layer->renderFailure.isNotEmpty())
            notePassFailure (std::exchange (layer->renderFailure, {}));
    return result;
}

SxImageRgbaBytes* LayerManager::runPass (const SxBounds* area, bool callerFlag, bool takeOutput, bool refresh,
                                         const RenderPassStop* stop)
{
    // Both guards are undone on every way out, an exception or a stop included: the count falls
    // and the layers drop their pointers to the stop request.
    PassMark mark (passesRunning);
    const StopReadDuringPass stopRead (layers);

    LayerRenderContext context;
    context.renderScale = callback != nullptr ? callback->getPreviewScale() : 1.0f;
    context.hiRes = hiRes;
    context.callerFlag = callerFlag;
    // Moved out, so a pending context serves one pass. It replaces the scale, the hiRes setting
    // and callerFlag set above; stop and refresh are written afterwards because they belong to
    // this call.
    std::unique_ptr<LayerRenderContext> contextUsed = std::move (pendingContext);
    if (contextUsed != nullptr)
        context = *contextUsed;
    context.stop = stop;
    context.refresh = refresh;
    // A stopped pass leaves the layer it was rendering (if any) dirty, and the context it was set
    // for to the next pass.
    auto leaveOff = [&] (Layer* layer)
    {
        // claimRender clears the dirty flag before rendering starts, so a layer stopped halfway
        // would otherwise pass for finished.
        if (layer != nullptr)
            layer->dirty.store (true);
        // A context set in the meantime is newer and is kept; the used one goes back just when
        // none is waiting.
        if (pendingContext == nullptr)
            pendingContext = std::move (contextUsed);
        return nullptr;
    };
    if (context.stopRequested())
        return leaveOff (nullptr);

    // Without an area the photo layer is run once here, merely to learn the picture's size; the
    // turn below repeats it with the area filled in.
    if (area != nullptr)
        context.area = *area;
    else if (!layers.empty())
        if (const SxImageRgbaBytes* photo = layers[0]->applyEffect (context))
            context.area = imageBounds (photo->width, photo->height);

    if (layers.empty())
        return nullptr;

    Layer* photoLayer = layers[0];
    // Each layer gets its own copy before its turn, and the input in that copy is the output of
    // the layers below.
    photoLayer->renderContext = context;
    SxImageRgbaBytes* const photoOutput = photoLayer->applyEffect (context);
    if (context.stopRequested())
        return leaveOff (photoLayer);
    // The base image stays the photo's output for the whole pass, while the input moves up with
    // each layer.
    context.baseImage = photoOutput;
    context.input = photoOutput;

    SxImageRgbaBytes* result = photoOutput;
    Layer* resultLayer = nullptr;
    // Full-size passes over three or more layers give up caches on the way to save memory. With
    // photo, A, B and C, A's cache can go once B has its own, and B's once C has; the photo
    // layer's is never freed here.
    const bool freeMiddleCaches = hiRes && layers.size() >= 3;
    bool anySecondOutput = false;

    for (size_t i = 1; i < layers.size(); ++i)
    {
        Layer* layer = layers[i];
        layer->renderContext = context;
        anySecondOutput = anySecondOutput || layer->hasSecondOutput();
        // A layer that takes no part leaves the input as it was: with photo, hidden A and B, B
        // works on the photo's output. It has already received its context copy by then.
        if (!takesPart (layer))
            continue;
        context.input = layer->applyEffect (context);
        if (context.stopRequested())
            return leaveOff (layer);
        result = context.input;
        resultLayer = layer;

        Layer* below = layers[i - 1];
        // Both caches must exist: without one of its own, the upper layer may have handed on the
        // picture below, which is still needed as input.
        if (freeMiddleCaches && i >= 2 && below->renderCache != nullptr && layer->renderCache != nullptr &&
            !below->hasSecondOutput())
            below->freeRenderCache();
    }

    // Runs after all first outputs are made, so the input here is the topmost one. The highest
    // layer that returns a second output decides the result, and a null leaves the earlier result
    // standing.
    if (anySecondOutput)
        for (size_t i = 1; i < layers.size(); ++i)
        {
            Layer* layer = layers[i];
            if (!takesPart (layer) || !layer->hasSecondOutput())
                continue;
            SxImageRgbaBytes* second = layer->renderSecondOutput (context);
            if (context.stopRequested())
                return leaveOff (layer);
            if (second != nullptr)
            {
                result = second;
                // Cleared because the result is no longer this layer's render cache, so a caller
                // taking it gets a copy.
                resultLayer = nullptr;
            }
            Layer* below = layers[i - 1];
            if (freeMiddleCaches && i >= 2 && below->secondOutput != nullptr &&
                layer->secondOutput != nullptr)
                below->freeSecondOutput();
        }

    // Without takeOutput the image still belongs to a layer, so the caller must not delete it or
    // keep it past the layer's next change.
    if (!takeOutput || result == nullptr)
        return result;
    // The caller owns what it takes: a layer's cache is handed over, anything else is copied.
    if (resultLayer != nullptr && result == resultLayer->renderCache && result != photoOutput)
        return resultLayer->releaseRenderCache();
    return result->clone();
}

void LayerManager::appendLayer (Layer* layer)
{
    insertAt (layer, layers.size());
}

void LayerManager::insertLayer (Layer* layer, int index)
{
    // The index names the layer to go above: 0 gives position 1, directly over the photo, and -1
    // or less gives the bottom.
    insertAt (layer, static_cast<size_t> (std::max (index + 1, 0)));
}

void LayerManager::insertLayerBefore (Layer* layer, Layer* other)
{
    const int index = findLayer (other);
    // When the other layer is not in the stack nothing is inserted, and the caller keeps the
    // layer.
    if (index >= 0)
        insertAt (layer, static_cast<size_t> (index));
}

void LayerManager::invalidateDependentsFrom (size_t index)
{
    // Counts down with an unsigned index by testing before the decrement: with 3 layers and index
    // 1 it visits 2, then 1, and with index 3 it visits none.
    for (size_t k = layers.size(); k-- > index;)
        if (layers[k]->dependsOnBelow)
            layers[k]->invalidate (true);
}

void LayerManager::removeLayer (Layer* layer)
{
    auto guard = lockAgainstRendering();
    const int index = findLayer (layer);
    if (index < 0)
        return;
    // Must come before the delete, because it calls the layer itself as well as the dependents
    // above it.
    invalidateFrom (layer, false);
    delete layer;
    layers.erase (layers.begin() + index);
    // After the erase the same index names the layer that stood above: removing index 1 of three
    // leaves the former index 2 there.
    invalidateDependentsFrom (static_cast<size_t> (index));
}

void LayerManager::replaceFirstEffectLayer (Layer* layer, bool deleteOld)
{
    // Held across removal and insertion, so no pass on another thread runs on the stack in
    // between. With deleteOld false the old layer is merely taken out, and the caller must still
    // hold it.
    auto guard = lockAgainstRendering();
    if (layers.size() >= 2)
    {
        if (deleteOld)
            removeLayer (layers[1]);
        else
            layers.erase (layers.begin() + 1);
    }
    appendLayer (layer);
    layer->invalidate (true);
}

// Takes the layer out without deleting it, so ownership passes to the caller; a layer not in the
// stack is ignored.
void LayerManager::detachLayer (Layer* layer)
{
    auto guard = lockAgainstRendering();
    const int index = findLayer (layer);
    if (index >= 0)
        layers.erase (layers.begin() + index);
}

Layer* LayerManager::getFirstEffectLayer() const
{
    return layers.size() >= 2 ? layers[1] : nullptr;
}

void LayerManager::removeLayers (bool all, bool deleteThem)
{
    auto guard = lockAgainstRendering();
    if (all && deleteThem)
    {
        // removeLayer shortens the stack each time, which is what ends this loop.
        while (!layers.empty())
            removeLayer (layers.front());
        return;
    }
    // Unless all are to go, the photo layer stays: with 3 layers, indexes 2 and 1 are removed.
    // Without deleteThem the removed layers live on, and the caller needs its own pointers to
    // them.
    const size_t keep = all ? 0 : std::min<size_t> (1, layers.size());
    if (deleteThem)
        for (size_t k = layers.size(); k-- > keep;)
            delete layers[k];
    layers.resize (keep);
}
