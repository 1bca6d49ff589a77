#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QStringList>

namespace start_screen {

// A square action button of the start screen's left column: icon over a
// caption. Buttons that accept files take drops of local files and report
// them with their key; the others refuse drags so they never swallow one.
class DashboardActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int BTN_W = 96;
    static constexpr int BTN_H = 84;
    static constexpr int BTN_MIN_W = 62;
    // Keeps a caption off the edges it shares with the next button.
    static constexpr int CAPTION_INSET = 3;

    // `caption` is shown as given (translated by the caller).
    DashboardActionButton(const QString& key, const QString& caption, bool accepts_files = false,
                          QWidget* parent = nullptr);

    QString key() const { return m_key; }
    QString caption() const { return m_caption; }
    bool accepts_files() const { return m_accepts_files; }
    void set_accepts_files(bool accepts);

    void set_selected(bool selected);
    bool is_selected() const { return m_selected; }
    bool is_hovered() const { return m_hovered; }
    bool is_drag_over() const { return m_drag_over; }

    // The icon square: side min(0.54 w, 0.52 h), centred, top at 0.09 h.
    QRectF icon_rect() const;

    QSize sizeHint() const override;

    // The caption as painted: broken at spaces onto at most two lines and,
    // if a line is still too wide, drawn smaller, so that no line runs past
    // the button's edge into its neighbour (longer translations).
    struct CaptionLayout
    {
        QFont font;
        QStringList lines;
    };
    CaptionLayout caption_layout() const;
    // The width one caption line may take.
    int caption_room() const;

signals:
    void files_dropped(const QString& key, const QStringList& paths);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString m_key;
    QString m_caption;
    bool m_accepts_files = false;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_drag_over = false;
    bool m_keyboard_focus = false; // reached by Tab or Shift+Tab
};

} // namespace start_screen
