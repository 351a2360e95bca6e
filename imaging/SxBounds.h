#pragma once
// A float rectangle with inclusive pixel edges: a region of width w and height h is
// (0, 0, w - 1, h - 1). The empty value is left = top = 50000, right = bottom = -50000.

struct SxBounds
{
    float left = 50000.0f;
    float top = 50000.0f;
    float right = -50000.0f;
    float bottom = -50000.0f;

    SxBounds() = default;
    SxBounds (float l, float t, float r, float b) : left (l), top (t), right (r), bottom (b) {}

    static SxBounds empty() { return {}; }
    bool isEmptyValue() const
    {
        return left == 50000.0f && top == 50000.0f && right == -50000.0f && bottom == -50000.0f;
    }
    bool isAllZero() const { return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f; }

    bool operator== (const SxBounds&) const = default;
};

// The whole rectangle of an image of width x height pixels: (0, 0, width - 1, height - 1).
inline SxBounds imageBounds (int width, int height)
{
    return {0.0f, 0.0f, static_cast<float> (width - 1), static_cast<float> (height - 1)};
}

// The whole rectangle of an image (anything with width and height in pixels).
template <typename Image> SxBounds imageBounds (const Image& image)
{
    return imageBounds (image.width, image.height);
}

// True for the empty value and for the all-zero rectangle.
bool isEmptyRect (const SxBounds& rect);

// The smallest rectangle holding both; the empty value stands for nothing.
SxBounds unionOfBounds (const SxBounds& a, const SxBounds& b);

// Clips rect into bounds in place. The empty value and a rectangle of four zeros become the
// bounds; otherwise each edge is clamped into the bounds, left/right then top/bottom.
void clipRectToBounds (SxBounds& rect, const SxBounds& bounds);
