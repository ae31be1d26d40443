// artwork_test.cpp -- the built-in pictures: each holder's size and background, the palette, the
// pixels the course rules rely on, and one picture object of its own for every holder.
#include "artwork/artwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

namespace {

using zolvar_test::Game;

// ---- What the rules say about each holder ----

using PictureOf = std::function<const platform::PictureObject*(const SkiForm&)>;

// One row of the table that HolderPicture and the PictureObjects count run over: what a holder
// must measure, and the design it must show. The picture is fetched through a function because the
// table is built before there is any form; each test builds its own Game and passes that form in.
struct HolderCase {
  std::string holder;
  const artwork::Design* design;
  int widthPx;
  int heightPx;
  bool transparent;
  PictureOf picture;
};

// Every pose of the skier is this many pixels, at 15 twips to the pixel 225 by 525 twips, the
// figures SkierImageKeeps225By525TwipsInEveryPose expects.
constexpr int kSpriteW = 15, kSpriteH = 35;

// The holder's name serves twice, as the text that labels the case and as the member the lambda
// reads, so a label cannot drift from the holder it stands for.
#define ZOLVAR_HOLDER(name, design, w, h, transparent)        \
  HolderCase {                                                \
#name, &artwork::design, w, h, transparent,               \
        [](const SkiForm& form) { return form.name.Picture; } \
  }
#define ZOLVAR_SPRITE(name, design) ZOLVAR_HOLDER(name, design, kSpriteW, kSpriteH, true)

// The hidden holders, then every image of the course (window/ski_form.h) by the size its role
// gives it.
std::vector<HolderCase> Holders() {
  // 24 holders are listed by hand. Flip2 and BCrash share the design kBoardCrash, so these 24 can
  // show at most 23 different images.
  std::vector<HolderCase> holders = {
      ZOLVAR_SPRITE(SDown, kSkiDown),
      ZOLVAR_SPRITE(SFast, kSkiFast),
      ZOLVAR_SPRITE(SLeft, kSkiLeft),
      ZOLVAR_SPRITE(SRight, kSkiRight),
      ZOLVAR_SPRITE(SXLeft, kSkiXLeft),
      ZOLVAR_SPRITE(SXRight, kSkiXRight),
      ZOLVAR_SPRITE(SJump, kSkiJump),
      ZOLVAR_SPRITE(SCrash, kSkiCrash),
      ZOLVAR_SPRITE(BDown, kBoardDown),
      ZOLVAR_SPRITE(BFast, kBoardFast),
      ZOLVAR_SPRITE(BLeft, kBoardLeft),
      ZOLVAR_SPRITE(BRight, kBoardRight),
      ZOLVAR_SPRITE(BXLeft, kBoardXLeft),
      ZOLVAR_SPRITE(BXRight, kBoardXRight),
      ZOLVAR_SPRITE(BJump, kBoardJump),
      ZOLVAR_SPRITE(BCrash, kBoardCrash),
      ZOLVAR_SPRITE(Flip1, kFlip1),
      ZOLVAR_SPRITE(Flip2, kBoardCrash),
      ZOLVAR_SPRITE(Flip3, kFlip3),
      ZOLVAR_SPRITE(FlipLeft, kFlipLeft),
      ZOLVAR_SPRITE(FlipRight, kFlipRight),
      ZOLVAR_SPRITE(FinPic, kFinPic),
      ZOLVAR_HOLDER(Finish1, kFinish1, 600, 200, false),
      ZOLVAR_HOLDER(Finish2, kFinish2, 600, 200, false),
  };
  struct Size {
    CourseRole role;
    int widthPx, heightPx;
    bool transparent;
  };
  // Pixels by role. An image whose role has no row here gets no case in the table, so a new role
  // needs its row to be tested.
  const Size sizes[] = {{CourseRole::kSkier, kSpriteW, kSpriteH, true},
                        {CourseRole::kTree, 50, 70, false},
                        {CourseRole::kRamp, 100, 30, false},
                        {CourseRole::kGate, 150, 50, false},
                        {CourseRole::kBoard, 20, 10, false}};
  for (const CourseImage& row : kCourseImages) {
    for (const Size& size : sizes) {
      if (size.role != row.role) continue;
      // The pointer to member is copied into the lambda, which lives on in the table after the
      // loop's row is gone.
      holders.push_back(
          {row.name, row.picture, size.widthPx, size.heightPx, size.transparent,
           [member = row.member](const SkiForm& form) { return (form.*member).Picture; }});
    }
  }
  return holders;
}

#undef ZOLVAR_SPRITE
#undef ZOLVAR_HOLDER

// Built before main runs, since googletest asks for the parameter values while it registers the
// tests. The PictureObjects count uses the same table, so a holder added above is covered by both.
const std::vector<HolderCase> kHolders = Holders();

// googletest finds this by argument-dependent lookup, so it has to stay in HolderCase's namespace;
// failures then show the holder's name instead of the bytes of the struct.
void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.holder; }

