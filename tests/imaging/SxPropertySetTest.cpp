#include "imaging/PropertyPairs.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxBufferedInputStream.h"
#include "imaging/SxPropertySet.h"
#include "imaging/PropertyStreamRead.h"
#include "support/TypedTexts.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace
{
juce::StringArray keysOf (SxPropertySet& set)
{
    return set.getAllProperties().getAllKeys();
}

// The key/value stream bytes of the given pairs after a raw int32 count.
juce::MemoryBlock streamBytes (int count, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    juce::MemoryOutputStream out;
    out.writeInt (count);
    for (const auto& [k, v] : pairs)
    {
        out.write (k.data(), k.size());
        out.writeByte (0);
        out.write (v.data(), v.size());
        out.writeByte (0);
    }
    return out.getMemoryBlock();
}

SxPropertySet readStream (const juce::MemoryBlock& bytes)
{
    SxPropertySet set;
    juce::MemoryInputStream in (bytes, false);
    set.readFromStream (in);
    return set;
}

// A dict element of the given children, as the reader walks them.
std::unique_ptr<juce::XmlElement> plist (const juce::String& dictBody)
{
    return juce::parseXML ("<plist><dict>" + dictBody + "</dict></plist>");
}

SxImageRgbaBytes* makeImage (int w, int h, SxPackedColor seed)
{
    auto* image = new SxImageRgbaBytes (w, h);
    for (size_t i = 0; i < image->pixelCount(); ++i)
        image->pixels[i] = seed + static_cast<SxPackedColor> (i * 0x01020304u);
    return image;
}
} // namespace

