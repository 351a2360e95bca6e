/*
 * Early key presses are queued here and replayed one per typeNext call. Between calls the rest of
 * the queue lies with typedahead, so each call first takes back what no dialog used and puts it
 * ahead of newer keys. While a replayed key is being handled, typing makes keep let it through.
 */
#include "frame/LaunchKeys.h"

#include "ui/TypedAhead.h"

#include <utility>

namespace sx
{
bool LaunchKeys::keep (const juce::KeyPress& key)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!keeping || typing)
        return false;
    if (typedahead::isQuitKey (key))
    {
        kept.clear();
        typedahead::quit();
        return true;
    }
    kept.push_back (key);
    return true;
}

bool LaunchKeys::typeNext (juce::Component& window)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // What the last key's dialog did not take comes first, then what was typed since.
    auto back = typedahead::takeBackOffered();
    kept.insert (kept.begin(), back.begin(), back.end());
    auto* peer = window.getPeer();
    if (kept.empty() || peer == nullptr)
    {
        kept.clear();
        keeping = false;
        return false;
    }
    const auto key = kept.front();
    kept.erase (kept.begin());
    typedahead::offer (std::exchange (kept, {}));
    typing = true;
    const juce::Component::SafePointer<juce::Component> alive (&window);
    peer->handleKeyPress (key);
    // Handling the key can destroy the window, and this object may go with it, so the member is
    // written only if the window is still there.
    if (alive != nullptr)
        typing = false;
    return true;
}
} // namespace sx
