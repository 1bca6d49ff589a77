/*
 * Converts the stage modes to and from their text through one table, so both directions agree.
 */
#include "core/modes/stage_mode.h"

namespace stage_mode {

namespace {

struct Spelling
{
    StageMode mode;
    const char* text;
};

constexpr Spelling SPELLINGS[] = {
    {StageMode::Canvas, "canvas"},
    {StageMode::PageViewer, "page_viewer"},
};

} // namespace

QString to_string(StageMode mode)
{
    for (const Spelling& s : SPELLINGS)
        if (s.mode == mode)
            return QLatin1String(s.text);
    return {};
}

// Exact, case-sensitive match: "page_viewer" gives PageViewer, while "PageViewer" or an empty text
// gives none.
std::optional<StageMode> from_string(const QString& text)
{
    for (const Spelling& s : SPELLINGS)
        if (text == QLatin1String(s.text))
            return s.mode;
    return std::nullopt;
}

} // namespace stage_mode
