#pragma once

#include <QScrollBar>
#include <QSize>

#include <optional>

class QStyle;

// A scroll bar that works out its size hint once per look. A view asks both
// of its bars for their hints each time it sizes its content, which the
// canvas does on every scene swap, and under a style sheet each answer
// walks the sheet's rules: a third of the swap on a slide switch. The hint
// is worked out again when the style, font, state or direction the style
// may read from changes.
class KeptHintScrollBar : public QScrollBar
{
public:
    explicit KeptHintScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    // What the style sees of the bar besides its rules and font.
    struct Look
    {
        const QStyle* style = nullptr;
        Qt::Orientation orientation = Qt::Vertical;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool enabled = true;
        bool active = true;
        bool hovered = false;
        bool focused = false;
        bool pressed = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    mutable std::optional<Look> m_kept_look;
    mutable QSize m_kept_hint;
};
