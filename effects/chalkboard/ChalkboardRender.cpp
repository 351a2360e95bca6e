// The effect's rendering: the board stage, the placed-object stage and the texture cache.
#include "effects/chalkboard/BoardStage.h"
#include "platform/ThreadStart.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"
#include "imaging/KeptPixelBlocks.h"
#include "imaging/SxRemakeablePicture.h"
#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/MaskOps.h"
#include "imaging/kernels/ParallelFor.h"
#include "platform/AddressSpaceRoom.h"
#include "platform/FreedMemory.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace
{
// How long the placed-object pass waits for its second thread before asking it to stop.
constexpr int itemThreadTimeoutMs = 1200000;

// The board an object's masks are made for: the canvas a pass draws it on.
SxPoint maskBoardOf (const SxImageRgbaBytes* canvas)
{
    return canvas != nullptr
               ? SxPoint (static_cast<float> (canvas->width), static_cast<float> (canvas->height))
               : SxPoint();
}

// The objects' mask builds are independent, but for a picture that several share and that a build
// makes or lets go (SxRemakeablePicture): those are built one after another, by one thread. The
// objects in groups, in list order: those of one such picture together, any other alone.
std::vector<std::vector<SxChalkboardFunItem*>>
groupsOfBuilds (const std::vector<SxChalkboardFunItem*>& objects)
{
    std::vector<std::vector<SxChalkboardFunItem*>> groups;
    std::unordered_map<const SxImageRgbaBytes*, size_t> groupOfPicture;
    for (auto* item : objects)
    {
        const auto* picture = dynamic_cast<const SxRemakeablePicture*> (item->picture.get());
        if (picture == nullptr)
        {
            groups.push_back ({item});
            continue;
        }
        const auto [kept, added] = groupOfPicture.emplace (picture, groups.size());
        if (added)
            groups.emplace_back();
        groups[kept->second].push_back (item);
    }
    return groups;
}

// How many of that many groups' builds run at once. With enough of them to keep every core busy (a
// board opened, undone wholesale or rendered at full resolution) one on each thread; a few are
// built one after another, each build's kernels split across the cores.
int buildsAtOnce (size_t groups)
{
    const int threads = sx::parallelThreadCount();
    const bool sideBySide =
        threads >= 2 && groups >= static_cast<size_t> (threads) && chalk::decodesInParallel();
    return sideBySide ? threads : 1;
}
} // namespace

void ChalkboardEffect::noteObjectsLeftOut()
{
    if (objectsLeftOut.exchange (0) > 0)
        noteRenderFailure ("Some objects on the board could not be drawn: there is not enough memory for "
                           "them. They are drawn once a render has room for them.");
}

SxImageRgbaBytes* ChalkboardEffect::applyEffect (LayerRenderContext& context)
{
    const bool renders = claimRender (context);
    if (renders)
        renderEffect (context);
    SxImageRgbaBytes* cache = getRenderCache();
    if (cache == nullptr || context.stopRequested())
    {
        noteObjectsLeftOut();
        return cache;
    }
    // The cache holds the board and the objects as the passes since the board was painted drew
    // them: a pass that finishes a render has nothing to draw again. (What changed in the objects
    // since without marking the layer dirty is drawn by the area renders that follow the change.)
    if (!renders && context.refresh)
        return cache;

    // A board painted anew covers the whole cache: the objects are drawn over all of it.
    LayerRenderContext drawn = context;
    if (renders)
        drawn.area = imageBounds (*cache);
    SxBounds area = drawn.area;
    clipRectToBounds (area, imageBounds (*cache));
    if (boardImage && boardImage->width == cache->width && boardImage->height == cache->height)
        cache->copyRect (*boardImage, area, area.left, area.top);
    loadSmudge();
    renderItems (*cache, drawn);
    decodedTextures.clear();
    noteObjectsLeftOut();
    return cache;
}

void ChalkboardEffect::allocateRenderCache (const LayerRenderContext& context)
{
    // The board stage paints every pixel of the cache, so a new one need not be cleared first.
    if (context.input == nullptr || context.input->width <= 0 || context.input->height <= 0)
    {
        Layer::allocateRenderCache (context);
        return;
    }
    if (renderCache != nullptr && renderCache->width == context.input->width &&
        renderCache->height == context.input->height)
        return;
    // Gone before the new one is made: an allocation that fails leaves none, not a deleted one.
    delete std::exchange (renderCache, nullptr);
    renderCache = new SxImageRgbaBytes (context.input->width, context.input->height, sxUncleared);
}

