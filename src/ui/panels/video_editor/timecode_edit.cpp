/*
 * Keeps a time in milliseconds beside the text that shows it, and lets typing or the arrow keys
 * change it. Both routes end in set_value, which rewrites the text silently; nudge and commit then
 * emit value_changed themselves. The maximum is checked in those two, not in set_value.
 */
#include "ui/panels/video_editor/timecode_edit.h"

#include "core/engines/video_editor/timecode.h"

#include <QKeyEvent>
#include <QSignalBlocker>

namespace video_editor {

using qh::video_editor::format_tc;
using qh::video_editor::parse_tc;

TimecodeEdit::TimecodeEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("00:00:00.000"));
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::editingFinished, this, &TimecodeEdit::commit);
}

void TimecodeEdit::set_value(std::optional<qint64> ms)
{
    const QSignalBlocker quiet(this);
    m_value = ms ? std::optional<qint64>(std::max<qint64>(0, *ms)) : std::nullopt;
    // The mask is set before the text, because setText fits its text to the mask in force.
    setInputMask(m_value ? QStringLiteral("99:99:99.999") : QString());
    setText(format_tc(m_value));
}

TimecodeEdit::Field TimecodeEdit::field_at(int position)
{
    // A field includes the caret position just after its last digit: 2 is still hours, 3 is
    // minutes. Positions past 12 fall to milliseconds.
    static constexpr Field fields[] = {{0, 2, 3600000}, {3, 2, 60000}, {6, 2, 1000}, {9, 3, 1}};
    for (const Field& f : fields)
        if (f.start <= position && position <= f.start + f.length)
            return f;
    return fields[3];
}

void TimecodeEdit::select_field_at_cursor()
{
    const Field f = field_at(cursorPosition());
    setSelection(f.start, f.length);
}

void TimecodeEdit::nudge(int steps)
{
    if (!m_value)
        return;
    const Field f = field_at(cursorPosition());
    // Steps the whole time, so fields carry: 119500 with the caret in the seconds goes up to
    // 120500, shown as 00:02:00.500. It starts from the held value, not from uncommitted typing.
    qint64 next = std::max<qint64>(0, *m_value + steps * f.unit_ms);
    if (m_maximum)
        next = std::min(next, *m_maximum);
    if (next == *m_value)
        return;
    const int caret = cursorPosition();
    set_value(next);
    // set_value leaves the caret at the end of the text; putting it back lets repeated key presses
    // step the same field.
    setCursorPosition(caret);
    emit value_changed(next);
}

void TimecodeEdit::commit()
{
    const std::optional<qint64> parsed = parse_tc(text());
    // Equal values also end here, so a second editingFinished for the same text emits nothing.
    if (!parsed || parsed == m_value || (m_maximum && *parsed > *m_maximum)) {
        set_value(m_value);
        return;
    }
    set_value(parsed);
    emit value_changed(*parsed);
}

void TimecodeEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_value && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        nudge(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TimecodeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first, as it makes its own selection, which the field's then replaces.
    QLineEdit::mouseDoubleClickEvent(event);
    if (m_value)
        select_field_at_cursor();
}

} // namespace video_editor
