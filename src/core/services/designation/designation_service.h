#pragma once

#include "core/engines/designation/designation_doc.h"
#include "core/engines/designation/intervals.h"
#include "core/engines/designation/playlist.h"
#include "core/engines/transcript/line_key.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <optional>
#include <utility>

class DepositionSources;
class ProjectDatabase;
class ReelPlayer;

struct DesignationAffirmativeFields
{
    QString party{};
    QString category{};
    QString color{};
    int exchange_round = 1;
    QString label{};
    QString notes{};
    bool sealed = false;
};

struct DesignationCounterFields
{
    QString party{};
    QString designation_type = QStringLiteral("counter");
    QString label{};
    QString category{};
    QString color{};
};

struct DesignationRuleFields
{
    QString objection_status = QStringLiteral("*");
    QString category = QStringLiteral("*");
    QString legend_name{};
    qint64 ord = 0;
};

// What an import did. Records whose source key matches no source of the
// case are not stored (nothing could show or play them); their keys are
// listed, and importing the file again once the source exists adds them.
struct DesignationImportResult
{
    int added = 0;
    int updated = 0;
    int skipped = 0;
    int pending_sync = 0;
    QStringList unmatched_source{};
};

enum class ImportConflict { Merge, Replace, Skip };

// One designation file format as an import or export menu offers it; every
// format is read and written.
struct DesignationFormat
{
    QString id;
    QString label; // fixed English
    QString extension;
    QString direction = QStringLiteral("both");
};

// The one authority for designations: creation, objections and their
// roll-up, trims and moves, timing from the source's sync index, the
// courtroom reel and the colour scheme. Every change is announced, so every
// surface that shows designations shows one state. Rows are `designations`
// columns by name; page:line is the truth, milliseconds are derived.
class DesignationService : public QObject
{
    Q_OBJECT

public:
    using Span = std::pair<qint64, qint64>;
    // (start page, start line, end page, end line).
    using LineSpan = std::array<int, 4>;

    struct Collaborators
    {
        ProjectDatabase* project_db = nullptr;
        DepositionSources* video_service = nullptr;
    };

    using AffirmativeFields = DesignationAffirmativeFields;

    using CounterFields = DesignationCounterFields;

    struct InexactNote
    {
        qh::transcript::LineKey anchor;
        qint64 gap_ms = 0;
    };

    explicit DesignationService(QObject* parent = nullptr);
    ~DesignationService() override;

    void initialize(const Collaborators& collaborators);
    ProjectDatabase* project_db() const { return db; }
    DepositionSources* video_service() const { return sources; }

    // ---- core
    QVariantList list_designations(const QString& source_id = {}) const;
    std::optional<QVariantMap> get_designation(const QString& designation_id) const;
    std::optional<QString> create_affirmative(const QString& source_id, int start_page, int start_line, int end_page,
                                              int end_line, const AffirmativeFields& fields = {});
    // Throws std::invalid_argument for a type other than counter, cross and
    // completeness, store or not.
    std::optional<QString> create_counter(const QString& parent_id, const QString& source_id, int start_page,
                                          int start_line, int end_page, int end_line, const CounterFields& fields = {});
    // A designation of times alone (the video editor's "Designation"): it
    // cites no lines (page and line 0), so no back-fill re-times it. None
    // without a case or for an empty or negative span.
    std::optional<QString> create_time_only(const QString& source_id, qint64 start_ms, qint64 end_ms,
                                            const AffirmativeFields& fields = {});
    void delete_designation(const QString& designation_id, const QString& source_id = {});
    bool set_category(const QString& designation_id, const QString& category);
    std::optional<Span> span_ms(const QString& source_id, int start_page, int start_line, int end_page,
                                int end_line) const;
    int next_excerpt_no(const QString& source_id) const;
    QString source_key(const QString& source_id) const;
    QString deponent(const QString& source_id) const;

    // ---- objections
    std::optional<QString> add_objection(const QString& designation_id, const QString& objecting_party = {},
                                         const QStringList& grounds = {}, const QString& basis_text = {},
                                         const QString& response_text = {},
                                         const std::optional<LineSpan>& sub_span = std::nullopt);
    // Throws std::invalid_argument unless the status is a ruling.
    std::optional<QString> rule_objection(const QString& objection_id, const QString& status,
                                          const QString& ruling_by = {}, const QString& ruling_note = {},
                                          const std::optional<LineSpan>& sub_span = std::nullopt);
    QVariantList objections_for(const QString& designation_id) const;

