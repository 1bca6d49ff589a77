/*
 * Marks text that a spreadsheet would run as a formula and takes the mark off again; both
 * directions share one test for escaped text, so restore undoes neutralise.
 */
#include "core/engines/designation/formula_guard.h"

namespace qh::designation::formula_guard {

namespace {

bool is_trigger(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
        c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

bool is_escaped(const QString& s)
{
    return s.size() >= 2 && s[0] == QLatin1Char('\'') && (is_trigger(s[1]) || s[1] == QLatin1Char('\''));
}

} // namespace

QString neutralise(const QString& text)
{
    // The text =1 becomes '=1, while text that already reads '=1 becomes ''=1 and so comes back
    // unchanged.
    if ((!text.isEmpty() && is_trigger(text[0])) || is_escaped(text))
        return QLatin1Char('\'') + text;
    return text;
}

QString restore(const QString& cell) { return is_escaped(cell) ? cell.mid(1) : cell; }

} // namespace qh::designation::formula_guard
