#pragma once

#include "core/modes/app_mode.h"

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class ModeManager;
class QLabel;
class QPushButton;
class QScrollArea;
class UiRegistry;

// One square tile of the navigation column: the page key it stands for, a
// display text and an icon.
class VertNavBtn : public QFrame
{
    Q_OBJECT

public:
    VertNavBtn(const QString& key, const QVariant& icon = {}, QWidget* parent = nullptr, const QString& display = {});

    QString title() const { return m_title; }
    bool is_active() const { return m_active; }
    void set_icon(const QIcon& icon);
    void set_icon(const QPixmap& pixmap);
    void set_active(bool active);
    void update_style();
    QLabel* icon_label() const { return m_icon; }

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // How much of its glyph a disabled tile shows.
    static constexpr qreal DISABLED_OPACITY = 0.3;

    void show_glyph();
    void use_picture_look();

    QString m_title;
    bool m_active = false;
    bool m_light = false;
    QPixmap m_glyph; // as drawn for an enabled tile
    // Drawn when the tile shows: the theme colour set after the tile was
    // made would otherwise draw every glyph twice before the first paint.
    std::optional<QIcon> m_pending_icon;
    QString m_display;
    QLabel* m_text = nullptr;
    QLabel* m_icon = nullptr;
};

// The Resource Manager's column of page tiles. A click puts the program in
// the resource-manager mode with the tile's page as subtype and reports the
// key; the mode's changes, whatever their source, mark the active tile. The
// tiles are usable only while a case is open.
class VerticalNavMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SCROLL_STEP = 60;

    explicit VerticalNavMenu(QWidget* parent = nullptr, ModeManager* modes = nullptr);

    const QList<VertNavBtn*>& buttons() const { return m_buttons; }
    VertNavBtn* tile(const QString& key) const;
    VertNavBtn* add_button(const QString& key, const QVariant& icon = {}, const QString& display = {});
    void update_all_icons();
    // The current colour its tiles are drawn in; redrawn as it changes.
    void set_ui_registry(UiRegistry* registry);
    void on_mode_changed(ApplicationMode mode);
    void on_subtype_changed(const QString& subtype);
    void scroll_up();
    void scroll_down();
    void update_arrow_visibility();
    void update_enabled();
    // Tiles whose page is not built stay disabled whatever the case says.
    void mark_unavailable(const QString& key, const QString& feature);

    static QString symbol_for(const QString& key);

signals:
    void button_clicked(const QString& key);

private:
    void on_tile(const QString& key);
    void apply_look(bool light);

    QPointer<ModeManager> m_modes;
    QPointer<UiRegistry> m_ui;
    QList<VertNavBtn*> m_buttons;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
