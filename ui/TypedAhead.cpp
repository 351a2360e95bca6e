#include "ui/TypedAhead.h"

#include <algorithm>
#include <utility>

namespace sx::typedahead
{
namespace
{
std::vector<juce::KeyPress> keptNow;    // by the overlay up now
std::vector<juce::KeyPress> handedOver; // by the overlays gone, for the next dialog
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
    auto keys = std::exchange (handedOver, {});
    keys.insert (keys.end(), keptNow.begin(), keptNow.end());
    keptNow.clear();
    return keys;
}
} // namespace sx::typedahead
