// What the settings files carry: any text a person can type, paste or name a file with reads back
// exactly as it was set, as a value and as a key, from each kind of settings file; the shapes no
// writer of the program makes are set aside at once; the largest file the writer makes reads back.
#include "platform/AppPaths.h"
#include "platform/SettingsFiles.h"
#include "platform/UserSettings.h"
#include "support/SettingsDamageRecorder.h"
#include "support/TempFolder.h"
#include "support/TypedTexts.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
juce::String charText (juce::juce_wchar c)
{
    return juce::String::charToString (c);
}

// The texts every stored form is tested with, and what only a settings file meets: a control,
// CR or LF as the whole text (an attribute that is a reference alone), text that reads as XML
// (earlier versions kept such a value as an element), references as typed, padding, and a long
// text that needs base64 throughout.
std::vector<sxtest::TypedText> textsAPersonCanType()
{
    auto texts = sxtest::typedTexts();
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        texts.push_back ({"a C0 control inside a file name", "photo" + charText (c) + "name"});
    texts.push_back ({"a control alone", charText (1)});
    texts.push_back ({"CR alone", "\r"});
    texts.push_back ({"LF alone", "\n"});
    texts.push_back ({"reads as XML", "<b  a='1'>x &amp; y</b>"});
    texts.push_back ({"references", "&amp; &#1; &#x41; ]]>"});
    texts.push_back ({"spaces", "  padded  "});
    juce::String pattern;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        pattern << charText (c) << "x" << charText (0x4e00 + c);
    texts.push_back ({"long, every control throughout", juce::String::repeatedString (pattern, 700)});
    return texts;
}

// The table as values under plain keys and, where not empty, as keys of plain values.
struct Entry
{
    juce::String key, value, what;
};
std::vector<Entry> tableAsValuesAndKeys()
{
    std::vector<Entry> entries;
    int i = 0;
    for (const auto& t : textsAPersonCanType())
    {
        const auto what = juce::String (t.name) + " (row " + juce::String (i) + ")";
        entries.push_back ({"value " + juce::String (i), t.text, what + " as a value"});
        if (t.text.isNotEmpty())
            entries.push_back ({t.text, "key " + juce::String (i), what + " as a key"});
        ++i;
    }
    return entries;
}

class SettingsText : public ::testing::Test
{
protected:
    void SetUp() override { sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data")); }
    void TearDown() override { sx::paths::clearOverrideRoots(); }

    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
};
} // namespace

TEST_F (SettingsText, EveryTextAPersonCanTypeReadsBackExactlyFromEachSettingsFile)
{
    const auto table = tableAsValuesAndKeys();

    // The main settings and the default look's (files made with settingsFileOptions).
    for (const auto* name : {"Board", "Board_DefaultLayerSettings"})
    {
        SCOPED_TRACE (name);
        {
            sx::SettingsFile settings (sx::settingsFileOptions (name, "Board"));
            for (const auto& entry : table)
                settings.setValue (entry.key, entry.value);
            const auto saved = sx::saveSettings (settings);
            ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        }
        sx::SettingsFile again (sx::settingsFileOptions (name, "Board"));
        EXPECT_EQ (again.getAllProperties().size(), static_cast<int> (table.size()));
        for (const auto& entry : table)
        {
            EXPECT_TRUE (again.containsKey (entry.key)) << entry.what;
            EXPECT_EQ (again.getValue (entry.key), entry.value) << entry.what;
        }
    }

    // The remembered folders and choices.
    const auto defaults = folder.child ("UserDefaults.xml");
    {
        sx::PropertiesFileSettingsStore store (defaults);
        for (const auto& entry : table)
            store.setValue (entry.key, entry.value);
        store.flush();
    }
    sx::PropertiesFileSettingsStore again (defaults);
    for (const auto& entry : table)
        EXPECT_EQ (again.getValue (entry.key), entry.value) << entry.what;
}

namespace
{
// Attributes " <prefix><first>=\"\"" ... for count names in a row.
std::string emptyAttributes (const char* prefix, int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += std::string (" ") + prefix + std::to_string (i) + "=\"\"";
    return text;
}
} // namespace

