#pragma once
// The sizing and placing rules of new placed objects, as plain functions.
#include "model/PictureFit.h"
#include "model/SxPoint.h"

class SxImageRgbaBytes;

// A library object's picture drawn from the library's picture source: fitted into the box of
// libraryFitSide, on opaque black inside a 2-pixel border (a new image the caller owns).
SxImageRgbaBytes* libraryObjectPicture (const SxImageRgbaBytes& source);

// The picture size a w x h picture is fitted to in a box of the given side (the larger side becomes
// side; a picture 1 pixel wide or high keeps w - 1 x h - 1).
PictureSize fitNewPicture (int width, int height, int side);
// The boxes new pictures are fitted into: an elongated library picture's (half of one side exceeds
// the other), any other library picture's, and an image's from a file.
inline constexpr int elongatedLibraryBox = 2399;
inline constexpr int libraryBox = 1499;
inline constexpr int imageBox = 1499;
// The largest side of the pictures those roads make: a library picture is its fit inside a border
// (5 pixels more), an image from a file its fit and 1 pixel.
inline constexpr int largestLibraryPictureSide = elongatedLibraryBox + 5;
inline constexpr int largestImagePictureSide = imageBox + 1;

// elongatedLibraryBox for an elongated library picture, else libraryBox.
int libraryFitSide (int width, int height);
// Both sides multiplied by 0.9 while either exceeds the board.
SxPoint shrinkToBoard (SxPoint size, float boardWidth, float boardHeight);
// The centre of an object of that size at random draws r1, r2 in [0, 1): trunc (r x trunc (board -
// size + 1) + size / 2) per axis, in single precision; the object lies on the board give or take
// a pixel at the right and bottom.
SxPoint randomCentre (SxPoint size, float boardWidth, float boardHeight, float r1, float r2);
