#include "frame/OpenGLView.h"

namespace sx
{
namespace
{
juce::String openGLSwitch()
{
    return juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {}).trim().toLowerCase();
}
} // namespace

bool isOpenGLViewEnabled (const juce::PropertySet* userSettings)
{
    const auto switchText = openGLSwitch();
    if (switchText == "0" || switchText == "off" || switchText == "false")
        return false;
    return userSettings == nullptr || userSettings->getBoolValue ("useOpenGL", true);
}

bool attachOpenGLView (juce::OpenGLContext& context, juce::Component& window, const juce::PropertySet* userSettings,
                       OpenGLDriver driver)
{
    if (! isOpenGLViewEnabled (userSettings))
        return false;
    const auto switchText = openGLSwitch();
    const bool forced = switchText == "1" || switchText == "on" || switchText == "true";
    if (driver == OpenGLDriver::software && ! forced)
        return false;
    context.attachTo (*window.getTopLevelComponent());
    return true;
}
} // namespace sx
