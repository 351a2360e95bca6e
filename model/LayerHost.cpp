/*
 * Keeps the installed main component in one atomic pointer; while that pointer is null,
 * getLayerHost answers with the static default host instead.
 */
#include "model/LayerHost.h"
#include "platform/HostNames.h"

#include <atomic>

namespace
{
LayerHost defaultHost;
std::atomic<LayerHost*> installedHost{nullptr};
} // namespace

juce::String LayerHost::getApplicationName()
{
    return sx::hostNames().applicationFolderName;
}

LayerHost& getLayerHost()
{
    LayerHost* host = installedHost.load();
    return host != nullptr ? *host : defaultHost;
}

void setLayerHost (LayerHost* host)
{
    installedHost.store (host);
}
