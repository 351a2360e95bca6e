// A sheet of the kit's controls built from their samples, rendered off screen to
// <build>/ui/controls-sheet.png for people to look at. The test checks that every sample drew.
#include "RenderSupport.h"
#include "TestHost.h"
#include "ui/KitControlSamples.h"
#include "ui/looks/SxMainLookAndFeel.h"

#include <gtest/gtest.h>

// Lays the samples out in two columns on one parent component, each with its name as a caption
// beneath, paints that parent into an image and writes the image as a PNG. The written file is not
// checked: the assertions read the image in memory, comparing each sample's area with the
// background colour. The inner scope ends before the default look is reset, so the components are
// gone while the look they drew with still exists.
TEST (ControlsSheet, RendersEveryControlSample)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    SxMainLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        auto samples = sx::samples::controlSamples();
        constexpr int columnWidth = 470, gap = 18, captionHeight = 16;
        const juce::Colour background (0xff3c3c3c);
        juce::Component sheet;
        std::vector<juce::Label*> captions;
        int column = 0, y = gap, rowHeight = 0, height = 0;
        std::vector<juce::Rectangle<int>> areas;
        for (auto& sample : samples)
        {
            auto& c = *sample.component;
            if (column == 2)
            {
                column = 0;
                y += rowHeight + captionHeight + gap;
                rowHeight = 0;
            }
            // The columns start at x = 18 and x = 18 + 470 + 18 = 506; the sample keeps its own
            // size, so one wider than 470 would run into the next column.
            const juce::Rectangle<int> area (gap + column * (columnWidth + gap), y, c.getWidth(),
                                             c.getHeight());
            sheet.addAndMakeVisible (c);
            c.setBounds (area);
            areas.push_back (area);
            auto* caption = new juce::Label ({}, sample.name);
            caption->setColour (juce::Label::textColourId, juce::Colour (0xffa0a0a0));
            caption->setFont (juce::Font (11.0f));
            sheet.addAndMakeVisible (caption);
            caption->setBounds (area.getX() - 4, area.getBottom() + 2, columnWidth, captionHeight);
            captions.push_back (caption);
            rowHeight = juce::jmax (rowHeight, c.getHeight());
            // Worked out again after each sample, so a last row with a single sample still counts
            // towards the sheet's height.
            height = y + rowHeight + captionHeight + gap;
            ++column;
        }
        sheet.setSize (2 * columnWidth + 3 * gap, height);

        const auto picture =
            sxtest::render (sheet.getWidth(), sheet.getHeight(), background,
                            [&] (juce::Graphics& g) { sheet.paintEntireComponent (g, false); });
        const auto file = juce::File (SX_BUILD_DIR).getChildFile ("ui/controls-sheet.png");
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        if (out.openedOk())
        {
            // JUCE opens an existing file for appending; without going back to 0 and truncating, a
            // second run would add its PNG after the old one.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (picture, out);
        }

        for (size_t i = 0; i < samples.size(); ++i)
        {
            bool drew = false;
            const auto& a = areas[i];
            // Looks at every second pixel each way and stops at the first that differs in colour;
            // the mask leaves alpha out of the comparison.
            for (int py = a.getY(); py < a.getBottom() && !drew; py += 2)
                for (int px = a.getX(); px < a.getRight() && !drew; px += 2)
                    drew = (picture.getPixelAt (px, py).getARGB() & 0xffffffu) !=
                           (background.getARGB() & 0xffffffu);
            EXPECT_TRUE (drew) << samples[i].name;
        }
        // The samples hold these components, so the sheet only lets go of them; the captions were
        // made with new and are deleted here.
        for (auto& sample : samples)
            sheet.removeChildComponent (sample.component.get());
        for (auto* caption : captions)
            delete caption;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
