/*
 * Scans a source tree for breaks of the layering rules and compares them with a baseline of known
 * ones. Each rule function reads its input from disk and returns findings as text, the rule's name
 * first and a colon after it. The source rules work on text whose comments are blanked, not on
 * parsed C++, and the two cycle rules turn their input into a graph for one shared component
 * search. check runs the rules and matches findings to baseline lines by exact text, so changing a
 * finding's wording or order of names also changes what the baseline must hold.
 */
#include "layer_rules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

namespace qh::layers {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so check treats a missing baseline like one
// without entries. Binary mode leaves carriage returns in place; trimmed takes them off the ends
// of lines.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r");
    // Text of blanks alone returns here, which guarantees that the search from the end below finds
    // a character.
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Collapses each run of spaces and tabs to one space, so a quoted code line keeps matching its
// baseline entry after it is reindented or realigned.
std::string simplified(const std::string& text)
{
    std::string out;
    bool space = false;
    for (const char c : trimmed(text)) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && space)
            continue;
        out += blank ? ' ' : c;
        space = blank;
    }
    return out;
}

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The cast matters because std::isalnum is undefined for negative values, which bytes above 127
// become where char is signed.
bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Include scans need keep, since the target of an #include is itself a quoted literal. Searches
// for calls need blank, so that a name inside a string is not counted.
enum class Strings { keep, blank };

// The text with its comments (and, if asked, its literals) blanked, line
// breaks kept so lines keep their numbers. A literal is passed whole, so a
// "/*" inside one starts nothing.
std::string without_comments(const std::string& text, Strings strings = Strings::keep)
{
    // Scanning reads text while blanking writes to this copy of equal length, so an offset or line
    // number means the same place in both.
    std::string out = text;
    const size_t n = text.size();
    size_t i = 0;
    auto blank = [&](size_t from, size_t to) {
        // The bound on n is needed because an unclosed literal can hand in an end beyond the text.
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < n) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const size_t end = std::min(text.find('\n', i), n);
            blank(i, end);
            i = end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            const size_t end = close == std::string::npos ? n : close + 2;
            blank(i, end);
            i = end;
        } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !is_ident_char(text[i - 1]))) {
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos)
                return out;
            // A raw string ends only at its own delimiter: after R"re( the search is for )re", so
            // quotes and backslashes inside do not end it.
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            const size_t stop = end == std::string::npos ? n : end + close.size();
            if (strings == Strings::blank)
                blank(i, stop);
            i = stop;
        } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // An apostrophe right after a hexadecimal digit does not get here, which lets the
            // separator in 1'000 pass without opening a character literal.
            size_t k = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not close the
            // literal. A line break stops the scan, which keeps a stray quote from swallowing the
            // lines after it.
            while (k < n && text[k] != c && text[k] != '\n')
                k += text[k] == '\\' ? 2 : 1;
            if (strings == Strings::blank)
                blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The target of a line's #include "…", or empty.
std::string quoted_include(const std::string& line)
{
    // Expects a line whose comments are already blanked but whose literals are kept. Blanks around
    // the # are accepted, so # include "a/b.h" gives a/b.h, while an include in angle brackets
    // gives an empty string.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"')
        return {};
    const size_t close = line.find('"', i + 1);
    return close == std::string::npos ? std::string() : line.substr(i + 1, close - i - 1);
}

