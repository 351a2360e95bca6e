// The product's process entry (app/ProductEntry.h).
#include "app/ChalkboardApp.h"
#include "app/ProductEntry.h"

int main (int argc, char* argv[])
{
    return runProduct (argc, argv, []() -> juce::JUCEApplicationBase* { return new ChalkboardApp(); });
}
