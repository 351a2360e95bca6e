/*
 * Two segment bars: one divides its width among its buttons, the other puts fixed-width buttons in
 * a row that scrolls between two arrows. Both collect titles first and make their components only
 * when built; building again discards the old ones and selects segment 0 if there is one. A
 * button's name holds its index, which buttonClicked reads back to select the segment and then
 * tell the callback. The selection is a pointer to one of the bar's buttons, so it is cleared
 * whenever they are deleted.
 */
#include "ui/SegmentController.h"

#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"

// Moves the selected flag from the old button to the target and repaints both. A null or already
// selected target changes nothing, so a bar with a selection cannot lose it here. No callback
// runs.
void sxSelectSegmentButton (SxSegmentButton*& selectedButton, SxSegmentButton* target)
{
    if (target == nullptr || target == selectedButton)
        return;
    if (selectedButton != nullptr)
    {
        selectedButton->selected = false;
        selectedButton->repaint();
    }
    target->selected = true;
    target->repaint();
    selectedButton = target;
}

//==============================================================================
SegmentController::SegmentController (juce::uint8 barStyle) : style (barStyle) {}

SegmentController::~SegmentController()
{
    // This goes first because it deletes the row and nulls its pointer; deleteAllChildren would
    // free the row and leave that pointer to be deleted again.
    removeButtons();
    deleteAllChildren(); // what clients added to the bar
}

void SegmentController::removeButtons()
{
    for (auto* button : buttons)
        delete button;
    buttons.clear();
    selectedButton = nullptr;
    delete buttonRow;
    buttonRow = nullptr;
}

// An untitled segment is numbered by its place among all titles: two untitled segments added after
// three others read 4 and 5. Nothing shows until buildButtons runs.
void SegmentController::addSegments (const juce::String& title, int count)
{
    for (int i = 0; i < count; ++i)
        titles.push_back (title.isEmpty() ? juce::String (static_cast<int> (titles.size()) + 1) : title);
}

void SegmentController::buildButtons()
{
    removeButtons();
    const int n = static_cast<int> (titles.size());

    buttonRow = new juce::Component();
    addAndMakeVisible (buttonRow);
    sxSetBounds (*buttonRow, "0, 0, parent.width, parent.height");
    if (n == 0)
        return;

    for (int i = 0; i < n; ++i)
    {
        auto* button = sxCreateSegmentButton (i, n, juce::String (i));
        button->owner = this;
        // With no tooltips at all each segment gets the default; with a list too short, the
        // segments past its end get none.
        button->setTooltip (tooltips.empty()                            ? defaultTooltip
                            : static_cast<size_t> (i) < tooltips.size() ? tooltips[static_cast<size_t> (i)]
                                                                        : juce::String());
        buttonRow->addAndMakeVisible (button);
        button->addListener (this);
        button->toFront (false);
        buttons.push_back (button);
        sxAddSegmentCaption (*button, titles[static_cast<size_t> (i)], fontHeight, 0);
    }
    layoutButtons();
    setSelectedSegment (0);
}

// Shares the width in whole pixels, and the last of several buttons takes what is left. For three
// segments in a width of 100, style 1 gives 33, 33 and 34; other styles first set 10 aside, giving
// 30, 30 and 40. A lone button gets no remainder, so outside style 1 it is 90 wide.
void SegmentController::layoutButtons()
{
    const int width = getWidth(), height = getHeight();
    const int n = static_cast<int> (buttons.size());
    if (n == 0)
        return;
    const int w = (style == 1 ? width : width - 10) / n;
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons[static_cast<size_t> (i)];
        int buttonWidth = w;
        if (i == n - 1 && n > 1 && x + w < width)
            buttonWidth = width - x;
        button->setBounds (x, 0, buttonWidth, height);
        for (auto* caption : button->getChildren())
        {
            caption->setSize (juce::jmax (0, buttonWidth - 5), caption->getHeight());
            caption->setCentrePosition (buttonWidth / 2, height / 2);
        }
        x += buttonWidth;
    }
}

void SegmentController::resized()
{
    layoutButtons();
}

