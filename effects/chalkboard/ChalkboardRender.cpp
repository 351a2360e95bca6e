// The effect's rendering: the board stage, the placed-object stage and the texture cache.
#include "effects/chalkboard/BoardStage.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/kernels/KernelMath.h"

#include <memory>

namespace
{
// How long the placed-object pass waits for its second thread before asking it to stop.
constexpr int itemThreadTimeoutMs = 1200000;

SxBounds wholeImage (const SxImageRgbaBytes& image)
{
    return {0.0f, 0.0f, static_cast<float> (image.width - 1), static_cast<float> (image.height - 1)};
}
} // namespace

SxImageRgbaBytes* ChalkboardEffect::applyEffect (LayerRenderContext& context)
{
    if (claimRender (context))
        renderEffect (context);
    SxImageRgbaBytes* cache = getRenderCache();
    if (cache == nullptr)
        return nullptr;

    SxBounds area = context.area;
    clipRectToBounds (area, wholeImage (*cache));
    if (boardImage && boardImage->width == cache->width && boardImage->height == cache->height)
        cache->copyRect (*boardImage, area, area.left, area.top);
    loadSmudge();
    renderItems (*cache, context);
    return cache;
}

void ChalkboardEffect::renderBoard (LayerRenderContext& context)
{
    Layer::renderEffect (context);
    SxImageRgbaBytes* cache = getRenderCache();
    if (cache == nullptr || context.input == nullptr)
        return;
    const float s = context.renderScale;
    const int w = context.input->width, h = context.input->height;

    loadSmudge();
    for (auto* item : placedItems)
    {
        item->update();
        // Cleared before the rebuild reads the object, so that a change made meanwhile keeps it set.
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
            chalkItem != nullptr && chalkItem->maskDirty)
        {
            chalkItem->maskDirty = false;
            chalkItem->renderMask (s);
        }
    }

    // The border mask only matters when the border shows. It is made before the board so that
    // its drawing's scratch images and the board are not all held at once.
    std::unique_ptr<SxImageAlphaByte> borderMask;
    if (borderColorStrength > 0.0f)
    {
        borderMask = std::make_unique<SxImageAlphaByte> (w, h);
        addBorderMask (*borderMask, s);
    }

    if (!boardImage || boardImage->width != w || boardImage->height != h)
    {
        boardImage.reset();
        boardImage.reset (new SxImageRgbaBytes (w, h));
    }
    if (smudgeImage)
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
    chalk::paintBoard (*boardImage, chalk::boardFill (chalkboardColor, chalkboardColorStrength),
                       smudgeImage ? smudgeMask.get() : nullptr, smudgeStrength);
    if (borderMask != nullptr)
    {
        const SxImageAlphaByte* texture = getTexture (chalk::firstName (chalk::texturesGroup), s);
        chalk::drawBorder (*boardImage, *borderMask, texture, borderColor, borderColorStrength);
        borderMask.reset();
    }
    cache->copyPixelsFrom (*boardImage);
}

void ChalkboardEffect::addBorderMask (SxImageAlphaByte& mask, float scale)
{
    chalk::addBorderOutline (mask, borderInset, borderWidth, borderRadius, scale);
}

void ChalkboardEffect::loadSmudge()
{
    if (smudgeFileName.isEmpty() || smudgeImage)
        return;
    smudgeImage.reset (getChalkResources().loadRgbaImage (chalk::smudgesGroup, smudgeFileName));
    if (!smudgeImage)
        smudgeFileName = {};
}

const SxImageAlphaByte* ChalkboardEffect::getTexture (const juce::String& name, float renderScale)
{
    if (const auto* cached = textureCache.getImage (name))
        return cached;
    auto& resources = getChalkResources();
    std::unique_ptr<SxImageAlphaByte> texture (resources.loadAlphaImage (chalk::texturesGroup, name));
    if (texture == nullptr)
    {
        const juce::String first = chalk::firstName (chalk::texturesGroup);
        return first.isNotEmpty() && first != name ? getTexture (first, renderScale) : nullptr;
    }
    const float s = renderScale * 0.205f;
    const int w = std::max (1, sx::truncToInt (static_cast<float> (texture->width) * s));
    const int h = std::max (1, sx::truncToInt (static_cast<float> (texture->height) * s));
    resizeGrayImage (*texture, w, h, 4);
    SxImageAlphaByte* stored = texture.get();
    if (!textureCache.addImage (stored, name))
        return textureCache.getImage (name);
    texture.release();
    return stored;
}

void ChalkboardEffect::renderItems (SxImageRgbaBytes& canvas, const LayerRenderContext& context)
{
    // Everything the pass reads is prepared here, on one thread: geometry, lazily made masks and
    // the textures, so the threads below only read.
    const juce::String edgeTextureName = chalk::firstName (chalk::texturesGroup);
    std::vector<ChalkItemView> views;
    views.reserve (placedItems.size());
    for (auto* item : placedItems)
    {
        item->update();
        auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
        if (chalkItem == nullptr)
            continue;
        ChalkItemView view;
        view.placement = chalkItem;
        view.chalkMask = chalkItem->getChalkMask();
        view.edgeMask = chalkItem->edgeMask.get();
        setPaintAndErase (view, chalkItem->colorBrushImage.get(), chalkItem->chalkEraseImage.get());
        view.chalkColor = chalkItem->chalkColor;
        view.chalkColorStrength = chalkItem->chalkColorStrength;
        view.texture = getTexture (chalkItem->shadingTextureFileName, context.renderScale);
        view.edgeTexture = getTexture (edgeTextureName, context.renderScale);
        view.textureOffset = chalkItem->textureOffset;
        view.textureRotation = chalkItem->textureRotation;
        views.push_back (view);
    }
    if (views.empty())
        return;

    const SxBounds all = wholeImage (canvas);
    if (!useItemRenderThread())
    {
        renderChalkItems (canvas, views, context.area, all, context.hiRes, false);
        return;
    }
    const int half = canvas.height / 2;
    const bool cores = itemRenderThreads == 0 || itemRenderThreads > 2;
    ChalkboardFunItemRenderThread upper (
        canvas, views, context, SxBounds (0.0f, 0.0f, all.right, static_cast<float> (half - 1)), cores);
    upper.startThread();
    renderChalkItems (canvas, views, context.area,
                      SxBounds (0.0f, static_cast<float> (half), all.right, all.bottom), context.hiRes,
                      cores);
    upper.finish (itemThreadTimeoutMs);
}