TEST (SxPropertySetValues, TextOfEachTypeAndCaseSensitiveKeys)
{
    SxPropertySet set;
    set.setFloat ("f1", 0.241186649f);
    set.setFloat ("f2", 100.0f);
    set.setFloat ("f3", 1.5e6f);
    set.setFloat ("f4", -0.0001f);
    set.setBool ("t", true);
    set.setBool ("n", false);
    set.setInt ("i", -42);
    set.setString ("s", "text");
    set.setString ("key", "lower");
    set.setString ("KEY", "upper");

    EXPECT_EQ (set.getValue ("f1"), "0.241187");
    EXPECT_EQ (set.getValue ("f2"), "100");
    EXPECT_EQ (set.getValue ("f3"), "1.5e+06");
    EXPECT_EQ (set.getValue ("f4"), "-0.0001");
    EXPECT_EQ (set.getValue ("t"), "1");
    EXPECT_EQ (set.getValue ("n"), "0");
    EXPECT_EQ (set.getValue ("i"), "-42");
    EXPECT_EQ (set.getValue ("key"), "lower");
    EXPECT_EQ (set.getValue ("KEY"), "upper");
    EXPECT_EQ (set.getAllProperties().size(), 10);

    set.setString ("big", "0.25");
    EXPECT_EQ (set.getFloatValue ("big", 7.0f), 0.25f);
    EXPECT_EQ (set.getFloatValue ("absent", 7.0f), 7.0f);
    // Text beyond float's range reads as an infinity, never as an undefined narrowing.
    set.setString ("huge", "1e39");
    set.setString ("tiny", "-1e300");
    EXPECT_EQ (set.getFloatValue ("huge"), std::numeric_limits<float>::infinity());
    EXPECT_EQ (set.getFloatValue ("tiny"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (getFloatValue (set, "f1"), static_cast<float> (0.241187));
    // Another producer's longer text reads back in full.
    set.setString ("long", "0.241186649");
    EXPECT_DOUBLE_EQ (set.getDoubleValue ("long"), 0.241186649);

    // Replacing a value keeps the key's position.
    set.setInt ("f1", 3);
    EXPECT_EQ (keysOf (set)[0], "f1");
}

TEST (SxPropertySetValues, LookupsFollowEveryChangeOfTheKeys)
{
    // Enough keys and lookups for the getters to find keys through their sorted index; each kind
    // of change is followed by lookups of every key, changed or not, and of absent ones.
    SxPropertySet set;
    std::map<juce::String, int> expected;
    for (int i = 0; i < 200; ++i)
    {
        set.setInt ("k" + juce::String (i), i);
        expected["k" + juce::String (i)] = i;
    }
    const auto expectKeys = [] (const SxPropertySet& s, const std::map<juce::String, int>& values, const char* after)
    {
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < 210; ++i)
            {
                const auto key = "k" + juce::String (i);
                const auto found = values.find (key);
                EXPECT_EQ (s.containsKey (key), found != values.end()) << after << " " << key;
                EXPECT_EQ (s.getIntValue (key, -1000), found != values.end() ? found->second : -1000) << after << " " << key;
            }
    };
    expectKeys (set, expected, "setting");
    set.setInt ("k7", -7);
    expected["k7"] = -7;
    expectKeys (set, expected, "a change of value");
    set.removeValue ("k14");
    expected.erase ("k14");
    expectKeys (set, expected, "a removal");
    set.setInt ("k205", 205);
    expected["k205"] = 205;
    expectKeys (set, expected, "a key added");

    // A copy, an assignment, a restore and a merged stream each read their own keys.
    SxPropertySet copy (set);
    expectKeys (copy, expected, "a copy");
    SxPropertySet assigned;
    assigned.setInt ("k201", 1);
    assigned = set;
    expectKeys (assigned, expected, "an assignment");
    SxPropertySet restored;
    restored.setInt ("k202", 1);
    restored.restoreFromXml (*set.createXml());
    expectKeys (restored, expected, "a restore");
    juce::MemoryInputStream in (streamBytes (2, {{"k1", "-1"}, {"k209", "209"}}), true);
    restored.readFromStream (in);
    expected["k1"] = -1;
    expected["k209"] = 209;
    expectKeys (restored, expected, "a merged stream");
    EXPECT_EQ (keysOf (restored)[1], "k1");
}

TEST (SxPropertySetValues, AnEntryCostsTheSameLookUpsWhateverCameBeforeIt)
{
    // A board's writer and readers take a key or a child set per placed object: the names each
    // compares or hashes for an entry must not grow with the entries before it.
    struct Road
    {
        const char* name;
        std::function<void (int entries)> run;
    };
    const auto key = [] (int i) { return "FunItemPreset_" + juce::String (i); };
    const Road roads[] = {
        {"values set, then read",
         [&] (int n)
         {
             SxPropertySet set;
             for (int i = 0; i < n; ++i)
                 set.setString (key (i), "v");
             for (int i = 0; i < n; ++i)
                 EXPECT_EQ (set.getValue (key (i)), "v");
         }},
        {"values set and read in turn",
         [&] (int n)
         {
             SxPropertySet set;
             for (int i = 0; i < n; ++i)
             {
                 set.setInt (key (i), i);
                 EXPECT_EQ (set.getIntValue (key (i)), i);
             }
         }},
        {"values set again",
         [&] (int n)
         {
             SxPropertySet set;
             for (int round = 0; round < 2; ++round)
                 for (int i = 0; i < n; ++i)
                     set.setFloat (key (i), static_cast<float> (round));
             EXPECT_EQ (set.getAllProperties().size(), n);
         }},
        {"nested sets stored as text",
         [&] (int n)
         {
             SxPropertySet set, item;
             item.setString ("className", "ChalkboardFunItem");
             const auto xml = item.createXml();
             for (int i = 0; i < n; ++i)
                 set.setValue (key (i), xml.get());
         }},
        {"child sets added, then read",
         [&] (int n)
         {
             SxPropertySet set, child;
             child.setInt ("x", 1);
             for (int i = 0; i < n; ++i)
                 set.addChildSet (child, key (i));
             const SxPropertySet copy (set);
             for (int i = 0; i < n; ++i)
                 EXPECT_EQ (copy.getChildSet (key (i)).getIntValue ("x"), 1);
             EXPECT_EQ (copy.findChildSet (key (n)), nullptr);
         }},
    };
    for (const auto& road : roads)
    {
        const auto stepsPerEntry = [&] (int entries)
        {
            const auto before = sx::lookupSteps();
            road.run (entries);
            return static_cast<double> (sx::lookupSteps() - before) / entries;
        };
        const double few = stepsPerEntry (100), many = stepsPerEntry (3000);
        EXPECT_LE (many, 1.5 * few + 1.0)
            << road.name << ": " << few << " steps per entry of 100, " << many << " per entry of 3000";
    }
}

TEST (SxPropertySetXml, WritesValuesThenImageKeysAndReadsImagesBack)
{
    SxPropertySet set;
    set.setString ("b", "2");
    set.setString ("a", "1");
    auto* image = makeImage (3, 2, 0x11223344u);
    set.addImage (image, "p");
    image->release();

    auto xml = set.createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "plist");
    auto* dict = xml->getChildByName ("dict");
    ASSERT_NE (dict, nullptr);
    juce::StringArray written;
    for (auto* e : dict->getChildIterator())
        written.add (e->getTagName() + "=" + e->getAllSubText());
    ASSERT_EQ (written.size(), 10);
    EXPECT_EQ (written[0], "key=b");
    EXPECT_EQ (written[1], "string=2");
    EXPECT_EQ (written[2], "key=a");
    EXPECT_EQ (written[4], "key=propertyImageCount");
    EXPECT_EQ (written[5], "string=1");
    EXPECT_EQ (written[6], "key=propertyImage0_data");
    EXPECT_EQ (written[8], "key=propertyPath0");
    EXPECT_EQ (written[9], "string=p");
    EXPECT_EQ (set.getAllProperties().size(), 2) << "writing leaves the set unchanged";

    SxPropertySet back;
    back.restoreFromXml (*xml);
    EXPECT_EQ (keysOf (back), juce::StringArray ({"b", "a", "propertyImageCount", "propertyImage0_data"}));
    ASSERT_EQ (back.images.size(), 1u);
    EXPECT_EQ (back.imagePaths[0], "p");
    ASSERT_EQ (back.images[0]->width, 3);
    ASSERT_EQ (back.images[0]->height, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (back.images[0]->pixels[i], set.images[0]->pixels[i]);
    EXPECT_EQ (back.images[0]->getRefCount(), 1);

    // Writing the restored set puts the image keys back at their old positions.
    auto again = back.createXml();
    EXPECT_TRUE (again->isEquivalentTo (xml.get(), false));
}

TEST (SxPropertySetXml, AlphaImagesRoundTripAfterColourImages)
{
    SxPropertySet set;
    auto* mask = new SxImageAlphaByte (4, 1);
    for (int x = 0; x < 4; ++x)
        mask->pixels[x] = static_cast<uint8_t> (x * 80);
    set.addAlphaImage (mask, "m");
    set.addAlphaImage (mask, "m"); // same path: ignored
    EXPECT_EQ (mask->getRefCount(), 2);
    mask->release();

    auto xml = set.createXml();
    SxPropertySet back;
    back.restoreFromXml (*xml);
    EXPECT_EQ (keysOf (back), juce::StringArray ({"propertyAlphaImageCount", "propertyAlphaImage0_data"}));
    ASSERT_EQ (back.alphaImages.size(), 1u);
    EXPECT_EQ (back.alphaImagePaths[0], "m");
    EXPECT_EQ (std::vector<uint8_t> (back.alphaImages[0]->pixels, back.alphaImages[0]->pixels + 4),
               (std::vector<uint8_t>{0, 80, 160, 240}));
}

TEST (SxPropertySetXml, DocumentTextIsThePropertyListLayout)
{
    SxPropertySet set;
    set.setString ("k", "a<b");
    const auto text = set.createXml()->toString();
    EXPECT_EQ (text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                     "<plist>\r\n  <dict>\r\n    <key>k</key>\r\n    <string>a&lt;b</string>\r\n  "
                     "</dict>\r\n</plist>\r\n");

    // A nested set is one line with the header and a blank, and reads back through getXmlValue.
    SxPropertySet outer;
    outer.setValue ("child", set.createXml().get());
    EXPECT_EQ (outer.getValue ("child"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                         "<plist><dict><key>k</key><string>a&lt;b</string></dict></plist>");
    SxPropertySet inner;
    inner.restoreFromXml (*outer.getXmlValue ("child"));
    EXPECT_EQ (inner.getValue ("k"), "a<b");
    outer.setValue ("child", static_cast<const juce::XmlElement*> (nullptr));
    EXPECT_TRUE (outer.containsKey ("child"));
    EXPECT_EQ (outer.getValue ("child"), "");

    // Stored values from outside that are no XML within the limits read as none (the framework's
    // parser recursed once per level of the first one until the stack ran out).
    const auto deep = "<plist>" + juce::String::repeatedString ("<dict>", 100000);
    for (const auto& text : {deep, juce::String ("<plist><?x?><dict/></plist>"),
                             juce::String ("<!DOCTYPE plist [<!ENTITY a \"a\">]><plist>&a;</plist>"),
                             juce::String ("not xml")})
    {
        outer.setString ("child", text);
        EXPECT_EQ (outer.getXmlValue ("child"), nullptr) << text.substring (0, 40);
    }
}

TEST (SxPropertySetXml, NestedSetsReadBackWhateverTheirWriterProduced)
{
    // What createXml can write past the guard's defaults: text beyond 16 MiB (a board of many
    // photo objects), more elements than the default count (more than 50000 keys, as many as a
    // board of that size may hold), and sets nested in sets. Each must read back whole.
    auto nestOnce = [] (const SxPropertySet& inner)
    {
        SxPropertySet outer;
        outer.setValue ("child", inner.createXml().get());
        return outer;
    };
    SxPropertySet bigValue;
    bigValue.setString ("placementImage", juce::String::repeatedString ("Qz09", (17 << 20) / 4));
    bigValue.setInt ("after", 7);
    // (Built through the stream reader: the framework's own setter is quadratic in the count.)
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 50100; ++i)
        pairs.emplace_back ("FunItemPreset_" + std::to_string (i), std::string (500, 'x'));
    SxPropertySet manyValues = readStream (streamBytes (50100, pairs));
    SxPropertySet bigThreeDeep = nestOnce (nestOnce (bigValue));

    const struct
    {
        const char* what;
        SxPropertySet& set;
    } cases[] = {{"a value past 16 MiB", bigValue},
                 {"50100 values of 500 bytes (100202 elements)", manyValues},
                 {"a large set nested in a set nested in a set", bigThreeDeep}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outer = nestOnce (c.set);
        const auto xml = outer.getXmlValue ("child");
        ASSERT_NE (xml, nullptr);
        // Every pair is there, the last one last (restoring 50100 values would take the
        // framework's setter, which is quadratic in the count).
        const auto* dict = xml->getChildByName ("dict");
        ASSERT_NE (dict, nullptr);
        const auto keys = keysOf (c.set);
        ASSERT_EQ (dict->getNumChildElements(), 2 * keys.size());
        EXPECT_EQ (dict->getChildElement (2 * keys.size() - 2)->getAllSubText(), keys[keys.size() - 1]);
        EXPECT_EQ (dict->getChildElement (2 * keys.size() - 1)->getAllSubText(), c.set.getValue (keys[keys.size() - 1]));
    }
    // Each level of the nesting opens in turn down to the large set.
    SxPropertySet level = bigThreeDeep;
    for (int depth = 0; depth < 2; ++depth)
    {
        const auto xml = level.getXmlValue ("child");
        ASSERT_NE (xml, nullptr) << depth;
        SxPropertySet next;
        next.restoreFromXml (*xml);
        level = next;
    }
    EXPECT_EQ (level.getAllProperties(), bigValue.getAllProperties());

    // The count still refuses text that no writer of stored sets makes: more elements than its
    // bytes could hold.
    SxPropertySet outer;
    outer.setString ("child", "<plist><dict>" + juce::String::repeatedString ("<a/>", 200000) + "</dict></plist>");
    EXPECT_EQ (outer.getXmlValue ("child"), nullptr);
}

TEST (SxPropertySetXml, EveryTypedTextReadsBackExactlyAsValueAndAsKey)
{
    // Each text as a value and as a key, in a property list written as a file (the framework's
    // writer, CR LF between lines) and as a set nested in a set nested in a set, read back through
    // the readers of stored sets.
    const auto readBack = [] (const juce::String& document)
    {
        SxPropertySet set;
        const auto xml = sx::parseStoredSetXml (document);
        if (xml != nullptr)
            set.restoreFromXml (*xml);
        return std::pair (xml != nullptr, set);
    };
    for (const auto& [name, text] : sxtest::typedTexts())
    {
        SCOPED_TRACE (name);
        SxPropertySet set;
        set.setString ("before", "1");
        set.setString ("value", text);
        if (text.isNotEmpty())
            set.setString (text, "as a key");
        set.setString ("after", "2");

        auto [read, back] = readBack (set.createXml()->toString());
        ASSERT_TRUE (read);
        EXPECT_EQ (back.getAllProperties(), set.getAllProperties());
        EXPECT_TRUE (back.getValue ("value") == text) << back.getValue ("value").quoted();

        SxPropertySet middle, outer;
        middle.setValue ("inner", set.createXml().get());
        outer.setValue ("middle", middle.createXml().get());
        auto [outerRead, outerBack] = readBack (outer.createXml()->toString());
        ASSERT_TRUE (outerRead);
        SxPropertySet middleBack, innerBack;
        ASSERT_NE (outerBack.getXmlValue ("middle"), nullptr);
        middleBack.restoreFromXml (*outerBack.getXmlValue ("middle"));
        ASSERT_NE (middleBack.getXmlValue ("inner"), nullptr);
        innerBack.restoreFromXml (*middleBack.getXmlValue ("inner"));
        EXPECT_EQ (innerBack.getAllProperties(), set.getAllProperties());
    }
}

TEST (SxPropertySetXml, TextsXmlCarriesAreWrittenAsBeforeAndOldFilesReadAsBefore)
{
    // Only a text XML cannot carry takes the data form; the rest is written as it always was.
    SxPropertySet set;
    set.setString ("plain", juce::CharPointer_UTF8 ("a\tb\nc &lt; \xc3\xa9"));
    set.setString ("vertical tab", juce::String ("a") + juce::String::charToString (0x0b));
    const auto text = set.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    EXPECT_EQ (text, "<plist><dict><key>plain</key><string>a&#9;b\nc &amp;lt; &#233;</string>"
                     "<key>vertical tab</key><data>YQs=</data></dict></plist>");

    // Lists written before read as they did: a data element whose text is not the exact base64
    // of UTF-8 text keeps its text.
    const struct
    {
        const char* dict;
        const char* value;
    } cases[] = {
        {"<key>k</key><string>x&#9;y&#13;z</string>", "x\ty\rz"},
        {"<key>k</key><string>a\r\nb</string>", "a\nb"},
        {"<key>k</key><data>YQs=</data>", "a\x0b"},
        {"<key>k</key><data>YQs</data>", "YQs"},
        {"<key>k</key><data>YQs=YQs=</data>", "YQs=YQs="},
        {"<key>k</key><data>/w==</data>", "/w=="}, // not UTF-8
        {"<key>k</key><data></data>", ""},
    };
    for (const auto& c : cases)
    {
        SxPropertySet back;
        back.restoreFromXml (*sx::parseStoredSetXml (juce::String ("<plist><dict>") + c.dict + "</dict></plist>"));
        EXPECT_EQ (back.getValue ("k"), juce::String (c.value)) << c.dict;
    }
}

TEST (SxPropertySetXml, ReaderPairsElementsByPosition)
{
    struct Case
    {
        const char* dict;
        juce::StringArray keys;
        juce::StringArray values;
    };
    const Case cases[] = {
        {"<key>a</key><string>1</string><key>b</key>", {"a", "b"}, {"1", ""}},
        {"<key>a</key><string>1</string><key>a</key><string>2</string>", {"a"}, {"2"}},
        {"<x>n</x><y>v</y>", {"n"}, {"v"}},
        {"<key>a</key><string><b>x</b>y</string>", {"a"}, {"xy"}},
        {"", {}, {}},
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setString ("old", "gone");
        set.restoreFromXml (*plist (c.dict));
        EXPECT_EQ (set.getAllProperties().getAllKeys(), c.keys) << c.dict;
        EXPECT_EQ (set.getAllProperties().getAllValues(), c.values) << c.dict;
    }

    // A root without any child element clears the values and restores nothing else.
    SxPropertySet set;
    set.setString ("old", "gone");
    set.restoreFromXml (juce::XmlElement ("plist"));
    EXPECT_EQ (set.getAllProperties().size(), 0);
}

// What a set's text holds, read without its values, is what the set read from it holds: its keys
// in their order, and the value of the one key asked for.
TEST (SxPropertySetXml, KeysReadWithoutTheValuesAreTheKeysOfTheSetRead)
{
    const char* const lists[] = {
        "<plist><dict><key>a</key><string>1</string><key>v</key><string>7</string></dict></plist>",
        "<plist><dict><key>v</key><string>1</string><key>a</key><string>x</string><key>v</key><string>2</"
        "string>"
        "</dict></plist>",
        "<plist><dict><data>dg==</data><string>5</string><key>a&amp;b</key><string>&lt;</string></dict></"
        "plist>",
        "<plist><dict><key><![CDATA[v]]></key><string>3</string><key>a</key><string><string>x</string>y</"
        "string></dict>"
        "</plist>",
        "<plist><dict><key>a</key><string>1</string><key>v</key></dict></plist>",
        "<plist><dict><key>a</key><string>1</string></dict><dict><key>v</key><string>9</string></dict></"
        "plist>",
        "<plist><dict></dict></plist>",
    };
    for (const char* list : lists)
    {
        SCOPED_TRACE (list);
        SxPropertySet set;
        const auto xml = sx::parseStoredSetXml (list);
        ASSERT_NE (xml, nullptr);
        set.restoreFromXml (*xml);
        juce::StringArray keys;
        std::optional<juce::String> value;
        ASSERT_TRUE (sx::readStoredSetKeys (list, "v", keys, value));
        keys.removeDuplicates (false);
        EXPECT_EQ (keys, set.getAllProperties().getAllKeys());
        EXPECT_EQ (value.has_value(), set.containsKey ("v"));
        EXPECT_EQ (value.value_or ("absent"), set.getValue ("v", "absent"));
    }
    juce::StringArray keys;
    std::optional<juce::String> value;
    EXPECT_FALSE (sx::readStoredSetKeys ("<plist><dict><key>v</key>", "v", keys, value));
    EXPECT_FALSE (sx::readStoredSetKeys ("not a list", "v", keys, value));
}

TEST (SxPropertySetXml, RestoreAppendsNewPathsAndKeepsHeldImages)
{
    SxPropertySet source;
    auto* a = makeImage (1, 1, 1);
    auto* b = makeImage (1, 1, 2);
    source.addImage (a, "a");
    source.addImage (b, "b");
    auto xml = source.createXml();

    SxPropertySet target;
    auto* held = makeImage (2, 2, 3);
    target.addImage (held, "b"); // same path as the document's second image
    target.restoreFromXml (*xml);
    ASSERT_EQ (target.images.size(), 2u);
    EXPECT_EQ (target.images[0], held);
    EXPECT_EQ (target.imagePaths, (std::vector<juce::String>{"b", "a"}));
    EXPECT_EQ (target.images[1]->pixels[0], a->pixels[0]);
    EXPECT_EQ (held->getRefCount(), 2);
    for (auto* i : {a, b, held})
        i->release();
}

TEST (SxPropertySetXml, CountsAreBoundedByTheValuesPresent)
{
    // A huge count with one real entry restores that entry at once; entries with a missing or
    // broken image are skipped and the other values stay.
    SxPropertySet source;
    auto* image = makeImage (2, 1, 5);
    source.addImage (image, "first");
    image->release();
    auto xml = source.createXml();
    auto* dict = xml->getChildByName ("dict");
    auto setValueOf = [&] (const juce::String& key, const juce::String& value)
    {
        for (auto* e = dict->getFirstChildElement(); e != nullptr; e = e->getNextElement())
            if (e->getAllSubText() == key)
                e->getNextElement()->getFirstChildElement()->setText (value);
    };
    setValueOf ("propertyImageCount", "2147483647");
    for (auto [k, v] : {std::pair{"propertyPath7", "orphan"},
                        {"propertyImage9_data", "12.garbage"},
                        {"propertyPath9", "broken"},
                        {"propertyPath07", "leading zero"},
                        {"other", "kept"}})
    {
        dict->createNewChildElement ("key")->addTextElement (k);
        dict->createNewChildElement ("string")->addTextElement (v);
    }

    SxPropertySet back;
    back.restoreFromXml (*xml);
    ASSERT_EQ (back.images.size(), 1u) << "index 9's data is damaged text";
    EXPECT_EQ (back.imagePaths[0], "first");
    EXPECT_FALSE (back.containsKey ("propertyPath7"));
    EXPECT_FALSE (back.containsKey ("propertyPath9"));
    EXPECT_TRUE (back.containsKey ("propertyPath07"));
    EXPECT_EQ (back.getValue ("other"), "kept");

    // A negative count restores nothing and removes nothing.
    setValueOf ("propertyImageCount", "-3");
    SxPropertySet none;
    none.restoreFromXml (*xml);
    EXPECT_TRUE (none.images.empty());
    EXPECT_TRUE (none.containsKey ("propertyPath0"));
}

TEST (SxPropertySetXml, ImageDataDeclaringSizesTheDataCannotHoldIsSkipped)
{
    // A few bytes that inflate to a header of 32767 x 32767 pixels: refused before allocating
    // 4 GB; the rest of the set is restored.
    juce::MemoryOutputStream raw;
    {
        juce::GZIPCompressorOutputStream z (raw, 9);
        z.writeByte (0);
        z.writeShort (32767);
        z.writeShort (32767);
    }
    auto text = raw.getMemoryBlock().toBase64Encoding();
    auto doc =
        plist ("<key>propertyImageCount</key><string>2</string><key>propertyImage0_data</key><string>" +
               text + "</string><key>propertyPath0</key><string>huge</string><key>x</key><string>y</string>");
    SxPropertySet set;
    set.restoreFromXml (*doc);
    EXPECT_TRUE (set.images.empty());
    EXPECT_EQ (set.getValue ("x"), "y");
    EXPECT_FALSE (set.containsKey ("propertyPath0"));
}

TEST (SxPropertySetXml, ImageDataCutShortOrChangedIsSkipped)
{
    // A property list whose image text was cut (a preset or project cut short) or has one character
    // changed: that image is not restored with a blank or scrambled part; the other image and the
    // rest of the set are.
    const std::function<juce::String (const juce::String&)> damages[] = {
        [] (const juce::String& text) { return text.substring (0, text.length() / 2); },
        [] (const juce::String& text)
        {
            const int at = text.length() / 2;
            return text.replaceSection (at, 1, text[at] == 'A' ? "B" : "A");
        },
        [] (const juce::String& text) // in the stream's checksum
        {
            const int at = text.length() - 2;
            return text.replaceSection (at, 1, text[at] == 'A' ? "B" : "A");
        },
        [] (const juce::String& text) { return text.replaceSection (text.length() / 2, 1, "-"); },
    };
    for (const auto& damage : damages)
    {
        SxPropertySet stored;
        SxImageRgbaBytes* image = makeImage (64, 48, 0x10203040u);
        SxImageRgbaBytes* kept = makeImage (8, 4, 0x01010101u);
        stored.addImage (image, "damaged");
        stored.addImage (kept, "kept");
        image->release();
        stored.setString ("x", "y");
        auto xml = stored.createXml();
        auto* dict = xml->getChildByName ("dict");
        for (auto* key = dict->getChildByName ("key"); key != nullptr;
             key = key->getNextElementWithTagName ("key"))
            if (key->getAllSubText() == "propertyImage0_data")
            {
                auto* text = key->getNextElement()->getFirstChildElement();
                text->setText (damage (text->getText()));
            }
        SxPropertySet set;
        set.restoreFromXml (*xml);
        ASSERT_EQ (set.images.size(), size_t (1));
        EXPECT_EQ (set.imagePaths[0], "kept");
        EXPECT_TRUE (std::equal (kept->pixels, kept->pixels + kept->pixelCount(), set.images[0]->pixels));
        kept->release();
        EXPECT_EQ (set.getValue ("x"), "y");
    }
}

TEST (SxPropertySetXml, ImagesTooLargeToStoreAreRefusedClearly)
{
    SxPropertySet set;
    auto* wide = new SxImageRgbaBytes (32768, 1);
    set.addImage (wide, "wide");
    wide->release();
    auto result = set.checkImagesStorable();
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("wide"));
    EXPECT_TRUE (result.getErrorMessage().contains ("32767"));

    auto xml = set.createXml();
    SxPropertySet back;
    back.restoreFromXml (*xml);
    EXPECT_TRUE (back.images.empty()) << "never stored wrapped to another size";

    SxPropertySet fine;
    auto* edge = new SxImageRgbaBytes (32767, 1);
    fine.addImage (edge, "edge");
    edge->release();
    EXPECT_TRUE (fine.checkImagesStorable().wasOk());
}

