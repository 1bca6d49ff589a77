#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QDropEvent;
class QFrame;
class QLabel;
class QMimeData;
class QToolButton;
class QVBoxLayout;

// A collapsible, removable section: a header with an arrow, a bold title and
// a delete cross over a content area. Dragging the header carries the
// section; the list that takes the drop reorders. Hidden when built: its
// owner shows it when it places it.
class AccordionWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr char DRAG_MIME[] = "application/x-accordion-widget";

    explicit AccordionWidget(const QString& title = {}, QWidget* parent = nullptr);

    void toggle_expand();
    bool expanded() const { return m_expanded; }
    QString title() const { return m_title; }
    QFrame* title_bar() const { return m_title_bar; }
    QToolButton* toggle_btn() const { return m_toggle; }
    QToolButton* delete_btn() const { return m_delete; }
    QWidget* content_area() const { return m_content; }
    QVBoxLayout* content_layout() const { return m_content_layout; }

    // The section a drop carries, only when this process started that drag:
    // a payload of the format from anywhere else is ignored.
    static AccordionWidget* dragged_section(const QDropEvent* event);

signals:
    void deleted(AccordionWidget* section);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_title;
    bool m_expanded = true;
    QFrame* m_title_bar;
    QToolButton* m_toggle;
    QLabel* m_title_label;
    QToolButton* m_delete;
    QWidget* m_content;
    QVBoxLayout* m_content_layout;
};

// The small marks of the resource manager's status strip, loaded once per
// (key, size) from the icons folder, with a glyph when the asset is missing.
namespace badges {

// The asset's path when the key is known and the file exists.
std::optional<QString> badge_path(const QString& key);
// The key's fallback glyph; empty for an unknown key.
QString badge_fallback(const QString& key);
// The badge at the size; none when not available. A file that does not load
// is remembered as such and never read again.
std::optional<QPixmap> badge_pixmap(const QString& key, int size = 14);

} // namespace badges
