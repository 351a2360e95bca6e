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

Layer* instanceFrom (const std::vector<std::unique_ptr<Layer>>& prototypes, const juce::String& className)
{
    for (const auto& prototype : prototypes)
        if (prototype->getClassName() == className)
            return prototype->createInstance();
    return nullptr;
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
    std::scoped_lock guard (registry().lock);
    if (Layer* layer = instanceFrom (registry().layers, className))
        return layer;
    return instanceFrom (registry().subLayers, className);
}

void clearLayerPrototypes()
{
    std::scoped_lock guard (registry().lock);
    registry().layers.clear();
    registry().subLayers.clear();
}
