/*
 * Keeps a row of icon tabs in step with a linked page stack. Tabs are first collected with addTab,
 * then placed once by layoutTabs, which also makes the first selection. Every selection goes
 * through selectTab, which swaps the pictures, turns clicks on or off and passes the index on.
 * paint draws the mark from the selected tab's position, so a change of selection needs a repaint.
 */
#include "ui/SxTabSegmentController.h"

#include "ui/SxColourConversion.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabTextAnimationComponent.h"

namespace
{
void setTabImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                   const juce::Image& down)
{
    const juce::Colour none (0x00000000);
    // The button keeps its size and scales the double-resolution picture into it. Transparent
    // overlays leave the picture untinted, and an alpha threshold of 0 makes the whole rectangle
    // clickable.
    button.setImages (false, true, true, normal, 1.0f, none, over, 1.0f, none, down, 1.0f, none, 0.0f);
}
} // namespace

SxTabSegmentButton::SxTabSegmentButton() : juce::ImageButton (juce::String()) {}

void SxTabSegmentButton::showOrdinaryImages()
{
    setTabImages (*this, normalImage, normalImage, downImage);
}

void SxTabSegmentButton::showSelectedImages()
{
    setTabImages (*this, selectedImage, selectedImage, selectedImage);
}

// The caller owns the returned tab until it is handed to addTab. A normal picture of 88 by 88
// gives a button of 44 by 44.
SxTabSegmentButton* sxCreateTabButton (const juce::Image& normal, const juce::Image& down,
                                       const juce::Image& selected)
{
    auto* tab = new SxTabSegmentButton();
    tab->normalImage = normal;
    tab->downImage = down;
    tab->selectedImage = selected;
    tab->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    setTabImages (*tab, normal, normal, down);
    return tab;
}

//==============================================================================
SxTabSegmentController::SxTabSegmentController() : SxComponent ({}) {}

SxTabSegmentController::~SxTabSegmentController()
{
    removeAllTabs();
}

void SxTabSegmentController::addTab (SxTabSegmentButton* tab)
{
    if (tab == nullptr)
        return;
    tab->addListener (this);
    // buttonClicked reads this name back as the index, so it must equal the tab's position in the
    // list; taken before push_back, it starts at 0.
    tab->setName (juce::String (static_cast<int> (tabs.size())));
    tab->ownedByRow = true;
    tabs.push_back (tab);
}

void SxTabSegmentController::removeAllTabs()
{
    for (auto* tab : tabs)
        delete tab;
    tabs.clear();
    // Pointed at a tab that has just been deleted. Clearing it together with tabRow lets a new set
    // of tabs be added and laid out.
    selectedTab = nullptr;
    if (tabRow != nullptr)
    {
        tabRow->removeAllChildren();
        delete tabRow;
        tabRow = nullptr;
    }
}

void SxTabSegmentController::layoutTabs()
{
    const int n = static_cast<int> (tabs.size());
    if (n == 0 || tabRow != nullptr)
        return;
    const int iw = tabs.front()->selectedImage.getWidth();
    // The first tab stands for all of them, so the sum fits only tabs of equal width. Three tabs
    // with pictures 88 pixels wide and a spacing of 14 give 3 * (44 + 14) = 174; the tabs then
    // start at 7, 65 and 123.
    const int rowWidth = n * (iw / 2 + spacing);

    tabRow = new SxComponent ({});
    addAndMakeVisible (tabRow);
    if (centred)
        tabRow->setBounds (juce::String::formatted (
            "(parent.width / 2) - (%d), 0, left + %d, top + parent.height", rowWidth / 2, rowWidth));
    else
        tabRow->setBounds (juce::String::formatted ("0, 0, left + %d, top + parent.height", rowWidth));

    int x = spacing / 2;
    for (auto* tab : tabs)
    {
        tabRow->addAndMakeVisible (tab);
        const auto y = static_cast<int> (static_cast<float> (tabRow->getHeight() - tab->getHeight()) * 0.5f);
        tab->setTopLeftPosition (x, y);
        x += tab->getWidth() + spacing;
    }
    if (selectedTab == nullptr)
        selectedTab = tabs.front();
    if (hideSingleTab)
        tabRow->setVisible (n >= 2);
    // The page is shown but not stored, so laying out the row does not count as a choice by the
    // user.
    selectTab (0, true, false);
}

void SxTabSegmentController::selectTab (int index, bool notify, bool store)
{
    if (index < 0 || index >= static_cast<int> (tabs.size()))
        return;
    // Restoring the old tab comes first, so selecting the same tab again still ends with its
    // selected look.
    if (selectedTab != nullptr)
    {
        selectedTab->showOrdinaryImages();
        selectedTab->setInterceptsMouseClicks (true, true);
    }
    selectedTab = tabs[static_cast<size_t> (index)];
    selectedTab->showSelectedImages();
    selectedTab->setInterceptsMouseClicks (false, false);
    if (notify && mainTabController != nullptr)
        mainTabController->selectPage (index, store);
    repaint();
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    if (mainTabController == nullptr || button == nullptr || button == selectedTab)
        return;
    const int index = button->getName().getIntValue();
    if (index < 0 || index >= static_cast<int> (tabs.size()))
        return;
    auto* tab = tabs[static_cast<size_t> (index)];
    auto* bubble = new SxTabTextAnimationComponent(); // deletes itself after its fade-out
    bubble->setText (tab->title);
    bubble->placeNear (tab, -5);
    bubble->fadeIn (300);
    selectTab (index, true, true);
}

juce::Rectangle<int> SxTabSegmentController::selectionMarkArea() const
{
    if (selectedTab == nullptr || tabRow == nullptr || (hideSingleTab && tabs.size() < 2))
        return {};
    // Half the spacing is added on each side. A tab 44 wide at x 65 in a row at x 213 is marked
    // from 271 to 329, and the marks of neighbouring tabs would meet without a gap.
    return {selectedTab->getX() + tabRow->getX() - spacing / 2, 0, selectedTab->getWidth() + spacing,
            tabRow->getHeight()};
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    g.fillAll (sxColourFromPacked (backgroundColour));
    const auto mark = selectionMarkArea();
    if (!mark.isEmpty())
    {
        g.setColour (sxColourFromPacked (selectionColour));
        g.fillRect (mark);
    }
}
