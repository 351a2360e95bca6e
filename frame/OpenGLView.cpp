#include "frame/OpenGLView.h"

namespace sx
{
bool isOpenGLViewEnabled (const juce::PropertySet* userSettings)
{
    const auto switchText = juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {}).trim().toLowerCase();
    if (switchText == "0" || switchText == "off" || switchText == "false")
        return false;
    return userSettings == nullptr || userSettings->getBoolValue ("useOpenGL", true);
}

bool attachOpenGLView (juce::OpenGLContext& context, juce::Component& window, const juce::PropertySet* userSettings,
                       OpenGLDriver driver)
{
    if (! isOpenGLViewEnabled (userSettings))
        return false;
    if (driver == OpenGLDriver::software && ! isOpenGLForcedOn())
        return false;
    context.attachTo (*window.getTopLevelComponent());
    return true;
}
} // namespace sx
