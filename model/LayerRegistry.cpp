/*
 * Keeps two process-wide lists of prototype layers and looks class names up in them. Registration
 * appends under a single mutex, and both lookups take that mutex before running the shared search,
 * which tries the layer list first and the sub-layer list only when that finds nothing. Creation
 * asks the found prototype for a new instance, while the plain lookup hands out the prototype
 * itself.
 */
#include "model/LayerRegistry.h"
#include "model/Layer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
struct Registry
{
    std::mutex lock;
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<Layer>> subLayers;
};

// Never destroyed: prototypes may own framework objects that must not outlive the framework.
Registry& registry()
{
    static auto* r = new Registry();
    return *r;
}

const Layer* prototypeIn (const std::vector<std::unique_ptr<Layer>>& prototypes,
                          const juce::String& className)
{
    // The earliest registration wins: a later prototype with the same class name in this list is
    // never reached.
    for (const auto& prototype : prototypes)
        if (prototype->getClassName() == className)
            return prototype.get();
    return nullptr;
}

// Takes no lock itself, so callers must already hold the registry's.
const Layer* findPrototype (const juce::String& className)
{
    if (const Layer* layer = prototypeIn (registry().layers, className))
        return layer;
    return prototypeIn (registry().subLayers, className);
}
} // namespace

void registerLayerPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return;
    std::scoped_lock guard (registry().lock);
    registry().layers.emplace_back (prototype);
}

void registerSubLayerPrototype (Layer* prototype)
{
    if (prototype == nullptr)
        return;
    std::scoped_lock guard (registry().lock);
    registry().subLayers.emplace_back (prototype);
}

Layer* createLayerByClassName (const juce::String& className)
{
    // The lock is not recursive and stays held through createInstance, so a createInstance that
    // calls back into the registry on this thread would deadlock.
    std::scoped_lock guard (registry().lock);
    const Layer* prototype = findPrototype (className);
    return prototype != nullptr ? prototype->createInstance() : nullptr;
}

const Layer* findLayerPrototype (const juce::String& className)
{
    // The lock ends with the call but the returned pointer does not; it dangles once
    // clearLayerPrototypes has run.
    std::scoped_lock guard (registry().lock);
    return findPrototype (className);
}

void clearLayerPrototypes()
{
    std::scoped_lock guard (registry().lock);
    registry().layers.clear();
    registry().subLayers.clear();
}
