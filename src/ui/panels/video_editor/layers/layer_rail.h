#pragma once

// The left rail of a layer row: kind icon, the renamable name (double-click
// to edit, Enter or leaving commits) and trailing controls, 150 px wide like
// every rail of the timeline.

#include "ui/panels/video_editor/layers/lane_contract.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedLayout;

class LayerRail : public QWidget, public AdoptableRail
{
    Q_OBJECT

public:
    static constexpr int RAIL_WIDTH = 150;
    // The rail's side padding, icon cell and item gap: a name stands at
    // NAME_X on every rail, with or without an icon.
    static constexpr int PADDING = 2;
    static constexpr int ICON_SIZE = 18;
    static constexpr int NAME_X = PADDING + ICON_SIZE + PADDING;

    LayerRail(const QString& kind, const QString& icon, const QString& name, const QList<QWidget*>& trailing,
              QWidget* parent = nullptr);

    // The icon name for a layer kind; empty for an unknown kind.
    static QString icon_for_kind(const QString& kind);
    // The named glyph tinted in the rail's text colour, `size` px square;
    // null for an empty name or a glyph that does not exist.
    static QPixmap icon_pixmap(const QString& icon, int size = ICON_SIZE);
    // The four default names are shown translated; a typed name as it is.
    static QString display_layer_name(const QString& name);

    QWidget* rail_widget() override { return this; }
    void set_name(const QString& name) override;
    void set_selected(bool on) override;
    void connect_relay(LaneRelay& relay) override;
    bool is_selected() const { return m_selected; }
    QLabel* name_label() const { return m_label; }
    QLineEdit* name_edit() const { return m_edit; }
    // The name as typed, also when the label shows it elided.
    QString full_name() const;
    void begin_rename();
    bool is_renaming() const;

signals:
    void pressed(const QString& kind, Qt::KeyboardModifiers modifiers);
    void renamed(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit_rename();

    QString m_kind;
    bool m_selected = false;
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
    QStackedLayout* m_name_stack = nullptr;
};
