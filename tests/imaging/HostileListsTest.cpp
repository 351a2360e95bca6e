// Stored property lists of hostile shapes, as the board of a project (its settings nested as text)
// and as a preset file: what no writer of the program produces (elements it never writes, far more
// keys than a board of that size holds) is refused at once with the reader's damaged-file
// message; the rest, the largest shapes the writer makes among them, reads whole. The same for the
// key/value stream of a project's or a saved preset's container. (How long each takes is measured
// by bench/stored_lists.cpp, never here.)
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/PropertyStreamRead.h"
#include "imaging/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
enum class Outcome
{
    read,
    refused
};

std::string repeated (const std::string& piece, int n)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

std::string listOf (const std::string& dictBody, const std::string& prolog = {}, const std::string& plistAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<plist" + plistAttributes + "><dict>" + dictBody +
           "</dict></plist>";
}

std::string pair (const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// A list of 300 keys and one key more for each of extra, its first value padded to the size at
// which a board holds 300 keys at most (its fixed keys, and one for the bytes of each object).
std::string atTheBound (int extra)
{
    constexpr size_t keys = 300;
    const size_t bytes = (keys - sx::storedListFixedKeys) * sx::storedListBytesPerKey;
    std::string pairs;
    for (size_t i = 1; i < keys + static_cast<size_t> (extra); ++i)
        pairs += pair ("k" + std::to_string (i), "v");
    const auto padding = bytes - listOf (pair ("k0", "") + pairs).size();
    const auto text = listOf (pair ("k0", std::string (padding, '.')) + pairs);
    EXPECT_EQ (sx::mostStoredListKeys (text.size()), keys);
    return text;
}

// A project's body holding the text as its board's settings.
SxPropertySet projectBody (const std::string& board)
{
    SxPropertySet body;
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    body.setString ("EffectDictionary1", juce::String::fromUTF8 (board.data(), static_cast<int> (board.size())));
    SxImageRgbaBytes photo (4, 3);
    photo.fill (sxPackColor (10, 20, 30, 255));
    sx::project::writeDocumentKeys (body, photo, 72.0f, 72.0f);
    return body;
}

juce::MemoryBlock containerOf (const SxPropertySet& body)
{
    juce::MemoryOutputStream out;
    sx::writePresetContainer (out, body, {});
    return out.getMemoryBlock();
}

// A project holding the text as its board's settings, read from memory.
std::optional<sx::project::ProjectDocument> readAsProject (const std::string& board, juce::String& error)
{
    const auto file = containerOf (projectBody (board));
    return sx::project::readProjectData (file.getData(), file.getSize(), error);
}

// A project's body with keys of its own added until it holds, with extra more, 400 pairs more than
// a kind of stream's fixed part and as many as a stream of its size lets through for that kind, the
// value of the first added key padded to that size.
SxPropertySet bodyAtTheBound (size_t fixedPairs, size_t bytesPerPair, int extra)
{
    auto body = projectBody (listOf (pair ("k", "v")));
    const auto pairs = fixedPairs + 400;
    const auto first = "k" + juce::String (body.getAllProperties().size());
    juce::StringArray keys, values;
    for (auto i = static_cast<size_t> (body.getAllProperties().size());
         i < pairs + static_cast<size_t> (extra); ++i)
    {
        keys.add ("k" + juce::String (static_cast<int> (i)));
        values.add ("v");
    }
    sx::appendPairs (body.getAllProperties(), std::move (keys), std::move (values));
    juce::MemoryOutputStream unpadded;
    body.writeToStream (unpadded);
    const auto bytes = (pairs - fixedPairs) * bytesPerPair;
    EXPECT_LT (unpadded.getDataSize(), bytes);
    body.setString (
        first, "v" + juce::String::repeatedString (".", static_cast<int> (bytes - unpadded.getDataSize())));
    juce::MemoryOutputStream padded;
    body.writeToStream (padded);
    EXPECT_EQ (padded.getDataSize(), bytes);
    return body;
}
} // namespace

