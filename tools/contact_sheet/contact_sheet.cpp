// contact_sheet.cpp -- zolvar-contact-sheet OUT.png: every built-in design at 1x and 4x with
// its name, on a light background, for looking the artwork over.
//
// The 1x copy stands on a white patch, as the pictures stand on the slope; the 4x copy shows the
// pixels, with a thin frame marking the picture's edges so that white margins can be seen.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "platform/compose.h"
#include "platform/png.h"
#include "platform/text.h"

namespace {

constexpr platform::Colour kSheetColour = 0xE4E8F0;
constexpr platform::Colour kFrameColour = 0xA8B0C0;
constexpr platform::Colour kTextColour = 0x202020;
constexpr int kMarginPx = 16;
constexpr int kGapPx = 12;
constexpr int kZoom = 4;
constexpr int kSheetWidthPx = 3060;

const artwork::Design* const kDesigns[] = {
    &artwork::kSkiDown,    &artwork::kSkiFast,     &artwork::kSkiLeft,   &artwork::kSkiRight,
    &artwork::kSkiXLeft,   &artwork::kSkiXRight,   &artwork::kSkiJump,   &artwork::kSkiCrash,
    &artwork::kBoardDown,  &artwork::kBoardFast,   &artwork::kBoardLeft, &artwork::kBoardRight,
    &artwork::kBoardXLeft, &artwork::kBoardXRight, &artwork::kBoardJump, &artwork::kBoardCrash,
    &artwork::kFlip1,      &artwork::kFlip3,       &artwork::kFlipLeft,  &artwork::kFlipRight,
    &artwork::kFinPic,     &artwork::kTree,        &artwork::kRamp,      &artwork::kRedGate,
    &artwork::kBlueGate,   &artwork::kBoard,       &artwork::kFinish1,   &artwork::kFinish2,
};

struct Cell {
  const artwork::Design* design;
  std::string caption;
  int x = 0, y = 0, w = 0, h = 0;
};

void FillRect(platform::Frame& sheet, int x0, int y0, int w, int h, platform::Colour colour) {
  for (int y = std::max(0, y0); y < std::min(sheet.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(sheet.width, x0 + w); ++x)
      sheet.pixels[y * sheet.width + x] = colour;
}

// A one-pixel frame just outside the rectangle.
void Frame(platform::Frame& sheet, int x0, int y0, int w, int h) {
  FillRect(sheet, x0 - 1, y0 - 1, w + 2, 1, kFrameColour);
  FillRect(sheet, x0 - 1, y0 + h, w + 2, 1, kFrameColour);
  FillRect(sheet, x0 - 1, y0 - 1, 1, h + 2, kFrameColour);
  FillRect(sheet, x0 + w, y0 - 1, 1, h + 2, kFrameColour);
}

// Draws the design as the game does: transparent designs skip index 255.
void Draw(platform::Frame& sheet, const artwork::Design& design, int x0, int y0, int zoom) {
  for (int y = 0; y < design.heightPx; ++y) {
    for (int x = 0; x < design.widthPx; ++x) {
      const std::uint8_t index = design.pixels[y * design.widthPx + x];
      if (design.transparent && index == artwork::kWhiteIndex) continue;
      FillRect(sheet, x0 + x * zoom, y0 + y * zoom, zoom, zoom, artwork::kPalette[index]);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zolvar-contact-sheet OUT.png\n");
    return 2;
  }
  const platform::Font font = platform::Font::kButton;
  const int captionHeightPx = platform::LineHeight(font) + 4;

  // Lay the cells out in rows, left to right, each as wide as its caption or its two copies.
  std::vector<Cell> cells;
  int x = kMarginPx, y = kMarginPx, rowHeight = 0;
  for (const artwork::Design* design : kDesigns) {
    Cell cell{design, std::string(design->name) + "  " + std::to_string(design->widthPx) + "x" +
                          std::to_string(design->heightPx) +
                          (design->transparent ? " transparent" : " opaque")};
    cell.w = std::max(platform::TextWidth(cell.caption, font),
                      design->widthPx + 2 + kGapPx + design->widthPx * kZoom);
    cell.h = captionHeightPx + std::max(design->heightPx + 2, design->heightPx * kZoom);
    if (x + cell.w > kSheetWidthPx - kMarginPx && x > kMarginPx) {
      x = kMarginPx;
      y += rowHeight + 2 * kGapPx;
      rowHeight = 0;
    }
    cell.x = x;
    cell.y = y;
    x += cell.w + 2 * kGapPx;
    rowHeight = std::max(rowHeight, cell.h);
    cells.push_back(cell);
  }

  platform::Frame sheet;
  sheet.width = kSheetWidthPx;
  sheet.height = y + rowHeight + kMarginPx;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, kSheetColour);
  const platform::PixelRect all{0, 0, sheet.width, sheet.height};
  for (const Cell& cell : cells) {
    const artwork::Design& design = *cell.design;
    platform::DrawText(sheet.View(), all, cell.x, cell.y, cell.caption, kTextColour, font);
    const int top = cell.y + captionHeightPx;
    FillRect(sheet, cell.x, top, design.widthPx + 2, design.heightPx + 2, platform::kWhite);
    Draw(sheet, design, cell.x + 1, top + 1, 1);
    const int zoomedX = cell.x + design.widthPx + 2 + kGapPx;
    Frame(sheet, zoomedX, top, design.widthPx * kZoom, design.heightPx * kZoom);
    Draw(sheet, design, zoomedX, top, kZoom);
  }
  if (!platform::SavePng(sheet, argv[1])) {
    std::fprintf(stderr, "%s: cannot write the file\n", argv[1]);
    return 1;
  }
  return 0;
}