// ---- Reading pixels and colours ----

std::uint8_t At(const artwork::Design& design, int x, int y) {
  // Pixels lie row by row from the top left, and the value is a palette index, not a colour. In a
  // 15 by 35 sprite the pixel (14, 34) is 34 * 15 + 14 = 524, the last of 525. Coordinates are not
  // checked, so callers stay inside the design.
  return design.pixels[y * design.widthPx + x];
}

std::vector<std::uint8_t> Pixels(const artwork::Design& design) {
  return {design.pixels, design.pixels + design.widthPx * design.heightPx};
}

// Palette entries are 0xRRGGBB. The shift binds tighter than the mask, so no parentheses are
// needed: 0x808080 gives 128 for each of the three.
int Red(std::uint32_t rgb) { return rgb >> 16 & 0xFF; }
int Green(std::uint32_t rgb) { return rgb >> 8 & 0xFF; }
int Blue(std::uint32_t rgb) { return rgb & 0xFF; }

// Broad colour families, so that the checks hold whatever exact shades the artist picks.
bool IsWhite(std::uint8_t index) { return artwork::kPalette[index] == 0xFFFFFF; }
// The three colour families cannot overlap: a red flag needs red of at least 180 and blue of at
// most 90, a blue flag red of at most 90, a violet red of at least 100 and blue of at least 150.
// The checks for the other gate's colour and for the ramp's two stripes rely on this.
bool IsRedFlag(std::uint8_t index) {
  const std::uint32_t c = artwork::kPalette[index];
  return Red(c) >= 180 && Green(c) <= 90 && Blue(c) <= 90;
}
bool IsBlueFlag(std::uint8_t index) {
  const std::uint32_t c = artwork::kPalette[index];
  return Blue(c) >= 180 && Red(c) <= 90 && Green(c) <= 140;
}
bool IsViolet(std::uint8_t index) {
  const std::uint32_t c = artwork::kPalette[index];
  return Red(c) >= 100 && Blue(c) >= 150 && Green(c) <= 90;
}
bool IsShadowGrey(std::uint8_t index) { return artwork::kPalette[index] == 0x808080; }

// True when some pixel of the rectangle [x0, x1] x [y0, y1] satisfies `is`.
template <typename Predicate>
bool AnyIn(const artwork::Design& design, int x0, int x1, int y0, int y1, Predicate is) {
  // Both ends of each range are included, so one column is x0 == x1, as ExpectTape uses it. An
  // empty range holds no pixel and gives false.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (is(At(design, x, y))) return true;
  return false;
}

bool AllWhiteIn(const artwork::Design& design, int x0, int x1, int y0, int y1) {
  // All white means that no pixel is other than white, so the search stops at the first coloured
  // one.
  return !AnyIn(design, x0, x1, y0, y1, [](std::uint8_t index) { return !IsWhite(index); });
}

// ---- Each holder: size, background, and the design it was loaded from ----

