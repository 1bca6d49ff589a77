#pragma once

#include <QCheckBox>

// A checkbox whose words wrap onto more lines when its place is narrower
// than they need on one: it asks a height for each width, so a narrow page
// gets a taller box instead of a cut caption. Where it has room it looks and
// sizes as a plain checkbox.
class WrappingCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    // Where the words go beside the box at `width`.
    QRect words_rect(int width) const;
};
