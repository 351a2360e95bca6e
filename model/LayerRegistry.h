#pragma once
// The process-wide registry of layer classes: prototype layers by which a stored class name is
// turned back into a new layer. Message thread. Prototypes are kept until clearLayerPrototypes.
#include <juce_core/juce_core.h>

class Layer;

// Appends a prototype; the registry takes it over.
void registerLayerPrototype (Layer* prototype);
// Appends a sub-layer prototype (consulted after the layer prototypes); taken over.
void registerSubLayerPrototype (Layer* prototype);

// A new instance (createInstance) of the first layer prototype whose class name equals className
// exactly, else of the first matching sub-layer prototype, else null. The caller owns it.
Layer* createLayerByClassName (const juce::String& className);

// The first layer prototype whose class name equals className exactly, else the first matching
// sub-layer prototype, else null; it stays the registry's.
const Layer* findLayerPrototype (const juce::String& className);

// Deletes every prototype of both lists.
void clearLayerPrototypes();
