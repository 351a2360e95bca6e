#pragma once
// The product's application object: the frame's application with the product's name and main
// component.
#include "frame/GenericApplication.h"

class ChalkboardApp : public GenericApplication
{
public:
    static constexpr const char* kProductName = "Slatecraft";

    const juce::String getApplicationName() override { return kProductName; }
    GenericAppComponent* createMainComponent() override;
};