TEST (SxPropertySetCopies, ShareImagesAndOutliveTheOriginal)
{
    auto* image = makeImage (2, 2, 9);
    auto* mask = new SxImageAlphaByte (1, 1);
    auto original = std::make_unique<SxPropertySet>();
    original->setString ("k", "v");
    original->addImage (image, "i");
    original->addAlphaImage (mask, "m");
    SxPropertySet child;
    child.addImage (image, "inChild");
    original->addChildSet (child, "c");
    EXPECT_EQ (image->getRefCount(), 4); // caller, original, child, original's copy of child

    SxPropertySet copy (*original);
    EXPECT_EQ (copy.images[0], image);
    EXPECT_EQ (copy.getChildSet ("c").images[0], image);
    EXPECT_EQ (image->getRefCount(), 6);

    original.reset();
    EXPECT_EQ (image->getRefCount(), 4);
    EXPECT_EQ (copy.getValue ("k"), "v");
    EXPECT_EQ (copy.images[0]->pixels[0], 9u);

    // Assignment drops what the set held and shares the other's images.
    SxPropertySet other;
    other.setString ("z", "1");
    copy = other;
    EXPECT_TRUE (copy.images.empty());
    EXPECT_TRUE (copy.childSets.empty());
    EXPECT_EQ (copy.getValue ("z"), "1");
    EXPECT_FALSE (copy.containsKey ("k"));
    EXPECT_EQ (mask->getRefCount(), 1);
    EXPECT_EQ (image->getRefCount(), 2); // caller and `child`

    // Assigning a set from one of its own children.
    SxPropertySet parent;
    parent.addChildSet (child, "c");
    parent = parent.childSets[0];
    EXPECT_EQ (parent.imagePaths, (std::vector<juce::String>{"inChild"}));
    EXPECT_EQ (image->getRefCount(), 3);

    mask->release();
    image->release();
}

