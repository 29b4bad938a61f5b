/*
 * Checks the XML document and node classes of host/xml.h by parsing short texts, walking and
 * editing the tree, and comparing what comes back. A document hands out XmlNode handles, and a
 * lookup that finds nothing gives a handle that tests false instead of throwing. Refused edits and
 * malformed text given to parse raise XmlError, while tryParse and save report through their
 * result and an error string. The cases share no mutable state, and those that touch files each
 * make their own TempDir.
 */
#include "host/xml.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.h"

namespace host {
namespace {

using test::TempDir;

// Comments sit both before the document element and among the language elements, so a walk that
// counted them would give wrong child counts and positions.
constexpr std::string_view kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- a comment the walk must not see -->
<localization>
  <languages>
    <!-- translators: keep the codes -->
    <language code="en_UK" name="English"/>
    <language code="de_DE" name="German"/>
  </languages>
  <strings>
    <string key="title" text="Dice &amp; Cards">Inner <![CDATA[<text>]]></string>
  </strings>
</localization>
)";

TEST(Xml, WalksElementsByPathAndReadsAttributesByNameAndPosition) {
  const XmlDocument doc = XmlDocument::parse(kTable);
  ASSERT_FALSE(doc.empty());
  EXPECT_EQ(doc.documentElement().name(), "localization");
  EXPECT_TRUE(doc.root().isDocument());
  EXPECT_EQ(doc.root().childCount(), 1u) << "comments and the declaration are no children";

  const XmlNode languages = doc.select("localization/languages");
  ASSERT_TRUE(languages);
  // A leading slash makes no difference when the document is asked, and an empty path gives back
  // the node itself.
  EXPECT_EQ(doc.select("/localization/languages"), languages);
  EXPECT_EQ(languages.select(""), languages);
  EXPECT_EQ(languages.parent().select("languages"), languages);
  EXPECT_EQ(languages.childCount(), 2u);
  EXPECT_EQ(languages.firstChild().attribute("code"), "en_UK");
  EXPECT_EQ(languages.childAt(1).attributeAt(1), (XmlAttribute{"name", "German"}));
  // Positions count from 0, so 2 is one past the last of two; reading there gives a false result,
  // not an error.
  EXPECT_FALSE(languages.childAt(2));
  EXPECT_FALSE(languages.childAt(1).attributeAt(2));
  EXPECT_FALSE(languages.firstChild().attribute("missing"));
  EXPECT_EQ(languages.firstChild().attributeCount(), 2u);

  const XmlNode title = doc.select("localization/strings/string");
  EXPECT_EQ(title.attribute("text"), "Dice & Cards");
  // The element holds the text "Inner " and then a CDATA piece; text() yields the first piece
  // alone and keeps its trailing space.
  EXPECT_EQ(title.text(), "Inner ");
  EXPECT_FALSE(doc.select("localization/nothing"));
  EXPECT_FALSE(doc.select("languages")) << "paths start at the node they are asked of";
}

TEST(Xml, PathFindsTheFirstMatchInDocumentOrderAcrossBranches) {
  const XmlDocument doc = XmlDocument::parse("<r><a/><a><b id='2'/></a><a><b id='3'/></a></r>");
  // The first a has no b, so a walk that settled on the first match of each step would find
  // nothing. It has to go on to the second a, whose b has id 2, and stop before the third.
  EXPECT_EQ(doc.select("r/a/b").attribute("id"), "2");
}

TEST(Xml, ParseErrorsNameTheSourceLineAndOffset) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"<a>\n  <b>\n</a>", "line 3"},
      {"<a>\n<b x='1' y='' x='2'/></a>", "line 2, column 2"},
      {"<a/>\n<b/>", "second top-level element <b>"},
      {"", "offset 0"},
      {"just text", "line 1"},
  };
  for (const auto& [text, where] : cases) {
    std::string error;
    EXPECT_FALSE(XmlDocument::tryParse(text, "table.xml", &error)) << text;
    EXPECT_NE(error.find("table.xml: "), std::string::npos) << error;
    EXPECT_NE(error.find(where), std::string::npos) << error;
  }
  EXPECT_THROW(XmlDocument::parse("<a>", "x"), XmlError);

  TempDir tmp;
  // Caught by hand because the message is checked too; ADD_FAILURE is reached only if load
  // returns.
  try {
    XmlDocument::load(tmp / "missing.xml");
    ADD_FAILURE() << "a missing file loads";
  } catch (const XmlError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.xml"), std::string::npos);
  }
}

// A declared entity is never resolved: neither a file, nor an internal
// expansion that could grow the document.
TEST(Xml, DoctypeEntitiesAreNeverResolved) {
  TempDir tmp;
  {
    // The inner scope closes the stream, so the words are on disk before the parse and a resolved
    // entity would really bring them in.
    std::ofstream secret(tmp / "secret.txt");
    secret << "TOP SECRET";
  }
  // Expanded, &bigger; would be four times ten x's, 40 characters; the checks below expect the
  // reference itself to stay as text.
  const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n  <!ENTITY ext SYSTEM \"file://" +
                           (tmp / "secret.txt").string() +
                           "\">\n  <!ENTITY big \"xxxxxxxxxx\">\n  <!ENTITY bigger \"&big;&big;&big;&big;\">\n]>\n"
                           "<r a=\"&ext;\">&ext;<b>&bigger;</b></r>";
  const XmlDocument doc = XmlDocument::parse(text, "hostile.xml");
  EXPECT_EQ(doc.root().childCount(), 1u) << "the DOCTYPE is no node";
  const XmlNode r = doc.documentElement();
  EXPECT_EQ(r.attribute("a"), "&ext;");
  EXPECT_EQ(r.text(), "&ext;");
  EXPECT_EQ(r.child("b").text(), "&bigger;");
  EXPECT_EQ(doc.toString().find("TOP SECRET"), std::string::npos);
}