class HolderPicture : public testing::TestWithParam<HolderCase> {};

TEST_P(HolderPicture, HasTheSizeAndBackgroundOfItsRole) {
  const HolderCase& c = GetParam();
  EXPECT_EQ(c.design->widthPx, c.widthPx);
  EXPECT_EQ(c.design->heightPx, c.heightPx);
  EXPECT_EQ(c.design->transparent, c.transparent);

  Game game;
  const platform::PictureObject* picture = c.picture(game.form);
  // Fatal, unlike the checks around it, because the lines below read through the pointer.
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->WidthPx(), c.widthPx);
  EXPECT_EQ(picture->HeightPx(), c.heightPx);
  EXPECT_EQ(picture->Transparent(), c.transparent);
  // Palette indexes are compared, not colours, so a picture that looked the same through other
  // indexes would still fail.
  EXPECT_TRUE(
      std::equal(picture->Pixels(), picture->Pixels() + c.widthPx * c.heightPx, c.design->pixels))
      << c.holder << " does not show the pixels of " << c.design->name;
}

TEST_P(HolderPicture, BackgroundIsWhiteIndex255) {
  const artwork::Design& design = *GetParam().design;
  const int right = design.widthPx - 1, bottom = design.heightPx - 1;
  // A sprite is drawn only where it is not 255, so its corners are background; the scenery's
  // opaque white shows in its corners.
  for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
    EXPECT_EQ(At(design, x, y), artwork::kWhiteIndex) << design.name << " at " << x << "," << y;
  }
  // A design filled with index 255 would pass the corner check; this one catches it.
  EXPECT_FALSE(AllWhiteIn(design, 0, right, 0, bottom)) << design.name << " is empty";
}

INSTANTIATE_TEST_SUITE_P(AllHolders, HolderPicture, testing::ValuesIn(kHolders),
                         [](const testing::TestParamInfo<HolderCase>& info) {
                           // Named after the holder and not the design: googletest wants unique
                           // names within a suite, and Flip2 and BCrash have one design between
                           // them.
                           return info.param.holder;
                         });

// ---- The palette ----

TEST(Palette, IndexIsWhiteAndShadowsAreMiddleGrey) {
  EXPECT_EQ(artwork::kPalette[artwork::kWhiteIndex], 0xFFFFFFu);
  // The drawings' white and the index a transparent picture leaves undrawn must be the same
  // number, or a sprite's background would be painted as a white box.
  EXPECT_EQ(artwork::kWhiteIndex, platform::PictureObject::kTransparentIndex);
  // Only index 255 may be white: a sprite pixel of another white index would be drawn opaque.
  for (int i = 0; i < 255; ++i) EXPECT_NE(artwork::kPalette[i], 0xFFFFFFu) << "index " << i;
}

TEST(Palette, AirbornePosesCastAGreyShadow) {
  for (const artwork::Design* design :
       {&artwork::kSkiJump, &artwork::kBoardJump, &artwork::kFlipLeft, &artwork::kFlipRight}) {
    EXPECT_TRUE(AnyIn(*design, 0, kSpriteW - 1, 0, kSpriteH - 1, IsShadowGrey)) << design->name;
  }
}

// ---- Pairs of poses that the rules tie together ----

std::vector<std::uint8_t> Mirrored(const artwork::Design& design) {
  std::vector<std::uint8_t> pixels = Pixels(design);
  for (int y = 0; y < design.heightPx; ++y) {
    // Each row is reversed by itself, which swaps left and right and keeps the rows in place: in a
    // sprite, (0, 1) at index 15 changes places with (14, 1) at index 29.
    std::reverse(pixels.begin() + y * design.widthPx, pixels.begin() + (y + 1) * design.widthPx);
  }
  return pixels;
}

std::vector<std::uint8_t> Turned(const artwork::Design& design) {
  std::vector<std::uint8_t> pixels = Pixels(design);
  // Reversing the whole buffer reverses rows and columns together, a half turn and not a
  // top-to-bottom flip: (0, 0) changes places with (14, 34).
  std::reverse(pixels.begin(), pixels.end());
  return pixels;
}

