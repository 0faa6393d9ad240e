// The settings reference, written from the tables themselves (driver/
// SettingsTable.h): the keys of docs/settings.md and the variables of the
// man page's ENVIRONMENT, each between its two marker lines, and the example
// file as docs/settings.md shows it. The CTest test settings_reference runs
// it with --check, which fails while either text differs from the tables;
//
//   settings_reference SOURCE_DIR --write
//
// rewrites them in place.
#include "driver/Backends.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as bytes, so that line endings come back unchanged. A file that cannot be
// opened reads as empty text; for a page, main then reports its marker lines as missing.
std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Heading(const qel::KeySet& set)
{
    // The set named "settings" belongs to no single backend, so it gets a heading of its own
    // instead of the backend form.
    if (set.backend == std::string("settings"))
        return "The driver's keys, for whichever backend opens";
    std::string heading = "Backend `" + std::string(set.backend) + "`";
    if (set.section != nullptr)
        heading += ", one `[" + std::string(set.section) + "]` section per board";
    return heading;
}

// The scope is tested first because a set with driver keys alone may have a null section, and
// building a std::string from a null pointer is undefined.
std::string Where(const qel::Key& key, const qel::KeySet& set)
{
    if (key.scope == qel::Key::Scope::Driver)
        return "before any section";
    std::string where = "each `[" + std::string(set.section) + "]`";
    if (key.counts)
        where += ", required; its variable lists the boards";
    return where;
}

// Sections and rows keep the order of the tables, so moving a key there also counts as a
// difference under --check. The blank lines at both ends set the tables apart from the marker
// comments. Cells are copied unescaped, so a '|' in a key's text would split its cell.
std::string Markdown(const std::vector<qel::KeySet>& sets)
{
    std::string text;
    for (const qel::KeySet& set : sets) {
        text += "\n### " + Heading(set) + "\n\n";
        text += "| key | variable | where | type | values | default | what it does |\n";
        text += "|---|---|---|---|---|---|---|\n";
        for (const qel::Key* key : set.keys) {
            text += "| `" + std::string(key->key) + "` | `" + key->variable + "` | " +
                    Where(*key, set) + " | " + key->type + " | " + key->range + " | " +
                    key->fallback + " | " + key->line + " |\n";
        }
    }
    return text + "\n";
}

// Roff text: a backslash is \e, and no line starts with a control character.
std::string Roff(std::string_view text)
{
    std::string roff;
    for (const char c : text)
        roff += c == '\\' ? std::string("\\e") : std::string(1, c);
    return roff;
}

std::string Man(const std::vector<qel::KeySet>& sets)
{
    std::string text;
    for (const qel::KeySet& set : sets) {
        for (const qel::Key* key : set.keys) {
            std::string where = key->scope == qel::Key::Scope::Driver
                                    ? "before any section"
                                    : "in each [" + std::string(set.section) + "]";
            // The environment has no sections, so one variable carries the values of all boards,
            // an entry for each.
            if (key->scope == qel::Key::Scope::Section)
                where += "; the variable lists one entry per board";
            // Each text from the tables follows other words on its line, which is what keeps a
            // leading '.' or quote in it from being taken for a roff request.
            text += ".TP\n.B " + std::string(key->variable) + "\n(key \\fB" + key->key + "\\fR, " +
                    Roff(where) + ") " + Roff(key->line) + " Values: " + Roff(key->range) +
                    ". Default: " + Roff(key->fallback) + ".\n";
        }
    }
    return text;
}

/// Replaces what lies between the line `begin` and the line `end` of `text`
/// with `content`; false when either line is missing.
bool Replace(std::string& text, const std::string& begin, const std::string& end,
             const std::string& content)
{
    // The end marker is searched for from the begin marker on, so one that stands earlier in the
    // text is passed over. With begin at 10 and 5 characters long, the replaced part starts at 16,
    // after its newline, and both marker lines stay.
    const auto from = text.find(begin + "\n");
    const auto to = from == text.npos ? text.npos : text.find(end + "\n", from);
    if (to == text.npos)
        return false;
    const auto start = from + begin.size() + 1;
    text.replace(start, to - start, content);
    return true;
}

} // namespace

// Exits with 0 when the pages agree or were rewritten, 1 when a page differs under --check or
// lacks its marker lines, and 2 for wrong arguments.
int main(int argc, char** argv)
{
    if (argc != 3 ||
        (std::strcmp(argv[2], "--check") != 0 && std::strcmp(argv[2], "--write") != 0)) {
        std::fprintf(stderr, "usage: settings_reference SOURCE_DIR --check|--write\n");
        return 2;
    }
    const std::string source = argv[1];
    const bool write = std::strcmp(argv[2], "--write") == 0;
    const std::vector<qel::KeySet> sets = qel::AllKeys();
    const std::string example = Read(source + "/data/qel.conf.example");

    struct Part
    {
        std::string path, begin, end, content;
    };
    // Parts of the same page must stand next to each other, because the loop below holds one page
    // at a time and writes it after its last part. The example has to end in a newline for the
    // closing fence to get a line of its own.
    const Part parts[] = {
        {"docs/settings.md", "<!-- the keys, written from the tables by settings_reference -->",
         "<!-- end of the keys -->", Markdown(sets)},
        {"docs/settings.md", "<!-- data/qel.conf.example, copied by settings_reference -->",
         "<!-- end of the example -->", "\n```ini\n" + example + "```\n\n"},
        {"data/diodemo.1", ".\\\" The variables, written from the tables by settings_reference.",
         ".\\\" End of the variables.", Man(sets)},
    };
    int status = 0;
    std::string path;
    std::string text;
    for (std::size_t k = 0; k < std::size(parts); ++k) {
        const Part& part = parts[k];
        if (part.path != path) {
            path = part.path;
            text = Read(source + "/" + path);
        }
        // Works on a copy, so that the comparison below sees the page both before and after this
        // part.
        std::string updated = text;
        if (!Replace(updated, part.begin, part.end, part.content)) {
            std::fprintf(stderr, "settings_reference: %s has no lines '%s' and '%s'\n",
                         path.c_str(), part.begin.c_str(), part.end.c_str());
            // Nothing of this page has been written yet, even if an earlier part of it was already
            // replaced in memory.
            return 1;
        }
        // A difference does not end the loop: one --check run reports each part that is out of
        // date, twice for a page with two such parts.
        if (updated != text && !write) {
            std::fprintf(stderr,
                         "settings_reference: %s differs from the settings tables; rewrite it "
                         "with: settings_reference %s --write\n",
                         path.c_str(), source.c_str());
            status = 1;
        }
        // Carried on under --check too, so that the page's next part is compared for its own text
        // only.
        text = updated;
        // With the three parts above, k = 0 is not last since parts[1] has the same path, k = 1 is
        // last since the path changes, and k = 2 is last since the array ends.
        const bool last = k + 1 == std::size(parts) || parts[k + 1].path != path;
        if (write && last)
            std::ofstream(source + "/" + path, std::ios::binary) << text;
    }
    return status;
}