bool is_source(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Source files under dir, as paths relative to it with '/' separators, sorted.
std::vector<std::string> sources_under(const fs::path& dir)
{
    std::vector<std::string> files;
    // recursive_directory_iterator would throw on a missing folder; returning nothing lets
    // instance_calls scan a tree that has only some of its top folders.
    if (!fs::is_directory(dir))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && is_source(entry.path()))
            files.push_back(entry.path().lexically_relative(dir).generic_string());
    // Directory iteration has no specified order, so sorting keeps node numbers and findings the
    // same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The file an #include "target" of file names: beside the file first, then
// from the top of the tree; empty when it is not in the tree.
std::string resolve(const std::set<std::string>& files, const std::string& file, const std::string& target)
{
    const std::string beside = (fs::path(file).parent_path() / target).lexically_normal().generic_string();
    if (files.count(beside))
        return beside;
    if (files.count(target))
        return target;
    return {};
}

// Dropping the extension makes a header and its source one node: core/lib/third.h and
// core/lib/third.cpp both become core/lib/third. A circle that closes only through a .cpp is
// therefore still seen.
std::string unit_of(const std::string& file) { return fs::path(file).replace_extension().generic_string(); }

// Strongly connected components of a graph given as adjacency lists.
std::vector<std::vector<size_t>> strong_components(const std::vector<std::vector<size_t>>& edges)
{
    const size_t none = static_cast<size_t>(-1);
    const size_t count = edges.size();
    // index is the order in which a node was first reached, with none for unvisited; low is the
    // smallest index it is known to lead back to within the nodes still on the stack.
    std::vector<size_t> index(count, none), low(count, 0);
    std::vector<bool> on_stack(count, false);
    std::vector<size_t> stack;
    std::vector<std::vector<size_t>> components;
    size_t next = 0;
    // Iterative Tarjan: each frame is a node and the next edge to follow.
    std::vector<std::pair<size_t, size_t>> frames;
    for (size_t start = 0; start < count; ++start) {
        if (index[start] != none)
            continue;
        frames.emplace_back(start, 0);
        index[start] = low[start] = next++;
        stack.push_back(start);
        on_stack[start] = true;
        while (!frames.empty()) {
            // These are references into frames, so they go stale when a frame is added or removed.
            // The edge counter is advanced before the push below, and neither name is used after
            // it.
            auto& [node, edge] = frames.back();
            if (edge < edges[node].size()) {
                const size_t to = edges[node][edge++];
                if (index[to] == none) {
                    index[to] = low[to] = next++;
                    stack.push_back(to);
                    on_stack[to] = true;
                    frames.emplace_back(to, 0);
                } else if (on_stack[to]) {
                    // Nodes already off the stack belong to a finished component and must not
                    // lower this value, or separate components would run together.
                    low[node] = std::min(low[node], index[to]);
                }
                continue;
            }
            // Copied because popping the frame ends the life of what node refers to.
            const size_t done = node;
            frames.pop_back();
            // Hands the child's result to its parent, as the return from a recursive call would.
            if (!frames.empty())
                low[frames.back().first] = std::min(low[frames.back().first], low[done]);
            // A node that leads back to nothing earlier is the first of its component, and the
            // component's members lie above it on the stack. For 0 -> 1 -> 2 -> 0, node 2 gets low
            // 0, which passes to 1 and then 0; only node 0 matches its index, and 2, 1 and 0 come
            // off together.
            if (low[done] == index[done]) {
                std::vector<size_t> component;
                size_t member = none;
                do {
                    member = stack.back();
                    stack.pop_back();
                    on_stack[member] = false;
                    component.push_back(member);
                } while (member != done);
                components.push_back(component);
            }
        }
    }
    return components;
}

// Components of more than min_size nodes, each as its sorted names.
std::vector<std::vector<std::string>> circles(const std::vector<std::string>& names,
                                              const std::vector<std::vector<size_t>>& edges, size_t min_size)
{
    std::vector<std::vector<std::string>> found;
    for (const std::vector<size_t>& component : strong_components(edges)) {
        // A component of exactly min_size nodes is let through. With min_size 1, two nodes that
        // reach each other are reported and a lone node is not.
        if (component.size() <= min_size)
            continue;
        std::vector<std::string> members;
        for (const size_t node : component)
            members.push_back(names[node]);
        // The search yields members in an order that depends on where it started; sorted names
        // give a circle one fixed text for the baseline.
        std::sort(members.begin(), members.end());
        found.push_back(members);
    }
    return found;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// Text without a colon is returned whole, since find then gives npos.
std::string rule_of(const Finding& finding) { return finding.substr(0, finding.find(':')); }

} // namespace

std::vector<Finding> library_cycles(const fs::path& table, std::vector<std::string>* names_out)
{
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> links;
    for (const std::string& row : split_lines(read_text(table))) {
        std::istringstream fields(row);
        std::string name, dir, engine, link_field;
        // Rows with fewer than three fields are skipped. The fourth field may be absent, which
        // leaves the library without links; otherwise it is split at each bar, so qh_a|qh_b gives
        // two links.
        if (!(fields >> name >> dir >> engine))
            continue;
        fields >> link_field;
        names.push_back(name);
        links.emplace_back();
        std::istringstream list(link_field);
        for (std::string link; std::getline(list, link, '|');)
            links.back().push_back(link);
    }
    std::map<std::string, size_t> node_of;
    // emplace keeps the first entry, so when a name is repeated, links to it lead to its first
    // row.
    for (size_t i = 0; i < names.size(); ++i)
        node_of.emplace(names[i], i);
    std::vector<std::vector<size_t>> edges(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        for (const std::string& link : links[i]) {
            // Qt's and the system's libraries are not the table's rows.
            const auto to = node_of.find(link);
            // A link to the library itself is dropped, as is a qh_ name without a row in this
            // table. A cycle through such an absent library cannot be found, which check allows
            // for when it looks for outdated entries.
            if (link.rfind("qh_", 0) == 0 && to != node_of.end() && to->second != i)
                edges[i].push_back(to->second);
        }
    std::vector<Finding> found;
    for (const std::vector<std::string>& cycle : circles(names, edges, 1))
        found.push_back(std::string(library_cycle_rule) + ": " + joined(cycle));
    std::sort(found.begin(), found.end());
    // check needs the names to tell which libraries this table defines; callers that want only the
    // findings can pass null.
    if (names_out)
        *names_out = names;
    return found;
}

std::vector<Finding> include_circles(const fs::path& src)
{
    const std::vector<std::string> files = sources_under(src);
    const std::set<std::string> file_set(files.begin(), files.end());
    std::vector<std::string> units;
    std::map<std::string, size_t> node_of;
    // The unit's number is its position in units, so units.size() must be read before the push. A
    // second file of the same unit fails to insert and adds nothing.
    for (const std::string& file : files)
        if (node_of.emplace(unit_of(file), units.size()).second)
            units.push_back(unit_of(file));
    std::vector<std::set<size_t>> targets(units.size());
    for (const std::string& file : files) {
        const size_t from = node_of.at(unit_of(file));
        // Literals stay in place here because quoted_include reads the target from between its
        // quotes.
        for (const std::string& line : split_lines(without_comments(read_text(src / file)))) {
            const std::string target = quoted_include(line);
            const std::string resolved = target.empty() ? std::string() : resolve(file_set, file, target);
            // Targets outside the tree resolve to nothing and are skipped, and so is a source
            // including its own header, which is the same node. The set folds repeated includes
            // into one edge.
            if (!resolved.empty() && node_of.at(unit_of(resolved)) != from)
                targets[from].insert(node_of.at(unit_of(resolved)));
        }
    }
    std::vector<std::vector<size_t>> edges;
    for (const std::set<size_t>& to : targets)
        edges.emplace_back(to.begin(), to.end());
    std::vector<Finding> found;
    for (const std::vector<std::string>& circle : circles(units, edges, largest_allowed_circle))
        found.push_back(std::string(include_circle_rule) + ": " + std::to_string(circle.size()) +
                        " units: " + joined(circle));
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<Finding> instance_calls(const fs::path& root)
{
    // AppContext stays the one instance, and only its own files reach it that
    // way (everything else is handed it, or calls context()); the rule's own
    // fixtures hold calls on purpose.
    const std::set<std::string> allowed = {"src/core/runtime/app_context.h", "src/core/runtime/app_context.cpp"};
    const std::string fixtures = "tests/tree/layer_fixtures/";
    const std::string word = "get_instance";
    std::vector<Finding> found;
    for (const char* top : {"src", "tests", "bench", "fuzz"}) {
        for (const std::string& file : sources_under(root / top)) {
            const std::string rel = std::string(top) + "/" + file;
            // The prefix is relative to root, so fixtures are skipped in a scan of the whole tree
            // but are still scanned when root is a fixture folder itself, where paths start with
            // src/.
            if (rel.rfind(fixtures, 0) == 0)
                continue;
            const bool own_files = allowed.count(rel) > 0;
            const std::string text = read_text(root / rel);
            const std::vector<std::string> code = split_lines(without_comments(text, Strings::blank));
            const std::vector<std::string> lines = split_lines(text);
            // Both lists have the same number of lines because blanking keeps every line break.
            // The search runs on the blanked line, and the finding quotes the original one.
            for (size_t l = 0; l < code.size(); ++l) {
                const std::string& line = code[l];
                for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
                    const size_t after = line.find_first_not_of(" \t", at + word.size());
                    // Only the whole name followed by a parenthesis counts: my_get_instance(1)
                    // fails on the character before it, and a mention without a call fails on the
                    // one after.
                    if ((at > 0 && is_ident_char(line[at - 1])) || after == std::string::npos || line[after] != '(')
                        continue;
                    // Being in AppContext's own files is not enough; the line must also name
                    // AppContext. A Cache::get_instance() beside it is still reported.
                    if (own_files && line.find("AppContext") != std::string::npos)
                        continue;
                    // Two calls on one line give two equal findings, and check then needs two
                    // equal baseline lines to cover them.
                    found.push_back(std::string(instance_rule) + ": " + rel + ": " + simplified(lines[l]));
                }
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<Finding> wiring_includes(const fs::path& src)
{
    const std::vector<std::string> files = sources_under(src);
    const std::set<std::string> file_set(files.begin(), files.end());
    const std::string window = "app/app_main_window.h";
    std::vector<Finding> found;
    for (const std::string& file : files) {
        const fs::path path(file);
        // Only files directly in app/ qualify, headers as well as sources; a deeper folder has a
        // different parent path.
        if (path.parent_path() != "app" || !path.stem().string().ends_with("_wiring"))
            continue;
        for (const std::string& line : split_lines(without_comments(read_text(src / file)))) {
            const std::string target = quoted_include(line);
            // Comparing the resolved path catches both spellings, app_main_window.h and
            // app/app_main_window.h. The header has to exist under src, or resolve returns
            // nothing.
            if (!target.empty() && resolve(file_set, file, target) == window) {
                found.push_back(std::string(wiring_rule) + ": src/" + file);
                break;
            }
        }
    }
    return found;
}

std::vector<Finding> row_writers(const fs::path& src)
{
    // The writes of the stores (ObjectStore, ObjectRowStore), of the
    // registry's id table and of the registry and its items; a member call
    // (`.` or `->`) or the named free function, never its definition.
    const std::vector<std::string> member_writes = {"update_object",
                                                    "sync_object",
                                                    "write_record",
                                                    "delete_object",
                                                    "upsert_placement",
                                                    "delete_placement",
                                                    "delete_all_placements_for_object",
                                                    "update_existing",
                                                    "update_node",
                                                    "register_object",
                                                    "update_metadata",
                                                    "update_node_pos",
                                                    "update_node_parent",
                                                    "save_item_position",
                                                    "save_single_node_position",
                                                    "save_all_node_positions",
                                                    "save_placement_position",
                                                    "sync_z_values"};
    const std::vector<std::string> free_writes = {"stored_metadata::write", "recommit_transforms"};
    const auto exempt = [](const std::string& file) {
        return file.rfind("core/document/", 0) == 0 || file.rfind("core/storage/", 0) == 0 ||
            file == "core/managers/hydrator.cpp";
    };
    // The set reports a file and name once however many calls there are, and leaves the findings
    // sorted.
    std::set<Finding> found;
    for (const std::string& file : sources_under(src)) {
        if (exempt(file))
            continue;
        const std::string code = without_comments(read_text(src / file), Strings::blank);
        const auto called = [&](const std::string& name, bool member) {
            for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
                const size_t end = at + name.size();
                // The parenthesis must follow at once, which keeps update_node from matching
                // inside update_node_pos(.
                if (end >= code.size() || code[end] != '(')
                    continue;
                if (member) {
                    const bool dot = at >= 1 && code[at - 1] == '.';
                    const bool arrow = at >= 2 && code.compare(at - 2, 2, "->") == 0;
                    if (dot || arrow)
                        return true;
                } else if (at == 0 || !is_ident_char(code[at - 1])) {
                    // Back over the name's qualifiers; a definition has its
                    // type before them ("void steps::recommit_transforms(").
                    size_t first = at;
                    while (first > 0 && (is_ident_char(code[first - 1]) || code[first - 1] == ':'))
                        --first;
                    // Only the text before the name on its own line is looked at, so the test
                    // below judges by what shares that line.
                    const size_t line = code.rfind('\n', first);
                    const size_t from = line == std::string::npos ? 0 : line + 1;
                    const std::string before = trimmed(code.substr(from, first - from));
                    const size_t word = before.find_last_of(" \t*&");
                    const std::string last = word == std::string::npos ? before : before.substr(word + 1);
                    // In "void steps::recommit_transforms(" the text before the name is void, so
                    // it is a definition. After return, else, an equals sign or an opening
                    // parenthesis the name is being used, and that counts as a call.
                    const bool definition = !before.empty() && is_ident_char(before.back()) && last != "else" &&
                        last != "do" && before.rfind("return", 0) != 0 &&
                        before.find_first_of("=(") == std::string::npos;
                    // A definition does not end the search, so a later call in the same file is
                    // still found.
                    if (!definition)
                        return true;
                }
            }
            return false;
        };
        for (const std::string& name : member_writes)
            if (called(name, true))
                found.insert(std::string(row_writer_rule) + ": src/" + file + ": " + name);
        for (const std::string& name : free_writes)
            if (called(name, false))
                found.insert(std::string(row_writer_rule) + ": src/" + file + ": " + name);
    }
    return {found.begin(), found.end()};
}

bool check(const Options& options, std::ostream& out)
{
    std::vector<std::string> libraries;
    std::vector<Finding> found = library_cycles(options.libraries, &libraries);
    for (auto rule : {include_circles(options.root / "src"), instance_calls(options.root),
                      wiring_includes(options.root / "src"), row_writers(options.root / "src")})
        found.insert(found.end(), rule.begin(), rule.end());

    // A multiset keeps repeated lines apart, so each baseline line excuses one finding and no
    // more.
    std::multiset<std::string> known;
    for (const std::string& line : split_lines(read_text(options.known))) {
        const std::string entry = trimmed(line);
        if (!entry.empty() && entry[0] != '#')
            known.insert(entry);
    }

    std::vector<Finding> unknown;
    for (const Finding& finding : found) {
        // Erasing by iterator removes a single copy, where erasing by value would remove all equal
        // ones. What remains in known afterwards matched no finding.
        const auto listed = known.find(finding);
        if (listed == known.end())
            unknown.push_back(finding);
        else
            known.erase(listed);
    }
    // A cycle of libraries this build does not define (an engines-only
    // build) is neither seen nor gone.
    const std::set<std::string> defined(libraries.begin(), libraries.end());
    std::vector<std::string> gone;
    for (const std::string& entry : known) {
        if (rule_of(entry) == library_cycle_rule) {
            std::istringstream members(entry.substr(entry.find(':') + 1));
            bool all_defined = true;
            // The entry lists its members separated by spaces, as joined wrote them. If one of
            // them is not in the table, the entry is passed over instead of being called gone.
            for (std::string member; members >> member;)
                all_defined = all_defined && defined.count(member);
            if (!all_defined)
                continue;
        }
        gone.push_back(entry);
    }

    const std::string baseline = options.known.string();
    if (!unknown.empty()) {
        out << "Layer rules broken (" << baseline << " lists only the breaks known when the rules were set; mend these"
            << " instead of listing them):\n";
        for (const Finding& finding : unknown)
            out << "  " << finding << '\n';
    }
    if (!gone.empty()) {
        out << "Listed in " << baseline << " but no longer found: the list shrinks, drop these lines:\n";
        for (const std::string& entry : gone)
            out << "  " << entry << '\n';
    }
    if (unknown.empty() && gone.empty())
        out << found.size() << " known breaks left (" << baseline << ")\n";
    // An outdated baseline line fails the check just as a new break does, so mending a break also
    // means removing its line.
    return unknown.empty() && gone.empty();
}

} // namespace qh::layers
