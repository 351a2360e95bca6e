/*
 * Holds one process-wide factory and calls it on request, so code that needs a list never names
 * the concrete class.
 */
#include "ui/GenericImageListInterface.h"

namespace
{
GenericImageListFactory& installedFactory()
{
    // Constructed on first use, so it is ready whenever the first install or create call comes.
    static GenericImageListFactory factory;
    return factory;
}
} // namespace

void setGenericImageListFactory (GenericImageListFactory factory)
{
    installedFactory() = std::move (factory);
}

GenericImageList* createGenericImageList (bool flag1, bool flag2, const juce::String& layout, bool flag3)
{
    const auto& factory = installedFactory();
    return factory ? factory (flag1, flag2, layout, flag3) : nullptr;
}
