// libFuzzer entry over the favourites reader: the input is the text a preset list reads under
// "presetFavString" from the settings (which hold UTF-8 text), read into the list of names. Every
// name read is found in the list, and the list written again reads back as the same list.
#include "panels/PresetNames.h"
#include "platform/OutsideText.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto stored = sx::stringFromOutsideUtf8 (data, size);
    if (!stored)
        return 0;
    const auto favourites = presetnames::parseFavourites (*stored);
    for (const auto& name : favourites.names())
        if (name.isEmpty() || name.containsChar (';') || !favourites.contains (name))
            __builtin_trap(); // a name no list can hold, or one the list cannot find
    const auto again = presetnames::parseFavourites (presetnames::formatFavourites (favourites.names()));
    if (again.names() != favourites.names())
        __builtin_trap(); // the writer's text does not read back as its list
    return 0;
}
