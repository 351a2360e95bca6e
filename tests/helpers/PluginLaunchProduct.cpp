// The product with its plug-in launch switch on, as a process of its own: the tests start it as a
// host's plug-in starts its external editor, with a host marker ("Photoshop") first on the command
// line, to reach the hand-off from a real launch. Everything else is the product's.
#include "app/ChalkboardApp.h"
#include "app/ChalkboardAppComponent.h"
#include "app/ProductEntry.h"

namespace
{
class PluginLaunchProductComponent : public ChalkboardAppComponent
{
public:
    bool isPluginLaunchEnabled() const override { return true; }
};

class PluginLaunchProductApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new PluginLaunchProductComponent(); }
};
} // namespace

int main (int argc, char* argv[])
{
    return runProduct (argc, argv,
                       []() -> juce::JUCEApplicationBase* { return new PluginLaunchProductApp(); });
}
