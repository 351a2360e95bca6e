#pragma once
// The page stack of an effect's controls and its pages.
//
// SxMainTabController holds the pages one above the other; only the current page is at alpha 1,
// the others stay visible children at alpha 0 and so take no pointer input. It keeps its tab row
// in step (the row's clicks come back through selectPage) and, when the user chose the page,
// writes the page's index into the layer given as pageStore. It does not own its pages.
//
// SxMainTabComponent is a page: a scrollable column of controls (SxLayoutComponent) with a tab
// button of its own, which the tab row takes over when the page is added to a linked stack.
// Message thread only.
#include "model/LayerUiInterfaces.h"
#include "ui/SxLayoutComponent.h"
#include "model/SxMainTabComponentCallback.h"
#include "ui/SxTabSegmentController.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SxMainTabComponent;

class SxMainTabController : public SxComponent, public juce::MultiTimer
{
public:
    SxMainTabController();
    ~SxMainTabController() override;

    // Detaches every page (none is deleted), empties the linked tab row and forgets the current page.
    virtual void removeAllPages();
    // Appends the page as a visible child at alpha 0 filling the stack, names it by its title and
    // hands its tab to the linked row.
    virtual void addPage (SxMainTabComponent* page);
    virtual void layoutTabs();
    // Shows the page (the first occurrence) unless it is the current one; stores its index.
    virtual void selectPageByPointer (SxMainTabComponent* page);
    // Shows the page at index (ignored for the current one and for an index outside the pages);
    // with store, writes the index into pageStore.
    virtual void selectPage (int index, bool store);
    void timerCallback (int) override {}

    SxMainTabComponent* getPage (int index) const;
    int getNumPages() const { return static_cast<int> (pages.size()); }

    Layer* pageStore = nullptr;               // the layer that remembers the chosen page; not owned
    SxTabSegmentController* tabRow = nullptr; // the linked tab row; not owned
    int currentPage = -1;

private:
    std::vector<juce::Component::SafePointer<SxMainTabComponent>> pages; // not owned
};

class SxMainTabComponent : public SxLayoutComponent, public SxToolCallback, public SxControlChangedCallback
{
public:
    SxMainTabComponent (juce::uint8 style, juce::uint8 scrollable);
    ~SxMainTabComponent() override;

    // Sets the component name, the page's title and its tab's title.
    void setName (const juce::String& newName) override;
    void paint (juce::Graphics&) override {}
    void resized() override {}
    void inputReleasedWhenModal() override {}
    void createScroller (int spacing, int topMargin) override;

    // Replaces the tab by a new one showing these pictures (normal at 0.9 / 1.0 under the mouse,
    // down when pressed) and empties the title. The replaced tab is deleted unless a tab row owns it.
    virtual void setTabImages (const juce::Image& normal, const juce::Image& down,
                               const juce::Image& selected);
    virtual void appendItem (juce::Component* component);
    virtual void addCombinedTriple (juce::Component* first, juce::Component* second, juce::Component* third,
                                    bool keepExpression);
    virtual juce::Component* findItemByName (const juce::String& text);

    void toolSelectionChanged (SxTool*, bool) override {}
    void controlChanged (juce::Component*) override {}

    SxMainTabComponentCallback* pageCallback = nullptr; // told when the page becomes current; not owned
    juce::Component::SafePointer<SxTabSegmentButton> tabButton;
    juce::String title;
    void* clientData = nullptr;

private:
    void recordBound (juce::Component* component);
};
