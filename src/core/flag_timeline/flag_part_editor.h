#pragma once

#include "core/engines/flag_model/flag_part.h"

#include <QGraphicsTextItem>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class FlagItem;

// A text box laid exactly over one part of a flag (its header, a body row or
// its footer), where the part's words are typed. Return or Enter commits,
// Shift with either breaks the line, Escape cancels, and losing the keyboard
// focus commits. A child of the flag, it moves, scales and is clipped with
// it and goes with it. At most one is open in the whole program.
class FlagPartEditor : public QGraphicsTextItem
{
    Q_OBJECT

public:
    static constexpr double MIN_EDITOR_WIDTH = 60.0;

    FlagItem* flag() const { return m_flag.data(); }
    const FlagPartId& part() const { return m_part; }
    bool is_closed() const { return m_closed; }

    // Applies the typed text as one step and closes; nothing when closed.
    void commit();
    // Closes without changing the flag.
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Words being typed are no part of the flag as stored: a render of the
    // slide (the courtroom's picture) gets the flag's own words instead.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    friend FlagPartEditor* begin_part_edit(FlagItem* flag, const std::optional<FlagPartId>& part);
    FlagPartEditor(FlagItem* flag, const FlagPartId& part);
    void place();
    void close();

    QPointer<FlagItem> m_flag;
    FlagPartId m_part;
    QString m_starting_text;
    bool m_closed = false;
};

// Opens an editor over the part, committing any open one first; none for
// anything but an editable part of a flag on a timeline.
FlagPartEditor* begin_part_edit(FlagItem* flag, const std::optional<FlagPartId>& part);
// The open editor, or none: key handling that would compete with typing
// stands back while there is one.
FlagPartEditor* active_editor();
// Commits the open editor, if any.
void commit_active();

// How a committed edit reaches the flag: by default one undo step
// (`flag_undo::record_flag_part_text`); an empty recorder restores that.
using FlagPartTextRecorder =
    std::function<void(FlagItem* flag, const FlagPartId& part, const QString& old_text, const QString& new_text)>;
void set_flag_part_text_recorder(FlagPartTextRecorder recorder);
