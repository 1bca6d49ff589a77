#pragma once

#include <QColor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QFrame;
class QPushButton;

// A split button: a main part that clicks and an arrow part that opens a
// menu, separated by a 1 px gap. Fixed size; the words and the arrow take
// the theme's text colour.
class DefaultBtnDropdown : public QWidget
{
    Q_OBJECT
public:
    explicit DefaultBtnDropdown(QWidget* parent = nullptr, const QString& main_text = {}, const QIcon& main_icon = {},
                                const QString& main_tooltip = {}, const QString& dropdown_tooltip = {},
                                int main_width = 70, int dropdown_width = 24, int height = 32);

    QFrame* frame = nullptr;
    QPushButton* main_button = nullptr;
    QPushButton* dropdown_button = nullptr;
    QFrame* separator = nullptr;

    QString bg_color;
    QString border_color;
    QString hover_color;
    QString pressed_color;
    QString disabled_bg;
    QString disabled_text;
    QString checked_color;

    QMenu* menu() const { return m_menu.data(); }

    void set_main_text(const QString& text);
    // Icon at 24 x 24 px, text cleared, no padding.
    void set_main_icon(const QIcon& icon);
    void setIcon(const QIcon& icon) { set_main_icon(icon); }

    QAction* add_menu_action(const QString& text, const std::function<void()>& callback = {});
    QAction* add_menu_separator();
    // The arrow part opens `menu` from now on; the previous menu is kept.
    void set_menu(QMenu* menu);
    // Runs the menu modally at the widget's bottom-left corner.
    void show_menu();

    void setCheckable(bool checkable);
    void setChecked(bool checked);
    bool isChecked() const;
    // The arrow in `colour` from now on rather than in the words' colour:
    // for a button on a face of its own.
    void set_arrow_colour(const QColor& colour);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void clicked();

private:
    void apply_styles();
    void tint_arrow();

    QPixmap m_arrow;
    QColor m_arrow_colour;
    QColor m_fixed_arrow_colour;

    QPointer<QMenu> m_menu;
    bool m_icon_only = false; // the main part has no padding once it shows an icon
};
