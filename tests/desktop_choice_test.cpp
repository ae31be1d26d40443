// desktop_choice_test.cpp -- which desktop backend an environment chooses, when a Wayland client
// may look for its compositor without libwayland complaining on stderr, and what the player is
// told when no display can be opened.
#include "platform/desktop_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using platform::DesktopBackendKind;
using platform::DesktopEnvironment;

constexpr auto kSdl2 = DesktopBackendKind::kSdl2;
constexpr auto kWayland = DesktopBackendKind::kNativeWayland;

// Rows are aggregate-initialised, so the order of these members is the order of the values in the
// table below. A member added in the middle shifts every value after it.
struct ChoiceCase {
  const char* name;
  // Five C strings in the order listed above the table, where nullptr stands for a variable that
  // is not set.
  DesktopEnvironment environment;
  DesktopBackendKind withNativeWayland;  // a build without it always chooses SDL2
  // Expected independently of the backend. X11Only wants SDL2 and still expects true, as its
  // runtime folder is an absolute path, while NameWithoutItsFolder wants native Wayland and
  // expects false.
  bool socketFindable;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase. Without it a failing row would be shown as raw bytes instead of by its name.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

// Adds nothing to its base, but gives the suite a type of its own, so that its table feeds only
// its own tests and the prefix Environments can be used again for the other suites.
class DesktopChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DesktopChoice, PicksNativeWaylandOnlyWithoutAnXServerOrWhenAskedFor) {
  const ChoiceCase& c = GetParam();
  // The order of the names in SDL_VIDEODRIVER counts: with DISPLAY at ":0", "Wayland,x11" gives
  // native Wayland but "x11,wayland" stays with SDL2.
  EXPECT_EQ(platform::ChooseDesktopBackend(c.environment, true), c.withNativeWayland);
  EXPECT_EQ(platform::ChooseDesktopBackend(c.environment, false), kSdl2);
  // Asked once per row, since the answer takes no account of which backends were built in.
  EXPECT_EQ(platform::WaylandSocketFindable(c.environment), c.socketFindable);
}

// Fields: DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET, XDG_RUNTIME_DIR, SDL_VIDEODRIVER.
INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopChoice,
    testing::Values(
        ChoiceCase{"X11Only", {":0", nullptr, nullptr, "/run/user/1000", nullptr}, kSdl2, true},
        ChoiceCase{"WaylandSessionWithXwayland",
                   {":0", "wayland-0", nullptr, "/run/user/1000", nullptr},
                   kSdl2,
                   true},
        ChoiceCase{"WaylandWithoutAnXServer",
                   {nullptr, "wayland-0", nullptr, "/run/user/1000", nullptr},
                   kWayland,
                   true},
        ChoiceCase{"EmptyDisplayIsNoXServer",
                   {"", "wayland-1", nullptr, "/run/user/1000", nullptr},
                   kWayland,
                   true},
        ChoiceCase{
            "ConnectionHandedDown", {nullptr, nullptr, "3", nullptr, nullptr}, kWayland, true},
        ChoiceCase{"PlayerAsksForWayland",
                   {":0", "wayland-0", nullptr, "/run/user/1000", "wayland"},
                   kWayland,
                   true},
        ChoiceCase{"DriverNamesHaveNoCase",
                   {":0", "wayland-0", nullptr, "/run/user/1000", "Wayland,x11"},
                   kWayland,
                   true},
        ChoiceCase{"WaylandOnlyAsTheFallback",
                   {":0", "wayland-0", nullptr, "/run/user/1000", "x11,wayland"},
                   kSdl2,
                   true},
        ChoiceCase{"PlayerAsksForX11WithoutAnXServer",
                   {nullptr, "wayland-0", nullptr, "/run/user/1000", "x11"},
                   kSdl2,
                   true},
        ChoiceCase{"NoDisplayAtAll", {nullptr, nullptr, nullptr, nullptr, nullptr}, kSdl2, false},
        // A remote shell with a session's WAYLAND_DISPLAY but none of its runtime folder.
        ChoiceCase{"NameWithoutItsFolder",
                   {nullptr, "wayland-0", nullptr, nullptr, nullptr},
                   kWayland,
                   false},
        ChoiceCase{"RelativeFolder",
                   {nullptr, "wayland-0", nullptr, "run/user/1000", nullptr},
                   kWayland,
                   false},
        ChoiceCase{"AbsoluteSocketNeedsNoFolder",
                   {nullptr, "/run/user/1000/wayland-0", nullptr, nullptr, nullptr},
                   kWayland,
                   true}));

