// The effect panel in the product's own window, driven by real X input (xdotool): every control
// lies inside what of the panel can be seen, scrolled to its top and to its bottom, at the first
// launch's size and enlarged, for the photo object and a text bubble; the photo object's segment
// bars show and their choices reach the saved picture; a preset and a second photo leave the
// panel showing controls; and a Custom crop that turns a portrait photo landscape leaves the
// drawing filling the board, on the screen and in the saved file. Screenshots of the steps go to
// SX_E2E_SCREENSHOTS when it names a folder.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "frame/ImageSavePanel.h"
#include "frame/OrvixMainWindow.h"
#include "frame/PhotoSaveQueue.h"
#include "model/LayerManager.h"
#include "panels/CropController.h"
#include "panels/PresetImageList.h"
#include "panels/PresetManager.h"
#include "platform/PhotoOpenPanel.h"
#include "support/PhotoReadBack.h"
#include "support/TestTimeouts.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxScroller.h"

#include <gtest/gtest.h>

namespace
{
// A photo of black and white squares: its chalk drawing has outlines wherever the photo lies.
juce::File writeCheckerPhoto (const juce::File& file, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              ((x / 25 + y / 25) % 2) == 0 ? juce::Colours::white : juce::Colours::black);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

// What of a component's children can be seen: across and down, in screen pixels.
struct Seen
{
    juce::Range<int> across, down;
};

// Where a component draws on the screen: its bounds, or for a label the part its text takes (a
// caption's box may run past its control, which clips it, where its text never does).
juce::Rectangle<int> drawnBounds (const juce::Component& c)
{
    auto b = c.getScreenBounds();
    if (const auto* label = dynamic_cast<const juce::Label*> (&c))
    {
        const auto border = label->getBorderSize();
        const int textWidth = juce::jmin (
            b.getWidth(),
            border.getLeftAndRight() +
                juce::roundToInt (std::ceil (label->getFont().getStringWidthFloat (label->getText()))));
        const auto justification = label->getJustificationType();
        const int slack = b.getWidth() - textWidth;
        b = b.withX (b.getX() + (justification.testFlags (juce::Justification::horizontallyCentred)
                                     ? slack / 2
                                 : justification.testFlags (juce::Justification::right) ? slack
                                                                                        : 0))
                .withWidth (textWidth);
    }
    return b;
}

// Every visible control of the panel that leaves what of it can be seen: the panel within its
// window and, inside a scroller, the scroller's view less its vertical scroll bar. A scroller's
// content may run past its view only along the axis it scrolls.
void collectOutside (juce::Component& parent, Seen seen, const juce::Component& panel,
                     juce::StringArray& outside)
{
    const juce::Range<int> unbounded (-1000000, 1000000);
    auto* viewport = dynamic_cast<juce::Viewport*> (&parent);
    for (auto* child : parent.getChildren())
    {
        if (!child->isVisible() || child->getAlpha() <= 0.0f || child->getWidth() <= 0 ||
            child->getHeight() <= 0)
            continue;
        Seen inner = seen;
        if (viewport != nullptr && viewport->getViewedComponent() != nullptr &&
            viewport->getViewedComponent()->getParentComponent() == child)
        {
            // The view's holder: what the viewport shows of its content.
            const auto view = viewport->getScreenBounds().withWidth (viewport->getMaximumVisibleWidth());
            const auto* scroller = dynamic_cast<SxScroller*> (viewport);
            const bool scrollsAcross =
                scroller != nullptr ? scroller->horizontal : viewport->isHorizontalScrollBarShown();
            const bool scrollsDown =
                scroller != nullptr ? !scroller->horizontal : viewport->isVerticalScrollBarShown();
            inner.across =
                scrollsAcross ? unbounded : seen.across.getIntersectionWith (view.getHorizontalRange());
            inner.down = scrollsDown ? unbounded : seen.down.getIntersectionWith (view.getVerticalRange());
            collectOutside (*child, inner, panel, outside);
            continue;
        }
        const auto b = drawnBounds (*child);
        if (!seen.across.contains (b.getHorizontalRange()) || !seen.down.contains (b.getVerticalRange()))
        {
            const auto where = b - panel.getScreenPosition();
            outside.add (
                (child->getName().isNotEmpty() ? child->getName() : juce::String (typeid (*child).name())) +
                " at " + where.toString() + " in the panel");
        }
        collectOutside (*child, inner, panel, outside);
    }
}

juce::StringArray controlsOutside (juce::Component& panel)
{
    const auto visible =
        panel.getScreenBounds()
            .getIntersection (panel.getTopLevelComponent()->getScreenBounds())
            .getIntersection (juce::Desktop::getInstance().getDisplays().getTotalBounds (true));
    juce::StringArray outside;
    collectOutside (panel, {visible.getHorizontalRange(), visible.getVerticalRange()}, panel, outside);
    return outside;
}

// The mean change of brightness between neighbouring pixels in a band of columns (parts of the
// width) of the middle half of the picture's height: high where chalk outlines are, low on bare
// board.
double edgeEnergy (const sxtest::ReadBack& picture, double fromPart, double toPart)
{
    const auto brightness = [&] (int x, int y)
    {
        const auto* p = picture.at (x, y);
        return (p[0] + p[1] + p[2]) / 3;
    };
    const int x0 = static_cast<int> (picture.width * fromPart),
              x1 = static_cast<int> (picture.width * toPart);
    double sum = 0.0;
    int count = 0;
    for (int y = picture.height / 4; y < picture.height * 3 / 4; y += 2)
        for (int x = x0; x < x1 - 1; x += 2)
        {
            sum += std::abs (brightness (x + 1, y) - brightness (x, y)) +
                   std::abs (brightness (x, y + 1) - brightness (x, y));
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}

class PanelLayoutEndToEnd : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        sx::setImageSavePanelRunner (nullptr);
        RealInputFixture::TearDown();
    }

