// data_dir.cpp -- where the game's four files are when the command line names no folder
#include "frontend/data_dir.h"

#include "files/files.h"
#include "files/shown.h"
#include "platform/host.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The folder's name in full and in the system's own spelling, so that one folder reached two
// ways is looked in once.
std::string normal_folder(const std::filesystem::path& folder)
{
    // Works on the name alone, without asking the disk: "a/./b" becomes "a/b", but symbolic links
    // are not resolved.
    return file_name(folder.lexically_normal().make_preferred());
}

void add_once(std::vector<std::string>* folders, const std::string& folder)
{
    if (folder.empty())
        return;
    // Compares exact spelling, which is why data_candidates passes each folder through
    // normal_folder first.
    for (const std::string& known : *folders)
        if (known == folder)
            return;
    folders->push_back(folder);
}

} // namespace

DataPlaces own_data_places()
{
    DataPlaces places;
    places.program_dir = host_program_dir();
#ifdef SKYRAKE_INSTALL_PROGRAMDIR
    // Without the build's install definitions both stay empty, and data_candidates then skips the
    // prefix step.
    places.program_subdir = SKYRAKE_INSTALL_PROGRAMDIR;
    places.data_subdir = SKYRAKE_INSTALL_GAMEDATADIR;
#endif
    return places;
}

std::vector<std::string> data_candidates(const DataPlaces& places)
{
    std::vector<std::string> folders;
    if (!places.program_dir.empty()) {
        const std::filesystem::path program = file_path(places.program_dir);
        add_once(&folders, normal_folder(program));
        add_once(&folders, normal_folder(program / "data"));
        // <prefix>/<program_subdir>: the data is at <prefix>/<data_subdir>.
        if (!places.program_subdir.empty() && !places.data_subdir.empty()) {
            std::filesystem::path prefix = program.lexically_normal();
            // A trailing separator leaves an empty last part, which would match no part of
            // program_subdir; the parent is the same folder without it.
            if (!prefix.has_filename())
                prefix = prefix.parent_path();
            std::filesystem::path sub = file_path(places.program_subdir).lexically_normal();
            std::vector<std::filesystem::path> parts(sub.begin(), sub.end());
            // An empty program_subdir path must not count as a match, or the program's own folder
            // would be taken for the prefix.
            bool under = !parts.empty();
            // Strips program_subdir from the end, one whole part at a time. For
            // /usr/libexec/skyrake and libexec/skyrake, skyrake matches, then libexec, which
            // leaves /usr; share/games/skyrake under it is then added. The first part that differs
            // ends the loop and no prefix folder is added.
            for (auto part = parts.rbegin(); under && part != parts.rend(); ++part) {
                under = prefix.filename() == *part;
                prefix = prefix.parent_path();
            }
            if (under)
                add_once(&folders, normal_folder(prefix / file_path(places.data_subdir)));
        }
    }
    return folders;
}

DataSearch find_data(const std::string& here, const std::vector<std::string>& candidates)
{
    DataSearch search;
    // Goes in first and unconditionally, so the current folder wins over the program's own places.
    search.looked_in.push_back(here);
    for (const std::string& folder : candidates)
        add_once(&search.looked_in, folder);
    for (const std::string& folder : search.looked_in) {
        // SR.LEV alone decides; the other three files are not looked for. The list is complete
        // before this loop, so looked_in also holds folders after the one found.
        if (is_regular_file(file_name(file_path(folder) / "SR.LEV"))) {
            search.found = folder;
            break;
        }
    }
    return search;
}

std::string data_not_found_line(const char* program, const DataSearch& search)
{
    std::string line = std::string(program) + ": SR.LEV is in none of these folders: ";
    // Folder names may hold any characters, so each passes through printable before it reaches the
    // terminal.
    for (size_t i = 0; i < search.looked_in.size(); ++i)
        line += (i > 0 ? ", " : "") + printable(search.looked_in[i]);
    return line + " (--data DIR names the data's folder)";
}

std::string data_dir_without_option(const char* program, const std::string& here)
{
    const DataSearch search = find_data(here, data_candidates(own_data_places()));
    if (!search.found.empty())
        return search.found;
    std::fprintf(stderr, "%s\n", data_not_found_line(program, search).c_str());
    return here;
}
