/*
 * Turns a list of tool entries into a clickable row and keeps one entry current. An entry, its
 * button and the button's name share one index, so a click finds its entry by number and then
 * either selects it or toggles the current one. The holder pointer doubles as the sign that a row
 * exists: while it is null, selecting only records the choice, and building the row shows the
 * panel later. Entries and the current choice survive a rebuild, while the row's components are
 * made anew.
 */
#include "tools/SxToolLayoutController.h"

#include "ui/KitArtwork.h"
#include "ui/KitHost.h"

SxToolLayoutComponent::SxToolLayoutComponent (const juce::String& entryName, const juce::Image& normal,
                                              const juce::Image& over, const juce::Image& selectedPicture,
                                              juce::Component* panel, SxTool* entryTool)
    : tool (entryTool), toolComponent (panel), name (entryName), normalImage (normal), overImage (over),
      selectedImage (selectedPicture)
{
}

SxToolLayoutComponent::~SxToolLayoutComponent() = default;

SxToolLayoutController::SxToolLayoutController() : SxComponent (juce::String()) {}

SxToolLayoutController::~SxToolLayoutController()
{
    releaseRow();
}

void SxToolLayoutController::addTool (const juce::String& entryName, juce::Component* toolComponent, SxTool* tool)
{
    // Ownership of the panel passed to this call, so it is deleted here when no entry can take it.
    if (tool == nullptr)
    {
        delete toolComponent;
        return;
    }
    addEntry (new SxToolLayoutComponent (entryName, tool->getNormalImage(), tool->getOverImage(),
                                         tool->getSelectedImage(), toolComponent, tool));
}

void SxToolLayoutController::addEntry (SxToolLayoutComponent* entry)
{
    if (entry != nullptr)
        entries.emplace_back (entry);
}

int SxToolLayoutController::indexOf (const SxToolLayoutComponent* entry) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == entry)
            return static_cast<int> (i);
    return -1;
}

void SxToolLayoutController::showEntryPictures (int index, bool asSelected)
{
    // An entry has no button until the row is built, and indexOf gives -1 for an unknown one; both
    // end here.
    if (index < 0 || index >= static_cast<int> (toolButtons.size()))
        return;
    const auto& e = *entries[static_cast<size_t> (index)];
    const juce::Colour clear = juce::Colours::transparentBlack;
    const auto& normal = asSelected ? e.selectedImage : e.normalImage;
    // While pressed, the button shows the picture of the opposite state.
    const auto& down = asSelected ? e.normalImage : e.selectedImage;
    toolButtons[static_cast<size_t> (index)]->setImages (false, true, true, normal, 0.9f, clear, e.overImage, 1.0f,
                                                        clear, down, 1.0f, clear, 0.0f);
}

void SxToolLayoutController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const int i = button->getName().getIntValue();
    // getIntValue gives 0 for text without a number, so the name is compared with the number
    // written back: "abc" would otherwise pass as entry 0.
    if (i < 0 || i >= static_cast<int> (entries.size()) || button->getName() != juce::String (i))
        return;
    auto* entry = entries[static_cast<size_t> (i)].get();
    if (entry == currentEntry)
        toggleCurrentTool (entry);
    else
        selectEntry (entry);
}

void SxToolLayoutController::selectEntry (SxToolLayoutComponent* entry)
{
    if (entry == nullptr || entry == currentEntry)
        return;
    if (currentEntry != nullptr)
    {
        // Must run before currentEntry changes, since the old button is found through it.
        showEntryPictures (indexOf (currentEntry), false);
        currentEntry->selected = false;
    }
    currentEntry = entry;
    entry->selected = true;
    if (currentToolComponent == nullptr)
        return;
    // Only detaches the previous panel, which its entry still owns.
    currentToolComponent->removeAllChildren();
    if (entry->toolComponent != nullptr)
    {
        currentToolComponent->addAndMakeVisible (*entry->toolComponent);
        entry->toolComponent->setTopLeftPosition (0, 0);
    }
    if (auto* host = getMainComponent())
        host->setActiveTool (entry->tool);
    showEntryPictures (indexOf (entry), true);
    currentToolComponent->setVisible (true);
}

