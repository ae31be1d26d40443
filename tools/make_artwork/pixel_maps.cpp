// pixel_maps.cpp -- parses and checks the palette and the pixel map files of the artwork.
#include "tools/make_artwork/pixel_maps.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace pixel_maps {

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw SourceError(path, 0, "cannot open the file");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Sources edited on another system may carry carriage returns; they are never pixels.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Splits at runs of whitespace, so no word is ever empty, and a line that is not blank gives at
// least one word. ReadPixelMaps relies on that when it looks at words[0].
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// An empty line counts as blank, because all_of holds for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values, which bytes outside ASCII can
// be.
bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Reads a whole decimal number in [low, high], or explains why it is not one.
int ParseNumber(const std::string& word, int low, int high, const std::string& what,
                const std::string& file, int line) {
  // Counts the characters stoi consumed. stoi stops quietly at the first character that does not
  // fit, so "12px" gives 12 with used at 2, and the comparison with the word's size of 4 refuses
  // it.
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    // stoi throws both for text that is no number and for one too large for int; either way the
    // word gets the same range message below. An empty word, such as the width in "x10", passes
    // the length test as 0 == 0 and is refused only because its value 0 lies below the low bound
    // of 1.
    used = 0;
  }
  if (used != word.size() || value < low || value > high) {
    throw SourceError(file, line,
                      what + " '" + word + "' is not a number from " + std::to_string(low) +
                          " to " + std::to_string(high));
  }
  return value;
}

// The reference points into the vector, so it is good only until the next push_back. The search
// covers what has been read so far, so a source must come before the pictures derived from it,
// though it may come from a file read earlier into the same vector.
const Picture& FindSource(const std::vector<Picture>& pictures, const std::string& name,
                          const std::string& file, int line) {
  for (const Picture& picture : pictures) {
    if (picture.name == name) return picture;
  }
  throw SourceError(file, line, "no picture named '" + name + "' is defined before this line");
}

// Names must be unique over the whole vector, not just within one file, and the error names the
// place of the first definition.
void CheckNewName(const std::vector<Picture>& pictures, const std::string& name,
                  const std::string& file, int line) {
  if (!IsIdentifier(name)) {
    throw SourceError(file, line, "picture name '" + name + "' is not a C++ identifier");
  }
  for (const Picture& picture : pictures) {
    if (picture.name == name) {
      throw SourceError(file, line,
                        "picture '" + name + "' is already defined at " + picture.file + ":" +
                            std::to_string(picture.line));
    }
  }
}

// "picture NAME WxH transparent|opaque", then the rows, then "end". Returns the line after "end".
std::size_t ReadPicture(const std::vector<std::string>& lines, std::size_t at,
                        const std::vector<std::string>& words, const Palette& palette,
                        const std::string& file, std::vector<Picture>& pictures) {
  const int line = static_cast<int>(at) + 1;
  if (words.size() != 4) {
    throw SourceError(file, line, "expected 'picture NAME WIDTHxHEIGHT transparent|opaque'");
  }
  CheckNewName(pictures, words[1], file, line);
  Picture picture;
  picture.name = words[1];
  picture.file = file;
  picture.line = line;
  // Splits at the first 'x', so "600x200" gives "600" and "200". In "6x2x3" the height becomes
  // "2x3", which ParseNumber refuses.
  const std::size_t x = words[2].find('x');
  if (x == std::string::npos) {
    throw SourceError(file, line, "size '" + words[2] + "' is not WIDTHxHEIGHT");
  }
  // With both sides capped at 4096 a picture has at most 16,777,216 pixels, so offsets such as y *
  // width fit easily in an int.
  picture.widthPx = ParseNumber(words[2].substr(0, x), 1, 4096, "width", file, line);
  picture.heightPx = ParseNumber(words[2].substr(x + 1), 1, 4096, "height", file, line);
  if (words[3] == "transparent") {
    picture.transparent = true;
  } else if (words[3] != "opaque") {
    throw SourceError(file, line,
                      "background '" + words[3] + "' is neither transparent nor opaque");
  }

  std::size_t next = at + 1;
  for (int row = 0; row < picture.heightPx; ++row, ++next) {
    const int rowLine = static_cast<int>(next) + 1;
    // This test comes before the width check, so a line reading exactly "end" closes the picture
    // even where a row three pixels wide was expected.
    if (next >= lines.size() || lines[next] == "end") {
      throw SourceError(file, rowLine,
                        "picture '" + picture.name + "' has " + std::to_string(row) +
                            " rows, its size says " + std::to_string(picture.heightPx));
    }
    const std::string& text = lines[next];
    // Rows are taken as they stand: a leading '#' is a pixel here, not a comment, and trailing
    // spaces count towards the width.
    if (static_cast<int>(text.size()) != picture.widthPx) {
      throw SourceError(file, rowLine,
                        "row " + std::to_string(row) + " of '" + picture.name + "' is " +
                            std::to_string(text.size()) + " pixels wide, its size says " +
                            std::to_string(picture.widthPx));
    }
    for (std::size_t column = 0; column < text.size(); ++column) {
      const auto found = palette.indexOfSymbol.find(text[column]);
      if (found == palette.indexOfSymbol.end()) {
        throw SourceError(file, rowLine,
                          std::string("symbol '") + text[column] + "' in column " +
                              std::to_string(column) + " is not in the palette's legend");
      }
      picture.pixels.push_back(found->second);
    }
  }
  // After the last row, next must be at the closing line. The match is exact, so an indented "end"
  // is refused.
  if (next >= lines.size() || lines[next] != "end") {
    throw SourceError(file, static_cast<int>(next) + 1,
                      "picture '" + picture.name + "' has more than " +
                          std::to_string(picture.heightPx) + " rows, or lacks its 'end'");
  }
  // Appended only once every row has passed, so the vector never holds a partly read picture.
  pictures.push_back(std::move(picture));
  return next + 1;
}

