/*
 * Tests a small XML reader and the partner properties loader that is built on it. SetText hands
 * the reader its text, and each NextTag call returns the next element's name, its raw attribute
 * string and its content, or an invalid tag when no element is left. Nested elements are read by
 * giving a tag's content to a second reader. PartnerProperties::Load reads a properties file into
 * the app's title and company, its update check and the default graphics mode.
 */
#include "base/ParseXML.h"
#include "PartnerProperties.h"
#include "RenderSupport.h"

TEST(ParseXML, ElementWithQuotedAttributesAndContent)
{
    ParseXML reader;
    // The junk before the first tag is skipped, and the tail holds no tag, so the second NextTag
    // call returns an invalid tag.
    reader.SetText("junk <a x=\"1 2\" y='3'>hello</a> tail");
    ParseXMLTag tag = reader.NextTag();
    ASSERT_TRUE(tag.IsValid());
    EXPECT_EQ(tag.name, "a");
    // The attribute string keeps its quotes, while GetAttribute strips single and double quotes
    // alike, and an index past the count gives an invalid attribute.
    EXPECT_EQ(tag.attributes, "x=\"1 2\" y='3'");
    EXPECT_EQ(tag.content, "hello");
    ASSERT_EQ(tag.AttributeCount(), 2);
    EXPECT_EQ(tag.GetAttribute(0).name, "x");
    EXPECT_EQ(tag.GetAttribute(0).content, "1 2");
    EXPECT_EQ(tag.GetAttribute(1).name, "y");
    EXPECT_EQ(tag.GetAttribute(1).content, "3");
    EXPECT_FALSE(tag.GetAttribute(2).IsValid());
    EXPECT_FALSE(reader.NextTag().IsValid());
}

TEST(ParseXML, ContentRulesTable)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* content;
    };
    // Content ends at the first closing tag of that name, with no count of nesting:
    // "<a>1<a>2</a>3</a>" yields "1<a>2". An element that is never closed runs to the end of the
    // text.
    const Case cases[] = {
        {"<note>line one\r\nline\ttwo</note>", "note", "line onelinetwo"},  // control characters dropped
        {"<Item>x</ITEM>", "Item", "x"},                                       // closing tag without case
        {"<a>1<a>2</a>3</a>", "a", "1<a>2"},                                   // ends at the inner closing tag
        {"<outer><inner k=v>v</inner></outer>", "outer", "<inner k=v>v</inner>"},
        {"<open>never closed", "open", "never closed"},
        {"<b   spaced=1>z</b>", "b", "z"},
        {"<e>&amp;</e>", "e", "&amp;"},  // no entity decoding
        {"<h>caf\xc3\xa9</h>", "h", "caf"},  // bytes above 127 dropped like control characters
    };
    for (const Case& c : cases)
    {
        ParseXML reader;
        reader.SetText(c.text);
        ParseXMLTag tag = reader.NextTag();
        ASSERT_TRUE(tag.IsValid()) << c.text;
        EXPECT_EQ(tag.name, c.name) << c.text;
        EXPECT_EQ(tag.content, c.content) << c.text;
    }
    ParseXML spaced;
    spaced.SetText("<b   spaced=1>z</b>");
    // The run of spaces between the name and the first attribute is not kept in the attribute
    // string.
    EXPECT_EQ(spaced.NextTag().attributes, "spaced=1");
    ParseXML cut;
    cut.SetText("<unterminated attr=1");
    // A tag with no closing '>' gives no element at all.
    EXPECT_FALSE(cut.NextTag().IsValid());
    ParseXML none;
    EXPECT_FALSE(none.NextTag().IsValid());
    // A reader that was never given text returns an invalid tag, and ReadChar returns 0.
    EXPECT_EQ(none.ReadChar(), 0);
}

TEST(ParseXML, NestedElementsReadWithASecondReader)
{
    ParseXML outer;
    outer.SetText("<list><item>one</item><item n='2'>two</item></list><other/>");
    ParseXMLTag list = outer.NextTag();
    ASSERT_TRUE(list.IsValid());
    ParseXML inner;
    // The outer tag's content still holds the inner elements as raw text, so a second reader walks
    // them until NextTag returns an invalid tag.
    inner.SetText(list.content);
    std::vector<std::string> items;
    for (ParseXMLTag t = inner.NextTag(); t.IsValid(); t = inner.NextTag()) items.push_back(t.content);
    EXPECT_EQ(items, (std::vector<std::string>{"one", "two"}));
    ParseXMLTag copy = list;
    EXPECT_EQ(copy.content, list.content);
}

class PartnerPropertiesTest : public RenderTest
{
};

TEST_F(PartnerPropertiesTest, PropertiesSetTitleCompanyUpdatesAndDefaultMode)
{
    // Four of the eight Property elements count: Title, partnername (found under an upper-case ID
    // attribute), DontUpdate and DefaultWindowed. The ones keyed by name, with no attributes or
    // with an unknown id do not count, and neither does the Title inside Other.
    WriteFileText(data / "properties/partner.xml",
                  "<Properties>\r\n"
                  "  <Property id=\"Title\">Gloob Deluxe</Property>\r\n"
                  "  <Property ID=\"partnername\">Some Partner</Property>\r\n"
                  "  <Property id=\"DontUpdate\">true</Property>\r\n"
                  "  <Property id=\"DefaultWindowed\">1</Property>\r\n"
                  "  <Property name=\"Title\">ignored</Property>\r\n"
                  "  <Property>no attributes</Property>\r\n"
                  "  <Property id=\"Unknown\">x</Property>\r\n"
                  "</Properties>\r\n"
                  "<Other><Property id=\"Title\">hidden</Property></Other>\r\n");
    App app;
    // The default mode starts fullscreen, so the test shows DefaultWindowed=1 turning that off
    // while the width and depth stay as they were.
    gGraphics.SetDefaultMode(800, 600, 16, true);
    EXPECT_EQ(PartnerProperties::Load(), 4);
    EXPECT_EQ(app.Title(), "Gloob Deluxe");
    EXPECT_EQ(app.Company(), "Some Partner");
    EXPECT_FALSE(app.updateCheckAllowed);
    EXPECT_FALSE(gGraphics.DefaultFullscreen());
    EXPECT_EQ(gGraphics.DefaultWidth(), 800);
    EXPECT_EQ(gGraphics.DefaultDepth(), 16);
    // A missing file changes nothing.
    EXPECT_EQ(PartnerProperties::Load("properties\\missing.xml"), 0);
    EXPECT_EQ(app.Title(), "Gloob Deluxe");
}
