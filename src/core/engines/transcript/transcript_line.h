#pragma once

#include <QString>

namespace qh::transcript {

// One numbered transcript line. Parsers append continuation text while they
// build a record; once in a model it is treated as read-only.
struct TranscriptLine
{
    int page = 0;
    int line = 0;
    QString text;
    QString speaker;
    QString marker; // "Q", "A", "BY", "COLLOQUY" or empty
    bool is_turn_start = false;

    friend bool operator==(const TranscriptLine&, const TranscriptLine&) = default;
};

} // namespace qh::transcript