// "mirror|turn|recolour NAME of SOURCE [FROM:TO ...]".
void ReadDerived(const std::vector<std::string>& words, const Palette& palette,
                 const std::string& file, int line, std::vector<Picture>& pictures) {
  const bool recolour = words[0] == "recolour";
  if (words.size() < 4 || words[2] != "of" || (!recolour && words.size() != 4) ||
      (recolour && words.size() < 5)) {
    throw SourceError(file, line,
                      recolour ? "expected 'recolour NAME of SOURCE FROM:TO ...'"
                               : "expected '" + words[0] + " NAME of SOURCE'");
  }
  CheckNewName(pictures, words[1], file, line);
  // A copy, not a reference: the source stays unchanged, and the push_back at the end may move the
  // vector's elements. Size, transparency and pixels carry over, and the source may itself be a
  // derived picture.
  Picture picture = FindSource(pictures, words[3], file, line);
  picture.name = words[1];
  picture.file = file;
  picture.line = line;
  const int w = picture.widthPx;
  if (words[0] == "mirror") {
    for (int y = 0; y < picture.heightPx; ++y) {
      // Reverses each row on its own, so a row "ABC" becomes "CBA" and the rows keep their order.
      std::reverse(picture.pixels.begin() + y * w, picture.pixels.begin() + (y + 1) * w);
    }
  } else if (words[0] == "turn") {
    // Reversing the whole row-by-row array moves (x, y) to (w - 1 - x, h - 1 - y), a half turn:
    // rows "AB", "CD" become "DC", "BA".
    std::reverse(picture.pixels.begin(), picture.pixels.end());
  } else {
    // Starts as the identity, so colours not named in a pair stay as they are.
    std::array<std::uint8_t, 256> paint{};
    for (int i = 0; i < 256; ++i) paint[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 4; i < words.size(); ++i) {
      const std::string& pair = words[i];
      if (pair.size() != 3 || pair[1] != ':') {
        throw SourceError(file, line, "'" + pair + "' is not FROM:TO");
      }
      // Both symbols are checked first so that an unknown one is reported with its file and line;
      // at() below would throw an exception without them.
      for (const char symbol : {pair[0], pair[2]}) {
        if (palette.indexOfSymbol.count(symbol) == 0) {
          throw SourceError(file, line,
                            std::string("symbol '") + symbol + "' is not in the palette's legend");
        }
      }
      // Pairs only fill the table, and each pixel is looked up once afterwards. So "a:b b:a" swaps
      // two colours instead of merging them, and a later pair with the same FROM replaces an
      // earlier one.
      paint[palette.indexOfSymbol.at(pair[0])] = palette.indexOfSymbol.at(pair[2]);
    }
    for (std::uint8_t& pixel : picture.pixels) pixel = paint[pixel];
  }
  pictures.push_back(std::move(picture));
}

}  // namespace

std::uint8_t Palette::ByName(const std::string& name, const std::string& file) const {
  const auto found = indexOfName.find(name);
  if (found == indexOfName.end()) throw SourceError(file, 0, "no colour named '" + name + "'");
  return found->second;
}

