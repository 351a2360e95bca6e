#include "frame/PhotoWriteShown.h"

#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "platform/SavesUnderWay.h"
#include "ui/SxActivityContainer.h"

#include <memory>
#include <utility>

namespace sx
{
namespace
{
// The photo writes under way, and the overlay shown while a quit waits for them: looked at every
// 50 ms while there are writes, as an activity window looks at its status.
class PhotoWritesWatch : private juce::Timer
{
public:
    void begin()
    {
        if (writes++ == 0)
            startTimer (50);
    }

    void end()
    {
        if (--writes > 0)
            return;
        stopTimer();
        hide();
    }

private:
    void timerCallback() override
    {
        if (overlay == nullptr && quitIsWaiting())
            show();
    }

    void show()
    {
        auto* main = getGenericAppComponent();
        if (main == nullptr || main->getDocument() == nullptr)
            return;
        overlay = std::make_unique<SxActivityContainer>();
        overlay->setTitle ("Saving Photo...");
        overlay->setNote (quitWaitsNote());
        auto* canvas = main->getDocument();
        canvas->addAndMakeVisible (*overlay);
        overlay->setCentrePosition (canvas->getWidth() / 2, canvas->getHeight() / 2);
        main->showModalPanel (overlay.get(), true);
        overlay->startActivity();
    }

    void hide()
    {
        if (overlay == nullptr)
            return;
        overlay->stopActivity();
        // Closed as a modal panel before it goes, so that the interface is enabled again.
        if (overlay->isCurrentlyModal (false))
        {
            if (auto* main = getGenericAppComponent())
                main->closeModalPanel (overlay.get());
            else
                overlay->exitModalState (0);
        }
        overlay.reset();
    }

    int writes = 0;
    std::unique_ptr<SxActivityContainer> overlay;
};

PhotoWritesWatch& photoWritesWatch()
{
    // Made once and never destroyed: quitting ends the process without static destruction.
    static auto* watch = new PhotoWritesWatch();
    return *watch;
}
} // namespace

juce::String quitWaitsNote()
{
    return "Closes when the save is done";
}

PhotoWriteShown::PhotoWriteShown()
{
    JUCE_ASSERT_MESSAGE_THREAD
    photoWritesWatch().begin();
}

void PhotoWriteShown::end()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!std::exchange (ended, true))
        photoWritesWatch().end();
}
} // namespace sx
