#pragma once

#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPair>
#include <QPushButton>
#include <QString>

class MenuHeader;
class QAction;
class QVariantAnimation;

// The (dim, bright) colours of the top bar's three buttons by theme; an
// unknown theme uses the "dark" pair.
QPair<QColor, QColor> top_bar_colors(const QString& theme);
// A glyph of the icons folder rendered at `px` and recoloured (the files
// stroke with the current colour, which the renderer draws black), drawn
// when first painted or measured. A file that is not there gives an empty
// icon; one that does not render, an icon that paints nothing.
QIcon tinted_glyph(const QString& file_name, const QColor& colour, int px);

// A frame in the accent colour round a top-bar button that has the focus.
void paint_focus_frame(QWidget* button);

// The flat three-line button that opens the menus when the menu bar is hidden.
// Reached by Tab, it opens them with Space or Return.
class HamburgerMenuButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HamburgerMenuButton(QWidget* parent = nullptr);
    void set_theme(const QString& theme);
    // Per channel c1 + (c2 - c1) t, truncated; always opaque.
    static QColor lerp(const QColor& c1, const QColor& c2, double t);
    QColor dim() const { return m_dim; }
    QColor bright() const { return m_bright; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void animate_to(double target);

    double m_t = 0.0;
    QColor m_dim;
    QColor m_bright;
    QVariantAnimation* m_animation = nullptr;
};

// Only asks for a print; takes the focus by Tab only, never by a click (a
// print from File goes to the focused canvas).
class PrintToolButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int PRINT_BTN_PX = 34;
    static constexpr int PRINT_ICON_PX = 29;
    explicit PrintToolButton(QWidget* parent = nullptr);
    void set_theme(const QString& theme);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void repaint_glyph(bool bright);
    QPair<QColor, QColor> m_colors;
};

// The split button: the face captures in the current mode, the arrow's menu
// switches the mode and captures at once. It stores nothing.
class SnapshotToolButton : public DefaultBtnDropdown
{
    Q_OBJECT

public:
    static constexpr int BUTTON_H = 34;
    static constexpr int ARROW_W = 14;
    static constexpr int ICON_PX = 26;
    static constexpr int MENU_DISMISS_MS = 150;

    explicit SnapshotToolButton(QWidget* parent = nullptr, const QString& initial_mode = QStringLiteral("window"));

    QString mode() const { return m_mode; }
    void set_mode(const QString& mode);
    void set_theme(const QString& theme);
    void refresh_shortcuts();
    void show_menu();
    QAction* mode_action(const QString& mode) const { return m_entries.value(mode); }
    MenuHeader* header() const { return m_header; }

    static QStringList modes();
    static QString adopted(const QString& mode);
    static QString shortcut_text(const QString& mode);
    static QString reveal_label();
    static QString icon_path(const QString& mode);

signals:
    void snapshotRequested(const QString& mode);
    void settingsRequested();
    void openFolderRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tint_face(bool bright);
    QString tooltip_for(const QString& mode) const;

    QString m_mode = QStringLiteral("window");
    QPair<QColor, QColor> m_colors;
    MenuHeader* m_header = nullptr;
    QHash<QString, QAction*> m_entries;
    QAction* m_reveal = nullptr;
    bool m_menu_open = false;
};
