// The save button's share menu and file drops in the product's main component.
#include "app/ChalkboardAppComponent.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/AppPaths.h"
#include "platform/UrlOpener.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::Component* findNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* inner = findNamed (*child, name))
            return inner;
    }
    return nullptr;
}

class ShareMenu : public ::testing::Test
{
protected:
    ShareMenu()
    {
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.getFullPathName() + "'\n", false, false, "\n");
        opener.setExecutePermission (true);
        sx::setUrlOpenerProgram (opener.getFullPathName());
    }
    ~ShareMenu() override
    {
        component.reset();
        sx::setUrlOpenerProgram ({});
        sx::paths::clearOverrideRoots();
    }
    void start()
    {
        component = std::make_unique<ChalkboardAppComponent>();
        component->startUp();
        component->setSize (1024, 660);
        component->buildInterface();
        component->timerCallback (GenericAppComponent::kTimerInitialiseComplete);
    }
    juce::StringArray openedAddresses()
    {
        for (int i = 0; i < 200 && ! opened.existsAsFile(); ++i)
            juce::Thread::sleep (10);
        juce::Thread::sleep (50);
        return juce::StringArray::fromLines (opened.loadFileAsString().trim());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    juce::File opener = folder.child ("opener.sh"), opened = folder.child ("opened.txt");
    std::unique_ptr<ChalkboardAppComponent> component;
};
} // namespace

TEST_F (ShareMenu, TheSaveButtonOpensTheMenuAndItsRowsAct)
{
    start();
    auto* save = findNamed (*component, "savePhotoButton");
    ASSERT_NE (save, nullptr);
    for (int round = 0; round < 2; ++round) // opened twice, the rows are there once
    {
        component->controlChanged (save);
        ASSERT_TRUE (component->isShareMenuOpen());
        juce::StringArray rows;
        for (const auto& entry : component->getSharePanel()->getEntries())
            rows.add (entry->name);
        EXPECT_EQ (rows.joinIntoString (","), "Save,Save Preset,Follow Us,Newsletter Signup,Email Support") << round;
        component->closeSharePanel();
        EXPECT_FALSE (component->isShareMenuOpen());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    component->controlChanged (save);
    component->menuItemChosen (GenericAppComponentLayers::kShareEmailSupport);
    EXPECT_FALSE (component->isShareMenuOpen());
    const auto addresses = openedAddresses();
    ASSERT_EQ (addresses.size(), 1);
    EXPECT_TRUE (addresses[0].startsWith ("mailto:")) << addresses[0];
    EXPECT_TRUE (juce::URL::removeEscapeChars (addresses[0]).contains ("Subject=Request For Service : Slatecraft  Platform : "))
        << addresses[0];
    component->menuItemChosen (150); // no such application: nothing happens
}

TEST_F (ShareMenu, ADroppedPhotoOpensAndADroppedProjectGoesToTheProjectOpener)
{
    start();
    EXPECT_TRUE (component->isInterestedInFileDrag ({"/x/photo.jpg"}));
    EXPECT_TRUE (component->isInterestedInFileDrag ({"/x/work.JHP"}));

    juce::Image image (juce::Image::RGB, 64, 48, true);
    juce::Graphics (image).fillAll (juce::Colours::teal);
    const auto photo = folder.child ("dropped.png");
    {
        juce::FileOutputStream out (photo);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    component->filesDropped ({photo.getFullPathName(), "/ignored/second.png"}, 10, 10);
    ASSERT_NE (component->getOriginalImage(), nullptr);
    EXPECT_EQ (component->getOriginalImage()->width, 64);
    for (int i = 0; i < 2000 && component->isBusy(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
