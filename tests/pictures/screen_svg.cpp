#include "tests/pictures/screen_svg.h"

#include <array>
#include <string>

#include "text/cp437.h"
#include "text/utf8.h"

namespace sq::pictures {

namespace {

constexpr int kTextColour = 7;    // white (light grey), the one text colour of every screen
constexpr int kBaselineLift = 5;  // from the bottom of a cell to the baseline of its glyph
constexpr int kFontSize = 16;
constexpr int kUnderlineHeight = 2;

// Characters that would end or change the SVG's markup, written as entities.
void AppendEscaped(std::string& out, char32_t glyph) {
  switch (glyph) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      AppendUtf8(out, glyph);
  }
}

// A cell that shows nothing but its background: a blank, or a code drawn as one.
bool Blank(char32_t glyph) {
  return glyph == U' ' || glyph == U'\u00A0';
}

// One text element for each run of cells in a row that show a glyph, each glyph placed at its
// cell: a word reads as a word, and no renderer's handling of blanks can move a glyph.
std::string RowText(const ScreenModel& model, int row) {
  std::string out;
  const std::string y = std::to_string(row * kCellHeight - kBaselineLift);
  int column = 1;
  while (column <= model.Width()) {
    if (Blank(Cp437ToUnicode(model.Cell(row, column)))) {
      ++column;
      continue;
    }
    std::string xs;
    std::string glyphs;
    for (; column <= model.Width(); ++column) {
      const char32_t glyph = Cp437ToUnicode(model.Cell(row, column));
      if (Blank(glyph)) break;
      if (!xs.empty()) xs += ' ';
      xs += std::to_string((column - 1) * kCellWidth);
      AppendEscaped(glyphs, glyph);
    }
    out += "<text x=\"" + xs + "\" y=\"" + y + "\">" + glyphs + "</text>\n";
  }
  return out;
}

// The cursor mark in the cell of the cursor (the last column when it stands past the edge).
std::string CursorRect(const ScreenModel& model, CursorMark mark) {
  if (!mark.visible) return {};
  const int column = model.Column() > model.Width() ? model.Width() : model.Column();
  const int height = mark.shape == CursorShape::Insert ? kCellHeight : kUnderlineHeight;
  const int top = model.Row() * kCellHeight - height;
  return "<rect x=\"" + std::to_string((column - 1) * kCellWidth) + "\" y=\"" +
         std::to_string(top) + "\" width=\"" + std::to_string(kCellWidth) + "\" height=\"" +
         std::to_string(height) + "\"/>\n";
}

}  // namespace

std::string_view ColourOf(int screenColour) {
  static constexpr std::array<std::string_view, 16> kColours = {
      "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
      "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
  };
  return kColours[screenColour & 15];
}

std::string ScreenSvg(const ScreenModel& model, CursorMark mark, std::string_view title) {
  const std::string width = std::to_string(model.Width() * kCellWidth);
  const std::string height = std::to_string(ScreenModel::kRows * kCellHeight);
  const std::string_view background = ColourOf(model.Wide() ? 0 : model.Background());
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                    height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n<title>";
  for (const char c : title) AppendEscaped(svg, static_cast<unsigned char>(c));
  svg += "</title>\n<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
         std::string(background) + "\"/>\n";
  svg += "<g fill=\"" + std::string(ColourOf(kTextColour)) +
         "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" +
         std::to_string(kFontSize) + "\">\n";
  for (int row = 1; row <= ScreenModel::kRows; ++row) svg += RowText(model, row);
  svg += CursorRect(model, mark);
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace sq::pictures