TEST(PosePairs, RightPosesMirrorTheLeftOnes) {
  const std::pair<const artwork::Design*, const artwork::Design*> pairs[] = {
      {&artwork::kSkiLeft, &artwork::kSkiRight},
      {&artwork::kSkiXLeft, &artwork::kSkiXRight},
      {&artwork::kBoardLeft, &artwork::kBoardRight},
      {&artwork::kBoardXLeft, &artwork::kBoardXRight}};
  for (const auto& [left, right] : pairs) {
    EXPECT_EQ(Pixels(*right), Mirrored(*left)) << right->name << " vs " << left->name;
    // A symmetric pose equals its own mirror image and would pass the check above while left and
    // right looked alike.
    EXPECT_NE(Pixels(*right), Pixels(*left)) << right->name << " is symmetric";
  }
}

TEST(PosePairs, CrashesAreTheStraightDownPosesUpsideDown) {
  EXPECT_EQ(Pixels(artwork::kSkiCrash), Turned(artwork::kSkiDown));
  EXPECT_EQ(Pixels(artwork::kBoardCrash), Turned(artwork::kBoardDown));
}

TEST(PosePairs, SideFlipsTiltTheBoardOppositeWays) {
  // The board is navy: the half of the frame where it reaches lowest holds its low end.
  const auto lowestNavyRow = [](const artwork::Design& design, int x0, int x1) {
    // Rows count downwards and are visited from the top, so the last match is the lowest. It stays
    // -1 when the columns hold no navy, which still compares below any real row.
    int lowest = -1;
    for (int y = 0; y < kSpriteH; ++y)
      for (int x = x0; x <= x1; ++x)
        if (artwork::kPalette[At(design, x, y)] == 0x000080) lowest = y;
    return lowest;
  };
  ASSERT_GE(lowestNavyRow(artwork::kFlipLeft, 0, kSpriteW - 1), 0) << "no board drawn";
  // The halves are columns 0 to 6 and 8 to 14; the middle column, 7, belongs to neither.
  EXPECT_GT(lowestNavyRow(artwork::kFlipLeft, 0, 6), lowestNavyRow(artwork::kFlipLeft, 8, 14));
  EXPECT_GT(lowestNavyRow(artwork::kFlipRight, 8, 14), lowestNavyRow(artwork::kFlipRight, 0, 6));
}

// ---- The pixels the course rules rely on ----

TEST(SceneryPixels, TreeRowsBelowTheTrunkAreWhite) {
  EXPECT_TRUE(AllWhiteIn(artwork::kTree, 0, 49, 63, 69));
  // Together with the line above this pins the edge exactly: row 62 has a coloured pixel and the
  // seven rows 63 to 69 have none.
  EXPECT_FALSE(AllWhiteIn(artwork::kTree, 0, 49, 62, 62)) << "the trunk reaches row 62";
}

TEST(SceneryPixels, RampBandFillsRows9To24AcrossTheFullWidth) {
  const artwork::Design& ramp = artwork::kRamp;
  EXPECT_TRUE(AllWhiteIn(ramp, 0, 99, 0, 8));
  EXPECT_TRUE(AllWhiteIn(ramp, 0, 99, 25, 29));
  // The 16 rows of the band may not hold a single white pixel, so its stripes leave no gap; with 9
  // white rows above and 5 below they make up the ramp's 30.
  for (int y = 9; y <= 24; ++y) {
    for (int x = 0; x < 100; ++x) EXPECT_FALSE(IsWhite(At(ramp, x, y))) << x << "," << y;
  }
  EXPECT_TRUE(AnyIn(ramp, 0, 99, 9, 24, IsBlueFlag)) << "blue stripes";
  EXPECT_TRUE(AnyIn(ramp, 0, 99, 9, 24, IsViolet)) << "violet stripes";
}

