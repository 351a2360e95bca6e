#!/usr/bin/python3
"""Fails when the program's sources make a picture-sized allocation around the one checked road
(imaging/PictureAllocationSeam.h: checkPictureAllocation and its helpers, sx::makeFrameworkImage,
takePixelBlock and the picture classes built on them).

Under an address-space limit an allocation that goes around it either fails at the system's limit
without leaving the window its room, or (the framework's images) gives null pixels that are then
written through. So these shapes are refused outside the files of the road itself:
  - a framework image made with a pixel format: juce::Image (juce::Image::ARGB, w, h, ...);
  - malloc, calloc or realloc;
  - new T[...] sized by a picture (pixelCount(), width and height, w * h);
  - a std::vector sized by a picture: .resize (...) or std::vector<T> name (...) of pixelCount(),
    of a count named pixels, or of a width times a height.
Usage: picture-allocations.py [checkout]; prints each allocation found and exits 1, else 0.
picture-allocations.py --self-test checks the shapes against lines they must and must not find.
"""
import os
import re
import sys

FOLDERS = ["app", "frame", "panels", "outreach", "effects", "tools", "ui", "model", "imaging", "platform"]

# The road itself (whole files), and the pictures of the window's own drawing, sized by a widget
# or a cursor and drawn within the room the road keeps for the window (the line's text).
ROAD = ["imaging/PictureAllocationSeam.h", "imaging/PictureAllocationSeam.cpp", "imaging/FrameworkImage.cpp",
        "imaging/KeptPixelBlocks.cpp"]
WINDOW_DRAWING = [
    ("frame/CanvasArtwork.cpp", "juce::Image piece (juce::Image::ARGB, kPiece, kPiece, true);"),
    ("frame/CanvasArtwork.cpp", "juce::Image image (juce::Image::ARGB, size, size, true);"),
    ("panels/LayerArtwork.cpp", "return juce::Image (juce::Image::ARGB, w, h, true);"),
    ("panels/PresetArtwork.cpp", "image = juce::Image (juce::Image::ARGB, width, height, true);"),
    ("ui/SxRoundedComponent.cpp", "shadowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);"),
    ("tools/SxBrushTool.cpp", "juce::Image picture (juce::Image::ARGB, diameter, diameter, true);"),
    ("tools/SxBrushTool.cpp",
     "juce::Image picture (juce::Image::ARGB, std::max (mask.width, 1), std::max (mask.height, 1), true);"),
]

PICTURE_SIZE = r"(pixelCount\s*\(\)|\b(w|width)\b[^;]*\*[^;]*\b(h|height)\b|\b(h|height)\b[^;]*\*[^;]*\b(w|width)\b)"
SHAPES = [
    ("a framework image made around sx::makeFrameworkImage",
     re.compile(r"juce::Image\b\s*(\w+\s*)?[({]\s*juce::Image::(ARGB|RGB|SingleChannel)")),
    ("malloc, calloc or realloc around sx::allocatePicturePixels",
     re.compile(r"(?<![\w.>])(std::)?(malloc|calloc|realloc)\s*\(")),
    ("new T[] of a picture's size around sx::makePicturePixels",
     re.compile(r"new\s+[\w:]+\s*\[[^\]]*" + PICTURE_SIZE)),
    ("a vector of a picture's size around sx::sizePicturePixels",
     re.compile(r"(\.resize\s*\(|std::vector<[^;]*>\s+\w+\s*[({])[^;]*" + PICTURE_SIZE)),
]


# Lines the shapes must find, and lines they must let be.
FOUND = [
    "juce::Image canvas (juce::Image::ARGB, width, height, false);",
    "picture = juce::Image (juce::Image::RGB, w, h, true);",
    "juce::Image grey { juce::Image::SingleChannel, w, h, true };",
    "data = static_cast<uint8_t*> (std::calloc (bytes, 1));",
    "auto* p = malloc (n);",
    "copy.reset (new uint8_t[source.pixelCount()]);",
    "pixels (new uint8_t[static_cast<size_t> (w) * static_cast<size_t> (h)])",
    "storage.resize (image.pixelCount());",
    "plane.resize (static_cast<size_t> (width) * static_cast<size_t> (height));",
    "std::vector<float> sums (static_cast<size_t> (h) * w);",
]
LET_BE = [
    "auto image = sx::makeFrameworkImage (juce::Image::ARGB, width, height, false);",
    "juce::ImagePixelData (juce::Image::ARGB, w, h), lineStride (4 * w)",
    "buffer.malloc (static_cast<size_t> (bufferSize) + 1);",
    "std::vector<uint8_t> row (static_cast<size_t> (width) * 3);",
    "std::vector<uint8_t> rgb (static_cast<size_t> (pixels) * 3);",
    "copy = sx::makePicturePixels<uint8_t> (source.pixelCount());",
    "sx::sizePicturePixels (storage, pixels);",
    "line.resize (static_cast<size_t> (std::max (width, height)));",
]


def self_test():
    failures = [f"not found: {line}" for line in FOUND if not any(s.search(line) for _, s in SHAPES)]
    failures += [f"found: {line}" for line in LET_BE if any(s.search(line) for _, s in SHAPES)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = []
    for folder in FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h", ".inc")):
                    continue
                path = os.path.join(base, name)
                relative = os.path.relpath(path, root)
                if relative in ROAD:
                    continue
                allowed = [text for file, text in WINDOW_DRAWING if file == relative]
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        code = line.split("//", 1)[0]
                        if line.strip() in allowed:
                            continue
                        for what, shape in SHAPES:
                            if shape.search(code):
                                found.append(f"{relative}:{number}: {what}:\n    {line.strip()}")
    for line in found:
        print(line)
    if found:
        print(f"\n{len(found)} picture-sized allocation(s) around the checked road "
              "(imaging/PictureAllocationSeam.h). Make them through it, or, for the window's own "
              "drawing, add the line to WINDOW_DRAWING in tests/picture-allocations.py.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
