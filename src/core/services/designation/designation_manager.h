#pragma once

#include "core/services/designation/designation_service.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class ReelPlayer;

// The authoring state shared by every surface that files designations: the
// active party and issue group, the active source whose reel plays, the
// selected designation and the pending From/To draft of one source.
// Committing files the draft through the service.
class DesignationManager : public QObject
{
    Q_OBJECT

public:
    // The side a new designation is filed for; stored by its key.
    enum class Party { None, Plaintiff, Defendant, ThirdParty };
    // What a counter filed against the selected designation answers with.
    enum class CounterKind { Counter, Cross, Completeness };
    // (start page, start line, end page, end line), both ends inclusive.
    using LineRange = std::array<int, 4>;

    static QString party_key(Party party);
    static QString counter_key(CounterKind kind);

    struct Mark
    {
        int page = 0;
        int line = 0;
        bool operator==(const Mark&) const = default;
    };
    // Each trim rides on its own mark: the From line's head, the To line's
    // tail (measured in from its end, as the row stores it).
    struct Draft
    {
        QString source_id;
        std::optional<Mark> from;
        std::optional<Mark> to;
        qint64 start_trim_ms = 0;
        qint64 end_trim_ms = 0;
    };

    explicit DesignationManager(QObject* parent = nullptr);

    void set_service(DesignationService* service) { designations = service; }
    DesignationService* service() const { return designations; }

    Party active_party() const { return party; }
    void set_active_party(Party value);
    QString active_source() const { return source; }
    void set_active_source(const QString& source_id);
    QString active_group() const { return group; }
    void set_active_group(const QString& name);
    QString selected_designation() const { return selected; }
    void select_designation(const QString& designation_id);

    const Draft& draft() const { return pending; }
    bool has_draft() const { return pending.from.has_value() || pending.to.has_value(); }
    // A mark on another source starts a new draft.
    void set_draft_from(const QString& source_id, int page, int line, qint64 trim_ms = 0);
    void set_draft_to(const QString& source_id, int page, int line, qint64 trim_ms = 0);
    // The played span of a complete draft (its trims applied, never
    // inverted); none when an end is missing or the lines are not timed.
    std::optional<DesignationService::Span> draft_ms() const;
    // Re-derives both trims from a dragged bracket, held inside the lines'
    // span; false for an incomplete or untimed draft.
    bool set_draft_trim_from_ms(qint64 start_ms, qint64 end_ms);
    // Files a complete draft (ends in either order, each trim kept with its
    // own mark) and clears it; none, the draft kept, when an end is missing
    // or nothing was filed.
    std::optional<QString> commit_draft();
    void cancel_draft();
    void clear_draft() { cancel_draft(); }

    // Files an affirmative designation for the active party and group and
    // selects it, with the label as given. None without a service or when
    // nothing was filed.
    std::optional<QString> designate_selection(const QString& source_id, const LineRange& range,
                                               const QString& label = {});
    // Files a counter of the active party answering the selected
    // designation; none (logged) without a selection.
    std::optional<QString> counter_selection(const QString& source_id, const LineRange& range,
                                             CounterKind kind = CounterKind::Counter, const QString& label = {});
    // Objects to the selected designation on behalf of `objecting`;
    // none (logged) without a selection.
    std::optional<QString> object_to_selection(Party objecting, const QStringList& grounds = {},
                                               const QString& basis_text = {});
    // The active source's reel, in playing order.
    QList<DesignationService::Span> current_playlist() const;
    // Plays the active source's reel; false with no source or no reel.
    bool play_current_playlist(ReelPlayer* player);

    // The sentences the shell shows for a refused mark or trim (codes stay
    // English; the sentences are translated here, where they are shown).
    static QString mark_refusal_message(const QString& code);
    static QString trim_refusal_message(const QString& code, const DesignationService* service = nullptr);

signals:
    void active_party_changed(DesignationManager::Party party);
    void active_source_changed(const QString& source_id);
    void draft_changed();
    void group_changed(const QString& name);
    void selection_changed(const QString& designation_id);
    void designation_filed(const QString& source_id, const QString& designation_id);
    // A mark or commit could not be made (emitted by the surfaces that
    // mark); the shell shows `mark_refusal_message` of the code.
    void mark_refused(const QString& code);

private:
    void retarget(const QString& source_id);
    // The draft's lines in reading order, with their own trims.
    struct Ordered
    {
        Mark start;
        Mark end;
        qint64 start_trim_ms = 0;
        qint64 end_trim_ms = 0;
    };
    std::optional<Ordered> ordered() const;

    QPointer<DesignationService> designations;
    Party party = Party::None;
    QString source;
    QString group;
    QString selected;
    Draft pending;
};
