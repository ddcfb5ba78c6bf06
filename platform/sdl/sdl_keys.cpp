// sdl_keys.cpp -- SDL's physical keys: their ids and their names
//
// SDL names keys by their USB position (its scan codes are the USB HID usages), which maps one
// to one onto the PC layout: the PC key of each is the shared table's (platform/core/pc_keys.h),
// and so are the keys that stand for the game's five. What is SDL's own is how it names them.
#include "platform/sdl/sdl_backend.h"

#include "platform/core/pc_keys.h"

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>

int32_t sdl_key_id(SDL_Scancode code)
{
    return static_cast<int32_t>(code) + 1;
}

int32_t sdl_usage_named(const std::string& name)
{
    return static_cast<int32_t>(SDL_GetScancodeFromName(name.c_str()));
}

void sdl_set_key_bindings(const KeyBindings& keys)
{
    core_set_key_bindings(keys, sdl_usage_named);
}
