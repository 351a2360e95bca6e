// The element tree the XML guard builds in its one pass over expat is the tree the framework's
// parser made of the same text, and the shapes that made that parser quadratic are refused.
#include "platform/XmlGuard.h"

#include <gtest/gtest.h>

namespace
{
juce::String oneLine (const juce::XmlElement* e)
{
    return e == nullptr ? juce::String ("(none)")
                        : e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

TEST (XmlGuardTree, IsTheFrameworkParsersTreeOfTheSameText)
{
    const char* const cases[] = {
        // The framework writer's layout, CR LF and indentation included.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist>\r\n  <dict>\r\n    <key>k</key>\r\n"
        "    <string>a&lt;b</string>\r\n  </dict>\r\n</plist>\r\n",
        "<a>x&amp;y&#233;&#128512;&#x1F600;z&#9;</a>",
        // CDATA sections: text elements of their own, as written (CR kept), the empty one too.
        "<a>x<![CDATA[y\r\nz\rw]]>v<![CDATA[]]><![CDATA[  ]]></a>",
        // Comments inside and between texts; text of white space only left out.
        "<a>  <!-- c -->  <b/> t <!-- c --> u <c/>  </a>",
        "<a>  &#32; <b/>&#10;</a>",
        "<a>\t\n </a>",
        "<a>\xc2\xa0</a>",
        "<a>\xe2\x80\x83 </a>",
        // Attribute values as written: tab, CR and LF are not folded into blanks.
        "<a at=\"x\ty\r\nz\nw\" b='1&amp;2&#9;' c=\"&lt;&gt;&quot;&apos;\"/>",
        "<a\n  b=\"1\"\n  c='&#x41;\tB'>t</a>",
        // Line ends in text become LF; a reference to CR stays CR.
        "<a>line\r\nline\rline\nend&#13;x\r</a>",
        // A property list's usual prolog.
        "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"http://example.com/plist.dtd\">\n"
        "<plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>",
        "<a><b></b><c/>text<d>in</d>after</a>",
        "<a xml:lang=\"en\" x.y-z_w=\"1\">t</a>",
        "<plist><dict><key>a</key><string><b>x</b>y</string></dict></plist>",
    };
    const sx::XmlLimits limits;
    for (const char* text : cases)
    {
        SCOPED_TRACE (text);
        const auto framework = juce::parseXML (juce::String::fromUTF8 (text));
        ASSERT_NE (framework, nullptr);
        const auto built = sx::parseCheckedXml (juce::String::fromUTF8 (text), limits);
        ASSERT_NE (built, nullptr);
        EXPECT_TRUE (built->isEquivalentTo (framework.get(), false))
            << "built:     " << oneLine (built.get()) << "\nframework: " << oneLine (framework.get());
    }
}

TEST (XmlGuardTree, RefusesWhatNoWriterOfOursProducesAndReadsTheRest)
{
    const auto attributes = [] (int count, bool distinct)
    {
        std::string text = "<a";
        for (int i = 0; i < count; ++i)
            text += " n" + std::to_string (distinct ? i : 0) + "x" + std::to_string (i) + "=\"v\"";
        return text + "/>";
    };
    const auto namesOverElements = [] (int names)
    {
        std::string text = "<a>";
        for (int i = 0; i < names; ++i)
            text += "<b n" + std::to_string (i) + "=\"v\"/>";
        return text + "</a>";
    };
    const std::string external = "<!DOCTYPE a SYSTEM \"a.dtd\">";
    const struct
    {
        std::string text;
        const char* problem; // empty: read
    } cases[] = {
        {attributes (4, true), ""},
        {attributes (5, true), "more than 4 attributes on one element"},
        {namesOverElements (8), ""},
        {namesOverElements (9), "more than 8 distinct attribute names"},
        {"<a><b name=\"1\" val=\"2\"/><b name=\"3\" val=\"4\"/></a>", ""},
        {"<!DOCTYPE a PUBLIC \"-//Example//DTD A//EN\" \"a.dtd\"><a version=\"1.0\"/>", ""},
        {"<!DOCTYPE a><a/>", ""},
        {"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", "a document type declaration with an internal subset"},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "a document type declaration with an internal subset"},
        {external + "<a>&e;</a>", "a reference to an undeclared entity"},
        {external + "<a b=\"&e;\"/>", "a reference to an undeclared entity"},
        {external + "<a b=\"&amp;&#65;\"/>", ""},
        {"<a>&e;</a>", "undefined entity at line 1"},
        {"<a><?pi x?></a>", "a processing instruction"},
        {"<a\xc3\xa9/>", "an element name of other characters than letters, digits, '_', '-', ':' and '.'"},
        {"<a b\xc3\xa9=\"1\"/>", "an attribute name of other characters than letters, digits, '_', '-', ':' and '.'"},
        {"<a>" + std::string (60, 'x') + "</a>", ""},
        // Equals signs that are no attributes: in values, text, comments, CDATA and a literal.
        {"<!DOCTYPE a PUBLIC \"a=b=c=d=e\" \"x\"><a b='1=2=3=4=5' c=\"=>\"><!-- d=1 e=2 f=3 g=4 h=5 -->"
         "x=1 y=2 z=3 w=4 v=5<![CDATA[<p q=1 r=2 s=3 t=4 u=5>]]></a>",
         ""},
    };
    sx::XmlLimits limits;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::String problem;
        const auto tree = sx::parseCheckedXml (c.text.data(), c.text.size(), limits, &problem);
        EXPECT_EQ (problem, juce::String (c.problem));
        EXPECT_EQ (tree != nullptr, std::string (c.problem).empty());
        EXPECT_EQ (sx::checkXmlText (c.text.data(), c.text.size(), limits).getErrorMessage(), juce::String (c.problem));
    }

    // CDATA sections count as elements: each is an element of the tree.
    limits.maxElements = 3;
    EXPECT_EQ (sx::checkXmlText ("<a><![CDATA[]]><![CDATA[]]></a>", 31, limits).getErrorMessage(), "");
    EXPECT_EQ (sx::checkXmlText ("<a><![CDATA[]]><![CDATA[]]><![CDATA[]]></a>", 43, limits).getErrorMessage(),
               "more than 3 elements");

    // A reader of one writer's lists: only the names listed, and no more elements and CDATA
    // sections directly inside any one element than maxChildren (text between them is none).
    sx::XmlLimits written;
    written.elementNames = {"a", "b"};
    written.maxChildren = 2;
    const std::pair<std::string, const char*> shapes[] = {
        {"<a><b><b/><b/></b><b>x</b></a>", ""},
        {"<a>text<b/>text<b/>text</a>", ""},
        {"<a><b/><c/></a>", "an element of a name that such lists never hold"},
        {"<c/>", "an element of a name that such lists never hold"},
        {"<a><b/><b/><b/></a>", "more than 2 elements inside one element"},
        {"<a><b><b/><b/><b/></b></a>", "more than 2 elements inside one element"},
        {"<a><b/><![CDATA[]]><![CDATA[]]></a>", "more than 2 elements inside one element"},
    };
    for (const auto& [text, problem] : shapes)
    {
        SCOPED_TRACE (text);
        juce::String found;
        EXPECT_EQ (sx::parseCheckedXml (text.data(), text.size(), written, &found) != nullptr,
                   std::string (problem).empty());
        EXPECT_EQ (found, juce::String (problem));
        EXPECT_EQ (sx::checkXmlText (text.data(), text.size(), written).getErrorMessage(),
                   juce::String (problem));
    }
}
