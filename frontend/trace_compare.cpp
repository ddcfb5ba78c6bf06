// trace_compare.cpp -- two traces compared: the first line that differs and its first field
#include "frontend/trace_compare.h"

#include "frontend/trace_format.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// A trace line as a small tree

struct Value {
    enum class Kind { scalar, array, object } kind = Kind::scalar;
    std::string text;                                    // a scalar as written
    std::vector<Value> items;                            // an array's elements
    // An object's members, in order: their names and their values (two lists: a pair of a
    // type not yet complete is not one every standard library takes).
    std::vector<std::string> member_names;
    std::vector<Value> member_values;
};

// The line's object is at depth 0, "actors" at 1, one actor's list at 2 and its numbers at 3. The
// limit also bounds the recursion of flatten, which walks the tree built here.
constexpr int MAX_DEPTH = 8;

// A recursive-descent reader over one line. It holds a reference, so the line must outlive it. No
// spaces are skipped: outside a string, a space is an error.
struct Parser {
    const std::string& s;
    size_t at = 0;
    std::string error;

    bool fail(const std::string& what)
    {
        // The first failure is the one kept. Columns count from 1, so a failure at the very start
        // says column 1.
        if (error.empty())
            error = what + " at column " + std::to_string(at + 1);
        return false;
    }
    bool more() const { return at < s.size(); }
    // The '\0' past the end matches nothing that take is asked for, so callers need no test for
    // the end of the line.
    char peek() const { return more() ? s[at] : '\0'; }
    // A mismatch moves nothing and records no error, so this also serves to try for an optional
    // character.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }

    bool string_token(std::string& out)
    {
        const size_t start = at;
        if (!take('"'))
            return fail("a string was expected");
        while (more() && s[at] != '"') {
            // With escapes refused, the next quote surely ends the string and its bytes can be
            // kept as written.
            if (s[at] == '\\' || static_cast<unsigned char>(s[at]) < 0x20)
                return fail("an escape or a control character in a string");
            ++at;
        }
        if (!take('"'))
            return fail("a string does not end");
        // The quotes stay in the token, so the string "5" and the number 5 compare as different
        // values.
        out = s.substr(start, at - start);
        return true;
    }

    bool value(Value& v, int depth)
    {
        if (depth > MAX_DEPTH)
            return fail("values nested too deep");
        const char c = peek();
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            const char close = object ? '}' : ']';
            v.kind = object ? Value::Kind::object : Value::Kind::array;
            ++at;
            // Only an empty object or array may close here. In the loop a comma must be followed
            // by another element, so "[1,]" fails with "a value was expected".
            if (take(close))
                return true;
            for (;;) {
                if (object) {
                    std::string key;
                    if (!string_token(key))
                        return false;
                    if (!take(':'))
                        return fail("':' was expected");
                    // The name loses its quotes here: the five characters of "cam" with its quotes
                    // become the three of cam.
                    v.member_names.push_back(key.substr(1, key.size() - 2));
                    // The element is added first and then filled in place. The nested call grows
                    // only that element's own lists, so the reference from back() stays good, and
                    // names and values keep the same length.
                    v.member_values.emplace_back();
                    if (!value(v.member_values.back(), depth + 1))
                        return false;
                } else {
                    v.items.emplace_back();
                    if (!value(v.items.back(), depth + 1))
                        return false;
                }
                if (take(close))
                    return true;
                if (!take(','))
                    return fail("',' or '" + std::string(1, close) + "' was expected");
            }
        }
        if (c == '"')
            return string_token(v.text);
        const size_t start = at;
        // At the end of the line at equals s.size(), a position compare still accepts; the text
        // then falls through to "a value was expected".
        if (s.compare(at, 4, "null") == 0) {
            at += 4;
        } else {
            take('-');
            while (more() && s[at] >= '0' && s[at] <= '9')
                ++at;
            // Catches both no digits at all and a lone '-'. Only whole numbers are read: in "1.5"
            // the scalar is 1, and the '.' then fails where a ',' or the closing bracket is due.
            if (at == start || s[at - 1] == '-')
                return fail("a value was expected");
        }
        v.text = s.substr(start, at - start);
        return true;
    }
};

// v under its name; key: the member it is (or "" in an array), an_actor: an element of the
// trace's "actors".
void flatten(const std::string& name, const std::string& key, bool an_actor, const Value& v,
             std::vector<TraceField>& out)
{
    switch (v.kind) {
    case Value::Kind::scalar:
        out.push_back({name, v.text});
        return;
    case Value::Kind::object:
        // Only the line's own object comes with an empty name, so its members are named "t" and
        // not ".t"; deeper ones get "outer.inner".
        for (size_t i = 0; i < v.member_names.size(); ++i) {
            const std::string& member = v.member_names[i];
            flatten(name.empty() ? member : name + "." + member, member, false,
                    v.member_values[i], out);
        }
        return;
    case Value::Kind::array:
        break;
    }
    // A list of the trace's own is named by its places (trace_format.h); any other array, the
    // actors' among them, says how many it holds, then names its elements by their indices.
    const bool actors = !an_actor && key == TRACE_ACTOR.key;
    const TracePlaces places = an_actor ? trace_list_places(TRACE_ACTOR.key)
                               : actors ? TracePlaces{}
                                        : trace_list_places(key);
    // The count goes out before the elements, so traces listing 3 and 2 actors differ first in
    // "actors", not in a value of some actor.
    if (places.count == 0)
        out.push_back({name, std::to_string(v.items.size())});
    // Values beyond the known places are still named, by index: a fifth value in "cam" is
    // "cam[4]".
    for (size_t i = 0; i < v.items.size(); ++i) {
        const std::string place = i < places.count ? name + "." + places.names[i]
                                                   : name + "[" + std::to_string(i) + "]";
        flatten(place, "", actors, v.items[i], out);
    }
}