// More attributes on one element than a writer of the program puts there, or more different
// attribute names in one file than it uses (each new name costs the framework's pool of names a
// move of all the others, and is never freed): damage, set aside at once and told.
TEST_F (SettingsText, ShapesNoWriterMakesAreSetAsideAndTold)
{
    constexpr int kPerEntry = sx::kMaxSettingsAttributes - 2; // beside "name" and "val"
    std::string manyNames = "<PROPERTIES>";
    for (int i = 0; 2 + i * kPerEntry <= sx::kMaxSettingsAttributeNames; ++i)
        manyNames += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"\"" +
                     emptyAttributes ("n", i * kPerEntry, kPerEntry) + "/>";
    manyNames += "</PROPERTIES>";
    const juce::String tooMany =
        "more than " + juce::String (sx::kMaxSettingsAttributes) + " attributes on one element";
    const juce::String tooManyNames =
        "more than " + juce::String (sx::kMaxSettingsAttributeNames) + " different attribute names";
    const juce::String notText = "a key or value in base64 that holds no text";
    const struct
    {
        const char* what;
        std::string text;
        juce::String problem;
    } cases[] = {
        {"one attribute too many on an entry",
         "<PROPERTIES><VALUE name=\"k\" val=\"v\"" +
             emptyAttributes ("a", 0, sx::kMaxSettingsAttributes - 1) + "/></PROPERTIES>",
         tooMany},
        {"one attribute too many on an element inside a value",
         "<PROPERTIES><VALUE name=\"k\"><x" + emptyAttributes ("a", 0, sx::kMaxSettingsAttributes + 1) +
             "/></VALUE></PROPERTIES>",
         tooMany},
        {"more attribute names than the limit", manyNames, tooManyNames},
        {"a value that is not base64", "<PROPERTIES><VALUE name=\"k\" valBase64=\"YWJj!\"/></PROPERTIES>",
         notText},
        {"a key whose base64 is cut short", "<PROPERTIES><VALUE nameBase64=\"YWJ\" val=\"v\"/></PROPERTIES>",
         notText},
        {"a value whose base64 holds a NUL",
         "<PROPERTIES><VALUE name=\"k\" valBase64=\"YQBi\"/></PROPERTIES>", notText},
        {"a value whose base64 holds no UTF-8",
         "<PROPERTIES><VALUE name=\"k\" valBase64=\"/w==\"/></PROPERTIES>", notText},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sxtest::SettingsDamageRecorder recorder;
        const auto file = folder.child ("Board.plist");
        file.getSiblingFile ("Board.plist.damaged").deleteFile();
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));
        const auto check = sx::guardSettingsFile (file);
        EXPECT_EQ (check.problem, c.problem);
        recorder.expectKeptAsideAndTold (file, c.text);
    }
}

// Files the framework's writer made (as every earlier version of the program wrote them, values
// that read as XML kept as elements) read as the framework reads them, at the limits of
// attributes too.
TEST_F (SettingsText, FilesWrittenBeforeReadAsTheFrameworkReadsThem)
{
    const auto file = folder.child ("Old.plist");
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::StringArray values = {
        "plain",
        juce::String::fromUTF8 ("/home/someone/Pictures/caf\xc3\xa9 & <friends>.jpg"),
        "line one\nline two\r\n\ttabbed",
        "<plist version=\"1.0\"><dict><key>name</key><string>Chalk &amp; slate</string></dict></plist>",
        "<a b=\"1\" c='2'>text<d/>more &lt;text&gt;<e>  </e></a>",
        "<a>  <b/>\n  <c> x </c></a>",
        "<a><![CDATA[<raw> & ]]> after</a>",
        "<a><!-- a comment --><b/></a>",
        juce::String::fromUTF8 (
            "<a t=\"tab\tand\nline\">line one\nline\ttwo\r\nthree\rfour caf\xc3\xa9 \xf0\x9f\x98\x80</a>"),
    };
    // As many attributes on an element, and attribute names in the file, as the reader takes: the
    // values above use six names ("name", "val", "version", "b", "c" and "t").
    for (int first = 0, left = sx::kMaxSettingsAttributeNames - 6; left > 0;
         first += sx::kMaxSettingsAttributes)
    {
        const int count = std::min (left, sx::kMaxSettingsAttributes);
        values.add ("<x" + juce::String (emptyAttributes ("a", first, count)) + "/>");
        left -= count;
    }
    {
        juce::PropertiesFile writer (file, options);
        for (int i = 0; i < values.size(); ++i)
            writer.setValue ("key" + juce::String (i), values[i]);
        ASSERT_TRUE (writer.save());
    }
    const auto written = file.loadFileAsString();
    ASSERT_TRUE (written.contains ("<plist version=\"1.0\">")) << "kept as an element";

    juce::PropertiesFile byFramework (file, options);
    sx::SettingsFile ours (file, options);
    EXPECT_FALSE (sx::guardSettingsFile (file).wasDamaged());
    ASSERT_EQ (byFramework.getAllProperties().size(), values.size());
    EXPECT_EQ (ours.getAllProperties(), byFramework.getAllProperties());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ (ours.getValue ("key" + juce::String (i)), byFramework.getValue ("key" + juce::String (i)))
            << values[i];
}

