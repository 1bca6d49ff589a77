#pragma once

#include <QString>

#include <optional>

class TranscriptControllerItem;

// Requests that land in a transcript from elsewhere (the video editor's
// clip bands, its linked transcript's name, its timeline marquee). They are
// keyed on the deposition source, never on a canvas object: the same
// page:line exists in every transcript, and only the source says whose
// testimony it is. Nothing raises; the answer is a stable code and the
// caller decides what the user hears.
namespace transcript_navigation {

inline constexpr const char* REVEALED = "revealed";
inline constexpr const char* JUMPED = "jumped";
inline constexpr const char* NOT_PRESENT = "not_present";
inline constexpr const char* UNAVAILABLE = "unavailable";
inline constexpr const char* SELECTED = "selected";
inline constexpr const char* NOT_LOADED = "not_loaded";

// The first live transcript object of the source, from any stage.
TranscriptControllerItem* live_transcript_for(const QString& source_id);
// The slide of the first stored transcript object of the source, opened
// in this run or not; the source id is read from the object's `transcript`
// section, else from the top level of its metadata.
std::optional<QString> hosting_slide_for(const QString& source_id);

// Opens the editor on the source's transcript at the line (switching to
// its slide first when it is not live) and marks the line without
// selecting it: "revealed", "jumped", "not_present" or "unavailable".
QString reveal_transcript_line(const QString& source_id, std::optional<int> page, std::optional<int> line);
// Selects the range in a live transcript of the source; never switches a
// slide or opens the editor (it runs on every move of a drag elsewhere):
// "selected", "not_loaded" or "unavailable".
QString select_transcript_range(const QString& source_id, std::optional<int> start_page, std::optional<int> start_line,
                                std::optional<int> end_page, std::optional<int> end_line);

} // namespace transcript_navigation