// The two colour tests are swapped between the gates, so one test body checks that each has its
// own flags and none of the other's.
struct GateCase {
  const artwork::Design* gate;
  bool (*isFlag)(std::uint8_t);
  bool (*isOtherFlag)(std::uint8_t);
};

void PrintTo(const GateCase& c, std::ostream* out) { *out << c.gate->name; }

class GatePixels : public testing::TestWithParam<GateCase> {};

TEST_P(GatePixels, FlagsStandAtBothEndsWithWhiteBetween) {
  const artwork::Design& gate = *GetParam().gate;
  const auto isFlag = GetParam().isFlag;
  EXPECT_TRUE(AnyIn(gate, 1, 15, 0, 49, isFlag)) << "left flag";
  EXPECT_TRUE(AnyIn(gate, 133, 147, 0, 49, isFlag)) << "right flag";
  // These three ranges and the two flag ranges, 1 to 15 and 133 to 147, cover all 150 columns, so
  // flag colour anywhere else fails.
  EXPECT_FALSE(AnyIn(gate, 0, 0, 0, 49, isFlag));
  EXPECT_FALSE(AnyIn(gate, 16, 132, 0, 49, isFlag));
  EXPECT_FALSE(AnyIn(gate, 148, 149, 0, 49, isFlag));
  EXPECT_FALSE(AnyIn(gate, 0, 149, 0, 49, GetParam().isOtherFlag)) << "the other gate's colour";
  // Each flag points outward: it reaches further from the middle than its pole.
  EXPECT_TRUE(AnyIn(gate, 1, 3, 0, 49, isFlag));
  EXPECT_TRUE(AnyIn(gate, 145, 147, 0, 49, isFlag));
  // Stricter than the flag checks: columns 30 to 119 hold nothing but white, while the strips
  // between them and the flags may hold other colours.
  EXPECT_TRUE(AllWhiteIn(gate, 30, 119, 0, 49)) << "the stretch between the poles";
  EXPECT_TRUE(AnyIn(gate, 0, 74, 40, 49, IsShadowGrey)) << "spot at the left pole's foot";
  EXPECT_TRUE(AnyIn(gate, 75, 149, 40, 49, IsShadowGrey)) << "spot at the right pole's foot";
}

INSTANTIATE_TEST_SUITE_P(BothGates, GatePixels,
                         testing::Values(GateCase{&artwork::kRedGate, IsRedFlag, IsBlueFlag},
                                         GateCase{&artwork::kBlueGate, IsBlueFlag, IsRedFlag}),
                         [](const testing::TestParamInfo<GateCase>& info) {
                           return std::string(info.param.gate->name);
                         });

// The tape runs across the top of the finish area; this many rows hold it, sag included.
constexpr int kTapeRows = 30;

// Columns [x0, x1] each hold some tape colour in the tape rows (whole), or none do (!whole).
void ExpectTape(const artwork::Design& finish, int x0, int x1, bool present) {
  for (int x = x0; x <= x1; ++x) {
    // Asked column by column, so a break one column wide fails where tape is expected, and so does
    // a single red pixel where it is not.
    EXPECT_EQ(AnyIn(finish, x, x, 0, kTapeRows - 1, IsRedFlag), present)
        << finish.name << " column " << x;
  }
}

TEST(FinishPixels, Finish1HasTheTapeAcrossFromColumn8To598) {
  ExpectTape(artwork::kFinish1, 8, 598, true);
}

TEST(FinishPixels, Finish2IsBrokenBetweenColumns235And361) {
  ExpectTape(artwork::kFinish2, 8, 234, true);
  // The gap is 127 columns wide, and the ends left standing keep the outer limits of Finish1's
  // tape, 8 and 598.
  ExpectTape(artwork::kFinish2, 235, 361, false);
  ExpectTape(artwork::kFinish2, 362, 598, true);
}

