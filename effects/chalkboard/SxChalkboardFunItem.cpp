#include "effects/chalkboard/SxChalkboardFunItem.h"

#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/FunStuffDelegate.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "imaging/kernels/MaskOps.h"
#include "effects/chalkboard/ObjectDabs.h"
#include "effects/chalkboard/StoredPictureSizes.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/StoredLayerPng.h"
#include "imaging/StoredPictureText.h"
#include "imaging/kernels/ChalkEdges.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "model/LayerHost.h"
#include "model/SettingsLoadNotes.h"
#include "imaging/SxPropertySet.h"
#include "imaging/SxRemakeablePicture.h"
#include "tools/SxBrush.h"
#include "ui/SxChipSliders.h"
#include "ui/SxComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace
{
constexpr int paintLayerSize = kPaintLayerSide;
// Longest side of a chalk mask; an object scaled beyond any board keeps a mask of this size.
constexpr int maxMaskSide = 8192;

template <typename Image> Image* copyOf (const SxImageRef<Image>& image)
{
    return image ? new Image (*image) : nullptr;
}

int grey (SxPackedColor c)
{
    return (sxRed (c) + sxGreen (c) + sxBlue (c)) / 3;
}

// The picture's file bytes in the format; empty when it cannot be encoded.
juce::MemoryBlock encodeImage (const juce::Image& image, juce::ImageFileFormat& format)
{
    if (!image.isValid())
        return {};
    juce::MemoryOutputStream out (static_cast<size_t> (image.getWidth()) *
                                  static_cast<size_t> (image.getHeight()) / 4);
    if (!format.writeImageToStream (image, out))
        return {};
    return out.getMemoryBlock();
}

bool isJpeg (const juce::MemoryBlock& bytes)
{
    const auto* b = static_cast<const uint8_t*> (bytes.getData());
    return bytes.getSize() > 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// An object's picture as stored: the JPEG bytes it was decoded from while it is them unchanged,
// else the picture encoded as JPEG at quality 0.8 (pixels let go are made for that and let go
// again); bytes that do not decode are stored again as they were read.
juce::MemoryBlock storedPictureBytes (SxImageRgbaBytes& picture)
{
    auto* remakeable = dynamic_cast<SxRemakeablePicture*> (&picture);
    const juce::MemoryBlock* source = remakeable != nullptr ? remakeable->unchangedSourceBytes() : nullptr;
    if (source != nullptr && isJpeg (*source))
        return *source;
    const bool madeForThis = remakeable != nullptr && !remakeable->hasPixels();
    if (remakeable != nullptr && !remakeable->ensurePixels())
        return source != nullptr ? *source : juce::MemoryBlock();
    SxJPEGImageFormat jpeg;
    jpeg.setQuality (0.8f);
    juce::MemoryBlock bytes = encodeImage (picture.toJuceImage(), jpeg);
    if (madeForThis)
        remakeable->letGoOfPixels();
    return bytes;
}

// What the person is told a stored picture of an object was, by its key.
juce::String storedPicturePart (const juce::String& key)
{
    if (key == "colorBrushImage")
        return "color brushing";
    if (key == "chalkEraseImage")
        return "erasing";
    return "picture";
}

// The keys under which an object stores its pictures as text.
const char* const kStoredPictureKeys[] = {"placementImage", "colorBrushImage", "chalkEraseImage"};

// A stored picture of an object, its header read: its bytes, the size they declare, and whether a
// checksum was stored beside them.
struct StoredPicture
{
    std::shared_ptr<const juce::MemoryBlock> bytes;
    sx::StoredImageSize size;
    bool checked = false;
};

// The picture stored as text under key for an object of the class, its header read: nothing when
// there is none, or when it is damaged (its text or checksum does not hold, its header does not
// read, or the image does not decode) or declares a size the program does not make for the object
// (StoredPictureSizes.h), which is noted. A picture stored with its checksum is kept as its bytes,
// no pixel decoded; where the load is told of damage (a person's file opened), the image is decoded
// in full first, unless that was done ahead (ChalkboardEffect::prepareStoredSettings), so that
// damage only a decode shows is told with the rest and the file is not saved over unasked.
std::optional<StoredPicture> readStoredHeader (const SxPropertySet& set, const juce::String& key,
                                               const LayerSettingsOptions& options,
                                               const juce::String& className)
{
    StoredPicture stored;
    const auto state = sx::readPictureBytes (set, key, stored.bytes);
    if (state == sx::StoredPictureState::absent)
        return std::nullopt;
    std::optional<sx::StoredImageSize> size;
    if (state == sx::StoredPictureState::intact)
        size = sx::readStoredImageSize (stored.bytes->getData(), stored.bytes->getSize());
    stored.checked = set.containsKey (sx::pictureChecksumKey (key));
    bool sound = size.has_value() && isStoredPictureSizeMade (className, key, size->width, size->height, set);
    if (sound && stored.checked && options.notes != nullptr && !sx::pictureDecodedAhead (set, key))
        sound = sx::checkOwnImage (stored.bytes->getData(), stored.bytes->getSize()) !=
                sx::StoredImageCheck::damaged;
    if (!sound)
    {
        if (options.notes != nullptr)
            options.notes->notePartLeftOut (storedPicturePart (key));
        return std::nullopt;
    }
    stored.size = *size;
    return stored;
}

// Stored bytes decoded into a colour image of exactly that size (the caller's reference); null
// when they decode to nothing or to another size.
SxImageRgbaBytes* decodeColourLayer (const juce::MemoryBlock& bytes, int side)
{
    const juce::Image image = sx::loadOwnImageFromMemory (bytes.getData(), bytes.getSize());
    if (!image.isValid() || image.getWidth() != side || image.getHeight() != side)
        return nullptr;
    return new SxImageRgbaBytes (image);
}

// The same as a grey image: each value the truncated mean (R + G + B) / 3.
SxImageAlphaByte* decodeGreyLayer (const juce::MemoryBlock& bytes, int side)
{
    const SxImageRef<SxImageRgbaBytes> colour (decodeColourLayer (bytes, side));
    return colour ? chalk::greyOf (*colour) : nullptr;
}

// The colour image an undo snapshot holds under key, or null.
SxImageRgbaBytes* snapshotImage (const SxPropertySet& set, const juce::String& key)
{
    for (size_t i = 0; i < set.imagePaths.size(); ++i)
        if (set.imagePaths[i] == key && set.images[i] != nullptr)
            return set.images[i];
    return nullptr;
}

// The grey image an undo snapshot holds under key, or null.
SxImageAlphaByte* snapshotGreyImage (const SxPropertySet& set, const juce::String& key)
{
    for (size_t i = 0; i < set.alphaImagePaths.size(); ++i)
        if (set.alphaImagePaths[i] == key && set.alphaImages[i] != nullptr)
            return set.alphaImages[i];
    return nullptr;
}

bool isBlank (const SxImageRgbaBytes& image)
{
    return std::all_of (image.pixels, image.pixels + image.pixelCount(),
                        [] (SxPackedColor c) { return c == 0; });
}

bool isBlank (const SxImageAlphaByte& image)
{
    return std::all_of (image.pixels, image.pixels + image.pixelCount(), [] (uint8_t v) { return v == 0; });
}

// A layer decoded (the caller's new reference) becomes the object's, a blank one none.
template <typename Image> void takeLayer (SxImageRef<Image>& layer, Image* decoded)
{
    layer.reset (decoded);
    if (layer && isBlank (*layer))
        layer.reset();
}

// A paint layer or erase mask stored under key, read into the object's layer and bytes: an undo
// snapshot's image copied; stored bytes of the object's size (side x side) kept as they are, to be
// decoded by decodeStoredLayers, or decoded now when they were stored without a checksum (so that
// one that decodes to nothing is told as it always was). Nothing read keeps the object's own.
template <typename Image, typename Decode>
void readLayer (const SxPropertySet& set, const juce::String& key, const LayerSettingsOptions& options,
                const juce::String& className, int side, Image* snapshot, Decode decode,
                SxImageRef<Image>& layer, std::shared_ptr<const juce::MemoryBlock>& bytes)
{
    if (snapshot != nullptr)
    {
        takeLayer (layer, new Image (*snapshot));
        bytes.reset();
        return;
    }
    auto stored = readStoredHeader (set, key, options, className);
    if (!stored)
        return;
    auto read = std::move (stored->bytes);
    if (stored->checked)
    {
        layer.reset();
        bytes = std::move (read);
        return;
    }
    Image* decoded = decode (*read, side);
    if (decoded == nullptr)
    {
        if (options.notes != nullptr)
            options.notes->notePartLeftOut (storedPicturePart (key));
        return;
    }
    takeLayer (layer, decoded);
    bytes = layer ? std::move (read) : nullptr;
}

// A layer read from a stored set and not decoded yet, decoded into the layer (a blank one leaves
// none, and its bytes go). One that does not decode to its size goes with its bytes, logged: its
// checksum held, so only bytes written so by another hand do not decode.
template <typename Image, typename Decode>
void decodeStoredLayer (SxImageRef<Image>& layer, std::shared_ptr<const juce::MemoryBlock>& bytes, int side,
                        Decode decode, const juce::String& what)
{
    if (layer || !bytes)
        return;
    Image* decoded = decode (*bytes, side);
    if (decoded == nullptr)
        juce::Logger::writeToLog ("The stored " + what +
                                  " of a placed object does not decode and was left out.");
    takeLayer (layer, decoded);
    if (!layer)
        bytes.reset();
}

// One direction of the box average: destination position p covers the source from
// from + length x (p - start) / span up to the same for p + 1 (at least one pixel), limited to
// the source.
struct BoxAxis
{
    float from, length, extent, start;
    int limit;

    std::pair<int, float> span (int p) const
    {
        const float b = from + length * (static_cast<float> (p) - start) / extent;
        float a = from + length * (static_cast<float> (p + 1) - start) / extent;
        if (a <= b)
            a = b + 1.0f;
        return {std::max (sx::truncToInt (b), 0), std::min (a, static_cast<float> (limit))};
    }
};
} // namespace

SxChalkboardFunItem::SxChalkboardFunItem()
{
    showsEditMenuButton = true;
    textureOffset.x = effectRandomFloat() * 150.0f;
    textureOffset.y = effectRandomFloat() * 150.0f;
    const int k = sx::clampInt (sx::truncToInt (effectRandomFloat() * 4.0f), 0, 3);
    const auto halfPi = static_cast<float> (juce::MathConstants<double>::halfPi);
    textureRotation = static_cast<float> (k) * halfPi - halfPi / 2.0f;
}

SxChalkboardFunItem::~SxChalkboardFunItem()
{
    // The controls component deletes the controls it holds.
    delete popoverPanel.getComponent();
}

void SxChalkboardFunItem::copyFrom (const SxFunItem& other)
{
    SxFunItem::copyFrom (other);
    const auto* item = dynamic_cast<const SxChalkboardFunItem*> (&other);
    if (item == nullptr)
        return;
    // The render decodes the other's stored layers into it.
    const auto guard = item->lockAgainstRendering();
    effect = item->effect;
    chalkMask.reset (copyOf (item->chalkMask));
    edgeMask.reset (copyOf (item->edgeMask));
    // The copy's masks are the build's when the other's are (or were let go).
    masksLetGo = item->masksLetGo;
    maskBuild.reset();
    if (item->maskBuild && (item->masksLetGo || (item->chalkMask.get() == item->maskBuild->chalk &&
                                                 item->edgeMask.get() == item->maskBuild->edge)))
    {
        maskBuild = item->maskBuild;
        maskBuild->chalk = chalkMask.get();
        maskBuild->edge = edgeMask.get();
    }
    chalkEraseImage.reset (copyOf (item->chalkEraseImage));
    colorBrushImage.reset (item->colorBrushImage ? item->colorBrushImage->clone() : nullptr);
    paintLayerBytes = item->paintLayerBytes;
    eraseMaskBytes = item->eraseMaskBytes;
    savePlacementImageToPreset = true;
    chalkColor = item->chalkColor;
    chalkColorStrength = item->chalkColorStrength;
    shadingTextureFileName = item->shadingTextureFileName;
    maskDirty = item->maskDirty;
    flippedH = item->flippedH;
    flippedV = item->flippedV;
}

SxFunItem* SxChalkboardFunItem::clone() const
{
    return new SxChalkboardFunItem();
}

int SxChalkboardFunItem::eraseMaskSide() const
{
    return kEraseMaskSide;
}

void SxChalkboardFunItem::ensureBrushImages()
{
    decodeStoredLayers();
    if (!colorBrushImage)
        colorBrushImage.reset (new SxImageRgbaBytes (paintLayerSize, paintLayerSize));
    if (!chalkEraseImage)
        chalkEraseImage.reset (new SxImageAlphaByte (eraseMaskSide(), eraseMaskSide()));
}

void SxChalkboardFunItem::decodeStoredLayers()
{
    decodeStoredLayer (colorBrushImage, paintLayerBytes, paintLayerSize, decodeColourLayer, "color brushing");
    decodeStoredLayer (chalkEraseImage, eraseMaskBytes, eraseMaskSide(), decodeGreyLayer, "erasing");
}

void SxChalkboardFunItem::layersAboutToChange (bool paint, bool erase)
{
    if (paint)
    {
        decodeStoredLayer (colorBrushImage, paintLayerBytes, paintLayerSize, decodeColourLayer,
                           "color brushing");
        paintLayerBytes.reset();
    }
    if (erase)
    {
        decodeStoredLayer (chalkEraseImage, eraseMaskBytes, eraseMaskSide(), decodeGreyLayer, "erasing");
        eraseMaskBytes.reset();
    }
}

void SxChalkboardFunItem::ensureWorkImages()
{
    if (!picture)
        return;
    const int w = picture->width, h = picture->height;
    for (auto* mask : {&chalkMask, &edgeMask})
        if (!*mask || (*mask)->width != w || (*mask)->height != h)
            mask->reset (new SxImageAlphaByte (w, h));
}

int chalkMaskSide (float size, float renderScale)
{
    return sx::clampInt (sx::truncToInt (size * (3.0f / renderScale) + 10.0f), 11, maxMaskSide);
}

bool MaskPart::contains (const MaskPart& other) const
{
    return wholeWidth == other.wholeWidth && wholeHeight == other.wholeHeight && x <= other.x &&
           y <= other.y && other.x + other.width <= x + width && other.y + other.height <= y + height;
}

void MaskPart::mirror (bool leftRight)
{
    if (leftRight)
        x = wholeWidth - x - width;
    else
        y = wholeHeight - y - height;
}

namespace
{
// The pass reads a mask at u x its whole width (and the next column), from positions unmapped pixel
// by pixel: a part reaches this far past the positions of the board's corners.
constexpr int kMaskPartMargin = 2;
// Parts start and end on this grid (within the whole), so that a small move needs no new one.
constexpr int kMaskPartGrid = 64;

// The columns [first, end) of a whole of size that positions from lo to hi (in 0..1 of it) read,
// with the margin and on the grid.
std::pair<int, int> partColumns (double lo, double hi, int size)
{
    const double whole = static_cast<double> (size);
    const double first = std::floor (std::clamp (lo, 0.0, 1.0) * whole) - kMaskPartMargin;
    const double end = std::ceil (std::clamp (hi, 0.0, 1.0) * whole) + 1.0 + kMaskPartMargin;
    int a = std::clamp (static_cast<int> (first), 0, size - 1) / kMaskPartGrid * kMaskPartGrid;
    int b = std::clamp (static_cast<int> (end), a + 1, size);
    b = std::min (size, (b + kMaskPartGrid - 1) / kMaskPartGrid * kMaskPartGrid);
    return {a, b};
}

// A copy of the width x height pixels of plane from (x, y), kept as masks are (sxOwnMapping).
SxImageAlphaByte* planePart (const SxImageAlphaByte& plane, int x, int y, int width, int height)
{
    auto* part = new SxImageAlphaByte (width, height, sxOwnMapping);
    for (int row = 0; row < height; ++row)
        std::memcpy (part->getRow (row), plane.getRow (y + row) + x, static_cast<size_t> (width));
    return part;
}

// Runs what it holds when it goes (an exception included).
template <typename Fn> struct OnLeaving
{
    Fn fn;
    ~OnLeaving() { fn(); }
};
template <typename Fn> OnLeaving (Fn) -> OnLeaving<Fn>;
} // namespace

std::optional<MaskPart> SxChalkboardFunItem::partNeeded (int wholeWidth, int wholeHeight) const
{
    const float boardWidth = maskBoard.x, boardHeight = maskBoard.y;
    if (!(boardWidth >= 1.0f && boardHeight >= 1.0f) || wholeWidth < 1 || wholeHeight < 1)
        return std::nullopt;
    // The pass finds a pixel's place in the object in two steps: an affine one (the board's pixels
    // lie between its corner pixels, so their places lie between the corners' places), then the
    // division by the perspective terms (which turned objects have, if tiny), monotonic in each of
    // the affine place's coordinates while the divisors stay positive: the places of the corners
    // of the affine range bound the object's places on the board.
    double uLo = 1.0e30, uHi = -1.0e30, vLo = 1.0e30, vHi = -1.0e30;
    for (const auto& [x, y] :
         {std::pair{0.0f, 0.0f}, std::pair{boardWidth - 1.0f, 0.0f}, std::pair{0.0f, boardHeight - 1.0f},
          std::pair{boardWidth - 1.0f, boardHeight - 1.0f}})
    {
        float u = x, v = y;
        unmapAffine (u, v);
        if (!std::isfinite (u) || !std::isfinite (v))
            return std::nullopt;
        uLo = std::min (uLo, static_cast<double> (u)), uHi = std::max (uHi, static_cast<double> (u));
        vLo = std::min (vLo, static_cast<double> (v)), vHi = std::max (vHi, static_cast<double> (v));
    }
    const double pu = perspU, pv = perspV;
    if (pu != 0.0 || pv != 0.0)
    {
        for (const double d : {1.0 + vLo * pu, 1.0 + vHi * pu, 1.0 + uLo * pv, 1.0 + uHi * pv})
            if (!(d > 0.5))
                return std::nullopt;
        double lo[2] = {1.0e30, 1.0e30}, hi[2] = {-1.0e30, -1.0e30};
        for (const double u : {uLo, uHi})
            for (const double v : {vLo, vHi})
            {
                const double place[2] = {u / (1.0 + v * pu), v / (1.0 + u * pv)};
                for (int k = 0; k < 2; ++k)
                    lo[k] = std::min (lo[k], place[k]), hi[k] = std::max (hi[k], place[k]);
            }
        uLo = lo[0], uHi = hi[0], vLo = lo[1], vHi = hi[1];
    }
    const auto [x0, x1] = partColumns (uLo, uHi, wholeWidth);
    const auto [y0, y1] = partColumns (vLo, vHi, wholeHeight);
    const auto partBytes = static_cast<int64_t> (x1 - x0) * (y1 - y0);
    if (2 * partBytes > static_cast<int64_t> (wholeWidth) * wholeHeight)
        return std::nullopt;
    return MaskPart{x0, y0, x1 - x0, y1 - y0, wholeWidth, wholeHeight};
}

std::optional<MaskPart> SxChalkboardFunItem::partToBuild (int wholeWidth, int wholeHeight) const
{
    auto part = partNeeded (wholeWidth, wholeHeight);
    if (part && buildsMirroredH)
        part->mirror (true);
    if (part && buildsMirroredV)
        part->mirror (false);
    return part;
}

std::optional<MaskPart> SxChalkboardFunItem::heldMaskPart() const
{
    if (maskBuild && maskBuild->part &&
        (masksLetGo || (chalkMask.get() == maskBuild->chalk && edgeMask.get() == maskBuild->edge)))
        return maskBuild->part;
    return std::nullopt;
}

bool SxChalkboardFunItem::masksCoverBoard() const
{
    const auto held = heldMaskPart();
    if (!held)
        return true;
    const auto needed = partNeeded (held->wholeWidth, held->wholeHeight);
    return needed && held->contains (*needed);
}

void SxChalkboardFunItem::renderMask (float renderScale)
{
    masksLetGo = false;
    auto inputs = maskInputs (renderScale);
    lastBuiltPart.reset();
    buildMasks (renderScale, scale);
    maskBuild = MaskBuild{renderScale, scale, chalkMask.get(),    edgeMask.get(),
                          false,       false, std::move (inputs), lastBuiltPart};
    letGoOfPicture();
}

bool SxChalkboardFunItem::rebuildMasksNow (float renderScale)
{
    auto guard = lockAgainstRendering();
    try
    {
        renderMask (renderScale);
        maskBuildFailed = false;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        leaveOutUntilBuilt();
        if (effect != nullptr)
            effect->noteObjectLeftOut();
        return false;
    }
}

void SxChalkboardFunItem::leaveOutUntilBuilt()
{
    dropMasks();
    letGoOfPicture();
    maskBuildFailed = true;
    maskDirty = true;
}

std::optional<SxChalkboardFunItem::MaskInputs> SxChalkboardFunItem::maskInputs (float renderScale) const
{
    MaskInputs inputs;
    inputs.className = getClassName();
    if (picture)
    {
        if (picture->identifier.isEmpty())
            return std::nullopt;
        inputs.picture = picture->identifier;
    }
    inputs.width = chalkMaskSide (scale.x, renderScale);
    inputs.height = chalkMaskSide (scale.y, renderScale);
    return inputs;
}

namespace
{
// Whether the object's masks are (or, let go, will be made again as) those its build recorded made.
bool holdsBuiltMasks (const SxChalkboardFunItem& item)
{
    const auto& build = item.maskBuild;
    if (!build || !build->inputs || build->mirroredH || build->mirroredV)
        return false;
    return item.masksLetGo || (item.chalkMask != nullptr && item.chalkMask.get() == build->chalk &&
                               item.edgeMask.get() == build->edge);
}
} // namespace

bool SxChalkboardFunItem::holdsMasksFor (float renderScale) const
{
    if (!holdsBuiltMasks (*this))
        return false;
    const auto now = maskInputs (renderScale);
    return now.has_value() && *now == *maskBuild->inputs;
}

std::optional<SxChalkboardFunItem::BuiltMasks> SxChalkboardFunItem::giveUpMasks()
{
    if (!holdsBuiltMasks (*this))
        return std::nullopt;
    BuiltMasks given{std::move (chalkMask), std::move (edgeMask), *maskBuild, masksLetGo};
    dropMasks();
    return given;
}

bool SxChalkboardFunItem::takeOverMasks (BuiltMasks& masks)
{
    if (!masks.build.inputs)
        return false;
    const auto mine = maskInputs (masks.build.renderScale);
    if (!mine.has_value() || !(*mine == *masks.build.inputs))
        return false;
    chalkMask = std::move (masks.chalk);
    edgeMask = std::move (masks.edge);
    maskBuild = std::move (masks.build);
    masksLetGo = masks.letGo;
    masks.build.inputs.reset();
    return true;
}

void SxChalkboardFunItem::buildMasks (float renderScale, SxPoint size)
{
    buildMasksFrom (
        chalkMaskSide (size.x, renderScale), chalkMaskSide (size.y, renderScale),
        [this] (SxImageAlphaByte& mask, const SxBounds& into, MaskOrigin origin)
        {
            if (const auto* source = pictureWithPixels();
                source != nullptr && source->width > 0 && source->height > 0)
                buildChalkMask (mask, *source, imageBounds (source->width, source->height), into, origin);
        },
        renderScale);
}

SxBounds chalkMaskPictureArea (int width, int height)
{
    return {5.0f, 5.0f, static_cast<float> (width - 11), static_cast<float> (height - 11)};
}

void SxChalkboardFunItem::buildMasksFrom (
    int width, int height,
    const std::function<void (SxImageAlphaByte&, const SxBounds&, MaskOrigin)>& drawPicture,
    float renderScale)
{
    edgeMask.reset();
    chalkMask.reset();
    lastBuiltPart = partToBuild (width, height);
    if (!lastBuiltPart)
    {
        // Held from the start: a step that runs out of memory lets go of what was made before it.
        SxImageRef<SxImageAlphaByte> m (new SxImageAlphaByte (width, height, sxOwnMapping));
        drawPicture (*m, chalkMaskPictureArea (width, height), {});
        chalk::scaleValues (*m, 0.65f);

        SxImageRef<SxImageAlphaByte> e (new SxImageAlphaByte (width, height, sxOwnMapping));
        buildFunItemEdges (*m, *e, 0.85f, static_cast<float> (std::max (m->width, m->height)));
        chalk::scaleValues (*e, 0.9f);

        edgeMask = std::move (e);
        chalkMask = std::move (m);
        afterRenderMask (renderScale);
        return;
    }
    // The part, made with the reach of the edge steps around it (within the whole): its pixels come
    // out as the whole masks' do.
    const MaskPart part = *lastBuiltPart;
    const int x0 = std::max (0, part.x - kFunItemEdgeReach), y0 = std::max (0, part.y - kFunItemEdgeReach);
    const int x1 = std::min (width, part.x + part.width + kFunItemEdgeReach);
    const int y1 = std::min (height, part.y + part.height + kFunItemEdgeReach);
    SxImageAlphaByte m (x1 - x0, y1 - y0);
    drawPicture (m, chalkMaskPictureArea (width, height), {x0, y0});
    chalk::scaleValues (m, 0.65f);
    SxImageAlphaByte e (m);
    buildFunItemEdgesOfPart (e, 0.85f, std::max (width, height));
    chalk::scaleValues (e, 0.9f);
    edgeMask.reset (planePart (e, part.x - x0, part.y - y0, part.width, part.height));
    chalkMask.reset (planePart (m, part.x - x0, part.y - y0, part.width, part.height));
    afterRenderMask (renderScale);
}

size_t SxChalkboardFunItem::maskBytesFor (float renderScale) const
{
    const int width = chalkMaskSide (scale.x, renderScale), height = chalkMaskSide (scale.y, renderScale);
    if (const auto part = partNeeded (width, height))
        return 2 * static_cast<size_t> (part->width) * static_cast<size_t> (part->height);
    return 2 * static_cast<size_t> (width) * static_cast<size_t> (height);
}

size_t SxChalkboardFunItem::maskBuildScratchBytes (float renderScale) const
{
    // The edge steps' planes (two of the chalk mask's size and the blur's, or three of a part grown
    // by their reach, with the part's copies), and the picture's pixels with its decoding beside
    // them.
    const int width = chalkMaskSide (scale.x, renderScale), height = chalkMaskSide (scale.y, renderScale);
    size_t planes = static_cast<size_t> (width) * static_cast<size_t> (height);
    if (const auto part = partNeeded (width, height))
        planes = static_cast<size_t> (part->width + 2 * kFunItemEdgeReach) *
                 static_cast<size_t> (part->height + 2 * kFunItemEdgeReach);
    return 4 * planes + 2 * picturePixelsToMake (*this);
}

size_t SxChalkboardFunItem::letGoOfMasks()
{
    if (masksLetGo || !maskBuild || !chalkMask || chalkMask.get() != maskBuild->chalk ||
        edgeMask.get() != maskBuild->edge)
        return 0;
    const size_t bytes = chalkMask->pixelCount() + (edgeMask ? edgeMask->pixelCount() : 0);
    chalkMask.reset();
    edgeMask.reset();
    masksLetGo = true;
    return bytes;
}

void SxChalkboardFunItem::putOffMaskBuild (float renderScale)
{
    chalkMask.reset();
    edgeMask.reset();
    maskBuild =
        MaskBuild{renderScale, scale, nullptr, nullptr, false, false, maskInputs (renderScale), std::nullopt};
    masksLetGo = true;
    maskBuildFailed = false;
}

void SxChalkboardFunItem::remakeMasks()
{
    if (!masksLetGo || !maskBuild)
        return;
    const MaskBuild build = *maskBuild;
    // The build read the picture as it was then: the flips made since mirrored it too (and the part
    // of the masks it makes, which the flips mirror back).
    const SxImageRef<SxImageRgbaBytes> now = picture;
    {
        const OnLeaving restore{[this, &now]
                                {
                                    picture = now;
                                    buildsMirroredH = buildsMirroredV = false;
                                }};
        if (build.mirroredH || build.mirroredV)
            if (const auto* pixels = pictureWithPixels())
            {
                picture.reset (new SxImageRgbaBytes (*pixels));
                if (build.mirroredH)
                    picture->flip (true);
                if (build.mirroredV)
                    picture->flip (false);
            }
        buildsMirroredH = build.mirroredH;
        buildsMirroredV = build.mirroredV;
        lastBuiltPart.reset();
        buildMasks (build.renderScale, build.size);
    }
    for (auto* plane : {&chalkMask, &edgeMask})
        if (*plane)
        {
            if (build.mirroredH)
                mirrorPlane (**plane, true);
            if (build.mirroredV)
                mirrorPlane (**plane, false);
        }
    maskBuild = build;
    maskBuild->chalk = chalkMask.get();
    maskBuild->edge = edgeMask.get();
    maskBuild->part = lastBuiltPart;
    if (auto& part = maskBuild->part)
    {
        if (build.mirroredH)
            part->mirror (true);
        if (build.mirroredV)
            part->mirror (false);
    }
    masksLetGo = false;
    letGoOfPicture();
}

void SxChalkboardFunItem::dropMasks()
{
    chalkMask.reset();
    edgeMask.reset();
    maskBuild.reset();
    masksLetGo = false;
}

SxImageRgbaBytes* SxChalkboardFunItem::pictureWithPixels()
{
    auto* remakeable = dynamic_cast<SxRemakeablePicture*> (picture.get());
    if (remakeable == nullptr)
        return picture.get();
    if (remakeable->cannotBeMade())
        return nullptr;
    if (remakeable->ensurePixels())
        return picture.get();
    // Its checksum held: only bytes written so by another hand fail here. The object draws as one
    // without a picture, and keeps the bytes to store them again.
    juce::Logger::writeToLog ("The stored picture of a placed object (" + getClassName() +
                              ") does not decode; it is drawn without it.");
    return nullptr;
}

size_t SxChalkboardFunItem::letGoOfPicture()
{
    auto* remakeable = dynamic_cast<SxRemakeablePicture*> (picture.get());
    return remakeable != nullptr ? remakeable->letGoOfPixels() : 0;
}

size_t SxChalkboardFunItem::workingImageBytes() const
{
    size_t bytes = remakeablePixelBytes (picture.get());
    for (const auto* mask : {chalkMask.get(), edgeMask.get()})
        if (mask != nullptr)
            bytes += mask->pixelCount();
    return bytes;
}

SxImageAlphaByte* SxChalkboardFunItem::getChalkMask()
{
    remakeMasks();
    if (!chalkMask)
        if (const auto* source = pictureWithPixels();
            source != nullptr && source->width > 0 && source->height > 0)
        {
            chalkMask.reset (chalk::greyOf (*source));
            letGoOfPicture();
        }
    return chalkMask.get();
}

void SxChalkboardFunItem::randomize()
{
    maskDirty = true;
    shadingTextureFileName = chalk::nameAt (chalk::texturesGroup, effectRandomFloat());
    chalkColorStrength = effectRandomFloat() * 0.5f + 0.2f;
    if (popoverPanel != nullptr)
        updateControls();
    if (chalkControl != nullptr)
        chalkControl->selectImage (shadingTextureFileName);
}

std::unique_lock<std::recursive_mutex> SxChalkboardFunItem::lockAgainstRendering() const
{
    return effect != nullptr ? effect->lockAgainstRendering() : std::unique_lock<std::recursive_mutex>();
}

void SxChalkboardFunItem::renderArea (const SxBounds& area) const
{
    getLayerHost().renderArea (&area, false);
}

void SxChalkboardFunItem::renderBoundingBox() const
{
    renderArea (quadBoundingBox (*this));
}

void SxChalkboardFunItem::pushUndo() const
{
    if (effect != nullptr)
        effect->pushUndo();
}

float SxChalkboardFunItem::screenToImage (float s) const
{
    const float zoom = delegate != nullptr ? delegate->getCanvasZoom() : 1.0f;
    return std::isfinite (zoom) && zoom > 0.0f ? s / zoom : s;
}

void SxChalkboardFunItem::buttonClicked (juce::Button* button)
{
    const juce::String name = button != nullptr ? button->getName() : juce::String();
    if (name == "flipHorizontalButton" || name == "flipVerticleButton")
        flip (name == "flipHorizontalButton");
    else if (name == "rotateRightButton")
        rotateRight();
    else
        controlChanged (button);
}

bool SxChalkboardFunItem::colourChanged (juce::Component* sender)
{
    const juce::String name = sender != nullptr ? sender->getName() : juce::String();
    if (name != "chalkColorPicker" && name != "chalkColorPickerColor")
        return false;
    renderBoundingBox();
    pushUndo();
    return true;
}

void SxChalkboardFunItem::controlChanged (juce::Component* sender)
{
    if (colourChanged (sender))
        return;
    updateControls();
    pushUndo();
    {
        auto guard = lockAgainstRendering();
        maskDirty = true;
    }
    if (effect != nullptr)
        effect->notifyChanged (nullptr);
}

void SxChalkboardFunItem::textureChosen (int index)
{
    const juce::StringArray names = getChalkResources().getGroupNames (chalk::texturesGroup, false);
    if (index < 0 || index >= names.size())
        return;
    {
        auto guard = lockAgainstRendering();
        shadingTextureFileName = names[index];
    }
    updateControls();
    renderBoundingBox();
}

void SxChalkboardFunItem::flip (bool leftRight)
{
    {
        auto guard = lockAgainstRendering();
        bool& flag = leftRight ? flippedH : flippedV;
        flag = !flag;
        if (picture)
        {
            if (picture->getRefCount() > 1)
                picture.reset (copyOfPicture (*picture));
            if (auto* remakeable = dynamic_cast<SxRemakeablePicture*> (picture.get()))
                remakeable->mirror (leftRight);
            else
                picture->flip (leftRight);
        }
        layersAboutToChange (true, true);
        if (colorBrushImage)
            colorBrushImage->flip (leftRight);
        for (auto* plane : {&chalkMask, &edgeMask, &chalkEraseImage})
            if (*plane)
                mirrorPlane (**plane, leftRight);
        if (maskBuild)
        {
            bool& mirrored = leftRight ? maskBuild->mirroredH : maskBuild->mirroredV;
            mirrored = !mirrored;
            // A part of the masks mirrored in place is the mirrored masks' part across the middle.
            if (auto& part = maskBuild->part)
                part->mirror (leftRight);
        }
    }
    renderBoundingBox();
    pushUndo();
    updateControls();
}

void SxChalkboardFunItem::rotateRight()
{
    const SxBounds before = quadBoundingBox (*this);
    {
        auto guard = lockAgainstRendering();
        orientation -= juce::MathConstants<double>::halfPi;
        update();
    }
    SxBounds area = quadBoundingBox (*this);
    unionRect (area, before);
    if (!isEmptyRect (area))
        growRect (area, static_cast<float> (sx::truncToInt (screenToImage (30.0f) + 1.0f)));
    renderArea (area);
    pushUndo();
    updateControls();
}

void SxChalkboardFunItem::eraseStroke (const SxPoint& point, SxBrush& brush, int strength, bool restore)
{
    const SxImageAlphaByte* dab = brush.getMaskAtScale (1.0f);
    if (dab == nullptr)
        return;
    const int side = eraseMaskSide();
    auto guard = lockAgainstRendering();
    // A dab that misses the object leaves a mask read from a stored set as it was read.
    if (eraseMaskBytes && !dabReachesLayer (*this, *dab, point, side, side))
        return;
    layersAboutToChange (false, true);
    if (!chalkEraseImage)
    {
        // Nothing is rubbed off yet: the mask is made by the first dab that rubs some off.
        if (restore || strength <= 0 || !dabReachesLayer (*this, *dab, point, side, side))
            return;
        chalkEraseImage.reset (new SxImageAlphaByte (side, side));
    }
    eraseObjectDab (*chalkEraseImage, *this, *dab, point, strength, restore);
}

void SxChalkboardFunItem::paintStroke (const SxPoint& point, SxBrush& brush, SxPackedColor color,
                                       bool unpaint)
{
    const SxImageAlphaByte* dab = brush.getMaskAtScale (1.0f);
    {
        auto guard = lockAgainstRendering();
        // A dab that misses the object leaves a layer read from a stored set as it was read.
        if (paintLayerBytes &&
            (dab == nullptr || !dabReachesLayer (*this, *dab, point, paintLayerSize, paintLayerSize)))
            return;
        layersAboutToChange (true, false);
    }
    if (!colorBrushImage)
    {
        // Nothing is painted yet: the layer is made by the first dab that paints some.
        if (unpaint || dab == nullptr ||
            !dabReachesLayer (*this, *dab, point, paintLayerSize, paintLayerSize))
            return;
        auto guard = lockAgainstRendering();
        colorBrushImage.reset (new SxImageRgbaBytes (paintLayerSize, paintLayerSize));
    }
    stampColorDab (*colorBrushImage, point, color, brush, unpaint);
}

void SxChalkboardFunItem::stampColorDab (SxImageRgbaBytes& image, const SxPoint& point, SxPackedColor color,
                                         SxBrush& brush, bool unpaint)
{
    if (const SxImageAlphaByte* dab = brush.getMaskAtScale (1.0f))
    {
        auto guard = lockAgainstRendering();
        paintObjectDab (image, *this, *dab, point, color, unpaint);
    }
}

void SxChalkboardFunItem::clearColorBrushImage()
{
    auto guard = lockAgainstRendering();
    layersAboutToChange (true, false);
    if (colorBrushImage)
        colorBrushImage->clear();
}

void SxChalkboardFunItem::clearEraseImage()
{
    auto guard = lockAgainstRendering();
    layersAboutToChange (false, true);
    if (chalkEraseImage)
        std::fill (chalkEraseImage->pixels, chalkEraseImage->pixels + chalkEraseImage->pixelCount(),
                   uint8_t (0));
}

void SxChalkboardFunItem::saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options)
{
    SxFunItem::saveToPropertySet (set, options);
    set.setInt ("chalkColor.red", sxRed (chalkColor));
    set.setInt ("chalkColor.green", sxGreen (chalkColor));
    set.setInt ("chalkColor.blue", sxBlue (chalkColor));
    set.setInt ("chalkColor.alpha", sxAlpha (chalkColor));
    set.setFloat ("chalkColorStrength", chalkColorStrength);
    set.setFloat ("textureOffset.x", textureOffset.x);
    set.setFloat ("textureOffset.y", textureOffset.y);
    set.setFloat ("textureRotation", textureRotation);
    set.setBool ("savePlacementImageToPreset", savePlacementImageToPreset);
    set.setBool ("flippedH", flippedH);
    set.setBool ("flippedV", flippedV);
    if (shadingTextureFileName.isNotEmpty())
        set.setString ("shadingTextureFileName", shadingTextureFileName);

    const bool storePicture = savePlacementImageToPreset && picture;
    if (options.undoSnapshot)
    {
        // Undo keeps the pictures losslessly: the picture is shared (it is never changed in
        // place while shared), the layers that strokes change in place are copied.
        if (storePicture)
            set.addImage (picture.get(), "placementImage");
        // A layer unchanged since it was read is kept as its bytes, decoded or not.
        if (paintLayerBytes)
            sx::storePictureBytes (set, "colorBrushImage", *paintLayerBytes);
        else if (colorBrushImage)
        {
            SxImageRef<SxImageRgbaBytes> copy (colorBrushImage->clone());
            set.addImage (copy.get(), "colorBrushImage");
        }
        if (eraseMaskBytes)
            sx::storePictureBytes (set, "chalkEraseImage", *eraseMaskBytes);
        else if (chalkEraseImage)
        {
            SxImageRef<SxImageAlphaByte> copy (new SxImageAlphaByte (*chalkEraseImage));
            set.addAlphaImage (copy.get(), "chalkEraseImage");
        }
        return;
    }

    // Each picture with its checksum beside it (see StoredPictureText.h); a layer unchanged since it
    // was read as the bytes it was read from.
    if (storePicture)
        sx::storePictureBytes (set, "placementImage", storedPictureBytes (*picture));
    // The paint layer as it reads back exactly (StoredLayerPng.h); the erase mask is opaque grey,
    // which the framework's images hold exactly.
    if (paintLayerBytes)
        sx::storePictureBytes (set, "colorBrushImage", *paintLayerBytes);
    else if (colorBrushImage)
        sx::storePictureBytes (set, "colorBrushImage", sx::encodeLayerPng (*colorBrushImage));
    SxPNGImageFormat png;
    if (eraseMaskBytes)
        sx::storePictureBytes (set, "chalkEraseImage", *eraseMaskBytes);
    else if (chalkEraseImage)
        sx::storePictureBytes (set, "chalkEraseImage", encodeImage (chalkEraseImage->toJuceImage(), png));
}

