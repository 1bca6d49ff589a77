#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace start_screen {

// A square label that paints an action icon over its whole area instead of text.
class IconLabel : public QLabel
{
    Q_OBJECT
public:
    IconLabel(const QString& key, int size, const QString& color, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    QColor m_color;
};

} // namespace start_screen