void SegmentController::setSelectedSegment (int index)
{
    if (buttons.empty())
        return;
    const int n = static_cast<int> (buttons.size());
    // An index outside the range picks the last segment, so with three segments both -1 and 7
    // select segment 2.
    if (index < 0 || index >= n)
        index = n - 1;
    sxSelectSegmentButton (selectedButton, buttons[static_cast<size_t> (index)]);
}

int SegmentController::getSelectedSegment() const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == selectedButton)
            return static_cast<int> (i);
    return -1;
}

// Sets only the flag that buttonClicked checks; the component's own enabled state is untouched,
// and setSelectedSegment still works.
void SegmentController::setEnabled (bool shouldHandleClicks)
{
    clicksEnabled = shouldHandleClicks;
}

void SegmentController::buttonClicked (juce::Button* button)
{
    if (!clicksEnabled || button == nullptr || button == selectedButton)
        return;
    const int index = button->getName().getIntValue();
    // Selected before the callback runs, so the callback already reads the new index from
    // getSelectedSegment.
    setSelectedSegment (index);
    if (callback != nullptr)
        callback->segmentSelected (index, this);
}

//==============================================================================
namespace
{
juce::ImageButton* makeArrow (const char* name, const char* normalArt, const char* overArt)
{
    auto* arrow = new juce::ImageButton (name);
    const juce::Colour none (0x00000000);
    const auto normal = sxKitArtwork (normalArt), over = sxKitArtwork (overArt);
    arrow->setImages (false, true, true, normal, 1.0f, none, over, 1.0f, none, over, 1.0f, none, 0.0f);
    return arrow;
}

juce::ImageComponent* makeDecoration (juce::Component& parent, const char* art, const juce::String& layout)
{
    auto* image = new juce::ImageComponent (juce::String());
    image->setImage (sxKitArtwork (art), juce::RectanglePlacement::stretchToFit);
    image->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (image);
    sxSetBounds (*image, layout);
    return image;
}
} // namespace

SxScrollingSegmentController::SxScrollingSegmentController (juce::uint8 barStyle) : style (barStyle) {}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    removeComponents();
}

void SxScrollingSegmentController::removeComponents()
{
    // The container marks whether anything is built. The other pointers refer to things inside it
    // and are reset together with it, so that resized finds null and does nothing.
    if (container == nullptr)
        return;
    // The scroller takes the row and its buttons with it.
    container->deleteAllChildren();
    delete container;
    container = nullptr;
    scroller = nullptr;
    content = nullptr;
    leftArrow = rightArrow = nullptr;
    buttons.clear();
    selectedButton = nullptr;
}

void SxScrollingSegmentController::addSegment (const juce::String& title)
{
    titles.add (title);
}

