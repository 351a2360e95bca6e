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
    {0x1a8a821e0df44fa0ull, 0x16e4a36b5379fe9dull}, // library clip art, small
    {0x75337a9ec67c9ee5ull, 0x2c9825f95bbbd205ull}, // library clip art, painted, small
    {0xe32ffb3a541e203dull, 0xcf0712d7fd5195c0ull}, // library clip art, painted, erased, small
    {0xe84bec77575d8eb9ull, 0x24e3fb4a948a9f6cull}, // library clip art, enlarged
    {0x0c4386e17a8ee8b3ull, 0x5d254dc3de955efaull}, // library clip art, painted, enlarged
    {0x50260eae9a484d8aull, 0xd41da125620c6d00ull}, // library clip art, painted, erased, enlarged
};

// Boards stored and opened again, kind by kind in the order of openedBoardsOf: the hashes of the
// stored text, of the opened board's preview and full-resolution render, and of its stored text
// but its objects' pictures, as the program made them while it decoded every stored picture as the
// board was read. (It then encoded the paint layers and erase masks again, into other bytes; they
// are now stored again as they were read.) The painted boards' stored text and opened renders are
// those of paint layers written to read back as they were read (imaging/StoredLayerPng.h), which
// store fresh paint of a partial alpha as the nearest colour the reading gives.
const BoardRenders::Opened openedBefore[] = {
    // clip art, small
    {0x6551e7423e2c9948ull, 0x3ab86c3d18dd4868ull, 0x8ac7ea8b1f1b8366ull, 0x82ebe9f469b2e5a4ull},
    // clip art, painted, erased, small
    {0x4f22a0eefdd49c9cull, 0x05705df3b268cefdull, 0x78555526b3e519daull, 0x82ebe9f469b2e5a4ull},
    // clip art, painted, enlarged
    {0x57496ac160d94654ull, 0x0dbb0e19f3369f15ull, 0x0cfe6d3f0b418b22ull, 0xeca010ddb8a46266ull},
    // clip art, painted, erased, enlarged
    {0x9738028214341176ull, 0x0ad2a671fd222f96ull, 0x7880386cfccb99f2ull, 0xeca010ddb8a46266ull},
    // bubble, small
    {0x932dffc3cdfd92c3ull, 0x64d9becaf4ae7444ull, 0xbd0b42a76446ce10ull, 0x932dffc3cdfd92c3ull},
    // bubble, painted, erased, small
    {0x457512e0a24d0f47ull, 0x5cf0348ddb5b5e29ull, 0xceacfb3193231059ull, 0x932dffc3cdfd92c3ull},
    // bubble, painted, enlarged
    {0x79aef77644245fdcull, 0x4f6f24f5517c67f9ull, 0xf31a3d408a987630ull, 0xdedd3b34a4cb5d32ull},
    // bubble, painted, erased, enlarged
    {0xf3386e97242e95a5ull, 0x6196637d963a4f4bull, 0xa21361a7ba7363feull, 0xdedd3b34a4cb5d32ull},
    // photo object, small
    {0x1ae5ebc888f57e9full, 0xcc813c0bf8db58d3ull, 0xfdfdff0fea80b598ull, 0xaf78f38fde54b637ull},
    // photo object, painted, erased, small
    {0x0f12243b30ea2943ull, 0xaf2ef13f009e6348ull, 0x4e6b2867f86ca95bull, 0xaf78f38fde54b637ull},
    // photo object, painted, enlarged
    {0x0aed07806c177e2cull, 0xacdec11bb5c1d445ull, 0x9cd2fea9db06d2b1ull, 0xad0b752e9486423full},
    // photo object, painted, erased, enlarged
    {0xbf67522641b38ddeull, 0x6e12df642b6055cbull, 0x6067f972161ab44bull, 0xad0b752e9486423full},
    // library clip art, small
    {0xe57d6df2df354d73ull, 0x2d1de4162b662097ull, 0x12fa86b6e3b4d542ull, 0x7aa99734f654046dull},
    // library clip art, painted, erased, small
    {0x9304888c2ac81151ull, 0xe5cc3d87837f0b7bull, 0xe9d396f0a6c0fc1dull, 0x7aa99734f654046dull},
    // library clip art, painted, enlarged
    {0x04ffa20c979cbce4ull, 0x918f8b89127e3bceull, 0x50b5caa343809651ull, 0x4960ec605917344cull},
    // library clip art, painted, erased, enlarged
    {0x14e3ba914d99d3cfull, 0xd9478602a267a570ull, 0xe19648b68fcca251ull, 0x4960ec605917344cull},
    // image from a file, small
    {0xc6c7ba7c2b11ed39ull, 0xa738e6bf47a6c21aull, 0x7ab1eaa7aee250f2ull, 0x17451651a3016602ull},
    // image from a file, painted, erased, small
    {0x39ad679e39905cb3ull, 0x79cd41de3b8f4326ull, 0xb6a3122186985dd3ull, 0x17451651a3016602ull},
    // image from a file, painted, enlarged
    {0xc50427864f2505e0ull, 0x2dc1b01602397d26ull, 0xc6f76e14ef956076ull, 0xf358d9adda73b22full},
    // image from a file, painted, erased, enlarged
    {0x3ca235a471870be1ull, 0x46cf6d6db3024eebull, 0xef38390f03b23fb0ull, 0xf358d9adda73b22full},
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

// Each board of the kind, stored and opened again, draws and stores as before; the small painted
// and erased one also with no images held between renders.
void expectOpenedAsBefore (BoardRenders& test, Kind kind)
{
    const auto boards = openedBoardsOf (kind);
    const size_t first = static_cast<size_t> (kind) * boards.size();
    ASSERT_LE (first + boards.size(), std::size (openedBefore));
    for (size_t budget : {kObjectImageBudgetBytes, size_t (0)})
        for (size_t i = 0; i < boards.size(); ++i)
        {
            if (budget == 0 && !(boards[i].painted && boards[i].erased && !boards[i].enlarged))
                continue;
            const auto opened = test.opened (boards[i], budget);
            const auto& before = openedBefore[first + i];
            const juce::String name = boards[i].name() + ", budget " + juce::String (budget);
            EXPECT_EQ (opened.stored, before.stored) << name << ", stored";
            EXPECT_EQ (opened.preview, before.preview) << name << ", opened, preview";
            EXPECT_EQ (opened.full, before.full) << name << ", opened, full resolution";
            EXPECT_EQ (opened.storedAgain, before.storedAgain) << name << ", opened, stored again";
            EXPECT_TRUE (opened.picturesAsRead)
                << name << ": the pictures are stored again as they were read";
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

TEST_F (BoardRenders, LibraryClipArtDrawsAsBefore)
{
    expectDrawnAsBefore (*this, Kind::libraryClipArt);
}

TEST_F (BoardRenders, OpenedClipArtDrawsAndStoresAsBefore)
{
    expectOpenedAsBefore (*this, Kind::clipArt);
}

TEST_F (BoardRenders, OpenedBubblesDrawAndStoreAsBefore)
{
    expectOpenedAsBefore (*this, Kind::bubble);
}

TEST_F (BoardRenders, OpenedPhotoObjectsDrawAndStoreAsBefore)
{
    expectOpenedAsBefore (*this, Kind::photo);
}

TEST_F (BoardRenders, OpenedLibraryClipArtDrawsAndStoresAsBefore)
{
    expectOpenedAsBefore (*this, Kind::libraryClipArt);
}

TEST_F (BoardRenders, OpenedImagesFromFilesDrawAndStoreAsBefore)
{
    expectOpenedAsBefore (*this, Kind::imageFromFile);
}

// Library clip art lets its picture go once its masks are built, and so does a board of it, painted
// and erased, opened again: reading it decodes no picture, paint layer or erase mask (each object
// keeps the bytes it read), nor does an undo snapshot of it; the render decodes them, and once
// drawn, at preview or full resolution, the objects hold their masks and layers, never their
// full-size pictures.
TEST_F (BoardRenders, ClipArtOpensWithoutDecodingAndKeepsNoFullSizePictureOnceDrawn)
{
    SxPropertySet stored;
    {
        ChalkboardEffect effect;
        setUpEffect (effect);
        effect.setSourceImage (photos.working.get(), false);
        effect.deleteAllItems();
        for (int i = 0; i < 4; ++i)
        {
            ChalkboardEffect::pickedLibraryIndex = 0;
            effect.timerCallback (100); // the library's pick, as its timer adds it
            // The new object, selected, comes first.
            auto& item = dynamic_cast<SxChalkboardFunItem&> (*effect.getItems().front());
            item.center = {80.0f + 70.0f * static_cast<float> (i), 150.0f};
            item.scale = {60.0f, 44.0f};
            item.update();
            stroke (item, {Kind::libraryClipArt, true, true, false});
        }
        renderPreview (effect);
        for (auto* item : effect.getItems())
            EXPECT_EQ (item->picture->pixels, nullptr) << "the library's picture is let go once drawn";
        effect.saveSettings (stored, {});
    }

    ChalkboardEffect board;
    setUpEffect (board);
    board.setSourceImage (photos.working.get(), false);
    board.loadSettings (stored, {});
    ASSERT_EQ (board.getItems().size(), 4u);
    const auto expectNothingDecoded = [&] (const char* when)
    {
        for (auto* item : board.getItems())
        {
            const auto& chalkItem = dynamic_cast<const SxChalkboardFunItem&> (*item);
            EXPECT_EQ (heldBytes (chalkItem), 0u) << when;
            EXPECT_TRUE (chalkItem.picture) << when;
        }
    };
    expectNothingDecoded ("read");
    SxPropertySet snapshot;
    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    board.saveSettings (snapshot, undo);
    expectNothingDecoded ("after an undo snapshot");

    for (bool full : {false, true})
    {
        full ? renderFullResolution (board) : renderPreview (board);
        for (auto* item : board.getItems())
        {
            const auto& chalkItem = dynamic_cast<const SxChalkboardFunItem&> (*item);
            ASSERT_TRUE (chalkItem.chalkMask && chalkItem.edgeMask && chalkItem.colorBrushImage &&
                         chalkItem.chalkEraseImage);
            EXPECT_EQ (chalkItem.picture->pixels, nullptr) << (full ? "full resolution" : "preview");
            EXPECT_EQ (heldBytes (chalkItem),
                       2 * chalkItem.chalkMask->pixelCount() + 500 * 500 * 4 + 300 * 300);
        }
    }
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
