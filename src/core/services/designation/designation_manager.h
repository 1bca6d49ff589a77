#pragma once

#include "core/services/designation/designation_service.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// The authoring state shared by every surface that files designations: the
// active issue group, the selected designation and the pending From/To
// draft of one source. Committing files the draft through the service.
class DesignationManager : public QObject
{
    Q_OBJECT

public:
    struct Mark
    {
        int page = 0;
        int line = 0;
        bool operator==(const Mark&) const = default;
    };
    struct Draft
    {
        QString source_id;
        std::optional<Mark> from;
        std::optional<Mark> to;
    };

    explicit DesignationManager(QObject* parent = nullptr);

    void set_service(DesignationService* service) { designations = service; }
    DesignationService* service() const { return designations; }

    QString active_group() const { return group; }
    void set_active_group(const QString& name);
    QString selected_designation() const { return selected; }
    void select_designation(const QString& designation_id);

    const Draft& draft() const { return pending; }
    bool has_draft() const { return pending.from.has_value() || pending.to.has_value(); }
    // A mark on another source starts a new draft.
    void set_draft_from(const QString& source_id, int page, int line);
    void set_draft_to(const QString& source_id, int page, int line);
    // Files the draft (ends in either order; a missing end takes the other)
    // and clears it; none without a draft or a service.
    std::optional<QString> commit_draft();
    void cancel_draft();

    // The sentences the shell shows for a refused mark or trim (codes stay
    // English; the sentences are translated here, where they are shown).
    static QString mark_refusal_message(const QString& code);
    static QString trim_refusal_message(const QString& code, const DesignationService* service = nullptr);

signals:
    void draft_changed();
    void group_changed(const QString& name);
    void selection_changed(const QString& designation_id);
    void designation_filed(const QString& source_id, const QString& designation_id);

private:
    void retarget(const QString& source_id);

    QPointer<DesignationService> designations;
    QString group;
    QString selected;
    Draft pending;
};