TEST (HostileLists, WhatNoWriterMakesIsRefusedAtOnceAndTheRestReadsWhole)
{
    std::string manyNames;
    for (int i = 0; i < 20000; ++i)
        manyNames += " a" + std::to_string (i) + "=\"\"";
    std::string spreadNames;
    for (int i = 0; i < 2000; ++i)
        spreadNames += "<key n" + std::to_string (i) + "=\"\">k" + std::to_string (i) + "</key><string/>";
    std::string uniqueKeys;
    for (int i = 0; i < 100000; ++i)
        uniqueKeys += pair ("unique" + std::to_string (i), "v");
    // Keys on which the framework's string hash (h * 101 + c) agrees: 'A' * 101 + U+0085 is
    // 'B' * 101 + ' '.
    // (Each pair takes a kilobyte, as a board's objects do.)
    const std::string kilobyte (1000, '.');
    std::string collidingKeys;
    for (int i = 0; i < 4096; ++i)
    {
        std::string key = "k";
        for (int bit = 0; bit < 12; ++bit)
            key += (i >> bit & 1) != 0 ? "B " : "A\xc2\x85";
        collidingKeys += pair (key, kilobyte + std::to_string (i));
    }
    std::string namesOfTheirOwn;
    for (int i = 0; i < 1000; ++i)
        namesOfTheirOwn += "<name" + std::to_string (i) + "/>";
    const std::string ampersands (1000000, '&');

    const struct
    {
        const char* shape;
        std::string text;
        Outcome asProject, asPreset;
        const char* probeKey; // read: a key whose value is probeValue
        std::string probeValue;
    } cases[] = {
        {"20000 attribute names on one element", listOf (pair ("k", "v"), {}, manyNames), Outcome::refused,
         Outcome::refused},
        {"2000 distinct attribute names over many elements", listOf (spreadNames), Outcome::refused,
         Outcome::refused},
        {"a document type with an internal subset",
         listOf (pair ("k", "v"), "<!DOCTYPE plist [<!ELEMENT plist ANY>]>"), Outcome::refused,
         Outcome::refused},
        {"entities declared inside each other",
         listOf (pair ("k", "&c;"), "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">"
                                    "<!ENTITY c \"&b;&b;&b;&b;\">]>"),
         Outcome::refused, Outcome::refused},
        {"an external document type and an entity it would declare",
         listOf (pair ("k", "&outside;"), "<!DOCTYPE plist SYSTEM \"file:///etc/passwd\">"), Outcome::refused,
         Outcome::refused},
        {"more elements than its bytes could hold", listOf (repeated ("<a/>", 200000)), Outcome::refused,
         Outcome::refused},
        {"a processing instruction", listOf (pair ("k", "v") + "<?pi x?>"), Outcome::refused,
         Outcome::refused},
        {"the usual prolog: a public document type and a version",
         listOf (
             pair ("k", "v"),
             "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"http://example.com/plist.dtd\">\n",
             " version=\"1.0\""),
         Outcome::read, Outcome::read, "k", "v"},
        {"an attribute of a million references",
         listOf (pair ("k", "v"), {}, " version=\"" + repeated ("&amp;", 1000000) + "\""), Outcome::read,
         Outcome::read, "k", "v"},
        {"a million '&' as the writer writes them", listOf (pair ("k", repeated ("&amp;", 1000000))),
         Outcome::read, Outcome::read, "k", ampersands},
        {"100000 keys of their own", listOf (uniqueKeys), Outcome::refused, Outcome::refused},
        {"4096 keys the framework's hash cannot tell apart", listOf (collidingKeys), Outcome::read,
         Outcome::read, "kB B B B B B B B B B B B ", kilobyte + "4095"},
        {"elements of names of their own", listOf (pair ("k", "v") + namesOfTheirOwn), Outcome::refused,
         Outcome::refused},
        {"values of the kinds of another writer's lists",
         listOf ("<key>k</key><integer>1</integer><key>t</key><true/>"), Outcome::refused, Outcome::refused},
        {"as many keys as a board of its size holds", atTheBound (0), Outcome::read, Outcome::read, "k299",
         "v"},
        {"one key more", atTheBound (1), Outcome::refused, Outcome::refused},
        {"CDATA, comments and character references",
         listOf ("<key>k</key><!-- c --><string>a<![CDATA[<b>]]>&#x1F4F7;</string>"), Outcome::read,
         Outcome::read, "k", "a<b>\xf0\x9f\x93\xb7"},
        {"11-byte elements, as many as their bytes allow", listOf (repeated ("<key></key>", 300000)),
         Outcome::refused, Outcome::refused},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        juce::String error;
        const auto project = readAsProject (c.text, error);
        if (c.asProject == Outcome::refused)
        {
            EXPECT_FALSE (project.has_value());
            EXPECT_EQ (error, "The project is damaged: its board cannot be read.");
        }
        else
        {
            ASSERT_TRUE (project.has_value()) << error;
            SxPropertySet board;
            const auto xml = project->body.getXmlValue ("EffectDictionary1");
            ASSERT_NE (xml, nullptr);
            board.restoreFromXml (*xml);
            EXPECT_TRUE (board.getValue (c.probeKey) == juce::String::fromUTF8 (c.probeValue.data(), static_cast<int> (c.probeValue.size())));
        }

        auto preset = sx::readPresetData (c.text.data(), c.text.size());
        if (c.asPreset == Outcome::refused)
        {
            EXPECT_EQ (preset.problem, "cannot be read");
            EXPECT_EQ (preset.settings.getAllProperties().size(), 0);
        }
        else
        {
            EXPECT_EQ (preset.layout, sx::PresetLayout::propertyList) << preset.problem;
            EXPECT_TRUE (preset.settings.getValue (c.probeKey) ==
                         juce::String::fromUTF8 (c.probeValue.data(), static_cast<int> (c.probeValue.size())));
        }
    }
}