Palette ReadPalette(const std::string& path) {
  Palette palette;
  const std::vector<std::string> lines = ReadLines(path);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const int line = static_cast<int>(at) + 1;
    // Only a '#' in the first column makes a comment; an indented one is read as an entry.
    if (IsBlank(lines[at]) || lines[at][0] == '#') continue;
    const std::vector<std::string> words = Words(lines[at]);
    if (words.size() != 6) {
      throw SourceError(path, line, "expected 'INDEX RED GREEN BLUE SYMBOL NAME'");
    }
    const int index = ParseNumber(words[0], 0, 255, "index", path, line);
    std::uint32_t rgb = 0;
    for (int channel = 1; channel <= 3; ++channel) {
      // Shifts the channels in from red to blue: 255 128 0 goes through 0xFF and 0xFF80 to
      // 0xFF8000.
      rgb = rgb << 8 |
            static_cast<std::uint32_t>(ParseNumber(words[channel], 0, 255, "channel", path, line));
    }
    if (words[4].size() != 1) {
      throw SourceError(path, line, "symbol '" + words[4] + "' is not one character");
    }
    const char symbol = words[4][0];
    // Index, symbol and name must each be unique. Reading maps goes from symbol to index and
    // writing them goes back, so a shared symbol would make a written picture read back in other
    // colours.
    if (palette.defined[index]) {
      throw SourceError(path, line, "index " + words[0] + " is given twice");
    }
    if (palette.indexOfSymbol.count(symbol) != 0) {
      throw SourceError(path, line, "symbol '" + words[4] + "' already stands for a colour");
    }
    if (palette.indexOfName.count(words[5]) != 0) {
      throw SourceError(path, line, "colour name '" + words[5] + "' is given twice");
    }
    palette.defined[index] = true;
    palette.rgb[index] = rgb;
    palette.indexOfSymbol[symbol] = static_cast<std::uint8_t>(index);
    palette.symbolOfIndex[index] = symbol;
    palette.indexOfName[words[5]] = static_cast<std::uint8_t>(index);
  }
  // Index 255 is both the sprites' transparent colour and the scenery's white background.
  if (!palette.defined[255] || palette.rgb[255] != 0xFFFFFF) {
    throw SourceError(path, static_cast<int>(lines.size()), "index 255 must be white 255 255 255");
  }
  return palette;
}

// Appends to the caller's vector, so several files can build on one another. On an error, pictures
// already appended stay there.
void ReadPixelMaps(const std::string& path, const Palette& palette,
                   std::vector<Picture>& pictures) {
  const std::vector<std::string> lines = ReadLines(path);
  std::size_t at = 0;
  while (at < lines.size()) {
    const int line = static_cast<int>(at) + 1;
    if (IsBlank(lines[at]) || lines[at][0] == '#') {
      ++at;
      continue;
    }
    const std::vector<std::string> words = Words(lines[at]);
    if (words[0] == "picture") {
      // ReadPicture consumes several lines and returns where to go on; the derived statements
      // below take one line each.
      at = ReadPicture(lines, at, words, palette, path, pictures);
      continue;
    }
    if (words[0] == "mirror" || words[0] == "turn" || words[0] == "recolour") {
      ReadDerived(words, palette, path, line, pictures);
      ++at;
      continue;
    }
    throw SourceError(path, line,
                      "'" + words[0] + "' is not a statement (picture, mirror, turn, recolour)");
  }
}

// Writes text that ReadPixelMaps can read with the same palette. Derived pictures are written out
// in full, as nothing records how they were made. The header goes in unchanged, so its lines must
// be blank or start with '#' for the result to be readable.
std::string WritePixelMaps(const std::vector<Picture>& pictures, const Palette& palette,
                           const std::string& header) {
  std::string text = header;
  for (const Picture& picture : pictures) {
    text += "\npicture " + picture.name + " " + std::to_string(picture.widthPx) + "x" +
            std::to_string(picture.heightPx) +
            (picture.transparent ? " transparent\n" : " opaque\n");
    for (int y = 0; y < picture.heightPx; ++y) {
      for (int x = 0; x < picture.widthPx; ++x) {
        // Every pixel's index must be defined in the palette, since only defined indices are given
        // a symbol there.
        text += palette.symbolOfIndex[picture.pixels[y * picture.widthPx + x]];
      }
      text += '\n';
    }
    text += "end\n";
  }
  return text;
}

}  // namespace pixel_maps
