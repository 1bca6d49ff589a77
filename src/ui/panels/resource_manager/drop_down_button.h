#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QFrame;
class QMenu;
class QPushButton;

// The search row's two-part button: a main part that emits clicked() and an
// arrow part that runs `menu` under the button, showing its open colour
// while the menu is up.
class DropDownButton : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        QString main_text;
        QIcon main_icon;
        QString main_tooltip;
        QString dropdown_tooltip;
        int main_width = 70;
        int dropdown_width = 30;
        int height = 35;
        int border_radius = 8;
        int left_radius = -1; // the border radius when negative
        int right_radius = -1;
        QString border_color = QStringLiteral("#aaa");
        QString background_color = QStringLiteral("#e0e0e0");
    };

    explicit DropDownButton(const Look& look, QWidget* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    QPushButton* main_part() const { return m_main; }
    QPushButton* arrow_part() const { return m_arrow; }
    // Whether the arrow part shows its open look (while the menu runs).
    bool menu_open() const { return m_open; }

    // Runs the menu modally at the main part's bottom-left corner.
    void show_menu();
    QAction* add_menu_action(const QString& text, const std::function<void()>& callback = {});
    QAction* add_menu_separator();
    void set_main_text(const QString& text);
    void set_main_icon(const QIcon& icon);

signals:
    void clicked();

private:
    void apply_styles();

    Look m_look;
    QPushButton* m_main = nullptr;
    QFrame* m_separator = nullptr;
    QPushButton* m_arrow = nullptr;
    QMenu* m_menu = nullptr;
    bool m_open = false;
};
