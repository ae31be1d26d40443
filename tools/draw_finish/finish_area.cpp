// finish_area.cpp -- build-time drawing program for the two 600 x 200 finish areas.
//
// Usage: zolvar-draw-finish PALETTE.txt OUT.txt
// Draws kFinish1 (tape whole) and kFinish2 (tape broken in the middle) and writes them as a pixel
// map file, which the generator then checks and embeds like every hand-drawn map. The pictures
// are too large to keep as hand-edited maps; this program is their source.
//
// The finish area scrolls up into view from the bottom, so its top edge reaches the skier first:
// the tape runs across the top between two corner posts, the sign stands at the left, and an
// orange rope fences the area down both sides and across the bottom, with spectators about.
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/make_artwork/pixel_maps.h"

namespace {

constexpr int kWidthPx = 600;
constexpr int kHeightPx = 200;

// Where the tape runs, and where the broken tape of kFinish2 still has its two pieces.
constexpr int kTapeFirstColumn = 8;
constexpr int kTapeLastColumn = 598;
constexpr int kLeftPieceLastColumn = 234;
constexpr int kRightPieceFirstColumn = 362;
constexpr int kTapeTopRow = 5;       // at the posts
constexpr int kTapeSagPx = 6;        // extra drop in the middle
constexpr int kTapeThicknessPx = 3;  // the last row is the tape's shaded edge

// The rope: down both sides from the corner posts and across near the bottom edge.
constexpr int kRopeLeftColumn = 4;
constexpr int kRopeRightColumn = 595;
constexpr int kRopeTopRow = 20;
constexpr int kRopeBottomRow = 176;

class Canvas {
 public:
  explicit Canvas(const pixel_maps::Palette& palette)
      : palette_(palette),
        pixels_(static_cast<std::size_t>(kWidthPx * kHeightPx), palette.ByName("white")) {}

  std::uint8_t Colour(const char* name) const { return palette_.ByName(name); }

  void Set(int x, int y, std::uint8_t index) {
    if (x >= 0 && x < kWidthPx && y >= 0 && y < kHeightPx) pixels_[y * kWidthPx + x] = index;
  }
  void Fill(int x0, int y0, int x1, int y1, std::uint8_t index) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, index);
  }
  // Pixels within the ellipse inscribed in the box from (x0, y0) to (x1, y1).
  void Ellipse(int x0, int y0, int x1, int y1, std::uint8_t index) {
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
    const double rx = (x1 - x0 + 1) / 2.0, ry = (y1 - y0 + 1) / 2.0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(x, y, index);
      }
    }
  }
  // Stamps a small drawing whose symbols are looked up in `legend`; '.' leaves the canvas alone.
  void Stamp(int x0, int y0, const std::vector<std::string>& rows,
             const std::vector<std::pair<char, std::uint8_t>>& legend) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
      for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
        for (const auto& [symbol, index] : legend) {
          if (rows[y][x] == symbol) Set(x0 + x, y0 + y, index);
        }
      }
    }
  }

  pixel_maps::Picture Take(const std::string& name) const {
    pixel_maps::Picture picture;
    picture.name = name;
    picture.widthPx = kWidthPx;
    picture.heightPx = kHeightPx;
    picture.transparent = false;
    picture.pixels = pixels_;
    return picture;
  }

 private:
  const pixel_maps::Palette& palette_;
  std::vector<std::uint8_t> pixels_;
};

// The top row of the tape at column x: a shallow parabola between the two posts.
int TapeTopRow(int x) {
  const double middle = (kTapeFirstColumn + kTapeLastColumn) / 2.0;
  const double half = (kTapeLastColumn - kTapeFirstColumn) / 2.0;
  const double t = (x - middle) / half;
  return kTapeTopRow + static_cast<int>(std::lround(kTapeSagPx * (1.0 - t * t)));
}

// The grey spot on the snow at the foot of a post.
void PostShadow(Canvas& canvas, int x0, int x1, int foot) {
  canvas.Ellipse(x0 - 3, foot - 1, x1 + 3, foot + 2, canvas.Colour("shadow"));
}

// A post seen from the front: a dark bar, its top rounded, on its grey spot.
void Post(Canvas& canvas, int x0, int x1, int top, int foot, const char* colour) {
  PostShadow(canvas, x0, x1, foot);
  canvas.Fill(x0, top + 1, x1, foot, canvas.Colour(colour));
  canvas.Fill(x0 + 1, top, x1 - 1, top, canvas.Colour(colour));
}

