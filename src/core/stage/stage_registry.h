#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// Which stage holds which canvas tabs, in which order, which tab each shows
// and which stage holds the one editable canvas. A tab is held by at most
// one stage: every mutation detaches it from its previous stage first.
// View-side only: nothing here touches a slide, the deck or the case.
class StageRegistry : public QObject
{
    Q_OBJECT

public:
    static inline const QString MAIN_STAGE_ID = QStringLiteral("stage_1");
    static inline const QString SLIDE_KIND = QStringLiteral("slide");
    static inline const QString SURFACE_KIND = QStringLiteral("surface");

    explicit StageRegistry(QObject* parent = nullptr);

    void register_stage(const QString& stage_id, QObject* stage = nullptr);
    QStringList unregister_stage(const QString& stage_id);
    QStringList stages() const { return m_order; }
    QObject* stage(const QString& stage_id) const;
    static bool is_main(const QString& stage_id) { return stage_id == MAIN_STAGE_ID; }

    void add_tab(const QString& stage_id, const QString& tab_id, std::optional<int> index = std::nullopt,
                 const QString& kind = {});
    bool reorder(const QString& stage_id, const QString& tab_id, int index);
    bool set_tabs(const QString& stage_id, const QStringList& tab_ids);
    std::optional<QString> remove_tab(const QString& tab_id);
    bool is_surface(const QString& tab_id) const;
    std::optional<QString> current_of(const QString& stage_id) const;
    bool set_current(const QString& stage_id, const QString& tab_id);
    QStringList tabs_of(const QString& stage_id) const { return m_tabs.value(stage_id); }
    std::optional<QString> owner_of(const QString& tab_id) const;
    std::optional<QString> focused_stage() const;
    bool set_focused(const QString& stage_id);
    bool is_focused(const QString& stage_id) const { return m_focused && *m_focused == stage_id; }

    // The kind a tab has by the surface catalogue.
    static QString derived_kind(const QString& tab_id);

signals:
    void stages_changed();
    void tabs_changed();
    void focus_changed(const QString& stage_id);

private:
    bool is_registered(const QString& stage_id) const { return m_tabs.contains(stage_id); }
    void detach(const QString& stage_id, const QString& tab_id);

    QStringList m_order;
    QHash<QString, QPointer<QObject>> m_objects;
    QHash<QString, QStringList> m_tabs;
    QHash<QString, QString> m_kinds;
    QHash<QString, QString> m_current;
    std::optional<QString> m_focused;
};
