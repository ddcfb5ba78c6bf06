// resources.h -- the numbers of the resources in skyrake.exe (skyrake.rc), for the code too
#pragma once

// The game's icon, for Explorer and for the window (SDL loads it by this number).
#define SKYRAKE_ICON_RESOURCE 1