struct DriversCase {
  const char* name;
  DesktopEnvironment environment;
  // No value means there is no new driver list to apply. OnlyWayland therefore expects a value,
  // its one driver having been taken out, while NoWaylandAsked expects none.
  std::optional<std::string> left;
};
void PrintTo(const DriversCase& c, std::ostream* out) { *out << c.name; }

class VideoDriversLeft : public testing::TestWithParam<DriversCase> {};

TEST_P(VideoDriversLeft, DropWaylandOnlyWhereItsSocketCannotBeLookedFor) {
  const DriversCase& c = GetParam();
  // An expected nullopt matches only a result without a value. In WaylandAmongOthers,
  // "WAYLAND,x11,nonsense" becomes "x11,nonsense": the name is matched whatever its case, and the
  // rest keep their order, even a driver nobody knows.
  EXPECT_EQ(platform::VideoDriversWithoutUnfindableWayland(c.environment), c.left);
}

// Findable and WaylandAmongOthers both ask for Wayland by the same socket name. Only the folder
// "/run" makes the first leave its list alone.
INSTANTIATE_TEST_SUITE_P(
    Environments, VideoDriversLeft,
    testing::Values(
        DriversCase{"Unset", {nullptr, nullptr, nullptr, nullptr, nullptr}, std::nullopt},
        DriversCase{"Findable", {nullptr, "wayland-0", nullptr, "/run", "wayland"}, std::nullopt},
        DriversCase{"NoWaylandAsked", {nullptr, nullptr, nullptr, nullptr, "x11"}, std::nullopt},
        DriversCase{"OnlyWayland", {nullptr, nullptr, nullptr, nullptr, "wayland"}, ""},
        DriversCase{"WaylandAmongOthers",
                    {nullptr, "wayland-0", nullptr, nullptr, "WAYLAND,x11,nonsense"},
                    "x11,nonsense"}));

struct ReasonCase {
  const char* name;
  DesktopEnvironment environment;
  // The whole message, compared character for character, so a change of wording in the platform
  // code has to be made here too.
  std::string reason;
};
void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

// Shares its name with the function under test, so the call in the test body needs its platform::
// qualifier; the bare name would mean this class.
class UnreachableDisplays : public testing::TestWithParam<ReasonCase> {};

TEST_P(UnreachableDisplays, NameWhatWasTriedAndWhyAWaylandNameLedNowhere) {
  const ReasonCase& c = GetParam();
  EXPECT_EQ(platform::UnreachableDisplays(c.environment), c.reason);
}

// Long messages are split into adjacent literals that the compiler joins, so the space between two
// pieces must stand inside one of them. The folder is mentioned only when it explains the failure:
// "/run/user/1000" adds nothing, a null one is "not set" and "tmp" is "not an absolute path".
INSTANTIATE_TEST_SUITE_P(
    Environments, UnreachableDisplays,
    testing::Values(
        ReasonCase{"NoneSet",
                   {nullptr, "", nullptr, nullptr, nullptr},
                   "no display is set (neither DISPLAY nor WAYLAND_DISPLAY)"},
        ReasonCase{"Both",
                   {":5", "wayland-5", nullptr, "/run/user/1000", nullptr},
                   "could not open the display \":5\" (DISPLAY) nor \"wayland-5\" "
                   "(WAYLAND_DISPLAY)"},
        ReasonCase{"WaylandWithoutItsFolder",
                   {nullptr, "wayland-0", nullptr, nullptr, nullptr},
                   "could not open the display \"wayland-0\" (WAYLAND_DISPLAY, a socket in "
                   "XDG_RUNTIME_DIR, which is not set)"},
        ReasonCase{"WaylandInARelativeFolder",
                   {nullptr, "wayland-0", nullptr, "tmp", nullptr},
                   "could not open the display \"wayland-0\" (WAYLAND_DISPLAY, a socket in "
                   "XDG_RUNTIME_DIR, which is not an absolute path)"}));

}  // namespace
