// skip.cpp -- the allowed reasons to skip, by name and why
#include "tests/common/skip.h"

#include <string>

namespace {

// One table pairs each allowed reason with its name and explanation, and message_of turns a row
// into text. skip_message writes that text and is_allowed_skip recognises it, so both must build
// it through message_of to agree. A new reason needs a row here, or its message is empty.
struct AllowedSkip {
    SkipReason reason;
    const char* name;
    const char* why;
};

const AllowedSkip allowed_skips[] = {
    {SkipReason::built_without_the_game, "built_without_the_game",
     "this build was configured with -DSKYRAKE_SDL=OFF and has no game"},
    {SkipReason::built_with_sanitizers, "built_with_sanitizers",
     "this build was configured with -DSKYRAKE_SANITIZE=ON, whose checks name every source by "
     "its full path; the programs that ship are built without them"},
};

std::string message_of(const AllowedSkip& skip)
{
    return std::string("allowed skip (") + skip.name + "): " + skip.why;
}

} // namespace

std::string skip_message(SkipReason reason)
{
    for (const AllowedSkip& skip : allowed_skips)
        if (skip.reason == reason)
            return message_of(skip);
    return "";
}

bool is_allowed_skip(const std::string& message)
{
    for (const AllowedSkip& skip : allowed_skips)
        if (message.rfind(message_of(skip), 0) == 0)
            return true;
    return false;
}
