// Writes the hand-off fuzzer's seeds: an image file of each layout the program converts, with and
// without a recorded action, a profile and a selection block.
#include "support/HandOffFixtures.h"

#include <iostream>

// Nine shapes, each written plain and then with extras, give seed-0.dat to seed-17.dat; even
// numbers are the plain ones.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: handoff_seed_writer <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    struct Shape
    {
        // bytesPerPixel covers all planes together: 3 planes in 6 bytes is two bytes a plane.
        int mode, planes, bytesPerPixel;
    };
    const Shape shapes[] = {{1, 1, 1}, {1, 2, 2},  {10, 1, 2}, {3, 3, 3},  {3, 4, 4},
                            {3, 5, 5}, {11, 3, 6}, {11, 4, 8}, {11, 5, 10}};
    int n = 0;
    for (const auto& shape : shapes)
        for (bool extras : {false, true})
        {
            sxtest::HandOffImage image;
            image.imageMode = shape.mode;
            // The index of the last plane, counted from 0.
            image.hiPlane = shape.planes - 1;
            image.right = 5;
            image.bottom = 4;
            // The extras pad each row by 3 bytes, so a row's length differs from its pixel data:
            // at 3 bytes a pixel, 18 instead of 15.
            image.rowBytes = 5 * shape.bytesPerPixel + (extras ? 3 : 0);
            image.pixels.resize (static_cast<size_t> (4 * image.rowBytes));
            // The cast keeps the low byte, so index 7 gives 259 - 256 = 3.
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = static_cast<uint8_t> (i * 37);
            if (extras)
            {
                image.action = {'<', 'x', '/', '>', 0, 0, 0};
                image.profile = {0, 0, 0, 0};
                image.hasMask = 1;
                image.maskRowBytes = 6;
                // Four rows of maskRowBytes, one byte wider than the 5-pixel image.
                image.mask.assign (24, 128);
            }
            const auto bytes = sxtest::handOffImageBytes (image);
            folder.getChildFile ("seed-" + juce::String (n++) + ".dat")
                .replaceWithData (bytes.getData(), bytes.getSize());
        }
    return 0;
}