void SxChalkboardFunItem::decodeStoredPicturesAhead (SxPropertySet& set)
{
    // Pictures stored with their checksum are decoded in full to see that they are whole (those
    // stored before are decoded as they are read), when they are of a size the program makes for
    // the object: others are left out unread.
    const juce::String className = set.getValue ("className", {});
    for (const char* key : kStoredPictureKeys)
        sx::decodePictureAhead (set, key,
                                [&set, &className, key] (int width, int height)
                                {
                                    return set.containsKey (sx::pictureChecksumKey (key)) &&
                                           isStoredPictureSizeMade (className, key, width, height, set);
                                });
}

void SxChalkboardFunItem::loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions& options)
{
    SxFunItem::loadFromPropertySet (set, options);
    picture.reset();
    dropMasks();
    maskDirty = true;

    chalkColor = sxPackColor (
        set.getIntValue ("chalkColor.red", 0) & 0xff, set.getIntValue ("chalkColor.green", 0) & 0xff,
        set.getIntValue ("chalkColor.blue", 0) & 0xff, set.getIntValue ("chalkColor.alpha", 0) & 0xff);
    chalkColorStrength = set.getFloatValue ("chalkColorStrength");
    textureOffset.x = set.getFloatValue ("textureOffset.x");
    textureOffset.y = set.getFloatValue ("textureOffset.y");
    textureRotation = set.getFloatValue ("textureRotation");
    savePlacementImageToPreset = set.getBoolValue ("savePlacementImageToPreset", false);
    flippedH = set.getBoolValue ("flippedH", false);
    flippedV = set.getBoolValue ("flippedV", false);
    shadingTextureFileName = set.getValue ("shadingTextureFileName", {});

    // The picture of an undo snapshot is shared, never changed in place (a flip copies it first).
    // A stored picture is kept as its bytes, and decoded by the mask builds that need it (checked
    // by a decode first where the load is told of damage); one stored before pictures carried
    // checksums is decoded now, which is how damage to it shows. One that is damaged or of a size
    // the program does not make is left out (and noted).
    if (auto* shared = options.undoSnapshot ? snapshotImage (set, "placementImage") : nullptr)
        picture.share (shared);
    else if (auto stored = readStoredHeader (set, "placementImage", options, getClassName()))
    {
        if (stored->checked)
            picture.reset (SxRemakeablePicture::undecoded (std::move (stored->bytes), stored->size.width,
                                                           stored->size.height));
        else
            picture.reset (SxRemakeablePicture::decode (std::move (stored->bytes)));
        if (!picture && options.notes != nullptr)
            options.notes->notePartLeftOut (storedPicturePart ("placementImage"));
    }
    // A blank layer stored (every object was stored with both until they were made only when
    // strokes needed them) is no layer: it draws nothing, and a stroke makes it again.
    readLayer (set, "colorBrushImage", options, getClassName(), paintLayerSize,
               options.undoSnapshot ? snapshotImage (set, "colorBrushImage") : nullptr, decodeColourLayer,
               colorBrushImage, paintLayerBytes);
    readLayer (set, "chalkEraseImage", options, getClassName(), eraseMaskSide(),
               options.undoSnapshot ? snapshotGreyImage (set, "chalkEraseImage") : nullptr, decodeGreyLayer,
               chalkEraseImage, eraseMaskBytes);
}

