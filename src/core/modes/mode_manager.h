#pragma once

#include "core/modes/app_mode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class InteractionHost;

// The application mode (AppMode) with its optional subtype, the mode to
// return to after focus mode, and the item open in focus mode. It only stores
// state and announces changes; the reactions belong to its listeners.
// Refused changes are silent (debug log only) and never queued.
class ModeManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int FOCUS_EXIT_COOLDOWN_MS = 500;

    // The shell builds one and publishes it; tests build their own.
    explicit ModeManager(QObject* parent = nullptr, ApplicationMode initial_mode = ApplicationMode::Select);

    // The object registry, asked whether a batch (drag, resize) is open.
    void set_registry(InteractionHost* registry) { m_registry = registry; }

    ApplicationMode current_mode() const { return m_current_mode; }
    std::optional<QString> current_subtype() const { return m_current_subtype; }
    ApplicationMode previous_mode() const { return m_previous_mode; }
    std::optional<QString> previous_subtype() const { return m_previous_subtype; }
    QObject* focused_item() const { return m_focused_item.data(); }
    // The focused item's "object_id" property; none without an item or property.
    std::optional<QString> focused_item_id() const;
    bool is_focus_active() const { return !m_focused_item.isNull(); }
    bool is_exit_cooldown_active() const { return m_exit_cooldown_active; }

    // Set by the focus-mode manager while it builds or tears down focus mode.
    bool is_transitioning() const { return m_is_transitioning; }
    void set_is_transitioning(bool value) { m_is_transitioning = value; }

    // The one way to change mode. The subtype stays text: it is the shape id,
    // resource page or tool variant each mode's own registry keys on.
    void set_mode(ApplicationMode mode, const std::optional<QString>& subtype = std::nullopt);
    // Stores the item for focus mode; the mode is not touched.
    void set_focus_item(QObject* item);
    void remove_all_bates();

signals:
    void mode_changed(ApplicationMode mode);
    void subtype_changed(const QString& subtype); // the empty text for none
    void drawing_state_changed(bool drawing);
    void stage_lockdown_changed(bool canvas_hidden);
    void focus_item_changed(QObject* item);
    void remove_all_bates_requested();

private:
    bool stage_is_canvas() const;

    InteractionHost* m_registry = nullptr;
    ApplicationMode m_current_mode;
    std::optional<QString> m_current_subtype;
    ApplicationMode m_previous_mode = ApplicationMode::Select;
    std::optional<QString> m_previous_subtype;
    QPointer<QObject> m_focused_item;
    bool m_exit_cooldown_active = false;
    bool m_is_transitioning = false;
    QTimer m_cooldown_timer;
};
