#pragma once

#include <QTextEdit>

// The map editor's name box: a borderless plain-text box of one or two
// lines that stands in for a line edit in the canvas toolbar. A name may
// hold line breaks (Enter); Tab moves the focus on. The box grows to a second
// line as the text wraps and never wider than its place.
class MapNameEdit : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int MIN_WIDTH = 180;
    static constexpr int MAX_LINES = 2;

    explicit MapNameEdit(const QString& placeholder = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

signals:
    // Every loss of keyboard focus, whether or not the text changed.
    void editingFinished();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh_look();
    void apply_style();
    void apply_height();
};