TEST (SxPropertySetCopies, ChildSetsKeepTheFirstOfAName)
{
    SxPropertySet first, second, set;
    first.setString ("which", "first");
    second.setString ("which", "second");
    set.addChildSet (first, "n");
    set.addChildSet (second, "n");
    EXPECT_EQ (set.childSets.size(), 1u);
    EXPECT_EQ (set.getChildSet ("n").getValue ("which"), "first");
    // Past a few children they are found by name through an index, which follows later additions,
    // copies and assignments.
    for (int i = 0; i < 40; ++i)
        set.addChildSet (i % 2 == 0 ? first : second, "c" + juce::String (i));
    set.addChildSet (second, "c0");
    set.addChildSet (first, "late");
    SxPropertySet assigned;
    assigned.addChildSet (second, "late");
    assigned = set;
    for (const auto* holder : {&set, &assigned})
    {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (holder->getChildSet ("c" + juce::String (i)).getValue ("which"),
                       i % 2 == 0 ? "first" : "second")
                << i;
        EXPECT_EQ (holder->getChildSet ("late").getValue ("which"), "first");
        EXPECT_EQ (holder->findChildSet ("c40"), nullptr);
        EXPECT_EQ (holder->childSets.size(), 42u);
    }
    auto missing = set.getChildSet ("absent");
    EXPECT_EQ (missing.getAllProperties().size(), 0);
    EXPECT_TRUE (missing.images.empty());

    // Child sets are not part of either stored form.
    auto xml = set.createXml();
    EXPECT_EQ (xml->getChildByName ("dict")->getNumChildElements(), 0);
}