// The height is read once here for the buttons, arrows and lines, and resized does not set it
// again, so the bar needs its size before this call.
void SxScrollingSegmentController::buildComponents()
{
    removeComponents();
    const int height = getHeight();
    const int n = titles.size();
    const juce::String h (height);

    container = new juce::Component();
    addAndMakeVisible (container);
    sxSetBounds (*container, "0, 0, left + parent.width, top + parent.height");

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    container->addAndMakeVisible (scroller);
    scroller->addMouseListener (this, true);
    scroller->setComponentID ("PresetScrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);
    sxSetBounds (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    scroller->setScrollBarsShown (false, true);
    scroller->setScrollBarThickness (0);
    scroller->callback = this;
    scroller->horizontal = true;
    scroller->setAlwaysOnTop (true);

    const juce::int64 totalWidth = static_cast<juce::int64> (segmentWidth) * n;
    content = new juce::Component();
    scroller->setViewedComponent (content, true);
    sxSetBounds (*content, "0, 0, left + " + juce::String (totalWidth) + ", top + parent.height");
    content->addMouseListener (scroller, true);
    content->setVisible (true);

    // The background first, so that the lines lie over it; the second line along the bottom edge.
    makeDecoration (*container, sx::kitart::segmentScrollBackground,
                    "1, 0, left + parent.width - 2, top + " + h);
    makeDecoration (*container, sx::kitart::segmentScrollTopLine, "1, 0, left + parent.width - 2, top + 2");
    makeDecoration (*container, sx::kitart::segmentScrollBottomLine,
                    "1, " + juce::String (height - 2) + ", left + parent.width - 2, top + 2");

    leftArrow = makeArrow ("leftArrowButton", sx::kitart::segmentArrowLeft, sx::kitart::segmentArrowLeftOver);
    container->addChildComponent (leftArrow);
    sxSetBounds (*leftArrow, "0, 0, left + 30, top + " + h);
    leftArrow->addListener (this);
    rightArrow =
        makeArrow ("rightArrowButton", sx::kitart::segmentArrowRight, sx::kitart::segmentArrowRightOver);
    container->addChildComponent (rightArrow);
    sxSetBounds (*rightArrow, "parent.width-30, 0, left + 30, top + " + h);
    rightArrow->addListener (this);

    for (int i = 0; i < n; ++i)
    {
        auto* button = sxCreateSegmentButton (i, n, juce::String (i));
        button->owner = this;
        content->addAndMakeVisible (button);
        button->setBounds (i * segmentWidth, 0, segmentWidth, height);
        button->addListener (this);
        button->toFront (false);
        buttons.add (button);
        sxAddSegmentCaption (*button, titles[i], 12, segmentWidth - 5);
    }

    // Centres the scroller at the full row width: a row of 300 in a parent of 500 starts at 250 -
    // 150 = 100. A later resized sets these bounds anew.
    if (style != 0)
        sxSetBounds (*scroller,
                     juce::String::formatted ("(parent.width / 2) - %f, 0, left + %f, top + parent.height",
                                              static_cast<double> (totalWidth) * 0.5,
                                              static_cast<double> (totalWidth)));
    if (n > 0)
        setSelectedSegment (0);
}

void SxScrollingSegmentController::setSelectedSegment (int index)
{
    // Unlike in SegmentController, an index out of range leaves the selection as it is.
    if (index < 0 || index >= buttons.size())
        return;
    sxSelectSegmentButton (selectedButton, buttons[index]);
}

int SxScrollingSegmentController::getSelectedSegment() const
{
    return buttons.indexOf (selectedButton);
}

void SxScrollingSegmentController::setEnabled (bool shouldHandleClicks)
{
    clicksEnabled = shouldHandleClicks;
}

void SxScrollingSegmentController::resized()
{
    if (content == nullptr || scroller == nullptr)
        return;
    const juce::String scrollerHeight (scroller->getHeight());
    // The row counts as fitting when it is narrower than the bar less 60, the room for two arrows
    // of 30. In a bar of 400, a row of 339 is centred without arrows and one of 340 gets the
    // scrolling layout.
    if (content->getWidth() < getWidth() - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        sxSetBounds (*scroller, "(parent.width / 2) - (width / 2), 0, left + " +
                                    juce::String (content->getWidth()) + ", top + " + scrollerHeight);
        return;
    }
    // Laid out first, so that the arrows follow the view the scroller now shows.
    sxSetBounds (*scroller, "30, 0, left + parent.width-60, top + " + scrollerHeight);
    const auto view = scroller->getViewArea();
    // Each arrow shows while part of the row lies hidden on its side: a view 340 wide at 0 over a
    // row of 600 shows just the right one.
    rightArrow->setVisible (view.getX() + view.getWidth() < content->getWidth());
    leftArrow->setVisible (view.getX() != 0);
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The arrows are handled before the clicksEnabled check, so the row still scrolls when segment
    // clicks are off. Each aims for an end of the row, not a single step.
    if (button == leftArrow)
    {
        scroller->scrollToAnimated ({0, 0}, false, true);
        return;
    }
    if (button == rightArrow)
    {
        scroller->scrollToAnimated ({content->getWidth(), 0}, false, true);
        return;
    }
    if (!clicksEnabled)
        return;
    const int index = button->getName().getIntValue();
    if (index >= 0 && index < buttons.size())
        setSelectedSegment (index);
    // A click on the segment already selected is reported too, which SegmentController does not
    // do.
    if (callback != nullptr)
        callback->segmentSelected (index, this);
}
