#pragma once
// A small in-memory resource pack for the effect's tests: groups of named pictures whose values
// are known exactly (flat textures, flat smudges), installed for the life of the object.
#include "effects/chalkboard/ChalkResources.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerCallbacks.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class SyntheticPack : public ChalkResourceSource
{
public:
    SyntheticPack() : installed (*this) {}

    // Adds an item (name with its extension) to a group; the pack keeps the picture.
    void add (const juce::String& group, const juce::String& fileName,
              std::unique_ptr<SxImageRgbaBytes> picture)
    {
        groups[group].push_back ({fileName, std::move (picture)});
    }
    // A width x height picture of one grey.
    void addFlat (const juce::String& group, const juce::String& fileName, int width, int height, int grey)
    {
        auto picture = std::make_unique<SxImageRgbaBytes> (width, height);
        picture->fill (sxPackColor (grey, grey, grey, 255));
        add (group, fileName, std::move (picture));
    }
    // The standard test pack: flat textures "chalk-a" (255) and "chalk-b" (128), a flat smudge of
    // 255, all 64 x 64.
    static std::unique_ptr<SyntheticPack> standard()
    {
        auto pack = std::make_unique<SyntheticPack>();
        pack->addFlat (chalk::texturesGroup, "chalk-a.png", 64, 64, 255);
        pack->addFlat (chalk::texturesGroup, "chalk-b.png", 64, 64, 128);
        pack->addFlat (chalk::smudgesGroup, "haze-1.jpg", 64, 48, 255);
        pack->addFlat (chalk::smudgesGroup, "haze-2.jpg", 64, 48, 0);
        return pack;
    }

    juce::StringArray getGroupNames (const juce::String& group, bool keepExtension) override
    {
        juce::StringArray names;
        if (auto it = groups.find (group); it != groups.end())
            for (const auto& item : it->second)
                names.add (keepExtension ? item.name : withoutExtension (item.name));
        return names;
    }
    bool decodesInParallel() const override { return parallel; }
    SxImageRgbaBytes* loadRgbaImage (const juce::String& group, const juce::String& name) override
    {
        ++loads;
        const auto* item = find (group, name);
        return item != nullptr ? item->picture->clone() : nullptr;
    }
    SxImageAlphaByte* loadAlphaImage (const juce::String& group, const juce::String& name) override
    {
        ++loads;
        const auto* item = find (group, name);
        if (item == nullptr)
            return nullptr;
        const auto& p = *item->picture;
        auto* plane = new SxImageAlphaByte (p.width, p.height);
        for (size_t k = 0; k < p.pixelCount(); ++k)
            plane->pixels[k] = static_cast<uint8_t> (
                (sxRed (p.pixels[k]) + sxGreen (p.pixels[k]) + sxBlue (p.pixels[k])) / 3);
        return plane;
    }

    std::atomic<int> loads{0};
    // Whether the effect may ask for pictures on several threads at once (the pack reads only).
    bool parallel = false;

private:
    struct Item
    {
        juce::String name;
        std::unique_ptr<SxImageRgbaBytes> picture;
    };

    static juce::String withoutExtension (const juce::String& name)
    {
        return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
    }
    const Item* find (const juce::String& group, const juce::String& name) const
    {
        if (auto it = groups.find (group); it != groups.end())
            for (const auto& item : it->second)
                if (item.name == name || withoutExtension (item.name) == name)
                    return &item;
        return nullptr;
    }

    std::map<juce::String, std::vector<Item>> groups;
    ScopedChalkResources installed;
};

// A repeatable random source: the given values in turn, then repeating the last.
inline std::function<float()> sequence (std::vector<float> values)
{
    auto next = std::make_shared<size_t> (0);
    return [values, next]
    {
        const float v = values[std::min (*next, values.size() - 1)];
        ++*next;
        return v;
    };
}

// Supplies the working and the full-size photo to a layer, as the frame does.
struct PhotoCallback : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* original = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
    SxImageRgbaBytes* getOriginalImage() override { return original; }
};
