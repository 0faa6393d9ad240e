// The end-of-line check that docs/cli.md shows, as it stands there: the
// tests run the page's own text, so that what a reader copies is what passed.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

/// The page's first ```qel block, or "" when it has none.
inline std::string DocumentedCheck()
{
    std::ifstream page(DIODEMO_CLI_DOC);
    std::stringstream text;
    text << page.rdbuf();
    const std::string doc = text.str();
    const auto start = doc.find("```qel\n");
    if (start == std::string::npos)
        return {};
    const auto from = start + 7;
    return doc.substr(from, doc.find("```\n", from) - from);
}
