// The working images of placed objects: what an object holds, when it makes its images and lets
// them go, and that the boards they draw stay the same bytes whatever the objects hold.
#include "BoardRenderFixtures.h"

namespace
{
// The hashes of the preview and the full-resolution render of each board, kind by kind in the order
// of boardsOf, as the program drew them while every object held all its images for its life.
const std::pair<uint64_t, uint64_t> drawnBefore[] = {
    {0x678049991facc3feull, 0x277372841ee1eb8eull}, // clip art, small
    {0x5e5b893fd844c064ull, 0xd8e15c81e03bc992ull}, // clip art, painted, small
    {0xcfa02ac52a8a5c0full, 0x29279dde6614089aull}, // clip art, painted, erased, small
    {0xcf31e544a4f84d07ull, 0x255a9b8de63b0af4ull}, // clip art, enlarged
    {0x3380295a9c946509ull, 0xede3f4e1931fdf9bull}, // clip art, painted, enlarged
    {0xb52a631cfa772ce9ull, 0xb2aa82b24f886526ull}, // clip art, painted, erased, enlarged
    {0x64d9becaf4ae7444ull, 0xbd0b42a76446ce10ull}, // bubble, small
    {0x318c66d1f19bd50cull, 0x58de0407b10af807ull}, // bubble, painted, small
    {0xba84e9bed6921b5bull, 0xc1f888581e8ccdfcull}, // bubble, painted, erased, small
    {0x0885b7eae231cd5eull, 0x60c55278e6f41d30ull}, // bubble, enlarged
    {0x02ef340bdc61db19ull, 0x396ff4aafeda118bull}, // bubble, painted, enlarged
    {0x6ed1f4126a3da5c3ull, 0x93c1270316985931ull}, // bubble, painted, erased, enlarged
    {0xb94b42dc281dc065ull, 0x554f3e3d940a0f32ull}, // photo object, small
    {0x610423c22e520868ull, 0x19a728e52283a4d7ull}, // photo object, painted, small
    {0x0f86deb974b94615ull, 0x5a9388b5d8b153ecull}, // photo object, painted, erased, small
    {0x8d176e2739d8f6bcull, 0x4657d74eac31951full}, // photo object, enlarged
    {0xd71dacbce0485569ull, 0x98a0c100107f4e3aull}, // photo object, painted, enlarged
    {0x0dae633a48400ed3ull, 0x6f1428b11562e885ull}, // photo object, painted, erased, enlarged
};

// Each board of the kind draws as before, with the objects' images held as the budget allows;
// and the painted and erased ones also with none held between renders (a budget of 0: each
// object's masks made for the render that draws it and let go after).
void expectDrawnAsBefore (BoardRenders& test, Kind kind)
{
    const auto boards = boardsOf (kind);
    const size_t first = static_cast<size_t> (kind) * boards.size();
    ASSERT_LE (first + boards.size(), std::size (drawnBefore));
    for (size_t budget : {kObjectImageBudgetBytes, size_t (0)})
        for (size_t i = 0; i < boards.size(); ++i)
        {
            if (budget == 0 && !(boards[i].painted && boards[i].erased))
                continue;
            const auto [preview, full] = test.renders (boards[i], budget);
            const juce::String name = boards[i].name() + ", budget " + juce::String (budget);
            EXPECT_EQ (preview, drawnBefore[first + i].first) << name << ", preview";
            EXPECT_EQ (full, drawnBefore[first + i].second) << name << ", full resolution";
        }
}
} // namespace

TEST_F (BoardRenders, ClipArtDrawsAsBefore)
{
    expectDrawnAsBefore (*this, Kind::clipArt);
}

TEST_F (BoardRenders, BubblesDrawAsBefore)
{
    expectDrawnAsBefore (*this, Kind::bubble);
}

TEST_F (BoardRenders, PhotoObjectsDrawAsBefore)
{
    expectDrawnAsBefore (*this, Kind::photo);
}