void ChalkboardEffect::renderBoard (LayerRenderContext& context)
{
    // A full-resolution render needs a cache of the photo's size beside the photo: the blocks the
    // preview and the last render freed go back to the system first, so that they do not stay
    // resident on top of it; a kept buffer of the cache's own size stays for the cache.
    if (context.hiRes)
    {
        if (context.input != nullptr)
            sx::keepOnlyPixelBlocksOf (context.input->pixelCount());
        sx::returnFreedMemory();
    }
    Layer::renderEffect (context);
    SxImageRgbaBytes* cache = getRenderCache();
    if (cache == nullptr || context.input == nullptr)
        return;
    const float s = context.renderScale;
    const int w = context.input->width, h = context.input->height;

    // The artwork is decoded while the masks are built. Under an address-space limit the board
    // comes first: its artwork is decoded before, and room for its painting is kept while, the
    // masks are built, so that the objects that do not fit are the ones left out.
    decodeArtwork();
    if (sx::addressSpaceLimit() == 0)
    {
        if (!smudgeDecoding.valid())
            loadSmudge();
        buildDirtyMasks (s, *cache);
    }
    else
    {
        if (!takeArtwork (context))
            return;
        loadSmudge();
        const sx::AddressSpaceSetAside board (boardPaintingBytes (w, h));
        buildDirtyMasks (s, *cache);
    }
    if (context.stopRequested() || !takeArtwork (context))
        return; // the artwork decoding meanwhile is the next pass's

    // A full-resolution render is made once: its smudge is resized a band of rows at a time as the
    // board is painted, from its grey at the picture's own size, and never held at the photo's size.
    std::unique_ptr<SxImageAlphaByte> smudgeGrey;
    if (smudgeImage && context.hiRes)
    {
        smudgeMask.reset();
        smudgeGrey.reset (chalk::greyOf (*smudgeImage));
    }
    else if (smudgeImage)
    {
        // The resized smudge is kept for the next board of the same size.
        if (!smudgeMask || smudgeMaskSource != smudgeImage->identifier || smudgeMask->width != w ||
            smudgeMask->height != h)
        {
            smudgeMask.reset();
            smudgeMask.reset (chalk::makeSmudgeMask (*smudgeImage, w, h));
            smudgeMaskSource = smudgeImage->identifier;
        }
    }
    const SxPackedColor fill = chalk::boardFill (chalkboardColor, chalkboardColorStrength);
    const SxImageAlphaByte* smudge = smudgeImage && !smudgeGrey ? smudgeMask.get() : nullptr;
    const bool border = borderColorStrength > 0.0f;
    const SxImageAlphaByte* texture = border ? getTexture (chalk::firstName (chalk::texturesGroup), s) : nullptr;

    auto paint = [&] (SxImageRgbaBytes& board)
    {
        const chalk::BoardPaint boardPaint =
            smudgeGrey ? chalk::BoardPaint::resizingSmudge (fill, smudgeGrey.get(), smudgeStrength, w, h)
                       : chalk::BoardPaint (fill, smudge, smudgeStrength, w, h);
        std::optional<chalk::BorderOutline> outline;
        if (border)
            outline.emplace (w, h, borderInset, borderWidth, borderRadius, s);
        if (outline && !outline->exact())
        {
            SxImageAlphaByte mask (w, h);
            addBorderMask (mask, s);
            chalk::paintBoardWithBorder (board, boardPaint, nullptr, nullptr, borderColor, borderColorStrength);
            chalk::drawBorder (board, mask, texture, borderColor, borderColorStrength);
            return;
        }
        chalk::paintBoardWithBorder (board, boardPaint, outline ? &*outline : nullptr, texture, borderColor,
                                     borderColorStrength);
    };

    // A full-resolution render goes straight into the cache.
    if (context.hiRes)
    {
        paint (*cache);
        return;
    }
    // The preview keeps its board for area renders, and while nothing the board shows changes
    // (an object's change invalidates the layer too) the board is not painted again.
    chalk::BoardParameters key{w, h, fill, smudge != nullptr ? smudgeMaskSource : juce::String(), smudgeStrength};
    if (border)
        key.border = {borderColor, borderColorStrength, borderInset, borderWidth, borderRadius, s,
                      texture != nullptr ? texture->width : 0, texture != nullptr ? texture->height : 0};
    if (!boardImage || boardImage->width != w || boardImage->height != h || !(key == boardImageKey))
    {
        boardImage.reset();
        boardImage.reset (new SxImageRgbaBytes (w, h, sxUncleared));
        paint (*boardImage);
        boardImageKey = key;
    }
    cache->copyPixelsFrom (*boardImage);
}

