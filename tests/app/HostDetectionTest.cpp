// Start-up's host detection in the product's window: a test product with the plug-in launch
// switch on takes the host from a marker at the start of its command line (and never opens the
// marker as a photo); the product, with the switch off, never sets a host code.
#include "ProductWindowFixture.h"
#include "frame/HostHandOff.h"
#include "platform/SingleInstance.h"
#include "support/HandOffFixtures.h"

namespace
{
class HostDetection : public sxtest::ProductWindowFixture
{
protected:
    // A host's hand-off files: a small RGB picture and the flag.
    void writeHandOffFiles()
    {
        sxtest::HandOffImage host;
        host.pixels.assign (static_cast<size_t> (host.bottom * host.rowBytes), 200);
        const auto bytes = sxtest::handOffImageBytes (host);
        ASSERT_TRUE (handOffFolder().createDirectory());
        ASSERT_TRUE (imageFile().replaceWithData (bytes.getData(), bytes.getSize()));
        ASSERT_TRUE (handOffFolder().getChildFile (kHandOffFlagName).create());
    }
    static juce::File imageFile() { return handOffFolder().getChildFile (kHandOffImageName); }

    // The sheet that tells of files that could not be opened, if it is up.
    static juce::Component* openFailureSheet (GenericAppComponent& main)
    {
        for (auto* child : main.getChildren())
            if (child->getName() == "errorAlert")
                return child;
        return nullptr;
    }
};
} // namespace

TEST_F (HostDetection, AProductWithThePluginLaunchSwitchOnTakesTheHostFromTheCommandLine)
{
    writeHandOffFiles();
    auto* main = startAsHostsEditor (std::make_unique<sxtest::PluginLaunchApp>());
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (main->isHost (2));
    EXPECT_EQ (app->getCommandLine(), "");

    // The hand-off goes on as for any host: the host's picture is read and its file removed.
    ASSERT_TRUE (pumpUntil ([&] { return main->getOriginalImage() != nullptr; }));
    EXPECT_FALSE (imageFile().exists());
    EXPECT_EQ (main->getOriginalImage()->width, 4);
    ASSERT_TRUE (waitForRender (*main));
    // The marker was no photo to open.
    EXPECT_EQ (openFailureSheet (*main), nullptr);
}

TEST_F (HostDetection, TheProductNeverSetsAHostCode)
{
    writeHandOffFiles();
    auto* main = startAsHostsEditor (std::make_unique<ChalkboardApp>());
    ASSERT_NE (main, nullptr);
    // Start-up is complete once the command line's path was tried (there is no such photo).
    ASSERT_TRUE (pumpUntil ([&] { return openFailureSheet (*main) != nullptr; }));
    EXPECT_TRUE (main->isHost (kNoHost));
    EXPECT_EQ (app->getCommandLine(), "Photoshop");
    EXPECT_TRUE (imageFile().existsAsFile());
}
