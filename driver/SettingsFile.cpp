/*
 * Finds the settings file, reads it whole and parses it into sections of keys, each value kept
 * with its line number. FindSettingsFile takes the path in QEL_CONFIG or else the first candidate
 * that exists, and gives an empty SettingsFile when there is none. The parser checks key names and
 * their placement against the backends' key sets, but not the values, and stops at the first
 * fault. The accessors then look a key up by section kind and board, boards being counted from 0
 * within each kind.
 */
#include "SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace qel {

namespace {

// Larger than any settings file could be: something else named by mistake.
constexpr std::size_t kLargest = 1 << 20;

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == text.npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The backend whose section kind is `kind`, or nullptr.
const KeySet* KindOf(std::span<const KeySet> backends, std::string_view kind)
{
    for (const KeySet& set : backends) {
        // A backend without sections of its own has a null section, which must not reach the
        // comparison.
        if (set.section != nullptr && kind == set.section)
            return &set;
    }
    return nullptr;
}

// "the one section is [module]", "the sections are [module] and [gpio]".
std::string Sections(std::span<const KeySet> backends)
{
    std::vector<std::string> kinds;
    for (const KeySet& set : backends) {
        if (set.section != nullptr)
            kinds.push_back("[" + std::string(set.section) + "]");
    }
    if (kinds.empty())
        return "the file has no sections";
    if (kinds.size() == 1)
        return "the one section is " + kinds.front();
    std::string list = "the sections are " + kinds.front();
    // The last kind is joined with "and", those before it with a comma: "[a], [b] and [c]".
    for (std::size_t k = 1; k < kinds.size(); ++k)
        list += (k + 1 == kinds.size() ? " and " : ", ") + kinds[k];
    return list;
}

// The key named `name`, and the backend whose key it is.
std::pair<const KeySet*, const Key*> Find(std::span<const KeySet> backends, std::string_view name)
{
    // The first set holding the name wins, so a key's name has to be unique across the sets.
    for (const KeySet& set : backends) {
        for (const Key* key : set.keys) {
            if (name == key->key)
                return {&set, key};
        }
    }
    return {nullptr, nullptr};
}

/// The file's text, or why it cannot be read; `missing` is set when it does
/// not exist, which is no error during the search.
struct Text
{
    std::optional<std::string> text;
    std::string why;
    bool missing = false;
};

Text ReadFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // ENOTDIR counts as missing too: part of the path is not a directory, so no settings file can
    // exist there.
    if (file == nullptr)
        return {std::nullopt, std::strerror(errno), errno == ENOENT || errno == ENOTDIR};
    std::string text;
    char buffer[4096];
    std::size_t n;
    // The size is tested before each append, so the text can pass kLargest by at most one buffer,
    // 4096 bytes. That overshoot is what the check after the loop recognises, without reading a
    // huge file to its end.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kLargest)
        text.append(buffer, n);
    // Taken before fclose, which may change errno.
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0)
        return {std::nullopt, std::strerror(error), false};
    if (text.size() > kLargest)
        return {std::nullopt, "larger than 1 MiB, so not a settings file", false};
    return {std::move(text), {}, false};
}

// Where the file is looked for, in order, when QEL_CONFIG is not set.
template <typename Variable> std::vector<std::string> Candidates(const Variable& variable)
{
    std::vector<std::string> candidates;
#ifdef _WIN32
    // The user's roaming settings, then the machine's: the folders Windows
    // names in every session's environment, a Start menu launch's too.
    for (const char* folder : {"APPDATA", "PROGRAMDATA"}) {
        if (!variable(folder).empty())
            candidates.push_back(std::string(variable(folder)) + "\\diodemo\\qel.conf");
    }
#else
    const auto absolute = [](std::string_view path) { return path.starts_with('/'); };
    // A relative XDG_CONFIG_HOME is passed over like an unset one, and HOME is tried instead.
    if (absolute(variable("XDG_CONFIG_HOME")))
        candidates.push_back(std::string(variable("XDG_CONFIG_HOME")) + "/diodemo/qel.conf");
    else if (!variable("HOME").empty())
        candidates.push_back(std::string(variable("HOME")) + "/.config/diodemo/qel.conf");
    std::string_view dirs = variable("XDG_CONFIG_DIRS");
    if (dirs.empty())
        dirs = "/etc/xdg";
    // For "/a:/b" the pieces start at 0 and 3; after the last one start is 6, past the size of 5,
    // which ends the loop. Empty and relative pieces add no candidate.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string_view dir = dirs.substr(start, end - start);
        if (absolute(dir))
            candidates.push_back(std::string(dir) + "/diodemo/qel.conf");
        start = end + 1;
    }
#endif
    return candidates;
}

} // namespace

// What ParseSettingsFile fills in: SettingsFile's values are private.
struct SettingsReader
{
    using Section = SettingsFile::Section;
    static std::string SectionName(const Section& section)
    {
        return SettingsFile::SectionName(section);
    }