// A line break ends a line and does not start another: "a\nb\n" and "a\nb" both give two lines,
// while an empty line in between is kept.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Without a final line break this goes one past text.size(), which ends the loop.
        start = end + 1;
    }
    return lines;
}

// The first field of the two lines that differs, expected's order first, then got's extras.
void first_field(const std::string& expected, const std::string& got, TraceDifference& d)
{
    // The maps below point at the values inside these vectors, so neither vector may change once
    // the maps are filled.
    std::vector<TraceField> x, y;
    std::string error;
    const bool x_ok = trace_fields(expected, x, error);
    const bool y_ok = trace_fields(got, y, error);
    if (!x_ok || !y_ok) {
        d.field = "(the line)";
        d.expected = x_ok ? "a trace line" : "not a trace line";
        d.got = y_ok ? "a trace line" : "not a trace line: " + error;
        return;
    }
    std::unordered_map<std::string, const std::string*> in_x, in_y;
    // emplace keeps the first entry when a name comes twice.
    for (const TraceField& f : x)
        in_x.emplace(f.name, &f.value);
    for (const TraceField& f : y)
        in_y.emplace(f.name, &f.value);
    for (const TraceField& f : x) {
        const auto it = in_y.find(f.name);
        // Values are compared as written, not as numbers: 1 and 01 differ.
        if (it == in_y.end() || *it->second != f.value) {
            d.field = f.name;
            d.expected = f.value;
            d.got = it == in_y.end() ? "(none)" : *it->second;
            return;
        }
    }
    for (const TraceField& f : y) {
        if (in_x.find(f.name) == in_x.end()) {
            d.field = f.name;
            d.expected = "(none)";
            d.got = f.value;
            return;
        }
    }
    // Same fields, same values: the text differs in some other way (spacing, order).
    d.field = "(the line's text)";
    d.expected = "as below";
    d.got = "as below";
}

} // namespace

bool trace_fields(const std::string& line, std::vector<TraceField>& fields, std::string& error)
{
    fields.clear();
    Parser p{line, 0, {}};
    Value v;
    // Tested first because the parser would also accept an array or a bare scalar as a whole
    // value.
    if (p.peek() != '{') {
        error = "a trace line is a JSON object";
        return false;
    }
    if (!p.value(v, 0)) {
        error = p.error;
        return false;
    }
    // The object has to end the line; even a carriage return after it is refused.
    if (p.more()) {
        error = "text after the object at column " + std::to_string(p.at + 1);
        return false;
    }
    // Reached only after a full parse, so on failure fields is left empty and never half filled.
    flatten("", "", false, v, fields);
    return true;
}

TraceDifference first_trace_difference(const std::string& expected, const std::string& got)
{
    TraceDifference d;
    const std::vector<std::string> x = lines_of(expected), y = lines_of(got);
    d.expected_lines = static_cast<int64_t>(x.size());
    d.got_lines = static_cast<int64_t>(y.size());
    const size_t common = x.size() < y.size() ? x.size() : y.size();
    for (size_t i = 0; i < common; ++i) {
        // Equal lines are passed over as plain text; parsing is kept for the one pair that
        // differs.
        if (x[i] == y[i])
            continue;
        d.line = static_cast<int64_t>(i) + 1;
        d.expected_line = x[i];
        d.got_line = y[i];
        first_field(x[i], y[i], d);
        return d;
    }
    // All common lines agree, so one trace goes on after the other ends. With 3 and 5 lines, line
    // is 4 (tick 3) and only the longer trace's line is filled in; field stays empty, which
    // describe_trace_comparison takes as its sign for this case.
    if (x.size() != y.size()) {
        d.line = static_cast<int64_t>(common) + 1;
        if (common < x.size())
            d.expected_line = x[common];
        if (common < y.size())
            d.got_line = y[common];
    }
    return d;
}


std::string describe_trace_comparison(const std::string& a, const std::string& b,
                                      const TraceDifference& d)
{
    // The header is a line but no tick: 215 lines are 214 ticks, and an empty trace has 0, not -1.
    const auto ticks = [](int64_t lines) { return lines > 0 ? lines - 1 : 0; };
    if (d.line == 0)
        return "the same: " + std::to_string(ticks(d.expected_lines)) +
               " ticks, every field of every tick alike\n";
    const std::string where = d.line == 1 ? "the header" : "tick " + std::to_string(d.line - 1);
    std::string out;
    if (d.field.empty())
        out = a + " has " + std::to_string(ticks(d.expected_lines)) + " ticks, " + b + " " +
              std::to_string(ticks(d.got_lines)) + ": " + where + " is only in " +
              (d.got_lines < d.expected_lines ? a : b) + "\n";
    else
        out = where + " differs first in " + d.field + ": " + d.expected + " in " + a + ", " +
              d.got + " in " + b + "\n";
    if (!d.expected_line.empty())
        out += "  " + a + ": " + d.expected_line + "\n";
    if (!d.got_line.empty())
        out += "  " + b + ": " + d.got_line + "\n";
    return out;
}
