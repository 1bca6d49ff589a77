#pragma once

#include <QLabel>
#include <QString>

// The title bar's path label: elided on the left so the file name at the end
// stays visible, bold red while it reports a failure. The first `kept`
// characters of a text (a notice's "Not Found: ") are never elided: only the
// rest is shortened. It counts as window caption for the frame's hit test
// ("is_drag_area").
class ElidingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text, qsizetype kept = 0);
    QString fullText() const { return m_full_text; }
    void set_error_state(bool error);
    bool error_state() const { return m_error; }

    // The text as painted into `width` pixels with the label's current font.
    QString elided_text(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont paint_font() const;

    QString m_full_text;
    qsizetype m_kept = 0;
    bool m_error = false;
};