size_t ChalkboardEffect::boardPaintingBytes (int w, int h) const
{
    // The board's picture, the smudge resized to it (from its grey at its own size) and the
    // border's mask, beside the textures still to be resized.
    const size_t pixels = static_cast<size_t> (w) * static_cast<size_t> (h);
    size_t bytes = pixels * (sizeof (SxPackedColor) + 2);
    if (smudgeImage)
        bytes += smudgeImage->pixelCount();
    for (const auto& [name, texture] : decodedTextures)
        if (texture != nullptr)
            bytes += texture->pixelCount();
    return bytes;
}

void ChalkboardEffect::addBorderMask (SxImageAlphaByte& mask, float scale)
{
    chalk::addBorderOutline (mask, borderInset, borderWidth, borderRadius, scale);
}

void ChalkboardEffect::decodeArtwork()
{
    if (!chalk::decodesInParallel())
        return;
    if (smudgeFileName.isNotEmpty() && !smudgeImage && !smudgeDecoding.valid())
        smudgeDecoding =
            sx::startAside ("a texture decoded ahead", [name = smudgeFileName] { return chalk::sharedPicture (chalk::smudgesGroup, name); });
    if (textureDecoding.valid())
        return; // still decoding for a pass that stopped
    juce::StringArray names;
    names.add (chalk::firstName (chalk::texturesGroup));
    for (auto* item : placedItems)
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            names.addIfNotAlreadyThere (chalkItem->shadingTextureFileName);
    names.removeEmptyStrings();
    for (int i = names.size(); --i >= 0;)
        if (textureCache.getImage (names[i]) != nullptr)
            names.remove (i);
    if (names.isEmpty())
        return;
    textureDecoding = sx::startAside ("a texture decoded ahead", 
        [names]
        {
            std::vector<std::pair<juce::String, std::unique_ptr<SxImageAlphaByte>>> out;
            for (const auto& name : names)
                out.emplace_back (name, chalk::textureCopy (name));
            return out;
        });
}

void ChalkboardEffect::decodeArtworkAhead()
{
    if (!chalk::decodesInParallel() || !artworkAhead.empty())
        return;
    // What a first render asks for: the board's smudge and the border's texture.
    artworkAhead.push_back (
        sx::startAside ("a texture decoded ahead", [name = smudgeFileName] { chalk::prepareSharedPicture (chalk::smudgesGroup, name); }));
    artworkAhead.push_back (
        sx::startAside ("a texture decoded ahead", [] { chalk::prepareTexture (chalk::firstName (chalk::texturesGroup)); }));
}

void ChalkboardEffect::decodeItemTexturesAhead()
{
    if (!chalk::decodesInParallel())
        return;
    // Two textures are kept decoded: the first of the group (decoded at start-up) and one more.
    const juce::String first = chalk::firstName (chalk::texturesGroup);
    juce::String name;
    for (auto* item : placedItems)
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
            chalkItem != nullptr && chalkItem->shadingTextureFileName.isNotEmpty() &&
            chalkItem->shadingTextureFileName != first)
        {
            name = chalkItem->shadingTextureFileName;
            break;
        }
    if (name.isEmpty())
        return;
    std::erase_if (texturesAhead,
                   [] (const std::future<void>& decoding) {
                       return !decoding.valid() ||
                              decoding.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
                   });
    texturesAhead.push_back (sx::startAside ("a texture decoded ahead", [name] { chalk::prepareTexture (name); }));
}

void ChalkboardEffect::finishArtworkAhead()
{
    for (auto* decodings : {&artworkAhead, &texturesAhead})
        for (auto& decoding : *decodings)
            if (decoding.valid())
                decoding.wait();
}

