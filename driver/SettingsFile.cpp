#include "SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

const Key* Find(std::span<const Key> keys, std::string_view name)
{
    for (const Key& key : keys) {
        if (name == key.key)
            return &key;
    }
    return nullptr;
}

// One [module] section, or the driver's lines before the first: each key
// given, by its name, with its value and line.
struct Section
{
    unsigned line = 0; // of its "[module]"; 0 for the driver's
    struct Given
    {
        std::string value;
        unsigned line;
    };
    std::map<std::string_view, Given> given;
};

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
    if (file == nullptr)
        return {std::nullopt, std::strerror(errno), errno == ENOENT || errno == ENOTDIR};
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kLargest)
        text.append(buffer, n);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0)
        return {std::nullopt, std::strerror(error), false};
    if (text.size() > kLargest)
        return {std::nullopt, "larger than 1 MiB, so not a settings file", false};
    return {std::move(text), {}, false};
}

} // namespace

// What ParseSettingsFile fills in: SettingsFile's values are private.
struct SettingsReader
{
    static ReadSettings Parse(std::string_view text, const std::string& path,
                              std::span<const Key> keys)
    {
        const auto fail = [&](unsigned line, const std::string& why) {
            return ReadSettings{std::nullopt, path + ":" + std::to_string(line) + ": " + why};
        };
        std::vector<Section> sections(1);
        std::vector<RawSection> gpio;
        bool inGpio = false; // the lines since the last section's start are gpio's
        unsigned number = 0;
        for (std::size_t start = 0; start < text.size() || number == 0;) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            ++number;
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            line = Trimmed(line);
            if (line.empty() || line.starts_with('#'))
                continue;
            if (line.starts_with('[')) {
                inGpio = line == "[gpio]";
                if (inGpio)
                    gpio.push_back({number, {}});
                else if (line == "[module]")
                    sections.push_back({number, {}});
                else
                    return fail(number, "unknown section '" + std::string(line) +
                                            "' (the sections are [module] and [gpio])");
                continue;
            }
            const auto equals = line.find('=');
            if (equals == line.npos)
                return fail(number, "'" + std::string(line) + "' is not key = value");
            const std::string_view name = Trimmed(line.substr(0, equals));
            const std::string value(Trimmed(line.substr(equals + 1)));
            if (inGpio) {
                gpio.back().lines.push_back({std::string(name), value, number});
                continue;
            }
            const Key* key = Find(keys, name);
            if (key == nullptr)
                return fail(number, "unknown key '" + std::string(name) + "'");
            const std::string said = std::string(name) + "='" + value + "': ";
            const bool inModule = sections.size() > 1;
            if (key->scope == Key::Scope::Module && !inModule)
                return fail(number, said + "belongs in a [module] section");
            if (key->scope == Key::Scope::Driver && inModule)
                return fail(number, said + "belongs before the first [module]");
            Section& section = sections.back();
            if (const auto twice = section.given.find(key->key); twice != section.given.end())
                return fail(number, said + "given twice (first on line " +
                                        std::to_string(twice->second.line) + ")");
            if (const std::string why = key->check(value); !why.empty())
                return fail(number, said + why);
            section.given.emplace(key->key, Section::Given{value, number});
        }

        SettingsFile file;
        file.path_ = path;
        file.gpio_ = std::move(gpio);
        for (const auto& [name, given] : sections.front().given)
            file.values_[Find(keys, name)->variable] = given.value;
        const std::span<const Section> modules = std::span(sections).subspan(1);
        for (const Key& key : keys) {
            if (key.scope != Key::Scope::Module)
                continue;
            std::string list;
            bool any = false;
            for (const Section& module : modules) {
                const auto given = module.given.find(key.key);
                if (given == module.given.end() && key.required)
                    return fail(module.line, std::string(key.key) + ": missing from this [module]");
                if (&module != &modules.front())
                    list += ',';
                if (given != module.given.end()) {
                    list += given->second.value;
                    any = true;
                }
            }
            if (any)
                file.values_[key.variable] = list;
        }
        return {std::move(file), {}};
    }
};

const char* SettingsFile::Find(std::string_view variable) const
{
    const auto value = values_.find(variable);
    return value == values_.end() ? nullptr : value->second.c_str();
}

ReadSettings ParseSettingsFile(std::string_view text, const std::string& path,
                               std::span<const Key> keys)
{
    return SettingsReader::Parse(text, path, keys);
}

ReadSettings FindSettingsFile(const Environment& environment, std::span<const Key> keys)
{
    const auto variable = [&](const char* name) -> std::string_view {
        const char* value = environment(name);
        return value != nullptr ? value : "";
    };
    const auto absolute = [](std::string_view path) { return path.starts_with('/'); };

    if (const char* named = environment("QEL_CONFIG")) {
        const std::string path = named;
        const Text text = ReadFile(path);
        if (!text.text)
            return {std::nullopt, "QEL_CONFIG='" + path + "': cannot be read: " + text.why};
        return ParseSettingsFile(*text.text, path, keys);
    }

    std::vector<std::string> candidates;
    if (absolute(variable("XDG_CONFIG_HOME")))
        candidates.push_back(std::string(variable("XDG_CONFIG_HOME")) + "/diodemo/qel.conf");
    else if (!variable("HOME").empty())
        candidates.push_back(std::string(variable("HOME")) + "/.config/diodemo/qel.conf");
    std::string_view dirs = variable("XDG_CONFIG_DIRS");
    if (dirs.empty())
        dirs = "/etc/xdg";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string_view dir = dirs.substr(start, end - start);
        if (absolute(dir))
            candidates.push_back(std::string(dir) + "/diodemo/qel.conf");
        start = end + 1;
    }

    for (const std::string& path : candidates) {
        const Text text = ReadFile(path);
        if (text.missing)
            continue;
        if (!text.text)
            return {std::nullopt, path + ": cannot be read: " + text.why};
        return ParseSettingsFile(*text.text, path, keys);
    }
    return {SettingsFile{}, {}};
}

namespace {
const SettingsFile*& InUse()
{
    static const SettingsFile* file = nullptr;
    return file;
}
} // namespace

void UseSettingsFile(const SettingsFile* file)
{
    InUse() = file;
}

const SettingsFile* SettingsFileInUse()
{
    return InUse();
}

const char* Setting(const char* variable)
{
    if (const char* value = std::getenv(variable))
        return value;
    return InUse() != nullptr ? InUse()->Find(variable) : nullptr;
}

} // namespace qel
