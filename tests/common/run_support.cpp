// run_support.cpp -- the runner's test helpers: the program as a subprocess, traces, PNG, PCX
#include "tests/common/run_support.h"

#include "tests/common/process.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef SKYRAKE_RUN
#error "SKYRAKE_RUN must name the skyrake-run binary"
#endif
#ifndef SKYRAKE_DEFAULT_DATA
#error "SKYRAKE_DEFAULT_DATA must name the generated data directory"
#endif

// Runs the runner as a child process and reads back what it leaves behind: its output, its
// line-by-line JSON traces and its PCX pictures. The run functions end in run_runner, which sends
// both output streams to files in a temporary directory and loads them after the child ends.
// read_trace feeds each line of a trace to a JsonReader, and the resulting Json values are queried
// by key or index. Text and pictures alike are loaded whole through read_text_file. Bad JSON and
// missing members throw, while a file that is not the expected PCX makes read_pcx return false.
std::string read_text_file(const std::string& path)
{
    // Binary mode keeps Windows from translating line ends, which would shift the byte offsets
    // read_pcx relies on.
    std::ifstream in(utf8_path(path), std::ios::binary);
    std::ostringstream contents;
    if (in)
        contents << in.rdbuf();
    return contents.str();
}

bool file_exists(const std::string& path)
{
    // With an error_code, exists returns false on a failed lookup instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(utf8_path(path), ec);
}

ProgramResult run_program(const std::vector<std::string>& args, const std::string& cwd)
{
    return run_program_under({}, args, cwd);
}

namespace {

ProgramResult run_runner(const std::string& runner, const std::vector<std::string>& wrapper,
                         const std::vector<std::string>& args, const std::string& cwd,
                         int timeout_seconds)
{
    TempDir io("skyrake-run-io");
    ProcessSpec spec;
    // The wrapper's words come first, then the runner, then its arguments: wrapper {w, x} and args
    // {a} give w x runner a. With an empty wrapper the runner itself is argv[0].
    spec.argv = wrapper;
    spec.argv.push_back(runner);
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = cwd;
    spec.out = io.file("stdout");
    spec.err = io.file("stderr");
    spec.timeout_seconds = timeout_seconds;
    ProgramResult result;
    result.status = run_process(spec);
    result.out = read_text_file(spec.out);
    result.err = read_text_file(spec.err);
    // The note goes into err, so a test that prints err on a failure also shows which runner it
    // was.
    if (result.status < 0)
        result.err += "skyrake-run (" + runner + ") could not be started or was ended by a signal\n";
    return result;
}

} // namespace

ProgramResult run_program_under(const std::vector<std::string>& wrapper,
                                const std::vector<std::string>& args, const std::string& cwd,
                                int timeout_seconds)
{
    return run_runner(SKYRAKE_RUN, wrapper, args, cwd, timeout_seconds);
}

ProgramResult run_copy(const std::string& runner, const std::vector<std::string>& args,
                       const std::string& cwd)
{
    return run_runner(runner, {}, args, cwd, 0);
}

std::string runner_program()
{
    return SKYRAKE_RUN;
}

std::string default_data_dir()
{
    return SKYRAKE_DEFAULT_DATA;
}

// ---------------------------------------------------------------------------------------------
// JSON

const Json& Json::operator[](const std::string& key) const
{
    // Members are a list, not a map, so this is a linear search and the first of two equal keys
    // wins. A value that is not an object has no members and therefore throws for every key.
    for (const auto& [name, value] : members) {
        if (name == key)
            return value;
    }
    throw std::runtime_error("no member " + key);
}

int64_t Json::num() const
{
    if (kind != Kind::number)
        throw std::runtime_error("not a number");
    return number;
}

bool Json::has(const std::string& key) const
{
    for (const auto& member : members) {
        if (member.first == key)
            return true;
    }
    return false;
}

std::vector<std::string> Json::keys() const
{
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.first);
    return names;
}

namespace {

// A recursive-descent reader for one text. at_ is the next unread character, and each read
// function leaves it just past what it consumed. Errors leave through fail, which throws with the
// current offset.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : text_(text) {}

    Json document()
    {
        Json value = read_value();
        skip_blanks();
        // Without this check, a line holding two values would pass as its first one.
        if (at_ != text_.size())
            fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("bad JSON at " + std::to_string(at_) + ": " + what);
    }

