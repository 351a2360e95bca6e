// The share menu's row icons: white line drawings on a transparent ground, with the top bar's pen
// (3.4 pixels, round ends, at double resolution), each 57 x 57 and shown at 28 x 28 beside the
// row's name. One picture per row: save, save preset, follow, newsletter, e-mail, and send to
// (also the picture of an application that brings no icon of its own).
#include "KitArt.h"

#include "ui/KitArtwork.h"

namespace kitart
{
namespace
{
constexpr int side = 57;
constexpr float pen = 3.4f;

juce::PathStrokeType lineStroke (float width = pen)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

struct Icon
{
    Icon() : image (blankImage (side, side)), g (image) { g.setColour (juce::Colours::white); }
    void stroke (const juce::Path& path, float width = pen) { g.strokePath (path, lineStroke (width)); }
    juce::Image image;
    juce::Graphics g;
};

// A down arrow whose head ends at (x, bottom), from top.
juce::Path downArrow (float x, float top, float bottom, float head)
{
    juce::Path arrow;
    arrow.startNewSubPath (x, top);
    arrow.lineTo (x, bottom);
    arrow.startNewSubPath (x - head, bottom - head);
    arrow.lineTo (x, bottom);
    arrow.lineTo (x + head, bottom - head);
    return arrow;
}

// A plus sign in a ring, centred at (cx, cy).
void ringedPlus (Icon& icon, float cx, float cy, float radius)
{
    // The ring's inside is cleared first, so the sign reads over lines beneath it.
    for (int y = static_cast<int> (cy - radius) - 1; y <= static_cast<int> (cy + radius) + 1; ++y)
        for (int x = static_cast<int> (cx - radius) - 1; x <= static_cast<int> (cx + radius) + 1; ++x)
        {
            const float dx = static_cast<float> (x) + 0.5f - cx, dy = static_cast<float> (y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius)
                icon.image.setPixelAt (x, y, juce::Colours::transparentBlack);
        }
    icon.g.drawEllipse (cx - radius, cy - radius, radius * 2, radius * 2, pen);
    juce::Path plus;
    const float arm = radius * 0.5f;
    plus.startNewSubPath (cx - arm, cy);
    plus.lineTo (cx + arm, cy);
    plus.startNewSubPath (cx, cy - arm);
    plus.lineTo (cx, cy + arm);
    icon.stroke (plus, 3.0f);
}

// The top bar's save: an open tray with an arrow coming down into it.
juce::Image drawSave()
{
    Icon icon;
    juce::Path tray;
    tray.startNewSubPath (9, 31);
    tray.lineTo (9, 48);
    tray.lineTo (48, 48);
    tray.lineTo (48, 31);
    icon.stroke (tray);
    icon.stroke (downArrow (28.5f, 8, 38, 10));
    return icon.image;
}

// A look kept: two preset thumbnails one behind the other, the front one with the board's hills,
// and a ringed plus (the preset list's "+").
juce::Image drawSavePreset()
{
    Icon icon;
    icon.g.setOpacity (0.55f);
    icon.g.drawRoundedRectangle ({15, 7, 34, 28}, 4.0f, pen);
    icon.g.setOpacity (1.0f);
    const juce::Rectangle<float> front (7, 15, 34, 28);
    icon.g.drawRoundedRectangle (front, 4.0f, pen);
    juce::Path hills;
    hills.startNewSubPath (front.getX() + 3, front.getBottom() - 5);
    hills.lineTo (front.getX() + 13, front.getY() + 11);
    hills.lineTo (front.getX() + 20, front.getY() + 18);
    hills.lineTo (front.getX() + 25, front.getY() + 14);
    hills.lineTo (front.getRight() - 3, front.getBottom() - 5);
    icon.stroke (hills, 2.6f);
    ringedPlus (icon, 42, 43, 10);
    return icon.image;
}

// A person (head and shoulders) with a ringed plus: follow.
juce::Image drawFollow()
{
    Icon icon;
    icon.g.drawEllipse (13, 8, 17, 17, pen);
    juce::Path shoulders;
    shoulders.startNewSubPath (5, 49);
    shoulders.cubicTo (5, 35, 13, 30, 21.5f, 30);
    shoulders.cubicTo (30, 30, 38, 35, 38, 49);
    icon.stroke (shoulders);
    ringedPlus (icon, 42, 40, 10);
    return icon.image;
}

// A newspaper: a page with a headline block and lines of text, its left edge folded.
juce::Image drawNewsletter()
{
    Icon icon;
    juce::Path page;
    page.startNewSubPath (14, 8);
    page.lineTo (50, 8);
    page.lineTo (50, 44);
    page.quadraticTo (50, 49, 45, 49);
    page.lineTo (10, 49);
    page.quadraticTo (6, 49, 6, 45);
    page.lineTo (6, 20);
    page.lineTo (14, 20);
    page.closeSubPath();
    icon.stroke (page);
    juce::Path fold;
    fold.startNewSubPath (14, 8);
    fold.lineTo (14, 45);
    icon.stroke (fold);
    icon.g.fillRoundedRectangle (20, 14, 24, 8, 1.5f);
    juce::Path lines;
    for (const float y : {29.0f, 36.0f, 43.0f})
    {
        lines.startNewSubPath (21, y);
        lines.lineTo (43, y);
    }
    icon.stroke (lines, 2.6f);
    return icon.image;
}

// An envelope: e-mail.
juce::Image drawEmail()
{
    Icon icon;
    const juce::Rectangle<float> body (6, 13, 45, 32);
    icon.g.drawRoundedRectangle (body, 4.0f, pen);
    juce::Path flap;
    flap.startNewSubPath (body.getX() + 3, body.getY() + 3);
    flap.lineTo (body.getCentreX(), body.getY() + 19);
    flap.lineTo (body.getRight() - 3, body.getY() + 3);
    icon.stroke (flap);
    return icon.image;
}

// A box open at its upper right, with an arrow leaving it that way: hand the picture on.
juce::Image drawSendTo()
{
    Icon icon;
    juce::Path box;
    box.startNewSubPath (28, 11);
    box.lineTo (12, 11);
    box.quadraticTo (7, 11, 7, 16);
    box.lineTo (7, 45);
    box.quadraticTo (7, 50, 12, 50);
    box.lineTo (41, 50);
    box.quadraticTo (46, 50, 46, 45);
    box.lineTo (46, 29);
    icon.stroke (box);
    juce::Path arrow;
    arrow.startNewSubPath (22, 35);
    arrow.lineTo (49, 8);
    arrow.startNewSubPath (34, 8);
    arrow.lineTo (49, 8);
    arrow.lineTo (49, 23);
    icon.stroke (arrow);
    return icon.image;
}
} // namespace

void addShareArt (Pictures& out)
{
    out.push_back ({sx::kitart::shareSaveIcon, drawSave()});
    out.push_back ({sx::kitart::shareSavePresetIcon, drawSavePreset()});
    out.push_back ({sx::kitart::shareFollowIcon, drawFollow()});
    out.push_back ({sx::kitart::shareNewsletterIcon, drawNewsletter()});
    out.push_back ({sx::kitart::shareEmailIcon, drawEmail()});
    out.push_back ({sx::kitart::shareSendToIcon, drawSendTo()});
}
} // namespace kitart
