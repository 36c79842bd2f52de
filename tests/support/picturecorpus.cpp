/*
 * Holds ladder diagrams written as rows of text and converts between that text and the cells of a
 * test image. Text is read two characters at a time, and the position of a pair in its row is its
 * byte column in the image. PutPicture writes a picture into an image through Legend, Render goes
 * back through the same table, and AcceptedPictures builds its cases from plain rows and from
 * output rows completed by Out. Elements must therefore start at even positions throughout.
 */
#include "tests/support/picturecorpus.h"

#include <cstdio>

#include "circuitfile/circuitimage.h"

namespace kdtq::test {

// Legend of the element rows.
const std::map<std::string, uint16_t>& Legend() {
  // Built once and shared by both directions. Tokens must be two characters long, or PutPicture
  // cannot match them, and each code may appear once, or Render would show one token for two.
  static const std::map<std::string, uint16_t> legend = {
      {"--", 0x86A2}, {"| ", 0x86A4}, {"-.", 0x86B2}, {"`-", 0x86B6}, {"-'", 0x86BA}, {"|-", 0x86BE},
      {"-|", 0x86C6}, {"-T", 0x86CE}, {"-^", 0x86D6}, {"-+", 0x86DE},                    // wires
      {"[]", 0xEB9F}, {"[/", 0xEBA0}, {"!!", 0xEBA1},                                  // contacts, not
      {"[^", 0xEBD3}, {"[v", 0xEBD4}, {"(S", 0xEBD0}, {"(R", 0xEBD1},                  // edge contacts, set, reset
      {"()", 0xEBA2}, {")|", 0xEBA3}, {"=|", 0xEBA4}, {"|=", 0xEBA5}, {"=]", 0xEBDA}, {"=)", 0xEBDB},                  // outputs, connectors
      {"<L", 0xEBA6}, {"S>", 0xEBA7}, {"S=", 0xEBA8}, {"#K", 0xEBE4}, {"#R", 0xEBE5},  // loads, stores, constants
      {"#B", 0xEBE6}, {"#S", 0xEBE7}, {"#L", 0xEBE3}, {"#X", 0xEBD9},                  // pattern / table, label, exchange
      {"#+", 0xEBAD}, {"#-", 0xEBAE}, {"#*", 0xEBAF}, {"#/", 0xEBB0}, {"#N", 0xEBBA},  // arithmetic
      {"#s", 0xEBD5}, {"#=", 0xEBB1}, {"#>", 0xEBB2}, {"#<", 0xEBB3}, {"#I", 0xEBC0}, {"#F", 0xEBDE},  // compares, inc, int->real
      {"#m", 0xEBB8}, {"#M", 0xEBB9},                                                  // min, max
  };
  return legend;
}

// Clears the image first, so cells of an earlier picture cannot remain where the new one is
// shorter or has narrower rows.
void PutPicture(TestImage& image, const Picture& pic) {
  image.Clear();
  for (size_t r = 0; r < pic.size(); ++r) {
    std::string row = pic[r];
    // An odd row gets a blank so that its last pair is whole: the "above" row of the "texts" case
    // has 6 + 90 + 5 = 101 characters and becomes 102.
    if (row.size() % 2) row += ' ';
    for (size_t c = 0; c < row.size(); c += 2) {
      const std::string pair = row.substr(c, 2);
      const auto it = Legend().find(pair);
      // "--[]" sets 0x86A2 at column 0 and 0xEB9F at column 2, while "MR" is no token and is put
      // as text. Position matters: in "MR0002| " the pair at byte 6 is "| ", a wire, but one byte
      // further on the bar would be split from its blank and end up as text. Texts must likewise
      // avoid a token at an even position.
      if (it != Legend().end()) image.SetCell(static_cast<int>(r), static_cast<int>(c), it->second);
      else image.Put(static_cast<int>(r), static_cast<int>(c), pair);
    }
  }
}

// The image as picture text (rows 0 .. last non-blank), for failure messages.
std::string Render(const TestImage& image) {
  // The legend turned round, from code to token. This loses nothing because its codes are all
  // different.
  std::map<uint16_t, std::string> names;
  for (const auto& [token, code] : Legend()) names[code] = token;
  // Searches upwards from the bottom row for the last one in use. It stops at row 0, so a blank
  // image still gives one empty quoted line.
  int last = circuit::kUsedRows - 1;
  while (last > 0 && image.RowBlank(last)) --last;
  std::string out;
  for (int r = 0; r <= last; ++r) {
    std::string line;
    {
      for (int c = 0; c < circuit::kCellBytes; c += 2) {
        // The legend is asked before the text, so element cells come out as the tokens a picture
        // is written with.
        const auto it = names.find(image.Cell(r, c));
        if (it != names.end()) {
          line += it->second;
        } else {
          const std::string raw = image.Text(r, c, 2);
          // Both bytes must be ASCII for the pair to be shown as it is; otherwise the cell is no
          // readable text and its code is shown.
          const bool plain = static_cast<unsigned char>(raw[0]) < 0x80 && static_cast<unsigned char>(raw[1]) < 0x80;
          if (plain) {
            line += raw;
          } else {
            char hex[8];
            // A 16-bit code takes six characters, as in {86A2}, plus the ending zero, which fits
            // the 8 bytes. Such a mark is four characters wider than its cell, so what follows on
            // the line is shifted, and PutPicture would not read it back as that cell.
            std::snprintf(hex, sizeof hex, "{%04X}", image.Cell(r, c));
            line += hex;
          }
        }
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Quoted like the rows in the cases below, so a failed picture can be compared with its source
    // row by row.
    out += "\"" + line + "\"\n";
  }
  return out;
}

// An element row from its left part, wired on to an output at byte 86 with
// its name and end cell.
std::string Out(const std::string& left, const std::string& name) {
  // Fills up with wire in pairs, so left must have an even length for the output to land on byte
  // 86. "--[]" gets 41 pairs and an empty left 43, a wire from the very edge. The eleven contacts
  // of "full series" end at byte 84, which leaves room for one.
  std::string row = left;
  while (row.size() < 86) row += "--";
  // The output takes bytes 86 and 87, the name 88 to 93 and the end cell 94 and 95. This needs a
  // name of exactly six characters, hence "END   " and "RET   " with their blanks. Text added
  // after the result, such as "pumpon", starts at byte 96.
  return row + "()" + name + ")|";
}

// Each case is a title and its rows from the top. Operand names stand in the row above their
// elements, except for outputs, whose name is inside the element row. Elements sit in slots of 8
// bytes, at bytes 2, 10, 18 and so on, with the six-character name starting two bytes before its
// element: in "MR0001  MR0004" over "--[]------[]" the names start at 0 and 8, the contacts at 2
// and 10.
std::vector<PictureCase> AcceptedPictures() {
  // An empty row leaves its image row as Clear made it. It separates networks, and in long runs
  // moves a network down the image, as in "last line". Rows inside a network that carry a vertical
  // wire are written out instead, since the wire has to go through them.
  const std::string E = "";  // an empty row
  // Vertical wires must keep one column from row to row. In "or contact" the pairs "-T", "| ", "|
  // " and "-'" are all at byte 6, joining the second contact to the first line. For two-input
  // instructions the wire ends under the instruction itself: at byte 10 in "word add", and at byte
  // 14, between the slots at 10 and 18, in "word add on a junction". Presets start at byte 88 to
  // stand under the output's name, and constants stand in the row below their element, as "  1234"
  // does under "#K".
  return {
      // Ladder lines: contacts, series, outputs of several kinds.
      {"one contact", {"MR0001", Out("--[]", "YR0000")}},
      {"closed contact", {"MR0007", Out("--[/", "YR0003")}},
      {"series", {"XR0001  XR0002  MR001F", Out("--[]------[]------[/------!!", "YR0001")}},
      {"full series", {"MR0000  MR0001  MR0002  MR0003  MR0004  MR0005  MR0006  MR0007  MR0008  MR0009  MR000A",
                       Out("--[]------[]------[/------[]------[/------[]------[]------[]------[/------[]------[]",
                           "YR0009")}},
      {"wire to end", {E, Out("", "END   ")}},
      {"return", {"MR0001", Out("--[]", "RET   ")}},
      {"watchdog", {"SM0001", Out("--[/", "WDT   ")}},
      {"scan break", {"MR0001", Out("--[]", "PLCBRK")}},
      {"jump", {"MR0001", Out("--[]", "JP0012")}},
      {"jump to the last circuit", {"MR0001", Out("--[]", "JP1024")}},
      {"named jump", {"MR0001", Out("--[]", "JPENDA")}},
      {"outputs of areas", {"XR00FF", Out("--[]", "MRFFFF"), E, "SM0001", Out("--[/", "SE0028"), E, "RB0003",
                            Out("--[]", "LR0002")}},
      {"timer and its contact", {"XR0001", Out("--[]", "TS0001"), std::string(88, ' ') + "00.00S", "TD0001",
                                 Out("--[]", "YR0002")}},
      {"counter preset", {"XR0001", Out("--[]", "NP0002"), std::string(88, ' ') + "     0"}},
      // Networks and the blank lines between them.
      {"two networks", {"MR0001", Out("--[]", "YR0000"), E, "MR0002", Out("--[]", "YR0001")}},
      {"blank line between", {"MR0001", Out("--[]", "YR0000"), E, E, E, E, "MR0002", Out("--[/", "YR0001")}},
      {"blank lines first", {E, E, E, E, E, E, "MR0001", Out("--[]", "YR0000")}},
      {"last line", {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E,
                     E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, "MR0001",
                     Out("--[]", "YR0000")}},
      {"connector", {"XR0001  XR0002", "--[]------[]------=|", E, "        XR0003", Out("  |=------[]", "YR0001")}},
      // Parallel contacts (OR terms) and blocks.
      {"or contact", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "MR0002| ", "--[]---'"}},
      {"two or contacts", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "MR0002| ", "--[]---|", "      | ",
                           "MR0003| ", "--[/---'"}},
      {"or after series", {"MR0001  MR0004", Out("--[]------[]---T", "YR0000"), "              | ",
                           "MR0002        | ", "--[]-----------'"}},
      {"or then series", {"MR0001  MR0004", Out("--[]---T--[]", "YR0000"), "      | ", "MR0002| ", "--[]---'"}},
      {"ors at two columns", {"MR0001  MR0004", Out("--[]---T--[]---T", "YR0000"), "      |       | ",
                              "MR0002|       | ", "--[]---'      | ", "              | ", "MR0005        | ",
                              "--[]-----------'"}},
      {"block or", {"MR0001  MR0004", Out("--[]------[]---T", "YR0000"), "              | ",
                    "MR0002  MR0003| ", "--[]------[]---'"}},
      {"two block terms", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                           "XR0003  XR0004| ", "--[]------[]---|", "              | ", "XR0005  XR0006| ",
                           "--[]------[/---'"}},
      {"or inside a block term", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                  "XR0003  XR0004| ", "--[]---T--[]---'", "      | ", "XR0005| ", "--[]---'"}},
      {"block term then contact term", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                        "XR0003  XR0004| ", "--[]------[]---|", "              | ",
                                        "XR0005        | ", "--[/-----------'"}},
      {"contact term then block term", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                        "XR0005        | ", "--[/-----------|", "              | ",
                                        "XR0003  XR0004| ", "--[]------[]---'"}},
      {"block join", {"XR0001  XR0003", Out("--[]---T--[]---T", "YR0001"), "      |       | ", "XR0002| XR0004| ",
                      "--[]---^--[]---'"}},
      {"connector start in a block term", {"XR0001  XR0002", "--[]------[]------=|", E, "XR0003",
                                           Out("--[]-----------T", "YR0001"), "              | ", "        XR0004| ",
                                           "  |=------[]---'"}},
      // Output branches.
      {"output branch", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "      | ", Out("      `-", "YR0001")}},
      {"three outputs", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "      | ", Out("      |-", "YR0001"),
                         "      | ", "      | ", Out("      `-", "YR0002")}},
      {"branch with a contact", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                 "              | XR0003", Out("              `---[]", "YR0002")}},
      {"or on a branch line", {"XR0001", Out("--[]---T", "YR0001"), "      | ", "      | XR0003",
                               Out("      `---[]---T", "YR0002"), "              | ", "XR0004        | ",
                               "--[]-----------'"}},
      {"or and output branch", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "MR0002| ", "--[]---|", "      | ",
                                "      | ", Out("      `-", "YR0001")}},
      {"or inside a branch", {"XR0001  XR0002", Out("--[]---T--[]", "YR0001"), "      | ", "      | XR0003",
                              Out("      |---[]---T", "YR0002"), "      |       | ", "      | XR0004| ",
                              "      `---[]---'"}},
      // Instruction lines: loads, stores, two-input instructions, constants, compares.
      {"word copy", {"mi0001  mi0003", "--<L------S>"}},
      {"word add", {"mi0001          mi0003", "--<L------#+------S>", "          | ", "mi0002    | ",
                    "--<L-------'"}},
      {"nested instructions", {"mi0001                  mi0004", "--<L--------------#+------S>", "                  | ",
                               "mi0002            | ", "--<L------#--------'", "          | ", "mi0003    | ",
                               "--<L-------'"}},
      // The add and compare keys put their cell on the junction between two
      // slots.
      {"word add on a junction", {"mi0001          mi0003", "--<L----------#+--S>", "              | ",
                                  "mi0002        | ", "--<L-----------'"}},
      {"compare on a junction", {"mi0001", Out("--<L----------#>", "YR0001"), "              | ",
                                 "mi0002        | ", "--<L-----------'"}},
      {"word larger of two", {"ki0001          mi0003", "--<L------#M------S>", "     0    | ", "mi0002    | ",
                              "--<L-------'"}},
      {"store and pass on", {"mi0001  mi0002  mi0003", "--<L------S=------S>"}},
      {"negate, increment", {"mi0001                  yw0001", "--<L------#N------#I------S>"}},
      {"index registers", {"IX      mi0001", "--<L------S>", E, "mi0002  IY", "--<L------S>"}},
      {"exchange", {"mi0001  mi0002  mi0001", "--<L------#X------S>"}},
      {"constant", {"        mi0003", "--#K------S>", "  1234"}},
      {"real constant", {"        mr0003", "--#R------S>", "1.5000"}},
      {"real multiply", {"mr0001          or0003", "--<L------#*------S>", "          | ", "mr0002    | ",
                         "--<L-------'"}},
      {"pattern and table", {"xw0001  tb0002", "--#B------#S"}},
      {"label", {"LBL012  mi0002", "--#L------S>"}},
      {"compare to a constant", {"mi0001          XR0002", Out("--<L------#=------[]", "YR0001"), "          | ",
                                 "          | ", "--#K-------'", "  -300"}},
      {"compare greater", {"mi0001", Out("--<L------#>", "YR0001"), "          | ", "mi0002    | ", "--<L-------'"}},
      {"word connector", {"mi0001", "--<L------#N------=]", E, "        mi0003", "  |=------S>"}},
      {"real connector", {"mr0001", "--<L------#N------=)", E, "        mr0003", "  |=------S>"}},
      {"ladder then word", {"MR0001", Out("--[]", "YR0000"), E, "mi0001  mi0003", "--<L------S>"}},
      // Edge contacts and set / reset relays stand in instruction lines of any
      // network type, with relay operands; edge contacts show their comments.
      {"edge contacts in a word line", {"mi0001  XR0001  XR0002  mi0002", "--<L------[^------[v------S>",
                                        "        rise    fall"}},
      {"set and reset in a word line", {"mi0001          MR0001  MR0002  mi0003", "--<L------#N------(S------(R------S>"}},
      {"edge contact and set in a real line", {"mr0001  XR0003  MR0004  mr0002", "--<L------[^------(S------S>"}},
      {"set in a word line fed by an add", {"mi0001          MR0005  mi0003", "--<L------#+------(S------S>",
                                            "          | ", "mi0002    | ", "--<L-------'"}},
      // Texts above and below, comments below contacts and beside outputs
      // (a text beside an output becomes its comment: at most 6 bytes).
      {"texts", {"XR0001" + std::string(90, ' ') + "above",
                 Out("--[]", "YR0004") + "pumpon",
                 "start" + std::string(15, ' ') + "text below"}},
  };
}

}  // namespace kdtq::test
