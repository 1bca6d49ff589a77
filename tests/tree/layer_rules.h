// The layer rules test_layers checks beside cmake/check_layers.cmake, over a
// source tree and the build's table of library links:
//   - no library cycle among the qh_* targets;
//   - no include circle of more than three units (a .h and its .cpp are one);
//   - no get_instance() but AppContext's, and that only in
//     src/core/runtime/app_context.*;
//   - no src/app/*_wiring.* file includes the main window's header;
//   - no code but the case document's, the stores' and the loader's writes
//     an object's row or placement.
// Breaks known when the rules were set are listed in a baseline file; the
// check fails on a break the list lacks and on a listed one that is gone.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace qh::layers {

// One break, written as its baseline line: "<rule>: <what>".
using Finding = std::string;

// The rule prefixes of the findings, so the baseline reads by rule.
inline constexpr const char* library_cycle_rule = "library cycle";
inline constexpr const char* include_circle_rule = "include circle";
inline constexpr const char* instance_rule = "get_instance";
inline constexpr const char* wiring_rule = "wiring includes the main window";
inline constexpr const char* row_writer_rule = "row writer";

// The largest include circle allowed, in units.
inline constexpr std::size_t largest_allowed_circle = 3;

// Library cycles of the table (cmake/QhLayers.cmake writes it: "<name> <dir>
// <engine 0|1> <link>|<link>..."). names receives every library of the table.
std::vector<Finding> library_cycles(const std::filesystem::path& table, std::vector<std::string>* names = nullptr);

// Include circles among the files under src.
std::vector<Finding> include_circles(const std::filesystem::path& src);

// get_instance( calls outside comments under root's src, tests, bench and
// fuzz folders, but for AppContext's own in its own files.
std::vector<Finding> instance_calls(const std::filesystem::path& root);

// src/app/*_wiring.* files that include app/app_main_window.h.
std::vector<Finding> wiring_includes(const std::filesystem::path& src);

// Files under src that write an object's row or placement themselves (a
// call of a store's or the object registry's write), outside the case
// document (core/document), the stores (core/storage) and the loader that
// rebuilds slides from rows (core/managers/hydrator.cpp): one finding per
// file and write, "row writer: src/<file>: <write>".
std::vector<Finding> row_writers(const std::filesystem::path& src);

struct Options
{
    std::filesystem::path root; // holds src/ (and tests/, bench/, fuzz/)
    std::filesystem::path libraries; // the library table
    std::filesystem::path known; // the baseline; may be missing (nothing known)
};

// Runs every rule, writes what is wrong to out; true when nothing is.
bool check(const Options& options, std::ostream& out);

} // namespace qh::layers