    // Starts the product over the photo (the first launch's tips seen already) and waits for the board.
    void launch (const juce::File& photo)
    {
        main = startApplication();
        ASSERT_NE (main, nullptr);
        ASSERT_TRUE (openPhoto (*main, photo));
        effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        ASSERT_NE (effect, nullptr);
        panel = main->getEffectControlComponent();
        ASSERT_NE (panel, nullptr);
        ASSERT_TRUE (pumpUntil (
            [&] { return panel->isShowing() && juce::Component::getCurrentlyModalComponent() == nullptr; }));
        // The panel slides in after start-up.
        ASSERT_TRUE (pumpUntil ([&] { return panel->getRight() == main->getWidth(); }));
    }

    SxScroller& pageScroller()
    {
        auto* scroller = dynamic_cast<SxScroller*> (findShowingNamed (*panel, "SxLayoutComponentScroller"));
        EXPECT_NE (scroller, nullptr);
        return *scroller;
    }

    bool atBottom()
    {
        auto& scroller = pageScroller();
        const auto* content = scroller.getViewedComponent();
        return scroller.getViewPositionY() + scroller.getViewHeight() >= content->getHeight();
    }

    // Turns the mouse wheel over the panel's left margin until the page shows its end.
    void scrollToBottom()
    {
        ASSERT_TRUE (tryUntil (
            [&]
            {
                raise (*panel);
                const auto margin = pageScroller().getScreenBounds();
                xdo ({"mousemove", "--sync", juce::String (margin.getX() + 2),
                      juce::String (margin.getCentreY()), "click", "--repeat", "12", "--delay", "15", "5"});
            },
            [&] { return atBottom(); }));
        pump (100);
    }

    // Checks the panel's controls at its top and at its bottom.
    void expectAllInside (const juce::String& when)
    {
        pageScroller().setViewPosition (0, 0);
        pump (100);
        EXPECT_EQ (controlsOutside (*panel).joinIntoString ("\n"), "") << when << ", at the top";
        scrollToBottom();
        screenshot (when + " bottom");
        EXPECT_EQ (controlsOutside (*panel).joinIntoString ("\n"), "") << when << ", at the bottom";
    }