// A project's body is a layer stack, and so is a preset of the stack or a layer preset; an effect
// preset holds a board's settings, whose bound is its list's (far fewer pairs for its size).
TEST (HostileLists, StreamsOfMoreSettingsThanAnyWriterMakesAreRefusedAtOnceAndTheRestReadWhole)
{
    // 100000 keys in a megabyte, and a count that claims two thousand million pairs over a few.
    auto manyKeys = projectBody (listOf (pair ("k", "v")));
    {
        juce::StringArray keys, values;
        for (int i = 0; i < 100000; ++i)
        {
            keys.add ("unique" + juce::String (i));
            values.add ("v");
        }
        sx::appendPairs (manyKeys.getAllProperties(), std::move (keys), std::move (values));
    }
    auto claimed = containerOf (projectBody (listOf (pair ("k", "v"))));
    const auto count = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (0x7fffffff));
    std::memcpy (static_cast<char*> (claimed.getData()) + sx::kContainerHeaderBytes, &count, 4);
    const auto stackBound = [] (int extra)
    { return containerOf (bodyAtTheBound (sx::storedStackFixedPairs, sx::storedStackBytesPerPair, extra)); };
    const auto boardBound = [] (int extra)
    { return containerOf (bodyAtTheBound (sx::storedListFixedKeys, sx::storedListBytesPerKey, extra)); };

    const struct
    {
        const char* shape;
        juce::MemoryBlock file;
        bool asStack, asBoard; // read (or refused) as a project and a stack's preset, as a board's preset
    } cases[] = {
        {"100000 keys of their own", containerOf (manyKeys), false, false},
        {"a count of 2^31 - 1 over seven pairs", claimed, false, false},
        {"as many pairs as a stack's stream of its size holds", stackBound (0), true, false},
        {"one pair more", stackBound (1), false, false},
        {"as many pairs as a board's stream of its size holds", boardBound (0), true, true},
        {"one pair more than that", boardBound (1), true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        int pairs = 0;
        {
            SxPropertySet all;
            juce::MemoryInputStream body (static_cast<const char*> (c.file.getData()) +
                                              sx::kContainerHeaderBytes,
                                          c.file.getSize() - sx::kContainerHeaderBytes, false);
            all.readFromStream (body);
            pairs = all.getAllProperties().size();
        }
        juce::String error;
        auto project = sx::project::readProjectData (c.file.getData(), c.file.getSize(), error);
        if (c.asStack)
        {
            ASSERT_TRUE (project.has_value()) << error;
            EXPECT_EQ (project->body.getAllProperties().size(), pairs - 1); // less the photo
        }
        else
        {
            EXPECT_FALSE (project.has_value());
            EXPECT_EQ (error.toStdString(),
                       "The project is damaged: it lists more settings than any project holds.");
        }

        // The same body as a preset of each kind, in the container and in the short container.
        juce::MemoryOutputStream shortForm;
        shortForm.writeInt (sx::kShortContainerMagic);
        shortForm.write (static_cast<const char*> (c.file.getData()) + sx::kContainerHeaderBytes,
                         c.file.getSize() - sx::kContainerHeaderBytes);
        for (const auto& [form, bytes] :
             {std::pair{"container", c.file}, std::pair{"short container", shortForm.getMemoryBlock()}})
            for (const auto kind : {sx::PresetBody::stack, sx::PresetBody::board})
            {
                SCOPED_TRACE (juce::String (form) + (kind == sx::PresetBody::stack ? ", stack" : ", board"));
                auto preset = sx::readPresetData (bytes.getData(), bytes.getSize(), kind);
                if (kind == sx::PresetBody::stack ? c.asStack : c.asBoard)
                {
                    EXPECT_TRUE (preset.problem.isEmpty()) << preset.problem;
                    EXPECT_FALSE (preset.endsEarly);
                    EXPECT_EQ (preset.settings.getAllProperties().size(), pairs);
                }
                else
                {
                    EXPECT_EQ (preset.problem.toStdString(),
                               "is damaged: it lists more settings than any preset holds");
                    EXPECT_EQ (preset.settings.getAllProperties().size(), 0);
                }
            }
    }
}
