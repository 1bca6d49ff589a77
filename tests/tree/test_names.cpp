// Nothing in the tree begins with an underscore or holds a double
// underscore: such names are reserved to the implementation (or, with a
// leading underscore, another language's habit for "private").

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The cast is needed because isalnum is undefined for negative values, which a plain char may hold
// for bytes above 127.
bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The two calling-convention keywords the Windows layer needs; everything
// else the implementation reserves (builtins, platform macros) stays out of
// the tree: Qt's Q_OS_* and std::source_location say the same portably.
bool is_implementation_name(std::string_view name) { return name == "__stdcall" || name == "__declspec"; }

struct Offence
{
    int line;
    std::string name;
};

// Identifiers outside comments, string and character literals and include lines.
std::vector<Offence> offending_names(const std::string& text)
{
    std::vector<Offence> found;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // Stays true across leading blanks, so an indented #include is still recognised; the first
    // other character of the line clears it.
    bool line_start = true;
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            line_start = true;
            ++i;
            continue;
        }
        // Only directives that mention include are skipped whole. Others fall through to the scan
        // below, which is how _WIN32 in "#ifdef _WIN32" gets reported.
        if (line_start && c == '#') {
            const size_t end = text.find('\n', i);
            const std::string_view directive(text.data() + i, (end == std::string::npos ? n : end) - i);
            if (directive.find("include") != std::string_view::npos) {
                i = end == std::string::npos ? n : end;
                continue;
            }
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            line_start = false;
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            // Stops on the newline, not after it, so that the top of the loop counts the line and
            // sets line_start again.
            i = text.find('\n', i);
            i = i == std::string::npos ? n : i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            // The jump passes over newlines the main loop will not see, so they are added here; a
            // comment that spans three lines adds two. Without this, later offences would be
            // reported too high up.
            line += static_cast<int>(
                std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(stop), '\n'));
            i = stop;
            continue;
        }
        if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
            (i == 0 || !is_ident_char(text[i - 1]) || text[i - 1] == 'u' || text[i - 1] == '8' || text[i - 1] == 'L' ||
             text[i - 1] == 'U')) {
            const size_t open = text.find('(', i + 2);
            // The delimiter between the quote and the parenthesis has to be repeated at the end.
            // For R"sql( at i = 0 the parenthesis is at 5, so 5 - 0 - 2 = 3 characters are taken
            // and the literal ends at )sql".
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            const size_t stop = end == std::string::npos ? n : end + close.size();
            line += static_cast<int>(
                std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(stop), '\n'));
            i = stop;
            continue;
        }
        if (c == '"' ||
            (c == '\'' &&
             !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) && i + 1 < n &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1]))))) {
            size_t j = i + 1;
            while (j < n && text[j] != c && text[j] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal.
                if (text[j] == '\\')
                    ++j;
                ++j;
            }
            i = j + 1;
            // a user-defined literal suffix such as "text"_s belongs to the literal
            while (c == '"' && i < n && is_ident_char(text[i]))
                ++i;
            continue;
        }
        // A number is consumed with its suffix, dots and digit separators. In "1'000; int _x;" the
        // scan stops at the semicolon, so the apostrophe opens no character literal and _x is
        // still seen.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < n && (is_ident_char(text[i]) || text[i] == '.' || text[i] == '\''))
                ++i;
            continue;
        }
        if (is_ident_char(c)) {
            size_t j = i;
            while (j < n && is_ident_char(text[j]))
                ++j;
            const std::string name = text.substr(i, j - i);
            // A lone underscore is allowed, hence the length check.
            const bool leading = name.size() > 1 && name[0] == '_';
            const bool doubled = name.find("__") != std::string::npos;
            if ((leading || doubled) && !is_implementation_name(name))
                found.push_back({line, name});
            i = j;
            continue;
        }
        ++i;
    }
    return found;
}

// Joins the names with single spaces in the order found, so a case can state its expectation as
// one string; no offences give "".
std::string names_of(const std::vector<Offence>& offences)
{
    std::string out;
    for (const Offence& o : offences)
        out += (out.empty() ? "" : " ") + o.name;
    return out;
}

struct Case
{
    const char* what;
    const char* source;
    // In the form names_of returns; empty when nothing may be flagged.
    const char* flagged;
};

TEST(Names, ScannerFindsOnlyIdentifiers)
{
    const Case cases[] = {
        {"member with a leading underscore", "int _count = 0;", "_count"},
        {"reserved capital", "const int _LIMIT = 3;", "_LIMIT"},
        {"double underscore inside", "void set__active_handle();", "set__active_handle"},
        {"string literal", "auto key = \"_is_hovered\";", ""},
        {"literal suffix", "auto text = u\"x\"_s;", ""},
        {"raw string", "auto sql = R\"(SELECT _rowid FROM t)\";", ""},
        {"comment", "// _old_name was here\nint count; /* __x */", ""},
        {"include line", "#include \"core/_private.h\"\nint a;", ""},
        {"calling convention", "using Fn = long(__stdcall*)(void*);", ""},
        {"compiler builtin", "int l = __builtin_LINE();", "__builtin_LINE"},
        {"platform macro", "#ifdef _WIN32\nint a;\n#endif", "_WIN32"},
        {"digit separator then name", "int big = 1'000; int _x;", "_x"},
        {"plain names", "int m_count; void do_work(); int x_;", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_of(offending_names(c.source)), c.flagged) << c.what;
}

TEST(Names, TheTreeHasNoUnderscoreNames)
{
    namespace fs = std::filesystem;
    // This file lies in the scanned tree too. Its sample names pass because they stand in string
    // literals, which the scanner skips.
    const fs::path root(QH_TREE_ROOT);
    std::ostringstream report;
    int files = 0;
    for (const char* area : {"src", "tests", "bench", "fuzz"}) {
        // The directory iterator throws on a folder that does not exist, so an absent area is
        // passed over first.
        if (!fs::exists(root / area))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / area)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++files;
            for (const Offence& o : offending_names(text))
                report << fs::relative(entry.path(), root).string() << ':' << o.line << ": " << o.name << '\n';
        }
    }
    // An almost empty scan would report no names either, so the number of files read is checked as
    // well.
    EXPECT_GT(files, 100);
    EXPECT_EQ(report.str(), "") << "names that begin with an underscore or hold a double underscore";
}

} // namespace