    // The lowest bottom of a visible control in the page's content, in the content's pixels.
    int lowestControlBottom()
    {
        auto* content = pageScroller().getViewedComponent();
        int lowest = 0;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (!child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
                    continue;
                if (child->getNumChildComponents() == 0)
                    lowest =
                        std::max (lowest, content->getLocalArea (child, child->getLocalBounds()).getBottom());
                visit (*child);
            }
        };
        visit (*content);
        return lowest;
    }

    // Saves the picture as PNG under that name and reads it back.
    sxtest::ReadBack save (const juce::String& name)
    {
        sx::setImageSavePanelRunner (
            [this, name] (sx::ImageSavePanel& savePanel, std::function<void (int)> respond)
            {
                savePanel.selectIndex (2);
                savePanel.choose (folder.child (name));
                respond (sx::ImageSavePanel::okResponse);
            });
        main->savePhoto();
        EXPECT_TRUE (photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs)));
        pump (50);
        return sxtest::readPngFile (folder.child (name));
    }

    // The screen's pixel at a point, as the display shows it now.
    juce::Colour screenPixel (juce::Point<int> p)
    {
        const auto file = folder.child ("screen.png");
        runPumping ({"import", "-window", "root", "-crop",
                     "1x1+" + juce::String (p.x) + "+" + juce::String (p.y), file.getFullPathName()});
        const auto image = juce::ImageFileFormat::loadFrom (file);
        return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
    }

    SxChalkboardImageItem* photoObject()
    {
        for (auto* item : effect->getItems())
            if (auto* photo = dynamic_cast<SxChalkboardImageItem*> (item);
                photo != nullptr && dynamic_cast<SxChalkboardBubbleItem*> (item) == nullptr &&
                !photo->savePlacementImageToPreset)
                return photo;
        return nullptr;
    }

    // Clicks a segment of the photo object's bar of that name until the setting shows the choice;
    // the chosen segment is then drawn filled on the screen, unlike another.
    void chooseSegment (const char* barName, int segment, int SxChalkboardImageItem::*setting)
    {
        auto* control = dynamic_cast<SxLabelSegmentController*> (findShowingNamed (*panel, barName));
        ASSERT_NE (control, nullptr) << barName;
        auto& buttons = control->segmentBar->buttons;
        ASSERT_GT (buttons.size(), static_cast<size_t> (segment));
        auto* item = photoObject();
        ASSERT_NE (item, nullptr);
        auto* button = buttons[static_cast<size_t> (segment)];
        EXPECT_GE (button->getWidth(), 40)
            << barName << " segment " << segment << " has room for its caption";
        ASSERT_TRUE (clickUntil ([&] { return button; }, [&] { return (item->*setting) == segment; }))
            << barName;
        ASSERT_TRUE (waitForRender (*main));
        pump (200);
        const auto filled = [&] (juce::Component& b)
        {
            const auto c = screenPixel (b.getScreenBounds().getCentre().translated (-b.getWidth() / 3, 0));
            return c.getGreen() + c.getBlue() - 2 * c.getRed();
        };
        EXPECT_GT (filled (*button), filled (*buttons[segment == 0 ? 1 : 0]) + 60)
            << barName << ": the chosen segment is drawn filled";
    }

    GenericAppComponent* main = nullptr;
    ChalkboardEffect* effect = nullptr;
    juce::Component* panel = nullptr;
};
} // namespace

