#pragma once

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class TranscriptPickController;

namespace pick_cursor {

inline const QColor LIT{120, 180, 255};
inline const QColor IDLE{230, 230, 230};
inline constexpr int SIZE = 28;

// The target glyph in the state's colour, built once per state.
QCursor target_cursor(bool lit);
void clear_cache();

} // namespace pick_cursor

// While a pick is armed the whole application shows the target pointer,
// lit where a click would resolve the pick. The override cursor is pushed
// and popped exactly once per pick; Esc anywhere cancels the pick.
class TargetCursorGuide : public QObject
{
    Q_OBJECT

public:
    using HitTest = std::function<bool(const QPoint& pos)>;
    using PressHandler = std::function<bool(const QPoint& pos)>;

    TargetCursorGuide(TranscriptPickController* pick, QObject* parent = nullptr);
    ~TargetCursorGuide() override;

    void attach(QWidget* widget, HitTest hit_test, PressHandler press = {});
    bool update_cursor(QWidget* widget, const QPoint& pos);
    bool consume_press(QWidget* widget, const QPoint& pos);
    std::optional<bool> is_lit() const { return lit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target
    {
        QPointer<QWidget> widget;
        HitTest hit_test;
        PressHandler press;
    };
    void on_active(bool active);
    const Target* target_of(QObject* widget) const;

    QPointer<TranscriptPickController> pick;
    QList<Target> targets;
    bool pushed = false;
    std::optional<bool> lit;
};