TEST (SxPropertySetStream, LayoutAndRoundTrip)
{
    SxPropertySet empty;
    juce::MemoryOutputStream emptyOut;
    empty.writeToStream (emptyOut);
    EXPECT_EQ (emptyOut.getMemoryBlock(), juce::MemoryBlock ("\0\0\0\0", 4));

    SxPropertySet set;
    set.setString ("k", "v");
    set.setString (juce::CharPointer_UTF8 ("gr\xc3\xbc\xc3\x9f"), juce::CharPointer_UTF8 ("\xe2\x82\xac"));
    juce::MemoryOutputStream out;
    set.writeToStream (out);
    const unsigned char expected[] = {2,    0,    0,    0,    'k', 0,    'v',  0,    'g', 'r',
                                      0xc3, 0xbc, 0xc3, 0x9f, 0,   0xe2, 0x82, 0xac, 0};
    EXPECT_EQ (out.getMemoryBlock(), juce::MemoryBlock (expected, sizeof (expected)));

    auto back = readStream (out.getMemoryBlock());
    EXPECT_EQ (back.getAllProperties(), set.getAllProperties());
}

TEST (SxPropertySetStream, ReaderStopsQuietlyOnShortOrOddInput)
{
    using Read = sx::PropertyStreamRead;
    const std::vector<std::pair<std::string, std::string>> five = {
        {"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}};
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::StringArray keys;
        juce::StringArray values;
        Read read;
        size_t mostPairs = std::numeric_limits<size_t>::max();
    };
    auto truncated = streamBytes (5, {five[0], five[1]});
    auto cutValue = streamBytes (1, {{"k", "value"}});
    cutValue.setSize (cutValue.getSize() - 3); // "val"
    auto noValue = streamBytes (1, {{"k", ""}});
    noValue.setSize (noValue.getSize() - 1); // the key's terminator is the last byte
    auto cutTerminator = streamBytes (1, {{"k", "v"}});
    cutTerminator.setSize (cutTerminator.getSize() - 1);
    const Case cases[] = {
        {"negative count", streamBytes (-1, five), {}, {}, Read::whole},
        {"zero count", streamBytes (0, five), {}, {}, Read::whole},
        {"two of five pairs", truncated, {"a", "b"}, {"1", "2"}, Read::endsEarly},
        {"huge count", streamBytes (0x7fffffff, {five[0]}), {"a"}, {"1"}, Read::endsEarly},
        {"empty key skipped",
         streamBytes (3, {{"", "x"}, {"b", "2"}, {"b", "3"}}),
         {"b"},
         {"3"},
         Read::whole},
        {"value cut by the end", cutValue, {"k"}, {"val"}, Read::endsEarly},
        {"value missing after its key", noValue, {"k"}, {""}, Read::endsEarly},
        {"last terminator missing", cutTerminator, {"k"}, {"v"}, Read::endsEarly},
        {"fewer than four bytes", juce::MemoryBlock ("\x05\x00", 2), {}, {}, Read::endsEarly},
        {"all five",
         streamBytes (5, five),
         {"a", "b", "c", "d", "e"},
         {"1", "2", "3", "4", "5"},
         Read::whole},
        // A count past the most pairs a reader allows is refused before any pair is read, whatever
        // the data holds; up to it the pairs read as ever.
        {"five of at most five",
         streamBytes (5, five),
         {"a", "b", "c", "d", "e"},
         {"1", "2", "3", "4", "5"},
         Read::whole,
         5},
        {"five of at most four", streamBytes (5, five), {}, {}, Read::tooManyPairs, 4},
        {"a huge count of at most four", streamBytes (0x7fffffff, {five[0]}), {}, {}, Read::tooManyPairs, 4},
        {"a negative count of at most four", streamBytes (-1, five), {}, {}, Read::whole, 4},
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        juce::MemoryInputStream in (c.bytes, false);
        EXPECT_EQ (sx::readPropertyStream (set, in, c.mostPairs), c.read) << c.name;
        EXPECT_EQ (set.getAllProperties().getAllKeys(), c.keys) << c.name;
        EXPECT_EQ (set.getAllProperties().getAllValues(), c.values) << c.name;
    }

    // The reader merges: earlier keys keep their positions and take the stream's values.
    SxPropertySet set;
    set.setString ("b", "old");
    set.setString ("z", "kept");
    juce::MemoryInputStream in (streamBytes (2, {five[0], five[1]}), true);
    set.readFromStream (in);
    EXPECT_EQ (set.getAllProperties().getAllKeys(), juce::StringArray ({"b", "z", "a"}));
    EXPECT_EQ (set.getValue ("b"), "2");
}

TEST (SxPropertySetStream, LongValuesAcrossBufferRefills)
{
    // Values longer than the read step and than the stream's buffer, next to short ones.
    const std::string longValue (500000, 'x');
    std::string varied (700001, 'a');
    for (size_t i = 0; i < varied.size(); ++i)
        varied[i] = static_cast<char> ('a' + i % 26);
    auto bytes = streamBytes (4, {{"short", "s"}, {"long", longValue}, {"varied", varied}, {"after", "end"}});
    auto set = readStream (bytes);
    EXPECT_EQ (set.getValue ("long").length(), 500000);
    EXPECT_TRUE (set.getValue ("varied").toStdString() == varied);
    EXPECT_EQ (set.getValue ("after"), "end");

    // The same strings through the one-byte-at-a-time reader and through the buffered one.
    juce::MemoryInputStream plain (bytes, false);
    plain.readInt();
    for (auto expected : {"short", "s", "long"})
        EXPECT_EQ (readStringGrowing (plain, 3), expected);
    EXPECT_EQ (readStringGrowing (plain, 231072).length(), 500000);
    EXPECT_EQ (plain.readString(), "varied");
    EXPECT_TRUE (readStringGrowing (plain, 7).toStdString() == varied);

    juce::MemoryInputStream source (bytes, false);
    SxBufferedInputStream buffered (source, 1000);
    EXPECT_EQ (buffered.readInt(), 4);
    EXPECT_EQ (buffered.readString(), "short");
    EXPECT_EQ (buffered.readStringGrowing (1), "s");
    EXPECT_EQ (buffered.readString(), "long");
    EXPECT_EQ (buffered.readStringGrowing (231072).length(), 500000);
    buffered.setPosition (4);
    EXPECT_EQ (buffered.readString(), "short");

    // Over a stream that is not memory the same strings are gathered through the buffer, and over
    // memory a last string without its terminator ends with the data.
    juce::MemoryInputStream inner (bytes, false);
    juce::SubregionStream notMemory (&inner, 0, -1, false);
    SxBufferedInputStream gathered (notMemory, 1000);
    EXPECT_EQ (gathered.readInt(), 4);
    for (auto expected : {"short", "s", "long"})
        EXPECT_EQ (gathered.readString(), expected);
    EXPECT_EQ (gathered.readStringGrowing (3).length(), 500000);
    EXPECT_EQ (gathered.readString(), "varied");
    EXPECT_TRUE (gathered.readStringGrowing (7).toStdString() == varied);
    juce::MemoryInputStream unterminated ("key\0tail", 8, false);
    SxBufferedInputStream end (unterminated, 16);
    EXPECT_EQ (end.readString(), "key");
    EXPECT_EQ (end.readStringGrowing (2), "tail");
    EXPECT_TRUE (end.isExhausted());
}