TEST(Xml, EditsRoundTripThroughAFile) {
  TempDir tmp;
  XmlDocument doc;
  XmlNode settings = doc.appendChild("settings");
  XmlNode group = settings.appendChild("scores");
  group.setAttribute("id", "1");
  XmlNode record = group.appendChild("entry");
  record.setAttribute("name", "a \"quoted\" <name> & more");
  record.setAttribute("value", "1");
  record.setAttribute("value", "2");  // updates in place
  record.setAttribute("extra", "x");
  EXPECT_TRUE(record.removeAttribute("extra"));
  EXPECT_FALSE(record.removeAttribute("extra"));
  group.appendChild("entry").setText("line one\nline two");

  std::string error;
  // The test never creates the sub folder, so save has to. The load below needs the file, hence
  // ASSERT.
  ASSERT_TRUE(doc.save(tmp / "sub/saved.xml", &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(tmp / "sub/saved.xml.tmp"));

  const XmlDocument back = XmlDocument::load(tmp / "sub/saved.xml");
  const XmlNode entry = back.select("settings/scores/entry");
  EXPECT_EQ(back.select("settings/scores").attribute("id"), "1");
  // Compares order as well as content: value holds 2 yet still follows name, and the removed extra
  // is gone.
  EXPECT_EQ(entry.attributes(), (std::vector<XmlAttribute>{{"name", "a \"quoted\" <name> & more"}, {"value", "2"}}));
  EXPECT_EQ(back.select("settings/scores").childAt(1).text(), "line one\nline two");
  EXPECT_EQ(back.source(), (tmp / "sub/saved.xml").string());
}

TEST(Xml, RefusesNamesItCouldNotReadBack) {
  XmlDocument doc;
  XmlNode root = doc.appendChild("root");
  for (std::string_view bad : {"", "two words", "1st", "a<b", "-x"}) {
    EXPECT_THROW(root.appendChild(bad), XmlError) << bad;
    EXPECT_THROW(root.setAttribute(bad, "v"), XmlError) << bad;
  }
  EXPECT_THROW(doc.root().setAttribute("a", "b"), XmlError);
  // Reading the output back shows that the refused calls left no attribute behind.
  EXPECT_EQ(XmlDocument::parse(doc.toString()).documentElement().attributeCount(), 0u);
}

TEST(Xml, RemovedElementsReadAsNoneAndAreNotSaved) {
  XmlDocument doc = XmlDocument::parse("<r><a><deep x='1'/></a><b/></r>");
  XmlNode r = doc.documentElement();
  XmlNode a = r.child("a");
  XmlNode deep = a.firstChild();
  XmlNode b = r.child("b");

  EXPECT_FALSE(a.removeChild(b)) << "not a child of a";
  ASSERT_TRUE(r.removeChild(a));
  EXPECT_FALSE(r.removeChild(a)) << "already gone";
  // deep was never removed itself, but goes dead along with its parent a. Its x was set before the
  // removal and must no longer be readable.
  for (const XmlNode& gone : {a, deep}) {
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.name(), "");
    EXPECT_FALSE(gone.attribute("x"));
    EXPECT_TRUE(gone.children().empty());
  }
  EXPECT_THROW(deep.setAttribute("x", "2"), XmlError);
  EXPECT_THROW(a.appendChild("c"), XmlError);
  EXPECT_EQ(r.childCount(), 1u);
  // The handle b outlives its sibling's removal and now names the first child.
  EXPECT_EQ(r.firstChild(), b);

  EXPECT_THROW(doc.appendChild("second"), XmlError) << "XML has one document element";
  const std::string text = doc.toString();
  EXPECT_EQ(text.find("deep"), std::string::npos) << text;
  // Copying after a removal must not bring the removed elements back.
  const XmlDocument copy = doc;
  EXPECT_EQ(copy.toString(), text);

  // With the document element itself removed, a new one takes its place.
  ASSERT_TRUE(doc.root().removeChild(r));
  EXPECT_TRUE(doc.empty());
  doc.appendChild("fresh").setAttribute("n", "1");
  EXPECT_EQ(doc.documentElement().name(), "fresh");
  EXPECT_EQ(doc.root().childCount(), 1u);
  EXPECT_EQ(XmlDocument::parse(doc.toString()).documentElement().attribute("n"), "1");
}

TEST(Xml, HandlesKeepTheirDocumentAndCopiesAreSeparate) {
  XmlNode kept;
  {
    XmlDocument doc = XmlDocument::parse("<r><a/></r>");
    kept = doc.select("r/a");
    XmlDocument copy = doc;
    copy.select("r/a").setAttribute("changed", "1");
    // The edit went to the copy, while kept still belongs to doc.
    EXPECT_FALSE(kept.hasAttribute("changed"));
  }
  // Both documents have gone out of scope here, so the handle alone must keep its tree alive.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept.name(), "a");
  EXPECT_FALSE(XmlNode());
  // Selecting from an empty handle gives another empty one, so chained lookups need no check at
  // each step.
  EXPECT_EQ(XmlNode().select("a"), XmlNode());
}

}  // namespace
}  // namespace host