    // Reads the lines in one pass, then checks each section for its required key, which can be
    // done only once the section is complete. Any fault returns no file at all, so a caller never
    // works from half of one.
    static ReadSettings Parse(std::string_view text, const std::string& path,
                              std::span<const KeySet> backends)
    {
        const auto fail = [&](unsigned line, const std::string& why) {
            return ReadSettings{std::nullopt, path + ":" + std::to_string(line) + ": " + why};
        };
        SettingsFile file;
        file.path_ = path;
        unsigned number = 0;
        // An empty text still goes round once, as one blank line. A final newline adds no further
        // line, because start then equals the size.
        for (std::size_t start = 0; start < text.size() || number == 0;) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            ++number;
            // Must come before Trimmed, which strips only blanks and tabs: a "\r" left on would
            // hide the closing "]" of a section or end up in a value.
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            line = Trimmed(line);
            if (line.empty() || line.starts_with('#'))
                continue;
            if (line.starts_with('[')) {
                // The text between the brackets is compared untrimmed, so "[ module ]" is unknown;
                // a missing "]" gets the same error.
                const KeySet* kind = line.ends_with(']')
                                         ? KindOf(backends, line.substr(1, line.size() - 2))
                                         : nullptr;
                if (kind == nullptr)
                    return fail(number, "unknown section '" + std::string(line) + "' (" +
                                            Sections(backends) + ")");
                // byKind_ keeps, for each kind, the positions of its sections in sections_, so the
                // position must be taken before the section is added. After [module], [gpio],
                // [module], with the nameless section at 0, the second [module] is sections_[3]
                // and board 1.
                auto& ofKind = file.byKind_[kind->section];
                ofKind.push_back(file.sections_.size());
                file.sections_.push_back({kind->section, number, ofKind.size() - 1, {}});
                continue;
            }
            // The first "=" splits the line, so a value may contain more of them, and may be
            // empty.
            const auto equals = line.find('=');
            if (equals == line.npos)
                return fail(number, "'" + std::string(line) + "' is not key = value");
            const std::string_view name = Trimmed(line.substr(0, equals));
            const std::string value(Trimmed(line.substr(equals + 1)));
            const auto [set, key] = Find(backends, name);
            if (key == nullptr)
                return fail(number, "unknown key '" + std::string(name) + "'");
            // The latest section, or the nameless one before any header; sections_ has to hold
            // that one from the start, as Driver relies on too.
            Section& section = file.sections_.back();
            const std::string said =
                SectionName(section) + std::string(name) + "='" + value + "': ";
            // This also refuses a section's key written before any header, where the kind is
            // empty.
            if (key->scope == Key::Scope::Section && section.kind != set->section)
                return fail(number, said + "belongs in a [" + set->section + "] section");
            if (key->scope == Key::Scope::Driver && !section.kind.empty())
                return fail(number,
                            said + "belongs before the first [" + std::string(section.kind) + "]");
            if (const auto twice = section.given.find(name); twice != section.given.end())
                return fail(number, said + "given twice (first on line " +
                                        std::to_string(twice->second.line) + ")");
            // Equal to name, but key->key belongs to the key table and not to the text being
            // parsed.
            section.given.emplace(key->key, Given{value, number});
        }

        for (const Section& section : file.sections_) {
            if (section.kind.empty())
                continue;
            // KindOf finds a set here, since the section took its kind from one in the same span.
            // A missing key has no line of its own, so the error gives the header's.
            const Key* counting = KindOf(backends, section.kind)->Counting();
            if (counting != nullptr && !section.given.contains(counting->key))
                return fail(section.line, SectionName(section) + counting->key +
                                              ": missing from this [" + std::string(section.kind) +
                                              "]");
        }
        return {std::move(file), {}};
    }
};

const Given* SettingsFile::Driver(std::string_view key) const
{
    const auto given = sections_.front().given.find(key);
    return given == sections_.front().given.end() ? nullptr : &given->second;
}

std::size_t SettingsFile::Sections(std::string_view kind) const
{
    const auto sections = byKind_.find(kind);
    return sections == byKind_.end() ? 0 : sections->second.size();
}

const Given* SettingsFile::InSection(std::string_view kind, std::size_t board,
                                     std::string_view key) const
{
    // A kind the file lacks counts 0 sections, so this also keeps the find below from missing.
    if (board >= Sections(kind))
        return nullptr;
    const Section& section = sections_[byKind_.find(kind)->second[board]];
    const auto given = section.given.find(key);
    return given == section.given.end() ? nullptr : &given->second;
}

std::string SettingsFile::Where(const Given& given, const char* kind, std::size_t board) const
{
    const std::string where = path_ + ":" + std::to_string(given.line) + ": ";
    // The Section is a temporary made only to share SectionName's wording; its line of 0 is not
    // used.
    return kind != nullptr ? where + SectionName({kind, 0, board, {}}) : where;
}

std::string SettingsFile::SectionName(const Section& section)
{
    if (section.kind.empty())
        return "";
    // Sections are numbered from 1 for the reader and boards from 0 as in the driver's calls: the
    // third [gpio] is "[gpio] 3 (board 2): ".
    return "[" + std::string(section.kind) + "] " + std::to_string(section.board + 1) + " (board " +
           std::to_string(section.board) + "): ";
}

ReadSettings ParseSettingsFile(std::string_view text, const std::string& path,
                               std::span<const KeySet> backends)
{
    return SettingsReader::Parse(text, path, backends);
}

ReadSettings FindSettingsFile(const Environment& environment, std::span<const KeySet> backends)
{
    const auto variable = [&](const char* name) -> std::string_view {
        const char* value = environment(name);
        return value != nullptr ? value : "";
    };
    // Looked up directly, not through variable, so that being set at all rules out the search. A
    // file named here must exist: missing is an error like any other.
    if (const char* named = environment("QEL_CONFIG")) {
        const std::string path = named;
        const Text text = ReadFile(path);
        if (!text.text)
            return {std::nullopt, "QEL_CONFIG='" + path + "': cannot be read: " + text.why};
        return ParseSettingsFile(*text.text, path, backends);
    }

    for (const std::string& path : Candidates(variable)) {
        const Text text = ReadFile(path);
        // Only absence moves on to the next place. A file that exists but cannot be read stops the
        // search, so a later one does not silently take its place.
        if (text.missing)
            continue;
        if (!text.text)
            return {std::nullopt, path + ": cannot be read: " + text.why};
        return ParseSettingsFile(*text.text, path, backends);
    }
    return {SettingsFile{}, {}};
}

} // namespace qel
