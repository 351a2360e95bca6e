/*
 * Stacks the pages on top of each other at full size and shows one by giving it alpha 1 and the
 * others 0. Selecting a page switches the tab row, the alphas and currentPage, then optionally
 * stores the index and notifies the page's callback. Each page is a scrolling column that also
 * creates its own tab button, which the tab row may take over. The same index addresses a page and
 * its tab, so both must be added in step.
 */
#include "ui/SxMainTabController.h"

#include "model/Layer.h"
#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"

SxMainTabController::SxMainTabController() : SxComponent ({}) {}

SxMainTabController::~SxMainTabController()
{
    // Detaching the pages before the base class is destroyed keeps them alive for their owner.
    removeAllChildren(); // the pages belong to their layer
}

SxMainTabComponent* SxMainTabController::getPage (int index) const
{
    if (index < 0 || index >= getNumPages())
        return nullptr;
    // An index in range can still give null when the page itself is gone, so callers test the
    // result.
    return pages[static_cast<size_t> (index)].getComponent();
}

void SxMainTabController::removeAllPages()
{
    removeAllChildren();
    pages.clear();
    if (tabRow != nullptr)
        tabRow->removeAllTabs();
    // With no current index, selecting page 0 next is not mistaken for reselecting the same page.
    currentPage = -1;
}

void SxMainTabController::addPage (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;
    pages.emplace_back (page);
    addAndMakeVisible (page);
    // Setting the name also passes the title to the tab button, before the row receives it.
    page->setName (page->title);
    sxSetBounds (*page, "0, 0, parent.width, parent.height");
    page->setAlpha (0.0f);
    if (tabRow != nullptr && page->tabButton != nullptr)
        tabRow->addTab (page->tabButton.getComponent());
}

void SxMainTabController::layoutTabs()
{
    if (tabRow != nullptr)
        tabRow->layoutTabs();
}

void SxMainTabController::selectPageByPointer (SxMainTabComponent* page)
{
    if (pages.empty() || (getPage (currentPage) != nullptr && getPage (currentPage) == page))
        return;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        // A null page never matches, not even an entry whose page is gone.
        if (pages[i].getComponent() == page && page != nullptr)
        {
            selectPage (static_cast<int> (i), true);
            return;
        }
    }
}

void SxMainTabController::selectPage (int index, bool store)
{
    auto* page = getPage (index);
    // Reselecting the current index does nothing, so the callback is not repeated.
    if (index == currentPage || page == nullptr)
        return;
    if (tabRow != nullptr)
        tabRow->selectTab (index, false, true);
    if (auto* previous = getPage (currentPage))
        previous->setAlpha (0.0f);
    page->setAlpha (1.0f);
    currentPage = index;
    if (store && pageStore != nullptr)
        pageStore->selectedPageIndex = index;
    // The callback comes last, when currentPage and the stored index already describe the new
    // page.
    if (page->pageCallback != nullptr)
        page->pageCallback->pageSelected (page);
}

//==============================================================================
SxMainTabComponent::SxMainTabComponent (juce::uint8 style, juce::uint8 scrollable)
    : SxLayoutComponent (style, scrollable)
{
    auto* home =
        sxCreateTabButton (sxKitArtwork (sx::kitart::tabHome), sxKitArtwork (sx::kitart::tabHomeSelected),
                           sxKitArtwork (sx::kitart::tabHomeSelected));
    home->setName ("SxHomeTabButton");
    home->setSize (24, 24);
    tabButton = home;
}

SxMainTabComponent::~SxMainTabComponent()
{
    // A button the row owns is left to the row; deleting it here as well would free it twice.
    if (auto* tab = tabButton.getComponent(); tab != nullptr && !tab->ownedByRow)
        delete tab;
}

void SxMainTabComponent::setName (const juce::String& newName)
{
    juce::Component::setName (newName);
    if (auto* tab = tabButton.getComponent())
        tab->title = newName;
    title = newName;
}

void SxMainTabComponent::createScroller (int spacing, int topMargin)
{
    boundControls.clear();
    SxLayoutComponent::createScroller (spacing, topMargin);
}

void SxMainTabComponent::setTabImages (const juce::Image& normal, const juce::Image& down,
                                       const juce::Image& selected)
{
    if (auto* old = tabButton.getComponent(); old != nullptr && !old->ownedByRow)
        delete old;
    auto* tab = new SxTabSegmentButton();
    tab->setName ("SxHomeTabButton");
    tab->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    const juce::Colour none (0x00000000);
    tab->setImages (false, true, true, normal, 0.9f, none, normal, 1.0f, none, down, 1.0f, none, 0.0f);
    tab->normalImage = normal;
    tab->downImage = down;
    tab->selectedImage = selected;
    tabButton = tab;
    // The title is emptied and the new button has none yet, so setName has to follow before
    // addPage copies the title into the name.
    title = juce::String();
}

void SxMainTabComponent::recordBound (juce::Component* component)
{
    if (auto* bound = dynamic_cast<SxUpdateComponent*> (component))
        boundControls.add (bound);
}

void SxMainTabComponent::appendItem (juce::Component* component)
{
    // The control is recorded even when there is no column to list it in, so updateComponent still
    // reaches it.
    recordBound (component);
    if (controller != nullptr)
        controller->appendItem (component);
}

void SxMainTabComponent::addCombinedTriple (juce::Component* first, juce::Component* second,
                                            juce::Component* third, bool keepExpression)
{
    recordBound (first);
    recordBound (second);
    recordBound (third);
    if (controller != nullptr)
        controller->addCombinedTriple (first, second, third, keepExpression);
}

juce::Component* SxMainTabComponent::findItemByName (const juce::String& text)
{
    return controller != nullptr ? controller->findComponentByName (text) : nullptr;
}