void Rope(Canvas& canvas) {
  const std::uint8_t orange = canvas.Colour("orange");
  const std::uint8_t black = canvas.Colour("black");
  // Down both sides the posts stand in line with the rope, which passes their tops and hides
  // part of their spots.
  constexpr int kSidePostSpacingPx = 36;
  for (int y = kRopeTopRow + kSidePostSpacingPx; y < kRopeBottomRow - 10; y += kSidePostSpacingPx) {
    for (const int x : {kRopeLeftColumn, kRopeRightColumn}) PostShadow(canvas, x, x + 1, y + 5);
  }
  for (int y = kRopeTopRow; y <= kRopeBottomRow; ++y) {
    canvas.Fill(kRopeLeftColumn, y, kRopeLeftColumn + 1, y, orange);
    canvas.Fill(kRopeRightColumn, y, kRopeRightColumn + 1, y, orange);
  }
  // Across the bottom the rope hangs a little between its posts.
  constexpr int kBottomSpans = 12;
  const double span = (kRopeRightColumn - kRopeLeftColumn) / static_cast<double>(kBottomSpans);
  for (int x = kRopeLeftColumn; x <= kRopeRightColumn + 1; ++x) {
    const double t = std::fmod((x - kRopeLeftColumn) / span, 1.0);
    const int sag = static_cast<int>(std::lround(3.0 * 4.0 * t * (1.0 - t)));
    canvas.Fill(x, kRopeBottomRow + sag - 1, x, kRopeBottomRow + sag, orange);
  }
  for (int i = 0; i <= kBottomSpans; ++i) {
    const int x = kRopeLeftColumn + static_cast<int>(std::lround(i * span));
    Post(canvas, x, x + 1, kRopeBottomRow - 3, kRopeBottomRow + 5, "black");
  }
  for (int y = kRopeTopRow + kSidePostSpacingPx; y < kRopeBottomRow - 10; y += kSidePostSpacingPx) {
    for (const int x : {kRopeLeftColumn, kRopeRightColumn}) {
      canvas.Fill(x, y - 3, x + 1, y + 5, black);
    }
  }
}

// The sign at the left: an orange board with a black frame on two brown posts.
void Sign(Canvas& canvas) {
  const std::uint8_t black = canvas.Colour("black");
  constexpr int kLeft = 22, kTop = 32, kRight = 113, kBottom = 57;
  Post(canvas, kLeft + 10, kLeft + 13, kBottom, kBottom + 24, "brown");
  Post(canvas, kRight - 13, kRight - 10, kBottom, kBottom + 24, "brown");
  canvas.Fill(kLeft, kTop, kRight, kBottom, black);
  canvas.Fill(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1, canvas.Colour("orange"));
  // Bold capitals, 5 x 7 each, drawn at twice their size.
  const std::vector<std::vector<std::string>> letters = {
      {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},   // F
      {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},   // I
      {"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"},   // N
      {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},   // I
      {".####", "#....", "#....", ".###.", "....#", "....#", "####."},   // S
      {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}};  // H
  int x = kLeft + 12;
  for (const std::vector<std::string>& letter : letters) {
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (letter[row][column] == '#') {
          canvas.Fill(x + 2 * column, kTop + 6 + 2 * row, x + 2 * column + 1, kTop + 7 + 2 * row,
                      black);
        }
      }
    }
    x += 12;
  }
}

struct Spectator {
  int x, y;         // top-left corner
  bool cheering;    // arms up
  const char* hat;  // colour names
  const char* jacket;
  const char* trousers;
};

