// pixel_maps.h -- reads the artwork's text sources: the shared palette and the pixel maps.
//
// Used at build time only, by the generator that embeds the pictures and by the finish-area
// drawing program; the game itself never reads these files. Every problem found in a source is
// reported as a SourceError whose message reads "file:line: what is wrong".
//
// Palette file: one colour a line, "INDEX RED GREEN BLUE SYMBOL NAME", '#' starts a comment line.
// SYMBOL is the one character that stands for the colour in a pixel map.
//
// Pixel map file, one statement a line ('#' at the start of a line outside a picture is a
// comment, blank lines are ignored):
//   picture NAME WIDTHxHEIGHT transparent|opaque   then HEIGHT rows of WIDTH symbols, then "end"
//   mirror NAME of SOURCE                          SOURCE flipped left to right
//   turn NAME of SOURCE                            SOURCE turned by 180 degrees
//   recolour NAME of SOURCE FROM:TO ...            SOURCE with symbol FROM painted as TO
// A SOURCE must be defined earlier, in the same file or in one read before it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixel_maps {

class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

struct Palette {
  std::array<std::uint32_t, 256> rgb{};  // 0x00RRGGBB; entries the file leaves out are black
  std::array<bool, 256> defined{};
  std::map<char, std::uint8_t> indexOfSymbol;
  std::map<std::string, std::uint8_t> indexOfName;
  std::array<char, 256> symbolOfIndex{};

  // The index of a colour by its name; throws a SourceError naming `file` if there is none.
  std::uint8_t ByName(const std::string& name, const std::string& file = "palette") const;
};

struct Picture {
  std::string name;
  int widthPx = 0;
  int heightPx = 0;
  bool transparent = false;
  std::vector<std::uint8_t> pixels;  // palette indices, row-major from the top-left
  std::string file;                  // where it was defined, for messages
  int line = 0;
};

// Reads and checks the palette: indices 0 to 255 at most once, channels 0 to 255, symbols and
// names unique, and index 255 present as white.
Palette ReadPalette(const std::string& path);

// Reads one pixel map file and appends its pictures to `pictures`, whose earlier entries may be
// the sources of derived pictures. Names must be C++ identifiers, unique over all files.
void ReadPixelMaps(const std::string& path, const Palette& palette, std::vector<Picture>& pictures);

// Writes `pictures` as a pixel map file that ReadPixelMaps reads back to the same pixels.
std::string WritePixelMaps(const std::vector<Picture>& pictures, const Palette& palette,
                           const std::string& header);

}  // namespace pixel_maps
