/*
 * Holds one process-wide factory pointer, null until one is set, and never deletes it.
 */
#include "model/LayerUiInterfaces.h"

#include <atomic>

namespace
{
std::atomic<LayerUiFactory*> installedFactory{nullptr};
} // namespace

LayerUiFactory* getLayerUiFactory()
{
    return installedFactory.load();
}

void setLayerUiFactory (LayerUiFactory* factory)
{
    installedFactory.store (factory);
}
