// A sheet of the kit's controls built from their samples, rendered off screen for people to look
// at: sx_controls_sheet [file], by default <build>/ui/controls-sheet.png. A sample that draws
// nothing is named on the error output and the exit status is 1.
#include "SheetMain.h"
#include "ui/RenderSupport.h"
#include "ui/TestHost.h"
#include "ui/KitControlSamples.h"
#include "ui/looks/SxMainLookAndFeel.h"

#include <iostream>

// Lays the samples out in two columns, renders them in one picture and then searches each sample's
// area for a pixel that differs from the background. Gives false when the file could not be
// written or a sample drew nothing; in the second case the picture is still written.
bool writeControlsSheet (const juce::File& file)
{
    bool complete = true;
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
            // A new row starts below the tallest sample of the row before and its caption.
            if (column == 2)
            {
                column = 0;
                y += rowHeight + captionHeight + gap;
                rowHeight = 0;
            }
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
            // Worked out anew for each sample, so that the last row counts too, though no row
            // break follows it.
            height = y + rowHeight + captionHeight + gap;
            ++column;
        }
        // 2 x 470 + 3 x 18 = 994 pixels wide.
        sheet.setSize (2 * columnWidth + 3 * gap, height);

        const auto picture =
            sxtest::render (sheet.getWidth(), sheet.getHeight(), background,
                            [&] (juce::Graphics& g) { sheet.paintEntireComponent (g, false); });
        juce::FileOutputStream out (file);
        // A FileOutputStream opens an existing file at its end, so it is set back and cut to
        // nothing first; otherwise the new picture would follow the old one.
        complete = out.openedOk() && out.setPosition (0) && out.truncate().wasOk() &&
                   juce::PNGImageFormat().writeImageToStream (picture, out);

        for (size_t i = 0; i < samples.size(); ++i)
        {
            bool drew = false;
            const auto& a = areas[i];
            // Looks at every second pixel of every second row and stops at the first difference.
            // The mask leaves alpha out of the comparison.
            for (int py = a.getY(); py < a.getBottom() && !drew; py += 2)
                for (int px = a.getX(); px < a.getRight() && !drew; px += 2)
                    drew = (picture.getPixelAt (px, py).getARGB() & 0xffffffu) !=
                           (background.getARGB() & 0xffffffu);
            if (!drew)
            {
                std::cerr << "Drew nothing: " << samples[i].name << "\n";
                complete = false;
            }
        }
        // The samples own their components and the captions came from new. A juce::Component does
        // not delete its children by itself, so both are dealt with here.
        for (auto& sample : samples)
            sheet.removeChildComponent (sample.component.get());
        for (auto* caption : captions)
            delete caption;
    }
    // The look is a local object, so it must stop being the default before it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return complete;
}

int main (int argc, char** argv)
{
    return sxsheets::run (argc, argv, "ui/controls-sheet.png", writeControlsSheet);
}
