// A render pass over the board stopped between two placed objects, as the frame stops a preview
// render for the person's input: the pass shows nothing, what it built stays built, the effect and
// the objects it did not reach stay dirty, and the next pass draws the same bytes as a pass that
// was never stopped.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/EffectRandom.h"
#include "model/LayerManager.h"

#include <limits>

namespace
{
// A clip-art object that asks the pass to stop once its masks are built, or once the placed-object
// pass has taken its chalk mask to draw it, while armed.
struct StoppingObject : SxChalkboardFunItem
{
    RenderPassStop* stop = nullptr;
    bool onDraw = false;

    void renderMask (float scale) override
    {
        SxChalkboardFunItem::renderMask (scale);
        if (stop != nullptr && !onDraw)
            stop->request();
    }
    SxImageAlphaByte* getChalkMask() override
    {
        if (stop != nullptr && onDraw)
            stop->request();
        return SxChalkboardFunItem::getChalkMask();
    }
};

constexpr size_t stoppingIndex = 4;

// A stack of the working image and the effect, with a board on it.
struct BoardStack
{
    BoardScale scale;
    LayerManager manager;
    ChalkboardEffect* effect = nullptr; // the manager's
    StoppingObject* stopping = nullptr; // the effect's

    uint64_t render (RenderPassStop* stop = nullptr)
    {
        const auto* drawn = manager.renderLayers (nullptr, false, false, stop);
        return drawn != nullptr ? hashOf (*drawn) : 0;
    }
    SxChalkboardFunItem& object (size_t i)
    {
        return dynamic_cast<SxChalkboardFunItem&> (*effect->getItems()[i]);
    }
};

struct StoppedPass : BoardRenders
{
    // The photo object of a board-sized photo, then eight clip-art objects across the board, the
    // fifth of them the stopping one; every board made so is the same.
    std::unique_ptr<BoardStack> makeBoard (size_t budget)
    {
        juce::Random draws (7);
        const ScopedEffectRandom repeatable ([&draws] { return draws.nextFloat(); });
        auto stack = std::make_unique<BoardStack>();
        stack->effect = new ChalkboardEffect();
        stack->manager.setCallback (&stack->scale);
        auto* photoLayer = new WorkingImageLayer();
        photoLayer->image = photos.working.get();
        stack->manager.appendLayer (photoLayer);
        stack->manager.appendLayer (stack->effect);
        auto& effect = *stack->effect;
        setUpEffect (effect);
        effect.setObjectImageBudget (budget);
        effect.setSourceImage (photos.working.get(), false);
        for (int i = 1; i < 9; ++i)
        {
            SxChalkboardFunItem* item = nullptr;
            if (i == static_cast<int> (stoppingIndex))
                item = stack->stopping = new StoppingObject();
            else
                item = new SxChalkboardFunItem();
            const auto f = static_cast<float> (i);
            item->picture.reset (drawingPicture (50 + 9 * i, 40 + 6 * i));
            item->scale = {110.0f, 80.0f};
            item->center = {60.0f + 40.0f * f, 70.0f + 20.0f * static_cast<float> (i % 4)};
            item->orientation = 0.15 * (i % 3) - 0.15;
            item->chalkColor = sxPackColor (240, 180 + 8 * i, 150, 255);
            item->shadingTextureFileName = i % 2 == 0 ? "grain" : "tooth";
            effect.addItem (item);
        }
        for (auto* item : effect.getItems())
        {
            item->delegate = &board;
            item->refresh();
        }
        return stack;
    }
};
} // namespace

TEST_F (StoppedPass, TheNextPassDrawsWhatAPassNeverStoppedDraws)
{
    constexpr size_t noBudget = std::numeric_limits<size_t>::max();
    const struct
    {
        const char* name;
        bool onDraw;
        size_t budget;
    } cases[] = {
        {"stopped while the masks are built", false, noBudget},
        {"stopped while the objects are drawn", true, noBudget},
        {"stopped while masks let go are made again to be drawn", true, size_t (3) << 20},
    };
    const uint64_t unstopped = makeBoard (noBudget)->render();
    ASSERT_NE (unstopped, 0u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto stack = makeBoard (c.budget);
        auto& effect = *stack->effect;
        // Drawing the objects comes after their masks: a board already drawn draws them all again.
        if (c.onDraw)
            stack->render();
        const int buildsBefore = effect.getMaskBuilds();
        RenderPassStop stop;
        stack->stopping->stop = &stop;
        stack->stopping->onDraw = c.onDraw;
        EXPECT_EQ (stack->render (&stop), 0u) << "a stopped pass gave a picture to show";
        stack->stopping->stop = nullptr;
        EXPECT_TRUE (effect.isDirty()) << "the effect is clean with its pass left undone";
        const int buildsStopped = effect.getMaskBuilds();
        if (!c.onDraw)
        {
            EXPECT_EQ (buildsStopped - buildsBefore, static_cast<int> (stoppingIndex) + 1)
                << "the pass went on past the object it stopped at";
            for (size_t i = 0; i < effect.getItems().size(); ++i)
                EXPECT_EQ (stack->object (i).maskDirty, i > stoppingIndex) << "object " << i;
        }

        EXPECT_EQ (stack->render(), unstopped);
        if (!c.onDraw)
        {
            EXPECT_EQ (effect.getMaskBuilds() - buildsStopped,
                       static_cast<int> (effect.getItems().size() - stoppingIndex - 1))
                << "masks the stopped pass built were built again";
        }
    }
}