bool ChalkboardEffect::takeArtwork (const LayerRenderContext& context)
{
    auto waitFor = [&context] (const auto& decoding)
    {
        while (decoding.valid() &&
               decoding.wait_for (std::chrono::milliseconds (5)) != std::future_status::ready)
            if (context.stopRequested())
                return false;
        return true;
    };
    if (!waitFor (smudgeDecoding) || !waitFor (textureDecoding))
        return false;
    if (smudgeDecoding.valid())
    {
        smudgeImage = smudgeDecoding.get();
        if (!smudgeImage)
            smudgeFileName = {};
    }
    // A texture that could not be decoded aside (for want of memory) is read when painted.
    if (textureDecoding.valid())
        try
        {
            for (auto& [name, texture] : textureDecoding.get())
                if (texture != nullptr)
                    decodedTextures[name] = std::move (texture);
        }
        catch (const std::bad_alloc&)
        {
        }
    return true;
}

void ChalkboardEffect::loadSmudge()
{
    if (smudgeFileName.isEmpty() || smudgeImage)
        return;
    smudgeImage = chalk::sharedPicture (chalk::smudgesGroup, smudgeFileName);
    if (!smudgeImage)
        smudgeFileName = {};
}

const SxImageAlphaByte* ChalkboardEffect::getTexture (const juce::String& name, float renderScale)
{
    if (const auto* cached = textureCache.getImage (name))
        return cached;
    std::unique_ptr<SxImageAlphaByte> texture;
    if (auto decoded = decodedTextures.find (name); decoded != decodedTextures.end())
    {
        texture = std::move (decoded->second);
        decodedTextures.erase (decoded);
    }
    else
    {
        texture.reset (getChalkResources().loadAlphaImage (chalk::texturesGroup, name));
    }
    if (texture == nullptr)
    {
        const juce::String first = chalk::firstName (chalk::texturesGroup);
        return first.isNotEmpty() && first != name ? getTexture (first, renderScale) : nullptr;
    }
    const float s = renderScale * 0.205f;
    const int w = std::max (1, sx::truncToInt (static_cast<float> (texture->width) * s));
    const int h = std::max (1, sx::truncToInt (static_cast<float> (texture->height) * s));
    resizeGrayImage (*texture, w, h, SxResampling::bySize);
    SxImageAlphaByte* stored = texture.get();
    if (!textureCache.addImage (stored, name))
        return textureCache.getImage (name);
    texture.release();
    return stored;
}

void ChalkboardEffect::buildDirtyMasks (float renderScale, const SxImageRgbaBytes& canvas)
{
    // The objects that need new masks are found first, in list order. Room for the working planes
    // of the builds that run side by side is then set aside from the budget, and which of the
    // objects get their masks now is settled, in list order, the budget counting each build's masks
    // as it goes; the builds themselves come after.
    ObjectImageBudget budget (placedItems, objectImageBudget);
    std::vector<SxChalkboardFunItem*> dirty;
    const SxPoint board = maskBoardOf (&canvas);
    for (auto* item : placedItems)
    {
        // A pass asked to stop leaves every object it has not built dirty, for the next pass.
        if (renderContext.stopRequested())
            return;
        item->update();
        auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
        if (chalkItem == nullptr)
            continue;
        chalkItem->maskBoard = board;
        // Masks that hold a part of the whole are built again once the board shows more of it.
        if (!chalkItem->maskDirty && chalkItem->masksCoverBoard())
            continue;
        // Masks made from what a build would read now are kept.
        if (chalkItem->holdsMasksFor (renderScale) && chalkItem->masksCoverBoard())
        {
            chalkItem->maskDirty = false;
            continue;
        }
        const size_t before = chalkItem->workingImageBytes();
        chalkItem->dropMasks();
        budget.recount (*chalkItem, before);
        chalkItem->maskDirty = true;
        dirty.push_back (chalkItem);
    }
    // The most the builds that run at once hold beside the masks: the largest of them, as many as
    // run at once. (A build that runs alone runs whatever the room.)
    const int atOnce = buildsAtOnce (groupsOfBuilds (dirty).size());
    if (atOnce > 1)
    {
        std::vector<size_t> working;
        for (auto* chalkItem : dirty)
            working.push_back (chalkItem->maskBuildScratchBytes (renderScale));
        const auto largest = working.begin() + std::min (static_cast<size_t> (atOnce), working.size());
        std::partial_sort (working.begin(), largest, working.end(), std::greater<>());
        budget.setAside (std::accumulate (working.begin(), largest, size_t (0)));
    }
    std::vector<SxChalkboardFunItem*> builds;
    for (auto* chalkItem : dirty)
    {
        // Cleared before the rebuild reads the object, so that a change made meanwhile keeps it set.
        chalkItem->maskDirty = false;
        // Masks the budget has no room for are made when a render draws the object.
        const size_t bytes = chalkItem->maskBytesFor (renderScale);
        if (!budget.makeRoom (bytes, chalkItem))
        {
            chalkItem->putOffMaskBuild (renderScale);
            continue;
        }
        budget.add (bytes);
        builds.push_back (chalkItem);
    }
    // What the builds make is counted: their working planes have what is left, the room set aside
    // with it.
    buildMasksOf (builds, renderScale,
                  objectImageBudget > budget.held() ? objectImageBudget - budget.held() : 0);
}