// A value kept as an element that holds an element after text: the framework's one-line writer
// indents such an element with the line end its one-line form lacks, and its loader crashed where
// the element needed one. The value reads as that writer would have written it with an empty line
// end (where it does not crash, as it writes it: see the test above).
TEST_F (SettingsText, AValueOfElementsAfterTextReadsAsOneLine)
{
    const std::string longValue (70, 'x');
    const struct
    {
        const char* what;
        std::string element;
        std::string value;
    } cases[] = {
        {"an element inside an element after text", "<a>t<b><c/></b></a>", "<a>t<b>  <c/></b></a>"},
        {"long attributes after text", "<a>t<b one=\"" + longValue + "\" two=\"y\"/>u</a>",
         "<a>t<b one=\"" + longValue + "\"   two=\"y\"/>u</a>"},
        {"a list after text, with CDATA and a comment",
         "<plist version=\"1.0\">v<dict><key>a</key><string>x<![CDATA[<&>]]><!-- c "
         "-->y</string></dict></plist>",
         "<plist version=\"1.0\">v<dict>  <key>a</key>  <string>x&lt;&amp;&gt;y</string></dict></plist>"},
        {"deeper, after elements written on one line", "<a><b>t<c><d/></c></b><e/></a>",
         "<a><b>t<c>  <d/></c></b><e/></a>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = "<PROPERTIES><VALUE name=\"k\">" + c.element + "</VALUE></PROPERTIES>";
        sx::SettingsValues values;
        const auto read = sx::readSettingsText (text.data(), text.size(), &values);
        ASSERT_TRUE (read.wasOk()) << read.getErrorMessage();
        EXPECT_EQ (values["k"], juce::String (c.value));
    }
}

// As many values as the reader takes, each of text XML cannot carry, in a file within a few
// kilobytes of the largest the reader takes: written and read back whole. One value more is
// refused at the save.
TEST_F (SettingsText, TheLargestFileTheWriterMakesReadsBack)
{
    const auto file = sx::paths::settingsFolder ("Board").getChildFile ("Board.plist");
    const auto options = sx::settingsFileOptions ("Board", "Board");
    // Six bytes of UTF-8, eight of base64.
    const auto unit = charText (1) + charText (0x5199) + "\r\n";
    std::map<juce::String, juce::String> expected;
    {
        sx::SettingsFile settings (options);
        const auto perValue = (sx::kMaxSettingsFileBytes - 8192) / sx::kMaxSettingsValues;
        const auto units = static_cast<int> ((perValue - 48) / 8);
        // In one insert: setting them one by one walks every key each time.
        std::map<juce::String, juce::String> values;
        for (int i = 0; i < sx::kMaxSettingsValues; ++i)
            values["key" + juce::String (i).paddedLeft ('0', 5)] =
                juce::String::repeatedString (unit, units) + juce::String (i);
        settings.getAllProperties().addMap (values);
        settings.setNeedsToBeSaved (true);
        ASSERT_TRUE (sx::saveSettings (settings).wasOk());
        // The last value takes what room is left.
        const auto room = sx::kMaxSettingsFileBytes - file.getSize() - 4096;
        const auto last = "key" + juce::String (sx::kMaxSettingsValues - 1).paddedLeft ('0', 5);
        settings.setValue (last, settings.getValue (last) +
                                     juce::String::repeatedString (unit, static_cast<int> (room / 8)));
        const auto saved = sx::saveSettings (settings);
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_GT (file.getSize(), sx::kMaxSettingsFileBytes - 8192);
        for (int i = 0; i < settings.getAllProperties().size(); ++i)
            expected[settings.getAllProperties().getAllKeys()[i]] =
                settings.getAllProperties().getAllValues()[i];

        settings.setValue ("one more", "x");
        const auto refused = sx::saveSettings (settings, sx::SettingsFailureTelling::toldByCaller);
        EXPECT_EQ (refused.getErrorMessage(),
                   "The settings cannot be saved, as the file would not read back (more than " +
                       juce::String (sx::kMaxSettingsValues) + " entries).");
    }
    sx::SettingsFile again (options);
    EXPECT_FALSE (again.getCheck().wasDamaged()) << again.getCheck().problem;
    const auto& read = again.getAllProperties();
    ASSERT_EQ (read.size(), sx::kMaxSettingsValues);
    std::map<juce::String, juce::String> readBack;
    for (int i = 0; i < read.size(); ++i)
        readBack[read.getAllKeys()[i]] = read.getAllValues()[i];
    EXPECT_TRUE (readBack == expected);
}
