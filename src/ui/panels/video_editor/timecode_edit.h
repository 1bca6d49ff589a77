#pragma once

#include <QLineEdit>

#include <optional>

namespace video_editor {

// An hh:mm:ss.mmm field edited in place: a double-click selects the field
// under it, Up and Down nudge it, and value_changed fires only on a
// committed change. A text that does not parse, or lies past the media,
// is never applied: the field shows its held value again.
class TimecodeEdit : public QLineEdit
{
    Q_OBJECT

public:
    struct Field
    {
        int start;
        int length;
        qint64 unit_ms;
    };

    explicit TimecodeEdit(QWidget* parent = nullptr);

    std::optional<qint64> value() const { return m_value; }
    void set_value(std::optional<qint64> ms);
    // The latest time a commit may name; none for no limit.
    void set_maximum(std::optional<qint64> ms) { m_maximum = ms; }
    static Field field_at(int position);
    void select_field_at_cursor();
    void nudge(int steps);

signals:
    void value_changed(qint64 ms);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void commit();

    std::optional<qint64> m_value;
    std::optional<qint64> m_maximum;
};

} // namespace video_editor