void unionRect (SxBounds& a, const SxBounds& b)
{
    if (a.isEmptyValue())
    {
        a = b;
        return;
    }
    a.left = std::min (a.left, b.left);
    a.top = std::min (a.top, b.top);
    a.right = std::max (a.right, b.right);
    a.bottom = std::max (a.bottom, b.bottom);
}

void growRect (SxBounds& rect, float margin)
{
    rect.left -= margin;
    rect.top -= margin;
    rect.right += margin;
    rect.bottom += margin;
}

void mirrorPlane (SxImageAlphaByte& plane, bool leftRight)
{
    if (plane.pixels == nullptr || plane.width <= 0 || plane.height <= 0)
        return;
    const auto w = static_cast<size_t> (plane.width);
    if (leftRight)
    {
        for (int y = 0; y < plane.height; ++y)
            std::reverse (plane.getRow (y), plane.getRow (y) + w);
        return;
    }
    for (int top = 0, bottom = plane.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges (plane.getRow (top), plane.getRow (top) + w, plane.getRow (bottom));
}

namespace
{
// Whether buildChalkMask copies: the rectangles' whole sizes are equal.
bool sameWholeSizes (const SxBounds& sourceRect, const SxBounds& destRect)
{
    return sx::truncToInt (sourceRect.right - sourceRect.left) ==
               sx::truncToInt (destRect.right - destRect.left) &&
           sx::truncToInt (sourceRect.bottom - sourceRect.top) ==
               sx::truncToInt (destRect.bottom - destRect.top);
}

// A source of buildChalkMask given by the grey of each pixel: of a colour image, the truncated
// mean (R + G + B) / 3; of an 8-bit plane, its value.
struct ColourGrey
{
    const SxImageRgbaBytes& image;
    const SxPackedColor* row (int y) const
    {
        return reinterpret_cast<const SxPackedColor*> (image.getRow (y));
    }
    static int at (const SxPackedColor* row, int x) { return grey (row[x]); }
};

struct PlaneGrey
{
    const SxImageAlphaByte& plane;
    const uint8_t* row (int y) const { return plane.getRow (y); }
    static int at (const uint8_t* row, int x) { return row[x]; }
};

// buildChalkMask's rules for a destination no wider than the source rectangle: a copy of equal
// whole sizes, else the box average.
template <typename Source>
void averageIntoChalkMask (SxImageAlphaByte& destination, const Source& source, int sourceWidth,
                           int sourceHeight, const SxBounds& sourceRect, const SxBounds& destRect,
                           MaskOrigin origin)
{
    const float sL = sourceRect.left, sT = sourceRect.top, sR = sourceRect.right, sB = sourceRect.bottom;
    const float dL = destRect.left, dT = destRect.top, dR = destRect.right, dB = destRect.bottom;
    const int dw = destination.width, dh = destination.height;

    if (sameWholeSizes (sourceRect, destRect))
    {
        // Source pixel (x, y) goes to (x + shiftX, y + shiftY) of the whole destination.
        const int shiftX = sx::truncToInt (dL) - sx::truncToInt (sL);
        const int shiftY = sx::truncToInt (dT) - sx::truncToInt (sT);
        const int x0 = std::max ({sx::truncToInt (sL), 0, origin.x - shiftX});
        const int x1 = std::min ({sx::truncToInt (sR) + 1, sourceWidth, origin.x + dw - shiftX});
        const int y0 = std::max ({sx::truncToInt (sT), 0, origin.y - shiftY});
        const int y1 = std::min ({sx::truncToInt (sB) + 1, sourceHeight, origin.y + dh - shiftY});
        sx::parallelFor (y0, y1, 64,
                         [&] (int ya, int yb)
                         {
                             for (int y = ya; y < yb; ++y)
                             {
                                 const auto* in = source.row (y);
                                 uint8_t* out = destination.getRow (y + shiftY - origin.y);
                                 for (int x = x0; x < x1; ++x)
                                     out[x + shiftX - origin.x] = static_cast<uint8_t> (Source::at (in, x));
                             }
                         });
        return;
    }

    const int x0 = std::max (sx::truncToInt (dL), origin.x);
    const int x1 = std::min (sx::truncToInt (dR), origin.x + dw - 1);
    const int y0 = std::max (sx::truncToInt (dT), origin.y);
    const int y1 = std::min (sx::truncToInt (dB), origin.y + dh - 1);
    if (x1 < x0 || y1 < y0)
        return;

    // Box average; a destination one pixel wide or high spans the whole source rectangle. The
    // columns' spans are the same on every row.
    const BoxAxis columns{sL, sR - sL, std::max (dR - dL, 1.0f), dL, sourceWidth};
    const BoxAxis rows{sT, sB - sT, std::max (dB - dT, 1.0f), dT, sourceHeight};
    std::vector<std::pair<int, float>> columnSpans;
    columnSpans.reserve (static_cast<size_t> (x1 - x0 + 1));
    for (int x = x0; x <= x1; ++x)
        columnSpans.push_back (columns.span (x));
    sx::parallelFor (y0, y1 + 1, 16,
                     [&] (int ya, int yb)
                     {
                         for (int y = ya; y < yb; ++y)
                         {
                             const auto [rowFirst, r1] = rows.span (y);
                             uint8_t* out = destination.getRow (y - origin.y);
                             for (int x = x0; x <= x1; ++x)
                             {
                                 const auto [colFirst, c1] = columnSpans[static_cast<size_t> (x - x0)];
                                 long long sum = 0;
                                 int count = 0;
                                 for (int r = rowFirst; static_cast<float> (r) < r1; ++r)
                                 {
                                     const auto* in = source.row (r);
                                     for (int c = colFirst; static_cast<float> (c) < c1; ++c)
                                     {
                                         sum += Source::at (in, c);
                                         ++count;
                                     }
                                 }
                                 out[x - origin.x] = static_cast<uint8_t> (count > 0 ? sum / count : 0);
                             }
                         }
                     });
}
} // namespace

bool chalkMaskEnlarges (const SxBounds& sourceRect, const SxBounds& destRect)
{
    return !sameWholeSizes (sourceRect, destRect) &&
           destRect.right - destRect.left > sourceRect.right - sourceRect.left;
}

void buildChalkMask (SxImageAlphaByte& destination, const SxImageRgbaBytes& source,
                     const SxBounds& sourceRect, const SxBounds& destRect, MaskOrigin origin)
{
    if (destination.pixels == nullptr || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;
    if (!chalkMaskEnlarges (sourceRect, destRect))
    {
        averageIntoChalkMask (destination, ColourGrey{source}, source.width, source.height, sourceRect,
                              destRect, origin);
        return;
    }
    const float sL = sourceRect.left, sT = sourceRect.top, sR = sourceRect.right, sB = sourceRect.bottom;
    const float dL = destRect.left, dT = destRect.top, dR = destRect.right, dB = destRect.bottom;
    const int dw = destination.width, dh = destination.height;
    const int x0 = std::max (sx::truncToInt (dL), origin.x);
    const int x1 = std::min (sx::truncToInt (dR), origin.x + dw - 1);
    const int y0 = std::max (sx::truncToInt (dT), origin.y);
    const int y1 = std::min (sx::truncToInt (dB), origin.y + dh - 1);
    if (x1 < x0 || y1 < y0)
        return;
    const auto stepX = static_cast<float> (std::max (sx::truncToInt (dR - dL), 1));
    const auto stepY = static_cast<float> (std::max (sx::truncToInt (dB - dT), 1));
    sx::parallelFor (y0, y1 + 1, 16,
                     [&] (int ya, int yb)
                     {
                         for (int y = ya; y < yb; ++y)
                         {
                             const float sy = sT + (sB - sT) * (static_cast<float> (y) - dT) / stepY;
                             uint8_t* out = destination.getRow (y - origin.y);
                             for (int x = x0; x <= x1; ++x)
                             {
                                 const float sx = sL + (sR - sL) * (static_cast<float> (x) - dL) / stepX;
                                 out[x - origin.x] = static_cast<uint8_t> (
                                     grey (source.sample (SxColourSampling::bilinear, sx, sy)));
                             }
                         }
                     });
}

void buildChalkMaskFromGrey (SxImageAlphaByte& destination, const SxImageAlphaByte& sourceGrey,
                             const SxBounds& sourceRect, const SxBounds& destRect, MaskOrigin origin)
{
    jassert (!chalkMaskEnlarges (sourceRect, destRect));
    if (destination.pixels == nullptr || sourceGrey.pixels == nullptr || sourceGrey.width <= 0 ||
        sourceGrey.height <= 0 || chalkMaskEnlarges (sourceRect, destRect))
        return;
    averageIntoChalkMask (destination, PlaneGrey{sourceGrey}, sourceGrey.width, sourceGrey.height, sourceRect,
                          destRect, origin);
}
