#pragma once

#include <QPoint>
#include <QToolButton>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A flag type of the placement palette: a click places one, a drag carries
// the type onto a timeline on the canvas.
class FlagTypeButton : public QToolButton
{
    Q_OBJECT

public:
    FlagTypeButton(const QString& type_name, QWidget* parent = nullptr);

    QString type_name() const { return m_type; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_type;
    std::optional<QPoint> m_press;
    bool m_dragged = false;
};

// One button per palette type, in palette order; a click calls `clicked`
// with the type's name.
std::vector<std::pair<QString, FlagTypeButton*>> make_flag_type_buttons(std::function<void(const QString&)> clicked,
                                                                        QWidget* parent = nullptr);