TEST_F (BoardRenders, OnlyAnObjectThatWasPaintedOrErasedHoldsALayerForIt)
{
    ChalkboardEffect effect;
    setUpEffect (effect);
    auto& clipArt = addObject (effect, {Kind::clipArt, false, false, false});
    auto* second = new SxChalkboardFunItem();
    second->picture.reset (drawingPicture (60, 40));
    second->delegate = &board;
    second->center = {330.0f, 240.0f};
    second->scale = {60.0f, 40.0f};
    effect.addItem (second);
    second->refresh();
    auto* bubble = new SxChalkboardBubbleItem();
    bubble->delegate = &board;
    bubble->center = {90.0f, 60.0f};
    bubble->scale = {120.0f, 60.0f};
    effect.addItem (bubble);
    bubble->refresh();
    const auto layersOf = [] (ChalkboardEffect& e)
    {
        std::vector<std::pair<bool, bool>> layers;
        for (auto* item : e.getItems())
        {
            auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
            layers.emplace_back (chalkItem->colorBrushImage != nullptr,
                                 chalkItem->chalkEraseImage != nullptr);
        }
        return layers;
    };
    const std::vector<std::pair<bool, bool>> none (3, {false, false});

    renderFullResolution (effect);
    renderPreview (effect);
    EXPECT_EQ (layersOf (effect), none) << "rendering makes no paint layer or erase mask";
    // A stroke across the first object only: the others take nothing from it.
    stroke (clipArt, {Kind::clipArt, true, true, false});
    const std::vector<std::pair<bool, bool>> first{{true, true}, {false, false}, {false, false}};
    EXPECT_EQ (layersOf (effect), first);

    // Stored and read back, only what was painted or erased comes with the board; so do blank
    // layers stored by the program until now, which the board reads back as none.
    SxPropertySet stored;
    effect.saveSettings (stored, {});
    for (auto [key, present] :
         {std::pair{"FunItemPreset_0", true}, {"FunItemPreset_1", false}, {"FunItemPreset_2", false}})
    {
        SxPropertySet item;
        item.restoreFromXml (*stored.getXmlValue (key));
        EXPECT_EQ (item.containsKey ("colorBrushImage"), present) << key;
        EXPECT_EQ (item.containsKey ("chalkEraseImage"), present) << key;
    }
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item); chalkItem != &clipArt)
            chalkItem->ensureBrushImages();
    SxPropertySet storedWithBlanks;
    effect.saveSettings (storedWithBlanks, {});
    std::vector<uint64_t> drawn;
    for (const SxPropertySet* set : {&stored, &storedWithBlanks})
    {
        ChalkboardEffect opened;
        setUpEffect (opened);
        opened.loadSettings (*set, {});
        drawn.push_back (renderPreview (opened));
        EXPECT_EQ (layersOf (opened), first);
    }
    EXPECT_EQ (drawn[0], drawn[1]);
}

TEST_F (BoardRenders, BubblesOnARenderedBoardHoldTheirMasksAlone)
{
    ChalkboardEffect effect;
    setUpEffect (effect);
    effect.deleteAllItems();
    for (int i = 0; i < 12; ++i)
    {
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->delegate = &board;
        bubble->scale = bubble->getSizeFromPicture();
        bubble->center = {40.0f + 30.0f * static_cast<float> (i), 150.0f};
        effect.addItem (bubble);
        bubble->refresh();
    }
    renderPreview (effect);
    for (auto* item : effect.getItems())
    {
        const auto& bubble = dynamic_cast<const SxChalkboardBubbleItem&> (*item);
        ASSERT_TRUE (bubble.chalkMask && bubble.edgeMask);
        // Each mask is 1885 x 947 here (three pixels a unit of the board's 1024): 3.6 MB for
        // both; the text picture they come from took 12.5 MB more.
        EXPECT_EQ (heldBytes (bubble), bubble.chalkMask->pixelCount() * 2);
        EXPECT_LT (heldBytes (bubble), size_t (4) << 20);
    }
}
