/*
 * Hands the frame a newly allocated ChalkboardAppComponent as its main component.
 */
#include "app/ChalkboardApp.h"

#include "app/ChalkboardAppComponent.h"

GenericAppComponent* ChalkboardApp::createMainComponent()
{
    return new ChalkboardAppComponent();
}
