// main_hooks_none.cpp -- the game's own main adds nothing to itself and reads no command line.
#include "programs/desktop/main_hooks.h"

namespace platform {

std::unique_ptr<MainHooks> MakeMainHooks(int, char**) { return std::make_unique<MainHooks>(); }

}  // namespace platform