void Spectators(Canvas& canvas) {
  // 7 x 13: hat, face, jacket with arms, trousers; 'h' hat, 'p' face, 'j' jacket, 'l' trousers.
  const std::vector<std::string> standing = {"..###..", ".#hhh#.", ".#ppp#.", ".#ppp#.", "..###..",
                                             ".#jjj#.", "#jjjjj#", "#jjjjj#", "#pjjjp#", ".#jjj#.",
                                             ".#l#l#.", ".#l#l#.", ".##.##."};
  const std::vector<std::string> cheering = {"#.###.#", "p#hhh#p", "j#ppp#j", "j#ppp#j", "j.###.j",
                                             "jjjjjjj", "..jjj..", "..jjj..", "..jjj..", ".#jjj#.",
                                             ".#l#l#.", ".#l#l#.", ".##.##."};
  const Spectator crowd[] = {
      // Inside the rope, along the left side below the sign and along the right side.
      {12, 92, false, "red", "blue", "navy"},
      {24, 104, true, "yellow", "magenta", "black"},
      {13, 126, false, "green", "orange", "navy"},
      {27, 140, false, "blue", "red", "black"},
      {14, 155, true, "purple", "cyan", "navy"},
      {580, 38, false, "orange", "green", "black"},
      {569, 56, true, "red", "purple", "navy"},
      {581, 78, false, "cyan", "yellow", "black"},
      {570, 100, false, "magenta", "blue", "navy"},
      {580, 122, true, "green", "red", "black"},
      {568, 146, false, "yellow", "cyan", "navy"},
      // Outside, below the bottom rope.
      {30, 185, true, "blue", "red", "black"},
      {78, 186, false, "red", "green", "navy"},
      {121, 184, false, "yellow", "blue", "black"},
      {170, 186, true, "magenta", "orange", "navy"},
      {229, 185, false, "cyan", "purple", "black"},
      {283, 186, true, "orange", "blue", "navy"},
      {332, 184, false, "green", "magenta", "black"},
      {390, 186, false, "purple", "yellow", "navy"},
      {437, 185, true, "red", "cyan", "black"},
      {487, 186, false, "blue", "green", "navy"},
      {533, 184, true, "yellow", "red", "black"},
      {566, 186, false, "magenta", "blue", "navy"},
  };
  for (const Spectator& who : crowd) {
    canvas.Ellipse(who.x, who.y + 11, who.x + 7, who.y + 14, canvas.Colour("shadow"));
    canvas.Stamp(who.x, who.y, who.cheering ? cheering : standing,
                 {{'#', canvas.Colour("black")},
                  {'h', canvas.Colour(who.hat)},
                  {'p', canvas.Colour("skin")},
                  {'j', canvas.Colour(who.jacket)},
                  {'l', canvas.Colour(who.trousers)}});
  }
}

// The tape from the left post to `leftEnd` and from `rightStart` to the right post. A broken
// piece sags more towards its loose end, as a cut ribbon does.
void Tape(Canvas& canvas, int leftEnd, int rightStart) {
  const std::uint8_t red = canvas.Colour("red");
  const std::uint8_t shade = canvas.Colour("dark-red");
  const bool broken = leftEnd + 1 < rightStart;
  for (int x = kTapeFirstColumn; x <= kTapeLastColumn; ++x) {
    if (x > leftEnd && x < rightStart) continue;
    int droop = 0;
    if (broken) {
      const int fromEnd = x <= leftEnd ? leftEnd - x : x - rightStart;
      constexpr int kDroopLengthPx = 40;
      if (fromEnd < kDroopLengthPx) {
        const double t = 1.0 - fromEnd / static_cast<double>(kDroopLengthPx);
        droop = static_cast<int>(std::lround(9.0 * t * t));
      }
    }
    const int top = TapeTopRow(x) + droop;
    canvas.Fill(x, top, x, top + kTapeThicknessPx - 2, red);
    canvas.Set(x, top + kTapeThicknessPx - 1, shade);
  }
}

pixel_maps::Picture FinishArea(const pixel_maps::Palette& palette, const std::string& name,
                               int leftEnd, int rightStart) {
  Canvas canvas(palette);
  Rope(canvas);
  Spectators(canvas);
  Sign(canvas);
  Post(canvas, 2, 7, 1, 26, "black");
  Post(canvas, 593, 598, 1, 26, "black");
  Tape(canvas, leftEnd, rightStart);
  return canvas.Take(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zolvar-draw-finish PALETTE.txt OUT.txt\n";
    return 2;
  }
  try {
    const pixel_maps::Palette palette = pixel_maps::ReadPalette(argv[1]);
    const std::vector<pixel_maps::Picture> pictures = {
        FinishArea(palette, "kFinish1", kTapeLastColumn, kTapeLastColumn + 1),
        FinishArea(palette, "kFinish2", kLeftPieceLastColumn, kRightPieceFirstColumn)};
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << pixel_maps::WritePixelMaps(
        pictures, palette,
        "# Drawn by zolvar-draw-finish from tools/draw_finish/finish_area.cpp.\n");
    if (!out.flush()) {
      std::cerr << argv[2] << ": cannot write the file\n";
      return 1;
    }
  } catch (const pixel_maps::SourceError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
