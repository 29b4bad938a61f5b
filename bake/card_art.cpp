/*
 * Builds a card's SVG by filling a template with a rank in outlines and a suit drawing, and runs
 * that for 52 cards from the command line. smallCardSvg reads the suit file first, because its ink
 * colours the rank and its viewBox sets the scale of the symbol. It then edits its own parsed copy
 * of the template, so one template text serves every card. Errors travel as exceptions up to
 * cardsMain, which turns them into a message and an exit status.
 */
#include "bake/card_art.h"

#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "bake/bake_error.h"
#include "bake/number_art.h"
#include "bake/output.h"

namespace bake {
namespace {

// Numbers separated by commas or spaces, as SVG writes a viewBox.
std::vector<double> numbers(std::string text, size_t count, std::string_view what, std::string_view where) {
  // With commas turned into spaces, "0,0,40,60" and "0 0 40 60" split into the same four items.
  for (char& c : text)
    if (c == ',') c = ' ';
  std::vector<double> out;
  std::istringstream in(text);
  bool bad = false;
  for (std::string item; in >> item;) {
    size_t used = 0;
    double v = 0;
    try {
      v = std::stod(item, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stod stops at the first character it cannot use, so "12px" reads as 12 with used = 2 of 4
    // and is refused. It also accepts "inf" and "nan", which the finite test rejects.
    if (used != item.size() || !std::isfinite(v)) bad = true;
    out.push_back(v);
  }
  if (bad || out.size() != count) {
    throw BakeError(std::string(where) + ": " + std::string(what) + " \"" + text + "\" is not " +
                    std::to_string(count) + " numbers");
  }
  return out;
}

// Every id of the subtree gets the prefix, and so does every reference to one.
void prefixIds(pugi::xml_node node, const std::string& prefix) {
  // Walks the node and its following siblings, then their children, so passing a group's first
  // child covers the whole group. An empty group passes a null node and the loop does not run.
  for (pugi::xml_node n = node; n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      std::string value = a.value();
      const std::string name = a.name();
      if (name == "id") {
        value = prefix + value;
      } else if ((name == "href" || name == "xlink:href") && !value.empty() && value[0] == '#') {
        // Only references within the document change: "#a" becomes "#suit-a" with the prefix
        // "suit-", while a link to another file stays as it is.
        value = "#" + prefix + value.substr(1);
      } else {
        // One value can hold several references, as a style attribute does. The prefix goes in
        // after the five characters of "url(#", and the search resumes there, so the same
        // reference is not found twice.
        for (size_t at = value.find("url(#"); at != std::string::npos; at = value.find("url(#", at + 5))
          value.insert(at + 5, prefix);
      }
      a.set_value(value.c_str());
    }
    prefixIds(n.first_child(), prefix);
  }
}

}  // namespace

std::string rankText(int value) {
  switch (value) {
    case 1: return "A";
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    default:
      if (value >= 2 && value <= 10) return std::to_string(value);
  }
  // Reached by values such as 0 and 14, for which the switch returns nothing.
  throw BakeError("no card has the value " + std::to_string(value));
}

std::string smallCardSvg(std::string_view templateText, std::string_view templateName, std::string_view suitText,
                         std::string_view suitName, const std::filesystem::path& font, int value) {
  const std::string text = rankText(value);
  pugi::xml_document suitDoc;
  // Nodes are handles into suitDoc, so suitDoc must live until the drawing has been copied into
  // the card below.
  const pugi::xml_node suitRoot = loadTemplate(suitDoc, suitText, suitName);
  const std::string ink = suitRoot.attribute("data-ink").value();
  if (ink.empty()) throw BakeError(std::string(suitName) + ": the root lacks data-ink");
  const std::string viewBox = suitRoot.attribute("viewBox").value();
  if (viewBox.empty()) throw BakeError(std::string(suitName) + ": the root lacks a viewBox");
  const std::vector<double> vb = numbers(viewBox, 4, "viewBox", suitName);
  // Both sizes are divisors in the scale below, so zero must not get through.
  if (!(vb[2] > 0) || !(vb[3] > 0)) throw BakeError(std::string(suitName) + ": the viewBox is empty");

  pugi::xml_document doc;
  const pugi::xml_node root = loadTemplate(doc, templateText, templateName);
  pugi::xml_node rank = markedElement(root, "data-rank", templateName);
  setTextInto(rank, "data-rank", templateName, font, text);
  // Assigning to a missing attribute does nothing in pugixml, so it has to be created first.
  if (!rank.attribute("fill")) rank.append_attribute("fill");
  rank.attribute("fill") = ink.c_str();

  pugi::xml_node suit = markedElement(root, "data-suit", templateName);
  const std::string boxAttr = suit.attribute("data-box").value();
  if (boxAttr.empty()) throw BakeError(std::string(templateName) + ": the data-suit element lacks data-box");
  const std::vector<double> box = numbers(boxAttr, 4, "data-box", templateName);
  suit.remove_attribute("data-suit");
  suit.remove_attribute("data-box");
  while (suit.first_child()) suit.remove_child(suit.first_child());
  // Scaled evenly to fit the box, centred in it.
  const double scale = std::min(box[2] / vb[2], box[3] / vb[3]);
  // For the box 10,20,30,30 and the viewBox 0 0 60 100 the scale is min(0.5, 0.3) = 0.3. The
  // symbol is then 18 wide, so x = 10 + (30 - 18) / 2 = 16 and y = 20. Subtracting the scaled
  // viewBox origin brings a drawing that does not start at 0,0 to the same place.
  const double x = box[0] + (box[2] - vb[2] * scale) / 2 - vb[0] * scale;
  const double y = box[1] + (box[3] - vb[3] * scale) / 2 - vb[1] * scale;
  pugi::xml_node group = suit.append_child("g");
  group.append_attribute("transform") =
      ("translate(" + formatNumber(x) + " " + formatNumber(y) + ") scale(" + formatNumber(scale) + ")").c_str();
  // Only the root's child elements are copied, with all they contain. Attributes on the suit's
  // root, such as a fill, do not come along.
  for (pugi::xml_node child = suitRoot.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) group.append_copy(child);
  // Runs after the copy, so the template's own ids and references outside this group keep their
  // names.
  prefixIds(group.first_child(), "suit-");
  return svgText(doc);
}

int cardsMain(int argc, const char* const* argv) {
  std::filesystem::path templateFile, font, suits, out;
  try {
    // Options come in pairs of name and value, hence the step of two. A repeated option takes its
    // last value.
    for (int i = 1; i < argc; i += 2) {
      const std::string option = argv[i];
      if (i + 1 >= argc) throw BakeError("option " + option + " needs a value");
      const std::string value = argv[i + 1];
      if (option == "--template") templateFile = value;
      else if (option == "--font") font = value;
      else if (option == "--suits") suits = value;
      else if (option == "--out") out = value;
      else throw BakeError("unknown option " + option);
    }
    if (templateFile.empty() || font.empty() || suits.empty() || out.empty()) throw BakeError("missing options");
  } catch (const std::exception& e) {
    std::cerr << "bake_cards: " << e.what()
              << "\nusage: bake_cards --template FILE.svg --font FILE.ttf --suits DIR --out DIR\n";
    // Status 2 marks a wrong command line, before any file is read or written; a failed bake
    // returns 1.
    return 2;
  }
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw BakeError(file.string() + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  try {
    // The template is read once and each suit file once per 13 cards; a missing suit file stops
    // the run when its turn comes, after the earlier suits were written.
    const std::string templateText = read(templateFile);
    for (const char* suit : {"club", "spade", "heart", "diamond"}) {
      const std::filesystem::path suitFile = suits / (std::string(suit) + "_small.svg");
      const std::string suitText = read(suitFile);
      for (int value = 1; value <= 13; ++value) {
        writeTextFile(out / (std::to_string(value) + "_" + suit + ".svg"),
                      smallCardSvg(templateText, templateFile.string(), suitText, suitFile.string(), font, value));
      }
    }
    // Written last, so a run that fails on any card does not write the stamp.
    writeTextFile(out / ".stamp", "");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bake_cards: error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bake