TEST_F (PanelLayoutEndToEnd, EveryControlShowsInsideThePanelAndTheSegmentBarsChangeThePicture)
{
    ASSERT_NO_FATAL_FAILURE (launch (writeCheckerPhoto (folder.child ("wide.png"), 400, 300)));
    auto& window = *app->getMainWindow();
    ASSERT_EQ (window.getWidth(), 1024) << "the first launch's size";

    // The photo object is selected: the Adjust controls and its own, at the first launch's size.
    ASSERT_NE (findShowingNamed (*panel, "chalkColorPicker"), nullptr);
    expectAllInside ("1024 wide, photo object");

    // Its segment bars show and take clicks that reach the saved picture (the photo object's
    // random look may have chosen either already: the first segment comes first then).
    auto* photo = photoObject();
    ASSERT_NE (photo, nullptr);
    const struct
    {
        const char* bar;
        int choice;
        int SxChalkboardImageItem::*setting;
    } bars[] = {{"shadeStyleSegmentController", 1, &SxChalkboardImageItem::shadingStyle},
                {"edgeSegmentController", 2, &SxChalkboardImageItem::edgeStyle}};
    for (const auto& bar : bars)
    {
        if (photo->*bar.setting != 0)
        {
            ASSERT_NO_FATAL_FAILURE (chooseSegment (bar.bar, 0, bar.setting));
        }
        const auto before = save (juce::String (bar.bar) + "-before.png");
        ASSERT_TRUE (before.ok);
        ASSERT_NO_FATAL_FAILURE (chooseSegment (bar.bar, bar.choice, bar.setting));
        const auto after = save (juce::String (bar.bar) + "-after.png");
        EXPECT_GT (sxtest::differingPixels (before, after), 20u)
            << bar.bar << ": the choice changes the saved picture";
    }
    screenshot ("segments chosen");

    // A text bubble's controls, too.
    auto* addBubble = effect->addFunBubbleButton.getComponent();
    ASSERT_NE (addBubble, nullptr);
    const size_t objects = effect->getItems().size();
    ASSERT_TRUE (clickUntil ([&] { return effect->addFunBubbleButton.getComponent(); },
                             [&] { return effect->getItems().size() == objects + 1; }));
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_NE (findShowingNamed (*panel, "SxChalkboardBubbleItemTextEditor"), nullptr);
    expectAllInside ("1024 wide, text bubble");

    // A preset, applied with the page scrolled to its end, leaves controls in view.
    auto* browser = main->getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return browser->isOpen() && !browser->isSliding(); }));
    auto& presets = browser->imageList->presetButtons;
    ASSERT_GT (presets.size(), 5);
    auto* preset = presets[5];
    const auto chosenPreset = juce::File (preset->presetPath).getFileNameWithoutExtension();
    ASSERT_TRUE (
        clickUntil ([&] { return preset; },
                    [&] { return main->pendingPresetFile.getFileNameWithoutExtension() == chosenPreset; }));
    ASSERT_TRUE (waitForRender (*main));
    pump (300);
    screenshot ("after preset");
    {
        auto& scroller = pageScroller();
        const int viewBottom = scroller.getViewPositionY() + scroller.getViewHeight();
        EXPECT_LE (viewBottom, lowestControlBottom() + 20)
            << "the view shows no empty space below the last control (view " << scroller.getViewPositionY()
            << " + " << scroller.getViewHeight() << ")";
    }
    EXPECT_EQ (controlsOutside (*panel).joinIntoString ("\n"), "") << "after the preset";

    // A second photo, opened with the Get Photo button, comes with its photo object's controls.
    const auto second = writeCheckerPhoto (folder.child ("second.png"), 300, 400);
    sx::setOpenPanelRunner ([second] (const sx::OpenPanelRequest&) { return second; });
    auto* getPhoto = findShowingNamed (*main, "getPhotoButton");
    ASSERT_NE (getPhoto, nullptr);
    ASSERT_TRUE (clickUntil (
        [&] { return findShowingNamed (*main, "getPhotoButton"); },
        [&] { return main->getOriginalImage() != nullptr && main->getOriginalImage()->width == 300; }));
    ASSERT_TRUE (waitForRender (*main));
    pump (200);
    screenshot ("second photo");
    EXPECT_NE (findShowingNamed (*panel, "chalkColorPicker"), nullptr) << "the chalk controls show again";
    EXPECT_NE (findShowingNamed (*panel, "shadeStyleSegmentController"), nullptr);
    expectAllInside ("1024 wide, second photo");

    // Enlarged to the screen, the panel grows only in height: still all inside.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto windowId =
        static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()));
    xdo ({"windowmove", juce::String (windowId), juce::String (screen.getX()), juce::String (screen.getY())});
    xdo ({"windowsize", juce::String (windowId), juce::String (screen.getWidth()),
          juce::String (screen.getHeight() - 30)});
    ASSERT_TRUE (pumpUntil ([&] { return window.getWidth() >= screen.getWidth() - 10; }))
        << window.getWidth();
    pump (500);
    ASSERT_GT (window.getHeight(), 625);
    expectAllInside ("enlarged");
}

