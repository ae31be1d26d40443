// message_box_window_test.cpp -- the game's own message box, headless: how its text is split and
// laid out, that Enter, Escape and OK close it and nothing else does, and that it draws inside
// its frame.
#include "platform/message_box_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/compose.h"
#include "platform/event_loop.h"
#include "platform/key_codes.h"

namespace {

using platform::MessageBoxLayout;

// Metrics that make the arithmetic visible: every character 7 px wide, lines 20 px high.
constexpr int kCharPx = 7;
constexpr int kLinePx = 20;
// Measuring is passed in as a function, so no font is needed here. The width is the byte count
// times 7, which equals the character count only while the test texts are plain ASCII.
MessageBoxLayout LayOut(const std::string& text) {
  return platform::LayOutMessageBox(text, kLinePx, [](const std::string& line) {
    return static_cast<int>(line.size()) * kCharPx;
  });
}

// One text with the lines and sizes expected for it. The bar's sizes leave out the frame, which
// the drawing test below adds as two more pixels of width.
struct LayoutCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
  int barWidthPx;
  int barHeightPx;
  int buttonLeftPx;
};
// GoogleTest finds this through the namespace of LayoutCase, so the two must stay together;
// without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class MessageBoxLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(MessageBoxLayoutTest, SplitsEveryLineAndSizesTheBoxAroundTheWidest) {
  const LayoutCase& c = GetParam();
  const MessageBoxLayout layout = LayOut(c.text);
  EXPECT_EQ(layout.lines, c.lines);
  // The widest line plus 24 counts only once it exceeds the minimum of 160: "Short" needs 5 * 7 +
  // 24 = 59 and stays at 160, while 40 characters need 280 + 24 = 304.
  EXPECT_EQ(layout.barWidthPx, c.barWidthPx);
  EXPECT_EQ(layout.barHeightPx, c.barHeightPx);
  // The button, 75 wide, is centred with integer division: (160 - 75) / 2 gives 42, and (304 - 75)
  // / 2 gives 114.
  EXPECT_EQ(layout.buttonLeftPx, c.buttonLeftPx);
  // The button sits one margin below the last line and one margin above the bottom.
  EXPECT_EQ(layout.buttonTopPx, MessageBoxLayout::kMarginPx +
                                    static_cast<int>(c.lines.size()) * kLinePx +
                                    MessageBoxLayout::kMarginPx);
  // With one line the button's top is 12 + 20 + 12 = 44, and 44 + 23 + 12 gives the bar height of
  // 79.
  EXPECT_EQ(layout.buttonTopPx + MessageBoxLayout::kButtonHeightPx + MessageBoxLayout::kMarginPx,
            layout.barHeightPx);
}

// Heights: margin 12, the lines, margin 12, the button 23, margin 12.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxLayoutTest,
    testing::Values(LayoutCase{"EmptyTextIsOneEmptyLineInTheNarrowestBox", "", {""}, 160, 79, 42},
                    LayoutCase{"ShortTextKeepsTheNarrowestBox", "Short", {"Short"}, 160, 79, 42},
                    LayoutCase{"LongLineWidensTheBox",
                               std::string(40, 'w'),
                               {std::string(40, 'w')},
                               40 * kCharPx + 24,
                               79,
                               (40 * kCharPx + 24 - 75) / 2},
                    LayoutCase{"WidestLineCountsNotTheFirst",
                               "ab\nabcdefghijklmnopqrstuvwxyz",
                               {"ab", "abcdefghijklmnopqrstuvwxyz"},
                               26 * kCharPx + 24,
                               99,
                               (26 * kCharPx + 24 - 75) / 2},
                    LayoutCase{"EmptyLinesAndAFinalLineEndAreKept",
                               "one\n\ntwo\n",
                               {"one", "", "two", ""},
                               160,
                               12 + 4 * kLinePx + 12 + 23 + 12,
                               42}));

// The box's window delivered through an event loop, as a backend delivers it.
struct Box {
  // Members are initialised in the order declared, so box and noTimers must stay above loop, whose
  // initialiser uses both. The lambda holds this object's address, so a Box should be used where
  // it was built and not copied.
  platform::MessageBoxWindow box{"The screen is too narrow.\nPress OK."};
  platform::Scheduler noTimers;
  platform::EventLoop loop{noTimers, [this] { return box.Closed(); }, nullptr};
  Box() { loop.Load(box.Design()); }
};

TEST(MessageBoxWindow, EnterEscapeAndOkCloseItOtherKeysDoNot) {
  const struct {
    platform::KeyCode key;
    bool closes;
  } kKeys[] = {{platform::kKeyReturn, true},
               {platform::kKeyEscape, true},
               {platform::kKeySpace, false},
               {platform::kKeyLetterA, false},
               {platform::kKeyDown, false}};
  for (const auto& key : kKeys) {
    // A new box for each key: after Enter has closed one, the Space row would find it closed
    // already and fail.
    Box box;
    box.loop.DeliverKey(0, key.key, 0);
    EXPECT_EQ(box.box.Closed(), key.closes) << "key " << key.key;
  }
  Box clicked;
  // Fatal, as the next line takes the first button; it also shows that the box has only one.
  ASSERT_EQ(clicked.box.Design().barButtons.size(), 1u);
  // The click is handed to the button itself and not to a point on the screen, so finding the
  // button under the pointer is not covered here.
  clicked.loop.DeliverClick(0, *clicked.box.Design().barButtons[0]);
  EXPECT_TRUE(clicked.box.Closed());
}

TEST(MessageBoxWindow, DrawsTheBarInsideAOnePixelFrame) {
  const platform::MessageBoxWindow box("Hello");
  platform::Frame frame = platform::ComposeWholeFrame(box.Design());
  // Only the width is used, so a line height of 1 and a text width of 0 will do. This holds
  // because "Hello" is short enough for the narrowest box; a longer text would need the real
  // measurements.
  const MessageBoxLayout layout =
      platform::LayOutMessageBox("Hello", 1, [](const std::string&) { return 0; });
  // 160 + 2 = 162, one frame pixel on each side. Fatal, because the coordinates below are worked
  // out from the frame's size.
  ASSERT_EQ(frame.width, layout.barWidthPx + 2);
  // Pixels lie row by row, and the mask drops the top byte so that only the 24 colour bits are
  // compared.
  auto at = [&frame](int x, int y) { return frame.pixels[y * frame.width + x] & 0xFFFFFF; };
  EXPECT_EQ(at(0, 0), 0x404040u);
  EXPECT_EQ(at(frame.width - 1, frame.height - 1), 0x404040u);
  // One step in from each of the two corners is already the bar's colour, which shows that the
  // frame is a single pixel thick there.
  EXPECT_EQ(at(1, 1), 0xD4D0C8u);
  EXPECT_EQ(at(frame.width - 2, frame.height - 2), 0xD4D0C8u);
}

}  // namespace
