#pragma once
// The product's main component: the frame configured for the chalkboard product. Its identity,
// the one effect it creates, its start-up tips and its 1200 x 1200 preview box; every switch of
// the frame keeps its default (single effect, no projects, no manual rendering, no plug-in hosts).
#include "frame/GenericAppComponentLayers.h"

class ChalkboardAppComponent : public GenericAppComponentLayers
{
public:
    static constexpr const char* kTipsName = "chalkStartupTips";

    juce::String getHashtag() const override { return "#SLATECRAFT"; }
    juce::String getResourcePackName() override { return "Slatecraft"; }
    // The start-up tips, once the window takes keys.
    void startUpSheets() override;
    void createEffectLayers() override;
    juce::String getApplicationName() override { return "Slatecraft"; }
    juce::String getBundleIdentifier() const override { return "com.parlume.slatecraft"; }
    void timerCallback (int timerId) override { GenericAppComponentLayers::timerCallback (timerId); }
    SxBounds getPreviewBox() const override { return {0.0f, 0.0f, 1200.0f, 1200.0f}; }
    void photoLoaded() override;
    std::vector<const char*> getArtworkShownAtStart() const override;
    // Photos mode: the effect renders Apply from the photo at its own size.
    void enterPhotosMode() override;
    void controlChanged (juce::Component* control) override;
    void openInfoPage() override { openURL (getInfoPageURL()); }
    juce::String getInfoPageURL() const override
    {
        return "https://www.parlume.com/slatecraft/info-Desktop.html";
    }
    bool hasProductTips() const override { return true; }
    void openProductTips() override { showStartupTips (true); }
    juce::String getSupportText() const override { return {}; }

    // The start-up tips over the whole component: shown when forced, or once (their setting
    // "SxWizardControllerShouldOpen_chalkStartupTips" is then stored false).
    void showStartupTips (bool forced);
};