TEST_F (PanelLayoutEndToEnd, CustomCropFromPortraitToLandscapeFillsTheBoard)
{
    ASSERT_NO_FATAL_FAILURE (launch (writeCheckerPhoto (folder.child ("tall.png"), 300, 400)));

    // Open the crop panel and drag its bottom-left corner up to a third of the picture's height.
    auto* cropButton = findShowingNamed (*main, "cropButton");
    ASSERT_NE (cropButton, nullptr);
    CropController* crop = nullptr;
    ASSERT_TRUE (clickUntil ([&] { return findShowingNamed (*main, "cropButton"); },
                             [&] { return (crop = findAnywhere<CropController>()) != nullptr; }));
    pump (400);
    auto* view = crop->view;
    ASSERT_NE (view, nullptr);
    const auto rect = view->getGeometry().cropRect;
    const juce::Point<int> corner (static_cast<int> (rect.left) + 1, static_cast<int> (rect.bottom) - 1);
    const auto from = view->localPointToGlobal (corner);
    const auto to =
        view->localPointToGlobal (corner.withY (static_cast<int> (rect.top + (rect.bottom - rect.top) / 3)));
    ASSERT_TRUE (tryUntil (
        [&]
        {
            raise (*crop);
            dragAt (from, to);
        },
        [&]
        {
            const auto p = view->getCropProportions();
            return p[3] - p[1] < 0.4f;
        }));
    screenshot ("crop dragged");
    const auto p = view->getCropProportions();
    ASSERT_GT ((p[2] - p[0]) * 300.0f, (p[3] - p[1]) * 400.0f) << "the crop is landscape";
    ASSERT_TRUE (clickUntil ([&] { return crop->applyButton; },
                             [&]
                             {
                                 return main->getOriginalImage() != nullptr &&
                                        main->getOriginalImage()->width > main->getOriginalImage()->height;
                             }));
    ASSERT_TRUE (waitForRender (*main));
    screenshot ("cropped");

    // The photo object covers the board of the cropped photo...
    auto* photo = photoObject();
    ASSERT_NE (photo, nullptr);
    const SxPoint board = effect->getWorkingSize();
    EXPECT_NEAR (photo->scale.x, board.x, 1.0f);
    EXPECT_NEAR (photo->scale.y, board.y, 1.0f);
    EXPECT_NEAR (photo->center.x, board.x / 2.0f, 1.0f);
    EXPECT_NEAR (photo->center.y, board.y / 2.0f, 1.0f);

    // ...and the saved picture has chalk outlines near its sides as in its middle.
    const auto saved = save ("cropped.png");
    ASSERT_TRUE (saved.ok);
    EXPECT_GT (saved.width, saved.height);
    const double middle = edgeEnergy (saved, 0.45, 0.55);
    const double left = edgeEnergy (saved, 0.1, 0.2), right = edgeEnergy (saved, 0.8, 0.9);
    EXPECT_GT (left, middle * 0.5) << "left " << left << ", middle " << middle;
    EXPECT_GT (right, middle * 0.5) << "right " << right << ", middle " << middle;
}
