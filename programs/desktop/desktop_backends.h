// desktop_backends.h -- the desktop backends this build of the game has, and the one the
// environment it was started in chooses (platform/desktop_choice.h).
#pragma once

#include <memory>

#include "platform/desktop.h"

// Opens the chosen backend's display, or returns null when there is none (the backend has told
// the player why). Called once by main, before the game is built.
std::unique_ptr<platform::Desktop> OpenChosenDesktop();