    // ---- trims, moves, back-fill, migration
    // (start page, start line, start column, end page, end line, end column).
    using CharRange = QList<int>;
    std::pair<std::optional<Span>, std::optional<QString>> propose_trim_with_reason(const QString& source_id,
                                                                                    const CharRange& range);
    std::optional<Span> propose_trim(const QString& source_id, const CharRange& range);
    std::optional<InexactNote> last_inexact() const { return inexact; }
    Span set_trim(const QString& designation_id, qint64 start_trim_ms = 0, qint64 end_trim_ms = 0);
    std::optional<Span> played_span_ms(const QString& designation_id) const;
    // A missing designation answers false and announces nothing.
    bool move(const QString& designation_id, qint64 start_ms, qint64 end_ms,
              const std::optional<LineSpan>& page_lines = std::nullopt, const QString& source_id = {});
    void resolve_ms_for_source(const QString& source_id);
    int migrate_source(const QString& old_source_id, const QString& new_source_id);

    // ---- courtroom reel
    QList<Span> playlist_for(const QString& source_id,
                             const std::optional<qh::designation::PlayPolicy>& policy = std::nullopt) const;
    // Activates the reel's source and plays the reel; a later reel, or
    // another source taking over, stops it.
    void play_playlist(const QString& source_id, ReelPlayer* player,
                       const std::optional<qh::designation::PlayPolicy>& policy = std::nullopt);
    // The playhead of the active source (the video manager's position).
    void on_playhead(qint64 global_ms);
    bool reel_running() const { return reel.index < reel.segments.size(); }
    QList<qh::designation::OwnedRange> overlaps(
        const QString& source_id, const std::optional<qh::designation::PlayPolicy>& policy = std::nullopt) const;

    // ---- files and reports
    using ImportResult = DesignationImportResult;
    // Designation files larger than this are refused unread.
    static constexpr qint64 MAX_LIST_BYTES = 64LL * 1024 * 1024;
    // Throws InterchangeError for an unknown or malformed format and
    // StorageError("io") for an unreadable file; the whole merge is one
    // transaction. None without a store or without the spreadsheet part.
    std::optional<ImportResult> import_list(const QString& path, const QString& fmt = {},
                                            ImportConflict on_conflict = ImportConflict::Merge);
    // Written to a temporary file renamed into place; none without a store
    // or the format's optional part. Empty scope: every source.
    std::optional<QString> export_list(const QString& path, const QString& fmt, const QString& scope = {});
    // Throws std::invalid_argument for an unknown kind.
    std::optional<QString> render_report(const QString& kind = QStringLiteral("court"), const QString& scope = {},
                                         const QString& title = {});
    std::optional<QString> export_report(const QString& path, const QString& kind = QStringLiteral("court"),
                                         const QString& scope = {}, const QString& title = {});
    qh::designation::DesignationDoc build_document(const QString& scope = {}) const;
    static const QStringList& REPORT_KINDS();
    // The report's title when none is given (fixed English: a court document).
    static QString default_report_title(const QString& kind);
    static const QList<DesignationFormat>& list_designation_formats();

    // ---- colour scheme
    QVariantList color_scheme() const;
    using RuleFields = DesignationRuleFields;
    void set_color_scheme_entry(const QString& scheme_id, const QString& party, const QString& designation_type,
                                const QString& color, const RuleFields& rule = {});
    // The one colour of a row under the case's scheme.
    QString color_for(const QVariantMap& row) const;

signals:
    void designation_changed(const QString& source_id);
    void objection_changed(const QString& designation_id);
    void playlist_changed(const QString& source_id);
    void scheme_changed();
    void trim_unavailable(const QString& reason);

private:
    bool has_store() const;
    void announce(const QString& source_id, bool playlist = true);
    void roll_up(const QString& designation_id);
    QStringList scope_sources(const QString& scope) const;
    void merge_objections(const QString& designation_id, const QList<qh::designation::ObjectionRec>& incoming);
    std::optional<QString> insert(const QString& source_id, int sp, int sl, int ep, int el,
                                  qh::designation::DesignationRecord record);

    struct Reel
    {
        QPointer<QObject> player_object;
        ReelPlayer* player = nullptr;
        bool player_is_object = false;
        QString source_id;
        QList<Span> segments;
        qsizetype index = 0;
    };

    ProjectDatabase* db = nullptr;
    DepositionSources* sources = nullptr;
    std::optional<InexactNote> inexact;
    std::optional<std::pair<QString, QString>> last_refusal;
    Reel reel;
};
