#include "ui/TypedAhead.h"

#include <algorithm>
#include <utility>

namespace sx::typedahead
{
namespace
{
std::vector<juce::KeyPress> keptNow;    // by the overlay up now
std::vector<juce::KeyPress> handedOver; // by the overlays gone, for the next dialog
std::vector<juce::KeyPress> offered;    // typed after a shortcut, for the dialog it opens
unsigned overlaysGone = 0;              // so that a drop posted for one leaves a later one's keys
} // namespace

bool isQuitKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0);
}

void quit()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void keep (const juce::KeyPress& key)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A quit with nothing typed before it is carried out now; one typed after other keys (a path
    // and Return for the panel that opens next) waits for them, in its place.
    if (isQuitKey (key) && keptNow.empty() && handedOver.empty())
    {
        quit();
        return;
    }
    keptNow.push_back (key);
}

void overlayWent()
{
    JUCE_ASSERT_MESSAGE_THREAD
    handedOver.insert (handedOver.end(), keptNow.begin(), keptNow.end());
    keptNow.clear();
    const auto gone = ++overlaysGone;
    juce::MessageManager::callAsync (
        [gone]
        {
            if (gone != overlaysGone)
                return;
            // No dialog took them: a quit among them is still carried out.
            const auto dropped = std::exchange (handedOver, {});
            if (std::any_of (dropped.begin(), dropped.end(), isQuitKey))
                quit();
        });
}

std::vector<juce::KeyPress> take()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto keys = std::exchange (offered, {});
    keys.insert (keys.end(), handedOver.begin(), handedOver.end());
    handedOver.clear();
    keys.insert (keys.end(), keptNow.begin(), keptNow.end());
    keptNow.clear();
    return keys;
}

void offer (std::vector<juce::KeyPress> keys)
{
    JUCE_ASSERT_MESSAGE_THREAD
    offered = std::move (keys);
}

std::vector<juce::KeyPress> takeBackOffered()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return std::exchange (offered, {});
}
} // namespace sx::typedahead
