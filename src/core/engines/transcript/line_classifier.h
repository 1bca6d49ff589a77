#pragma once

#include <QString>

namespace qh::transcript {

// What a transcript line's text says about turns: a question or answer, a
// by-line naming the examiner, a colloquy label, or nothing.
struct LineClass
{
    QString marker; // "Q", "A", "BY", "COLLOQUY" or empty
    QString speaker; // the by-line name or colloquy label; "A" for answers
    bool is_turn_start = false;
};

// Running turn state shared by every reader: the examiner named by the last
// by-line and the speaker of the last turn.
class LineClassifier
{
public:
    // Classifies `text` (already trimmed) and advances the running state.
    LineClass classify(const QString& text);
    const QString& speaker() const { return m_speaker; }

private:
    QString m_examiner;
    QString m_speaker;
};

} // namespace qh::transcript
