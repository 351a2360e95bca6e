// libFuzzer entry over the property set's two stored forms: the first byte chooses the XML
// property list (through the XML guard, as loaders read it) or the key/value stream.
#include "imaging/SxPropertySet.h"
#include "platform/OutsideText.h"
#include "platform/XmlGuard.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    SxPropertySet set;
    if ((data[0] & 1) == 0)
    {
        const auto text = sx::stringFromOutsideUtf8 (data + 1, size - 1);
        if (!text)
            return 0;
        sx::XmlLimits limits;
        limits.maxDepth = 16;
        if (auto xml = sx::parseCheckedXml (*text, sx::writtenListLimits (std::move (limits), size - 1)))
            set.restoreFromXml (*xml);
    }
    else
    {
        juce::MemoryInputStream in (data + 1, size - 1, false);
        set.readFromStream (in);
    }
    juce::MemoryOutputStream out;
    set.writeToStream (out);
    return 0;
}
