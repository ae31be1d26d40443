// message_box_window.cpp -- the message box's lines, its layout and its elements.
#include "platform/message_box_window.h"

#include <algorithm>

#include "platform/key_codes.h"
#include "platform/text.h"

namespace platform {

namespace {

// Splits a message into lines, works out the box's layout in pixels and builds a window design
// from it in twips. The constructor measures with the labels' font, then places the labels and
// button relative to the bar, which sits one frame width inside the window. Key and click handlers
// only set closed_, which the owner reads through Closed().
constexpr Colour kButtonFace = 0xD4D0C8;
// A thin dark frame shows through around the bar: on Wayland the box has no frame of the
// desktop's, and a grey desktop would swallow its edge.
constexpr Colour kFrame = 0x404040;

float Twips(int px) { return static_cast<float>(px * kTwipsPerPixel); }

}  // namespace

MessageBoxLayout LayOutMessageBox(const std::string& text, int lineHeightPx,
                                  const std::function<int(const std::string&)>& textWidthPx) {
  using Layout = MessageBoxLayout;
  Layout layout;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    // For the last line end is npos, and npos - start is at least what remains, so substr takes
    // the rest. An empty text gives one empty line, and "a\n" gives "a" and "".
    layout.lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  layout.lineHeightPx = lineHeightPx;
  for (const std::string& line : layout.lines) {
    layout.textWidthPx = std::max(layout.textWidthPx, textWidthPx(line));
  }
  // A widest line of 200 gives 200 + 24 = 224; one of 100 gives only 124, so the minimum of 160
  // wins.
  layout.barWidthPx =
      std::max({layout.textWidthPx + 2 * Layout::kMarginPx,
                Layout::kButtonWidthPx + 2 * Layout::kMarginPx, Layout::kMinWidthPx});
  // Two lines of 15 put the button at 12 + 30 + 12 = 54 and make the bar 54 + 23 + 12 = 89 high.
  layout.buttonTopPx =
      Layout::kMarginPx + static_cast<int>(layout.lines.size()) * lineHeightPx + Layout::kMarginPx;
  layout.barHeightPx = layout.buttonTopPx + Layout::kButtonHeightPx + Layout::kMarginPx;
  // An odd pixel left over goes to the right: a bar of 160 has 42 left of the button and 43 right.
  layout.buttonLeftPx = (layout.barWidthPx - Layout::kButtonWidthPx) / 2;
  return layout;
}

MessageBoxWindow::MessageBoxWindow(const std::string& text) {
  using Layout = MessageBoxLayout;
  const Layout layout =
      LayOutMessageBox(text, LineHeight(Font::kLabel),
                       [](const std::string& line) { return TextWidth(line, Font::kLabel); });
  face_.Left = Twips(Layout::kFramePx);
  face_.Top = Twips(Layout::kFramePx);
  face_.Width = Twips(layout.barWidthPx);
  face_.Height = Twips(layout.barHeightPx);
  face_.BackColor = kButtonFace;
  face_.Visible = true;
  // Enter and Escape end the box as the OK button does.
  face_.KeyDown = [this](std::uint16_t keyCode, std::uint16_t) {
    if (keyCode == kKeyReturn || keyCode == kKeyEscape) closed_ = true;
  };
  labels_.resize(layout.lines.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    labels_[i].Left = Twips(Layout::kMarginPx);
    labels_[i].Top = Twips(Layout::kMarginPx + static_cast<int>(i) * layout.lineHeightPx);
    labels_[i].Width = Twips(layout.textWidthPx);
    labels_[i].Height = Twips(layout.lineHeightPx);
    labels_[i].Caption = layout.lines[i];
  }
  ok_.Left = Twips(layout.buttonLeftPx);
  ok_.Top = Twips(layout.buttonTopPx);
  ok_.Width = Twips(Layout::kButtonWidthPx);
  ok_.Height = Twips(Layout::kButtonHeightPx);
  ok_.Caption = "OK";
  ok_.Click = [this] { closed_ = true; };

  design_.Width = Twips(layout.barWidthPx + 2 * Layout::kFramePx);
  design_.Height = Twips(layout.barHeightPx + 2 * Layout::kFramePx);
  design_.BackColor = kFrame;
  design_.bar = &face_;
  // The design points into labels_, so the vector must keep its size from here on.
  for (const Label& label : labels_) design_.barLabels.push_back(&label);
  design_.barButtons.push_back(&ok_);
}

}  // namespace platform