void ChalkboardEffect::buildMasksOf (const std::vector<SxChalkboardFunItem*>& objects, float renderScale,
                                     size_t roomBytes)
{
    // Builds made for a pass on the message thread hold the window up, on whichever threads.
    const bool forMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    MaskBuildsInFlight inFlight (roomBytes);
    // A build that fails otherwise than for want of memory fails the pass once every build has
    // ended (the first such failure).
    std::exception_ptr failure;
    std::mutex failureLock;
    auto build =
        [this, renderScale, forMessageThread, &inFlight, &failure, &failureLock] (SxChalkboardFunItem& item)
    {
        // Stopped: the objects not built yet are built by the next pass.
        if (renderContext.stopRequested())
        {
            item.maskDirty = true;
            return;
        }
        const size_t working = item.maskBuildScratchBytes (renderScale);
        inFlight.enter (working);
        // The room is given back on every way out, for the builds that wait for it.
        struct Leave
        {
            MaskBuildsInFlight& builds;
            size_t bytes;
            ~Leave() { builds.leave (bytes); }
        } const leaving{inFlight, working};
        try
        {
            if (maskBuildHook)
                maskBuildHook (item, true);
            item.renderMask (renderScale);
            item.maskBuildFailed = false;
            if (maskBuildHook)
                maskBuildHook (item, false);
            ++maskBuilds;
            if (forMessageThread)
                ++maskBuildsOnMessageThread;
        }
        catch (const std::bad_alloc&)
        {
            item.leaveOutUntilBuilt();
            ++objectsLeftOut;
        }
        catch (...)
        {
            item.leaveOutUntilBuilt();
            const std::lock_guard<std::mutex> g (failureLock);
            if (failure == nullptr)
                failure = std::current_exception();
        }
    };
    auto passOnFailure = [&failure]
    {
        if (failure != nullptr)
            std::rethrow_exception (failure);
    };
    const auto groups = groupsOfBuilds (objects);
    const int threads = buildsAtOnce (groups.size());
    if (threads < 2)
    {
        for (auto* item : objects)
            build (*item);
        return passOnFailure();
    }
    std::atomic<size_t> next{0};
    sx::parallelFor (0, threads, 1,
                     [&] (int, int)
                     {
                         for (size_t i = next++; i < groups.size(); i = next++)
                             for (auto* item : groups[i])
                                 build (*item);
                     });
    passOnFailure();
}

