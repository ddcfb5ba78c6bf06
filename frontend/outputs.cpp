// outputs.cpp -- the files a command line writes: none may be a file it reads, nor another one
#include "frontend/outputs.h"

#include "files/files.h"
#include "files/shown.h"

#include <string>
#include <vector>

namespace {

std::string clash(const NamedFile& output, const NamedFile& other)
{
    return output.what + " " + printable(output.path) + " is the same file as " + other.what +
           " " + printable(other.path) + "; nothing was written";
}

} // namespace

std::string same_file_clash(const std::vector<NamedFile>& inputs,
                            const std::vector<NamedFile>& outputs)
{
    for (size_t o = 0; o < outputs.size(); ++o) {
        for (const NamedFile& input : inputs)
            if (same_file(outputs[o].path, input.path))
                return clash(outputs[o], input);
        for (size_t earlier = 0; earlier < o; ++earlier)
            if (same_file(outputs[o].path, outputs[earlier].path))
                return clash(outputs[o], outputs[earlier]);
    }
    return "";
}