void SxToolLayoutController::toggleCurrentTool (SxToolLayoutComponent*)
{
    if (currentEntry == nullptr)
        return;
    // Read before setActiveTool, which may change the answer; the panel's visibility below is read
    // afterwards, so it follows the state the tool really ended in.
    const bool wasOn = currentEntry->tool != nullptr && currentEntry->tool->isSelected();
    showEntryPictures (indexOf (currentEntry), !wasOn);
    if (auto* host = getMainComponent())
        host->setActiveTool (wasOn ? nullptr : currentEntry->tool);
    if (currentToolComponent != nullptr)
        currentToolComponent->setVisible (currentEntry->tool != nullptr && currentEntry->tool->isSelected());
}

void SxToolLayoutController::releaseRow()
{
    if (currentToolComponent != nullptr)
        currentToolComponent->removeAllChildren(); // the panels belong to their entries
    toolButtons.clear();
    currentToolComponent = nullptr;
    insideComponent = nullptr;
    // Popping from the back frees children before their parents, an order that clearing the vector
    // would not promise.
    while (!rowParts.empty())
        rowParts.pop_back();
}

void SxToolLayoutController::buildLayout()
{
    releaseRow();
    if (entries.empty())
        return;
    // The old row is gone, so this records the first entry without activating its tool; if that
    // tool is off, the first click on its button goes through toggleCurrentTool and switches it
    // on.
    if (currentEntry == nullptr)
        selectEntry (entries.front().get());

    auto* inside = new SxComponent (juce::String());
    rowParts.emplace_back (inside);
    inside->setComponentID ("insideComponent");
    addAndMakeVisible (inside);
    insideComponent = inside;

    auto* mainTools = new SxComponent (juce::String());
    rowParts.emplace_back (mainTools);
    mainTools->setComponentID ("mainToolsComponent");
    mainTools->setSize (1000, 50);
    inside->addAndMakeVisible (mainTools);

    int x = 0, widest = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = *entries[i];
        auto* button = new SxImageButton (juce::String (static_cast<int> (i)));
        rowParts.emplace_back (button);
        mainTools->addAndMakeVisible (button);
        const auto& picture = e.tool->getNormalImage();
        // Half the picture's size: a 46 pixel wide picture gives a 23 pixel button, and the next
        // one starts at 28.
        button->setBounds (x, 0, picture.getWidth() / 2, picture.getHeight() / 2);
        button->setTooltip (e.tool->getTooltip());
        button->addListener (this);
        toolButtons.push_back (button);
        // Needs the button already in toolButtons, where it is looked up by index.
        showEntryPictures (static_cast<int> (i), &e == currentEntry);
        x += button->getWidth() + kButtonGap;
        // Sizing the holder for the widest panel keeps the row in place when another entry is
        // chosen.
        if (e.toolComponent != nullptr)
            widest = juce::jmax (widest, e.toolComponent->getWidth());
    }
    // Includes the gap after the last button: three 23 pixel buttons give 84, the separator starts
    // at 89 and the holder at 99.
    const int w = x;
    mainTools->setBounds (0, 0, w, getHeight());

    auto* separator = new SxImageComponent (juce::String());
    rowParts.emplace_back (separator);
    separator->setImage (sxKitArtwork (sx::kitart::toolSeparator), juce::RectanglePlacement::stretchToFit);
    separator->setInterceptsMouseClicks (false, false);
    inside->addAndMakeVisible (separator);
    separator->setBounds (w + 5, 4, 2, 19);

    auto* holder = new SxComponent (juce::String());
    rowParts.emplace_back (holder);
    holder->setComponentID ("currentToolComponent");
    inside->addAndMakeVisible (holder);
    holder->setBounds (juce::String::formatted ("%d, 0, left + %d, top + parent.height", w + 15, widest));
    currentToolComponent = holder;
    // Covers both a choice recorded before the holder existed and a panel that releaseRow took
    // back.
    if (currentEntry != nullptr && currentEntry->toolComponent != nullptr)
    {
        holder->addAndMakeVisible (*currentEntry->toolComponent);
        currentEntry->toolComponent->setTopLeftPosition (0, 0);
    }

    // Inside is placed last because its width depends on the holder's. With w 84 and c 200 it is
    // 299 wide, and in a parent 600 wide its left edge is 300 - 142 = 158.
    const int c = holder->getWidth();
    inside->setBounds (juce::String::formatted ("(parent.width / 2) - %d, 0, left + %d, top + parent.height",
                                                w / 2 + c / 2, w + c + 15));
}