void ChalkboardEffect::renderItems (SxImageRgbaBytes& canvas, const LayerRenderContext& context)
{
    // Everything the pass reads is prepared here, on one thread: geometry, lazily made masks and
    // the textures, so the threads below only read. The objects are drawn in batches, in list
    // order (so the bytes are the same whatever the batches): a batch is drawn once the images
    // made for it would take the objects' images over their budget, and what was made for it is
    // let go after (ObjectImageBudget.h).
    const juce::String edgeTextureName = chalk::firstName (chalk::texturesGroup);
    const uint64_t pass = ++itemPasses;
    ObjectImageBudget budget (placedItems, objectImageBudget);
    auto draws = [&] (const SxChalkboardFunItem& item)
    { return chalkItemReachesArea (canvas, item, context.area); };
    std::vector<ChalkItemView> views;
    std::vector<SxChalkboardFunItem*> batch;
    // Every object's textures are in the cache from the first render on, drawn here or not.
    const SxPoint board = maskBoardOf (&canvas);
    for (auto* item : placedItems)
    {
        item->update();
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        {
            chalkItem->maskBoard = board;
            getTexture (chalkItem->shadingTextureFileName, context.renderScale);
            getTexture (edgeTextureName, context.renderScale);
        }
    }
    for (auto* item : placedItems)
    {
        if (context.stopRequested())
            return;
        auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
        // An object whose build ran out of memory is drawn once one succeeds.
        if (chalkItem == nullptr || chalkItem->maskBuildFailed || !draws (*chalkItem))
            continue;
        // Masks let go are made again (getChalkMask), counted for the budget; so is a part of them
        // that no longer holds what the board shows (the object moved or was flipped).
        const size_t before = chalkItem->workingImageBytes();
        if (!chalkItem->masksCoverBoard())
            chalkItem->letGoOfMasks();
        if (chalkItem->masksLetGo)
        {
            chalkItem->masksMadeInPass = pass;
            ++maskRemakes;
        }
        chalkItem->drawnInPass = pass;
        ChalkItemView view;
        view.placement = chalkItem;
        try
        {
            view.chalkMask = chalkItem->getChalkMask();
            // Layers read from a stored set are decoded by the first pass that draws them.
            chalkItem->decodeStoredLayers();
        }
        catch (const std::bad_alloc&)
        {
            // Left out of this pass; what was let go is made again by the next.
            chalkItem->letGoOfPicture();
            budget.recount (*chalkItem, before);
            ++objectsLeftOut;
            continue;
        }
        budget.recount (*chalkItem, before);
        if (!chalkItem->masksCoverBoard())
            continue;
        view.edgeMask = chalkItem->edgeMask.get();
        if (const auto part = chalkItem->heldMaskPart())
        {
            view.maskX = part->x;
            view.maskY = part->y;
            view.maskWidth = part->wholeWidth;
            view.maskHeight = part->wholeHeight;
        }
        setPaintAndErase (view, chalkItem->colorBrushImage.get(), chalkItem->chalkEraseImage.get());
        view.chalkColor = chalkItem->chalkColor;
        view.chalkColorStrength = chalkItem->chalkColorStrength;
        view.texture = getTexture (chalkItem->shadingTextureFileName, context.renderScale);
        view.edgeTexture = getTexture (edgeTextureName, context.renderScale);
        view.textureOffset = chalkItem->textureOffset;
        view.textureRotation = chalkItem->textureRotation;
        views.push_back (view);
        batch.push_back (chalkItem);
        if (!budget.over())
            continue;
        budget.letGoUnneeded (draws, batch);
        if (!budget.over())
            continue;
        drawViews (canvas, views, context);
        views.clear();
        batch.clear();
        budget.letGoDrawn (pass);
    }
    drawViews (canvas, views, context);
}

void ChalkboardEffect::drawViews (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& views,
                                  const LayerRenderContext& context)
{
    if (views.empty())
        return;
    const SxBounds all = imageBounds (canvas);
    if (!useItemRenderThread())
    {
        renderChalkItems (canvas, views, context.area, all, context.hiRes, false, context.stop);
        return;
    }
    // With more than two threads the rows go to the worker pool in pieces; with two, the second
    // thread draws the upper half while this one draws the lower.
    if (itemRenderThreads == 0 || itemRenderThreads > 2)
    {
        renderChalkItems (canvas, views, context.area, all, context.hiRes, true, context.stop);
        return;
    }
    const int half = canvas.height / 2;
    const SxBounds upperRows (0.0f, 0.0f, all.right, static_cast<float> (half - 1));
    ChalkboardFunItemRenderThread upper (canvas, views, context, upperRows, false);
    const bool started = upper.startThread();
    renderChalkItems (canvas, views, context.area,
                      SxBounds (0.0f, static_cast<float> (half), all.right, all.bottom), context.hiRes, false,
                      context.stop);
    upper.finish (itemThreadTimeoutMs);
    upper.passOnFailure();
    // No thread to be had: the upper band is drawn here too (the bands share no pixel).
    if (!started)
        renderChalkItems (canvas, views, context.area, upperRows, context.hiRes, false, context.stop);
}