    // Only spaces and tabs count as blanks. A newline or carriage return between tokens is an
    // error, since a value has to fit on one line.
    void skip_blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }

    // Skips blanks and guarantees that at_ is inside the text, so callers may use text_[at_] right
    // after it without a bounds check.
    char peek()
    {
        skip_blanks();
        if (at_ >= text_.size())
            fail("unexpected end");
        return text_[at_];
    }

    void expect(char c)
    {
        if (peek() != c)
            fail(std::string("expected ") + c);
        ++at_;
    }

    std::string read_string()
    {
        expect('"');
        std::string s;
        // Characters are taken directly rather than through peek, which would drop blanks inside
        // the string.
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\')
                fail("escapes are not expected in a trace");
            s += text_[at_++];
        }
        if (at_ >= text_.size())
            fail("unterminated string");
        ++at_;
        return s;
    }

    Json read_value()
    {
        Json v;
        const char c = peek();
        if (c == '{') {
            v.kind = Json::Kind::object;
            ++at_;
            // The empty object is handled before the loop, because the loop demands a key first.
            // That also rejects a trailing comma: after {"a":1, the next thing must be a quote.
            if (peek() == '}') {
                ++at_;
                return v;
            }
            for (;;) {
                std::string key = read_string();
                expect(':');
                v.members.emplace_back(std::move(key), read_value());
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Json::Kind::array;
            ++at_;
            if (peek() == ']') {
                ++at_;
                return v;
            }
            for (;;) {
                v.items.push_back(read_value());
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::string;
            v.text = read_string();
            return v;
        }
        // v already has kind null, so only the position moves. The words true and false have no
        // branch and end in the failure at the bottom.
        if (text_.compare(at_, 4, "null") == 0) {
            at_ += 4;
            return v;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            v.kind = Json::Kind::number;
            bool negative = false;
            if (c == '-') {
                negative = true;
                ++at_;
            }
            // Taken after the sign, so a lone minus has no digits and is refused. For -12, n goes
            // 1, 12 and is negated at the end.
            const size_t start = at_;
            int64_t n = 0;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                n = n * 10 + (text_[at_++] - '0');
            if (at_ == start || (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e')))
                fail("only whole numbers are expected");
            v.number = negative ? -n : n;
            return v;
        }
        fail("unexpected character");
    }

    // A reference, not a copy: the text must outlive the reader, as it does in parse_json.
    const std::string& text_;
    size_t at_ = 0;
};

} // namespace

Json parse_json(const std::string& text)
{
    return JsonReader(text).document();
}

Trace read_trace(const std::string& path)
{
    Trace trace;
    trace.raw = read_text_file(path);
    // A file that cannot be read also arrives here as an empty string.
    if (trace.raw.empty())
        throw std::runtime_error("empty trace " + path);
    // A last line cut off in the middle of a number could still parse, so the closing newline is
    // what shows that it was written whole.
    if (trace.raw.back() != '\n')
        throw std::runtime_error("the trace's last line is not complete");
    std::istringstream lines(trace.raw);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        Json value = parse_json(line);
        // The first line is the header, so the second line of the file becomes ticks[0].
        if (first)
            trace.header = std::move(value);
        else
            trace.ticks.push_back(std::move(value));
        first = false;
    }
    return trace;
}

int count_actors(const Json& tick, const std::string& behaviour)
{
    int n = 0;
    // Each actor is an array with its behaviour at index 0. A tick without "actors", or an empty
    // actor array, throws.
    for (const Json& actor : tick["actors"].items) {
        if (actor[0].kind == Json::Kind::string && actor[0].text == behaviour)
            ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool read_pcx(const std::string& path, TestPicture& picture)
{
    const std::string file = read_text_file(path);
    // The smallest size that holds the 128-byte header and the trailing palette block, a marker
    // byte plus 256 * 3 colour bytes. It also keeps the fixed offsets below in range.
    if (file.size() < 128 + 769)
        return false;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(file[i]); };
    const auto word = [&](size_t i) { return byte(i) | (byte(i + 1) << 8); };
    if (byte(0) != 0x0A || byte(2) != 1 || byte(3) != 8 || byte(65) != 1)
        return false;
    // The header stores inclusive corners, low byte first: columns 0 to 319 make a width of 320.
    const int width = word(8) - word(4) + 1, height = word(10) - word(6) + 1;
    const int line = word(66);
    // line is the number of bytes stored per row, which may exceed the width because of padding
    // but may not be less.
    if (width <= 0 || height <= 0 || line < width || byte(file.size() - 769) != 0x0C)
        return false;
    // From here on the picture is overwritten, even if the pixel data then turns out too short and
    // the result is false.
    picture.width = width;
    picture.height = height;
    picture.indices.assign(size_t(width) * size_t(height), 0);
    size_t at = 128;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < line) {
            if (at >= file.size() - 769)
                return false;
            uint8_t b = byte(at++);
            int count = 1;
            // Two high bits set mark a run whose length is in the low six bits: 0xC5 0x07 is five
            // pixels of index 7. Any other byte is a single pixel.
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                b = byte(at++);
            }
            for (; count > 0 && x < line; --count, ++x) {
                // Padding bytes advance x but are not stored.
                if (x < width)
                    picture.indices[size_t(y) * size_t(width) + size_t(x)] = b;
            }
        }
    }
    picture.palette.assign(file.end() - 768, file.end());
    return true;
}

uint32_t crc_of(const std::vector<uint8_t>& bytes)
{
    // The inner call returns zlib's starting value, which the outer one continues over the bytes.
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}
