/*
 * Assembles a panel's look from picture tiles and a plain fill, stacked in one container that
 * covers the panel. createBody() makes the container and calls createTitleBar() before it adds the
 * body, bottom strip, insets and fill, so later pieces are drawn over earlier ones. Places are
 * given as expressions of the parent's size. The title is kept as text as well as on the label, so
 * it can be set before or after the body is built.
 */
#include "ui/SxPanelComponent.h"

#include "ui/KitArtwork.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxImageButtons.h"
#include "ui/looks/SxKitPalette.h"

namespace art = sx::kitart;

namespace
{
HorizontalTileComponent* makeTile (const char* left, const char* middle, const char* right)
{
    return new HorizontalTileComponent (sxKitArtwork (left), sxKitArtwork (middle), sxKitArtwork (right));
}

// The piece is added first because its expression refers to the parent's width and height.
void addPiece (juce::Component& container, juce::Component* piece, const juce::String& expression)
{
    container.addAndMakeVisible (piece);
    sxSetBounds (*piece, expression);
}

SxImageComponent* stretchedPicture (const juce::String& name, const char* picture)
{
    auto* view = new SxImageComponent (name);
    view->setImage (sxKitArtwork (picture), juce::RectanglePlacement::stretchToFit);
    return view;
}
} // namespace

SxPanelComponent::SxPanelComponent (bool withoutTitleBar, bool withButtonRoom)
    : SxComponent ({}), noTitleBar (withoutTitleBar), buttonRoom (withButtonRoom)
{
}

SxPanelComponent::~SxPanelComponent() = default;

void SxPanelComponent::setTitle (const juce::String& text)
{
    // Kept even when there is no label yet, because createTitleBar() starts the label with this
    // text.
    title = text;
    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::sendNotification);
}

void SxPanelComponent::createBody()
{
    auto* container = new SxComponent ("mainContainer");
    addAndMakeVisible (container);
    container->setBounds ("0,0, left + parent.width, top + parent.height");
    createTitleBar (container);

    auto* body = makeTile (art::panelBodyLeft, art::panelBodyMiddle, art::panelBodyRight);
    // An opaque component must paint its whole area, since what lies behind it is not drawn; the
    // same holds for the bottom strip and the fill.
    body->setOpaque (true);
    // In a panel 150 high with a title bar, the title takes 0 to 27, the body 27 to 123 and the
    // bottom strip 123 to 150.
    addPiece (*container, body,
              noTitleBar ? "0, 0, left + parent.width, top + parent.height - 27"
                         : "0, 27, left + parent.width, top + parent.height - 27 - 27");

    auto* bottom = makeTile (art::panelBottomLeft, art::panelBottomMiddle, art::panelBottomRight);
    bottom->setOpaque (true);
    addPiece (*container, bottom, "0, parent.height - 27, left + parent.width, top+27");

    addPiece (*container, stretchedPicture ("topInsetImgComp", art::panelTopInset),
              noTitleBar ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    // buttonRoom is tested first, so it decides the place even when noTitleBar is set too. At a
    // height of 150 the inset then ends at 113 instead of 123.
    const char* centreExpression = buttonRoom
                                       ? "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10"
                                   : noTitleBar ? "3, 23, left+parent.width - 6, top+parent.height - 27"
                                                : "3, 27, left+parent.width - 6, top+parent.height - 27 - 27";
    addPiece (*container, stretchedPicture ("centerInsetImgComp", art::panelCenterInset), centreExpression);

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (sx::palette::panelBody);
    fill->setOpaque (true);
    // Follows the same cases as the inset but starts 2 pixels further in, so a 2-pixel edge of the
    // inset shows at the left and right.
    const char* fillExpression = buttonRoom
                                     ? "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10"
                                 : noTitleBar ? "5, 23, left+parent.width - 10, top+parent.height - 27"
                                              : "5, 27, left+parent.width - 10, top+parent.height - 27 - 27";
    addPiece (*container, fill, fillExpression);
}

void SxPanelComponent::createTitleBar (juce::Component* container)
{
    if (!noTitleBar && container != nullptr)
        addPiece (*container, makeTile (art::panelTitleLeft, art::panelTitleMiddle, art::panelTitleRight),
                  "0, 0, left+parent.width, top+27");

    auto label = std::make_unique<juce::Label> ("SxPanelComponentTitleLabel", title);
    titleLabel = label.get();
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
    titleLabel->setJustificationType (juce::Justification::centred);
    if (noTitleBar)
    {
        // The panel keeps the unshown label alive, so titleLabel stays valid and setTitle() still
        // updates it.
        hiddenTitleLabel = std::move (label);
    }
    else
    {
        // The label goes on the panel and not in the container, so it lies above the tiles; the
        // panel's children now include it.
        addAndMakeVisible (label.release());
        // The expression uses the label's own width, so the size comes first: in a panel 400 wide,
        // x is 200 - 95 = 105.
        titleLabel->setSize (190, 23);
        sxSetBounds (*titleLabel, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
    }
}

void SxDialogPanelComponent::createInsetTitleBar()
{
    auto* tile = makeTile (art::panelCenterInset, art::panelCenterInset, art::panelCenterInset);
    // Added to the dialog itself, so when called after createBody() it covers the title tile and
    // the title label.
    addAndMakeVisible (tile);
    sxSetBounds (*tile, "0, 0, left+parent.width, top+27");
}
