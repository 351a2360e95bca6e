// A key or a click while the board renders, in the product's own window driven by real X input
// (xdotool): the render gives way at once, the input does what it does with no render running
// (Ctrl+Z takes the last change back, a click on Edit opens the menu and its Undo takes the change
// back), and the board is drawn whole afterwards, byte for byte as a render that builds every
// object's masks anew draws it. The render is held at a gate inside the board's own work (an
// object's mask build) until it is asked to stop, so the input always comes while it runs. And a
// click while a board at the limit opens is answered while its file is still being read.
#include "RealInputFixture.h"
#include "RenderGate.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "model/LayerManager.h"
#include "support/ProjectReads.h"

namespace
{
using sxtest::RenderGate;

class InputDuringRender : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        gate.letGo = true;
        RealInputFixture::TearDown();
    }

    // The product over a photo with two text bubbles added as the bubble button adds them, the
    // keyboard in its window.
    void launch()
    {
        effect = launchWithTwoBubbles();
        ASSERT_NE (effect, nullptr);
        main = app->getMainComponent();
        ASSERT_TRUE (renderDone());
        objects = effect->getItems().size();
    }

    bool renderDone (int timeoutMs = sxtest::hangLimitMs)
    {
        return pumpUntil ([this] { return !main->isPreviewRenderUnderway() && !main->isBusy(); }, timeoutMs);
    }

    // Adds the holding object as clip art is added (one step of undo, a render of the board) and
    // waits until that render holds.
    void addHoldingObject()
    {
        sxtest::addHoldingObject (*effect, gate);
        ASSERT_TRUE (pumpUntil ([this] { return gate.held.load(); }));
        ASSERT_TRUE (main->isBusy());
    }

    // The board with its last change taken back (the object gone), drawn whole: as a render that
    // builds every object's masks anew draws it.
    void expectChangeTakenBack (const char* how)
    {
        EXPECT_TRUE (pumpUntil ([this] { return effect->getItems().size() == objects; }, 10000))
            << how << " during the render was not answered";
        gate.letGo = true;
        ASSERT_TRUE (renderDone());
        EXPECT_EQ (effect->getItems().size(), objects);
        const auto shown = canvasPixels (*main);
        {
            auto guard = effect->lockAgainstRendering();
            for (auto* item : effect->getItems())
                if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
                    chalkItem->maskDirty = true;
        }
        effect->invalidate (true);
        main->rerender();
        ASSERT_TRUE (renderDone());
        EXPECT_TRUE (canvasPixels (*main) == shown) << "the board was not drawn whole";
    }

    GenericAppComponent* main = nullptr;
    ChalkboardEffect* effect = nullptr;
    RenderGate gate;
    size_t objects = 0;
};
} // namespace

TEST_F (InputDuringRender, CtrlZTakesTheChangeBackAtOnce)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    ASSERT_NO_FATAL_FAILURE (addHoldingObject());
    key ("ctrl+z", 0);
    expectChangeTakenBack ("Ctrl+Z");
}

TEST_F (InputDuringRender, TheEditMenuOpensAndItsUndoTakesTheChangeBack)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    ASSERT_NO_FATAL_FAILURE (addHoldingObject());
    const bool opened =
        clickUntil ([] { return menuBarTitle ("Edit"); }, [this] { return menuItem ("Undo") != nullptr; });
    EXPECT_TRUE (opened) << "the Edit menu did not open during the render";
    screenshot ("edit-menu-during-a-render");

    gate.letGo = true;
    if (!opened)
        return;

    ASSERT_TRUE (tryUntil (
        [this]
        {
            if (auto* shown = menuItem ("Undo"))
            {
                const auto p = screenCentre (*shown);
                moveTo (p, 250);
                clickAt (p);
            }
        },
        [this] { return menuItem ("Undo") == nullptr; }));
    expectChangeTakenBack ("Undo");
}

// A board of 500 clip-art objects, as a person makes it (one placed from the library, saved and
// opened again, then duplicated), opened as a project handed over: a click on Edit opens the menu
// while the project's file is still being read, and the board opens whole after.
TEST_F (InputDuringRender, TheEditMenuOpensWhileABoardAtTheLimitIsRead)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    // A picture of coarse blocks of colour, which stores as a JPEG of some tens of kilobytes once
    // the library has made it its size.
    juce::Random random (11);
    auto* art = new SxImageRgbaBytes (300, 300);
    for (int y = 0; y < art->height; ++y)
        for (int x = 0; x < art->width; ++x)
        {
            const int block = (y / 25) * 12 + x / 25;
            art->pixels[y * art->width + x] =
                sxPackColor (static_cast<uint8_t> (block * 37), static_cast<uint8_t> (block * 91),
                             static_cast<uint8_t> ((block * 53) ^ (x & 7)), 255);
        }
    effect->addLibraryItem (art, "art");
    ASSERT_TRUE (renderDone());
    const auto one = folder.child ("one.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (one, error)) << error;
    ASSERT_TRUE (sxtest::loadProjectNow (*main, one));
    ASSERT_TRUE (renderDone());
    {
        auto guard = effect->lockAgainstRendering();
        SxFunItem* original = nullptr;
        for (auto* item : effect->getItems())
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
                chalkItem != nullptr && chalkItem->placementImageFileName == "art")
                original = item;
        ASSERT_NE (original, nullptr);
        while (effect->getItems().size() < 500)
        {
            SxFunItem* copy = original->clone();
            copy->copyFrom (*original);
            copy->center.x += 3.0f * static_cast<float> (effect->getItems().size() % 40);
            copy->update();
            effect->addItem (copy);
        }
    }
    const auto board = folder.child ("board.jhp");
    ASSERT_TRUE (main->saveProject (board, error)) << error;
    main->getUserSettings()->setValue ("freshProject", true);

    main->openProjectWithPrompt (board);
    bool readingWhenOpened = false;
    const bool opened = clickUntil ([] { return menuBarTitle ("Edit"); },
                                    [&]
                                    {
                                        if (menuItem ("Undo") == nullptr)
                                            return false;
                                        readingWhenOpened = main->isReadingProject();
                                        return true;
                                    });
    EXPECT_TRUE (opened) << "the Edit menu did not open";
    EXPECT_TRUE (readingWhenOpened) << "the menu opened only once the project had been read ("
                                    << board.getSize() / 1000000 << " MB)";
    key ("Escape");
    ASSERT_TRUE (sxtest::projectReadDone (*main));
    EXPECT_EQ (main->getOpenProjectFile(), board);
    EXPECT_EQ (effect->getItems().size(), 500u);
}
