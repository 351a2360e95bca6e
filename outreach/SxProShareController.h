#pragma once
// The share panel: a scrolling list of titled sections and rows (an icon and a name each), shown by
// the frame in a call-out beside its save button. A row click reports its menu id to the callback
// (menuItemChosen); Escape asks the callback to close the menu. The frame builds the panel when it
// opens it (buildScroller, then sections and rows) and clears it before acting on a choice, so the
// next opening builds it afresh. Message thread only.
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxScroller;
class SxColorComponent;

class SxProShareDialogCallback
{
public:
    virtual ~SxProShareDialogCallback() = default;
    virtual void shareMenuShown() {}
    virtual void menuItemChosen (int id) = 0;
    virtual void closeMenu() = 0;
};

struct ProShareObject
{
    virtual ~ProShareObject() = default;
    juce::String name = "Blank";
    juce::Image icon;
    int id = 0;
};

class SxProShareController : public SxComponent, public juce::Button::Listener
{
public:
    explicit SxProShareController (SxProShareDialogCallback* callback);
    ~SxProShareController() override;

    virtual void addSectionHeader (const juce::String& title);
    virtual void addItem (const juce::String& name, const juce::Image& icon, int id);
    void buttonClicked (juce::Button* button) override;
    virtual void clearItems();
    virtual void buildScroller();

    void parentHierarchyChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics&) override {}

    bool isBuilt() const { return built; }
    int getNextPosition() const { return nextPosition; }
    const std::vector<std::unique_ptr<ProShareObject>>& getEntries() const { return entries; }
    // The picture of an entry without one (57 x 57): the send-to icon.
    static juce::Image placeholderIcon();

    SxProShareDialogCallback* callback = nullptr;
    SxScroller* scroller = nullptr;
    SxColorComponent* content = nullptr;

private:
    void resetLayout();
    void sizeContent();

    std::vector<std::unique_ptr<ProShareObject>> entries;
    int rowHeight = 32, topMargin = 8, leftMargin = 20, nextPosition = 8;
    bool built = false;
};
