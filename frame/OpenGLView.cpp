#include "frame/OpenGLView.h"

#include <system_error>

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
    // The framework draws through OpenGL on a thread of its own: when it cannot be made, the
    // window goes on drawing without OpenGL.
    try
    {
        context.attachTo (*window.getTopLevelComponent());
    }
    catch (const std::system_error&)
    {
        context.detach();
        return false;
    }
    return true;
}
} // namespace sx
