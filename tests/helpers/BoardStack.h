#pragma once
// A layer stack as the frame keeps one, without the frame: a photo layer at the bottom that gives
// the photo, the callback through which layers find the photo, and the file roads the stored
// boards take (a preset container written and read back).
#include "imaging/PresetContainer.h"
#include "model/LayerCallbacks.h"
#include "model/LayerManager.h"

#include <memory>

namespace sxtest
{
// The photo layer at the bottom of a stack.
struct BoardPhotoLayer : Layer
{
    SxImageRgbaBytes* photo = nullptr;
    SxImageRgbaBytes* applyEffect (LayerRenderContext&) override { return photo; }
};

// Supplies the working and the full-size photo to a layer, as the frame does.
struct BoardPhotos : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* original = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
    SxImageRgbaBytes* getOriginalImage() override { return original; }
};

// A stack holding only the photo layer, to load a stored stack into.
inline std::unique_ptr<LayerManager> stackOverPhoto (SxImageRgbaBytes* photo)
{
    auto stack = std::make_unique<LayerManager>();
    auto* bottom = new BoardPhotoLayer();
    bottom->photo = photo;
    stack->appendLayer (bottom);
    return stack;
}

// The body written as a preset container into file (replacing it) and read back as a preset of
// its kind.
inline sx::PresetContents writtenAndReadAsPreset (const juce::File& file, const SxPropertySet& body,
                                                  sx::PresetBody kind = sx::PresetBody::board)
{
    file.deleteFile(); // the stream would write after what an earlier file left
    {
        juce::FileOutputStream out (file);
        if (!out.openedOk() || !sx::writePresetContainer (out, body, {}))
            return {};
    }
    return sx::readPresetFile (file, kind);
}
} // namespace sxtest
