#pragma once
// The tool palette: a row of tool buttons in the effect's tool panel, a separator, and the chosen
// tool's own control panel. Choosing a button makes its tool the canvas's active tool and shows its
// panel; choosing the chosen button again switches the tool off and hides the panel, and once more
// switches both back on. Buttons are named "0", "1", ... by their entry's position.
//
// Ownership: the controller owns its entries, each entry owns its tool's control panel, and the
// controller owns the row it builds (inside component, buttons, separator, panel holder). The shown
// panel is only lent to the holder: a new layout takes it back before the old row goes. The tools
// belong to their creator. Message thread only.
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"
#include "ui/SxTool.h"

#include <memory>
#include <vector>

class SxToolLayoutComponent
{
public:
    // Copies the tool's three button pictures; takes ownership of toolComponent.
    SxToolLayoutComponent (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                           const juce::Image& selectedPicture, juce::Component* toolComponent, SxTool* tool);
    virtual ~SxToolLayoutComponent();

    SxTool* tool = nullptr; // not owned
    std::unique_ptr<juce::Component> toolComponent;
    juce::String name;
    bool selected = false;
    juce::Image normalImage, overImage, selectedImage;

    JUCE_DECLARE_NON_COPYABLE (SxToolLayoutComponent)
};

class SxToolLayoutController : public SxComponent, public juce::Button::Listener
{
public:
    SxToolLayoutController();
    ~SxToolLayoutController() override;

    void buttonClicked (juce::Button*) override;
    // A new entry for the tool with its control panel (owned from now on); call before buildLayout.
    virtual void addTool (const juce::String& name, juce::Component* toolComponent, SxTool* tool);
    virtual void addEntry (SxToolLayoutComponent* entry);
    // Switches the chosen entry's tool off or on, with its panel.
    virtual void toggleCurrentTool (SxToolLayoutComponent* entry);
    virtual void selectEntry (SxToolLayoutComponent* entry);
    // Builds (or builds again) the row; the first entry is chosen when none is.
    virtual void buildLayout();

    int getNumEntries() const { return static_cast<int> (entries.size()); }
    SxToolLayoutComponent* getEntry (int i) const { return entries[static_cast<size_t> (i)].get(); }
    SxToolLayoutComponent* getCurrentEntry() const { return currentEntry; }
    juce::Button* getToolButton (int i) const { return toolButtons[static_cast<size_t> (i)]; }
    juce::Component* getInsideComponent() const { return insideComponent; }
    juce::Component* getCurrentToolComponent() const { return currentToolComponent; }

    static constexpr int kButtonGap = 5;

private:
    int indexOf (const SxToolLayoutComponent* entry) const;
    // The entry's pictures on its button: chosen (selected picture first) or not.
    void showEntryPictures (int index, bool asSelected);
    // Takes the shown panel back from the holder and frees the row.
    void releaseRow();

    std::vector<std::unique_ptr<SxToolLayoutComponent>> entries;
    std::vector<SxImageButton*> toolButtons; // owned through rowParts
    SxToolLayoutComponent* currentEntry = nullptr;
    juce::Component* insideComponent = nullptr;      // owned through rowParts
    juce::Component* currentToolComponent = nullptr; // owned through rowParts
    // The row's components, children after parents (freed in reverse).
    std::vector<std::unique_ptr<juce::Component>> rowParts;
};
