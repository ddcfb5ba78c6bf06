// golden_trace.cpp -- golden games' expected traces: kept gzip-compressed, compared field by field
#include "tests/system/golden/golden_trace.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// zlib sets no message for some results, and building a string from a null pointer is not allowed,
// so the number of the code stands in for it.
std::string zlib_message(const z_stream& zs, int code)
{
    return zs.msg != nullptr ? std::string(zs.msg) : "zlib error " + std::to_string(code);
}

} // namespace

std::string describe_difference(const std::string& game, const TraceDifference& d)
{
    // The line counts include the header, so three lines are 2 ticks. An empty trace has no header
    // to take off and gives 0, not -1.
    if (d.line == 0)
        return "golden game " + game + ": the replay matches its expected trace (" +
               std::to_string(d.expected_lines > 0 ? d.expected_lines - 1 : 0) + " ticks)\n";
    std::string where = d.line == 1 ? "the header" : "tick " + std::to_string(d.line - 1);
    std::string out = "golden game " + game + ": ";
    // No field is named when one trace ended before the other. The side with more lines is then
    // the one that has the extra tick.
    if (d.field.empty()) {
        const auto ticks = [](int64_t lines) { return std::to_string(lines > 0 ? lines - 1 : 0); };
        out += "the replay has " + ticks(d.got_lines) + " ticks, the expected trace " +
               ticks(d.expected_lines) + "; " + where + " is only in the " +
               (d.got_lines < d.expected_lines ? "expected trace" : "replay") + "\n";
    } else {
        out += where + " differs first in " + d.field + ": expected " + d.expected + ", got " +
               d.got + "\n";
    }
    // A side's line is shown if it has text or if that side reaches this line, so an empty line
    // within a trace still gets its row, while a side that has run out gets none.
    if (!d.expected_line.empty() || d.line <= d.expected_lines)
        out += "  expected: " + d.expected_line + "\n";
    if (!d.got_line.empty() || d.line <= d.got_lines)
        out += "  got:      " + d.got_line + "\n";
    return out;
}

// Returns an empty string on failure. A gzip member is never empty, not even for an empty text, so
// a caller can tell the two apart.
std::string gzip_text(const std::string& text)
{
    z_stream zs{};
    // 15 + 16: a gzip member (no name, no time), so `zcat` reads the file too.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out;
    // deflateBound() gives the most that one deflate() call with Z_FINISH can need, so the single
    // call below can finish without a loop. Anything but Z_STREAM_END therefore counts as a
    // failure.
    out.resize(deflateBound(&zs, static_cast<uLong>(text.size())) + 64);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int code = deflate(&zs, Z_FINISH);
    const size_t written = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (code != Z_STREAM_END)
        return {};
    out.resize(written);
    return out;
}

bool gunzip_text(const std::string& data, int64_t limit, std::string& text, std::string& error)
{
    // Cleared first and again on each refusal after data has been added, so a caller never gets
    // part of a text together with false.
    text.clear();
    z_stream zs{};
    // 15 + 16 accepts the gzip format only, so plain text or a bare zlib stream ends as bad data.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    char chunk[65536];
    int code = Z_OK;
    while (code == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        code = inflate(&zs, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END)
            break;
        text.append(chunk, sizeof chunk - zs.avail_out);
        // Checked after each chunk and not at the end, so a small file that expands enormously is
        // stopped at most one chunk, 65536 bytes, past the limit.
        if (static_cast<int64_t>(text.size()) > limit) {
            inflateEnd(&zs);
            text.clear();
            error = "it holds more than " + std::to_string(limit) + " bytes";
            return false;
        }
        // All input is used and inflate() left room in the chunk, so it has nothing more to give
        // and the member has no end. With a full chunk there may be output still waiting, and the
        // loop goes round again.
        if (code == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            code = Z_BUF_ERROR;
            break;
        }
    }
    // Both conditions count: the end of the member was reached, and nothing follows it. A second
    // gzip member after the first is refused as extra bytes.
    const bool whole = code == Z_STREAM_END && zs.avail_in == 0;
    // Built before inflateEnd(), while the stream that carries zlib's message is still open.
    if (!whole)
        error = code == Z_STREAM_END ? "bytes after its gzip data"
                : code == Z_BUF_ERROR ? "its gzip data is cut short"
                                      : "bad gzip data: " + zlib_message(zs, code);
    inflateEnd(&zs);
    if (!whole)
        text.clear();
    return whole;
}

bool read_whole_file(const std::string& path, int64_t limit, std::string& data,
                     std::string& error)
{
    data.clear();
    std::error_code ec;
    // Tested before opening, so a folder is refused here. exists() only serves to word the error.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": " + (std::filesystem::exists(path, ec) ? "not a regular file"
                                                                  : "no such file");
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // The error code is looked at first, because the size means nothing when it is set. Refusing
    // by size here also comes before the buffer is allocated.
    if (ec || size > static_cast<uintmax_t>(limit)) {
        error = path + ": " + (ec ? "cannot tell its size" : "larger than " +
                                                                 std::to_string(limit) + " bytes");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    data.resize(static_cast<size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(size));
    // One more byte must not come: the file grew while it was read.
    if (in.gcount() != static_cast<std::streamsize>(size) || in.get() != EOF) {
        data.clear();
        error = path + ": changed while it was read";
        return false;
    }
    return true;
}

bool write_whole_file(const std::string& path, const std::string& data, std::string& error)
{
    // In the same folder as the target, so the rename stays within one file system and need not
    // copy.
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.close();
        // Tested after close(), which flushes what is still buffered: a full disk may show only
        // then. The old file has not been touched at this point.
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            error = temporary + ": cannot be written";
            return false;
        }
    }
    std::error_code ec;
    // Replaces an existing file of that name in one step, so a reader finds either the old content
    // or the new one, not a half-written file.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = path + ": cannot be replaced: " + ec.message();
        return false;
    }
    return true;
}