TEST(FinishPixels, BothAreTheSameBelowTheTape) {
  for (int y = kTapeRows; y < 200; ++y) {
    for (int x = 0; x < 600; ++x) {
      // Fatal, so that two differing designs report their first differing pixel and not up to
      // 102,000 of them.
      ASSERT_EQ(At(artwork::kFinish1, x, y), At(artwork::kFinish2, x, y)) << x << "," << y;
    }
  }
}

// ---- Picture objects in the window ----

// Every holder owns a picture object of its own (38 of them in the course as it stands), and
// the objects show 28 images.
TEST(PictureObjects, EveryHolderOwnsAnObjectOfItsOwnAndTheyShowTwentyEightImages) {
  Game game;
  std::set<std::uintptr_t> handles;
  // An image is known by its size, transparency and pixels, an object by its handle; counting both
  // tells holders that look alike from holders that share an object.
  std::set<std::tuple<int, int, bool, std::vector<std::uint8_t>>> images;
  for (const HolderCase& c : kHolders) {
    const platform::PictureObject* picture = c.picture(game.form);
    ASSERT_NE(picture, nullptr) << c.holder;
    handles.insert(picture->Handle());
    images.insert(
        {picture->WidthPx(), picture->HeightPx(), picture->Transparent(),
         std::vector<std::uint8_t>(picture->Pixels(),
                                   picture->Pixels() + picture->WidthPx() * picture->HeightPx())});
  }
  EXPECT_EQ(handles.size(), kHolders.size());
  EXPECT_EQ(images.size(), 28u);
  // The one pair of poses with the same pixels stays two pictures.
  const platform::PictureObject* flip2 = game.form.Flip2.Picture;
  const platform::PictureObject* crash = game.form.BCrash.Picture;
  EXPECT_TRUE(std::equal(flip2->Pixels(), flip2->Pixels() + kSpriteW * kSpriteH, crash->Pixels()));
  // Shows() goes by SamePicture. Once the board set is in use SCrash holds BCrash's picture, so if
  // Flip2 were the same picture, SpeedCheck would take the middle of a front flip for a crash and
  // set kStandingSpeed.
  EXPECT_FALSE(platform::SamePicture(flip2, crash));
}

TEST(PictureObjects, SkierImageKeeps225By525TwipsInEveryPose) {
  Game game;
  SkiForm& form = game.form;
  // The 22 poses the skier's image can be given here; Finish1 and Finish2 are left out because
  // RedGates carries them, as the next test shows.
  const platform::PictureHolder* slots[] = {
      &form.SDown,  &form.SFast,    &form.SLeft,     &form.SRight, &form.SXLeft, &form.SXRight,
      &form.SJump,  &form.SCrash,   &form.BDown,     &form.BFast,  &form.BLeft,  &form.BRight,
      &form.BXLeft, &form.BXRight,  &form.BJump,     &form.BCrash, &form.Flip1,  &form.Flip2,
      &form.Flip3,  &form.FlipLeft, &form.FlipRight, &form.FinPic};
  for (const platform::PictureHolder* slot : slots) {
    form.SetPose(*slot);
    ASSERT_TRUE(form.Shows(*slot));
    EXPECT_EQ(form.Zolvar.Width(), 225);
    EXPECT_EQ(form.Zolvar.Height(), 525);
  }
}

TEST(PictureObjects, RedGatesCarryingAFinishAreaMeasures9000By3000Twips) {
  Game game;
  SkiForm& form = game.form;
  EXPECT_EQ(form.RedGates.Width(), 2250);
  EXPECT_EQ(form.RedGates.Height(), 750);
  for (const platform::PictureHolder* finish : {&form.Finish1, &form.Finish2}) {
    form.RedGates.Picture = finish->Picture;
    // An image takes the size of the picture put into it: 600 by 200 pixels at 15 twips are 9000
    // by 3000, where the gate's 150 by 50 gave 2250 by 750.
    EXPECT_EQ(form.RedGates.Width(), 9000);
    EXPECT_EQ(form.RedGates.Height(), 3000);
  }
}

}  // namespace
