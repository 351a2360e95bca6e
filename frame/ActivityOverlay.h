#pragma once
// The busy overlay the frame shows over the canvas and in activity windows: the kit's
// SxActivityContainer (a translucent box with a spinner and the status line).
#include "ui/SxPanelComponent.h"
