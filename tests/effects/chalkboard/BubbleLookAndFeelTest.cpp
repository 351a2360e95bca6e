// The font box's menu look: each item is the framework's V2 menu item drawn in the font the item
// names (ignoring case), or in the default font; never taller than the row allows.
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxBubbleLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The V2 look with one menu font for every item.
struct FixedFontLook : juce::LookAndFeel_V2
{
    explicit FixedFontLook (juce::Font f) : font (std::move (f)) {}
    juce::Font getPopupMenuFont() override { return font; }
    juce::Font font;
};

juce::Image drawItem (juce::LookAndFeel& look, const juce::String& text, int rowHeight, bool highlighted)
{
    juce::Image image (juce::Image::ARGB, 220, rowHeight, true);
    juce::Graphics g (image);
    look.drawPopupMenuItem (g, {0, 0, 220, rowHeight}, false, true, highlighted, false, false, text, "Ctrl+F",
                            nullptr, nullptr);
    return image;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::Font installed (const char* name)
{
    return installedFontOrDefault (findInstalledFont (name));
}
} // namespace

TEST (BubbleLookAndFeel, ItemsAreDrawnInTheFontsTheyName)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ASSERT_NE (findInstalledFont ("DejaVu Serif"), 0) << "the test needs fonts-dejavu-core";
    ASSERT_NE (findInstalledFont ("DejaVu Sans Mono"), 0);
    SxBubbleLookAndFeel look;

    struct Case
    {
        const char* text;
        juce::Font expected;
    };
    const Case cases[] = {
        {"DejaVu Serif", installed ("DejaVu Serif")},
        {"DejaVu Sans Mono", installed ("DejaVu Sans Mono")},
        {"dejavu SERIF", installed ("DejaVu Serif")},
        {"No Such Typeface", juce::Font()},
    };
    for (const auto& c : cases)
        for (int rowHeight : {24, 12})
            for (bool highlighted : {false, true})
            {
                FixedFontLook reference (c.expected);
                EXPECT_TRUE (sameImage (drawItem (look, c.text, rowHeight, highlighted),
                                        drawItem (reference, c.text, rowHeight, highlighted)))
                    << c.text << " in rows of " << rowHeight;
            }

    // The fonts do differ: a serif item is not drawn like a monospaced one.
    FixedFontLook mono (installed ("DejaVu Sans Mono"));
    EXPECT_FALSE (
        sameImage (drawItem (look, "DejaVu Serif", 24, false), drawItem (mono, "DejaVu Serif", 24, false)));
    // Outside an item the look keeps the V2 menu font (item sizes).
    EXPECT_EQ (look.getPopupMenuFont().getHeight(), juce::LookAndFeel_V2().getPopupMenuFont().getHeight());
}

TEST (BubbleLookAndFeel, ItemFontChoiceAndHeight)
{
    const juce::Font serif = SxBubbleLookAndFeel::getItemFont ("dejavu serif", 40);
    EXPECT_EQ (serif.getTypefaceName(), installed ("DejaVu Serif").getTypefaceName());
    EXPECT_EQ (serif.getHeight(), installed ("DejaVu Serif").getHeight())
        << "a font that fits keeps its height";

    EXPECT_EQ (SxBubbleLookAndFeel::getItemFont ("Nowhere", 40).getTypefaceName(),
               juce::Font().getTypefaceName());

    // Rows of 20 allow 20 / 1.3 = 15.38 pixels, so the installed fonts' 14 stays; rows of 12 allow
    // 9.23 and reduce it.
    EXPECT_EQ (SxBubbleLookAndFeel::getItemFont ("DejaVu Serif", 20).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (SxBubbleLookAndFeel::getItemFont ("DejaVu Serif", 12).getHeight(), 12.0f / 1.3f);
    EXPECT_FLOAT_EQ (SxBubbleLookAndFeel::getItemFont ("Nowhere", 12).getHeight(), 12.0f / 1.3f);
}
