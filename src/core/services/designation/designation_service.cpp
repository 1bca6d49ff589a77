/*
 * Files designations against deposition sources, keeps their timing and objection status in step
 * with the stored rows, and plays the result as a reel. Rows live in the project database, while
 * page:line positions become milliseconds through the sync index of the source provider, so
 * initialize has to hand over both before anything useful happens. Writes follow one path: check
 * the store, write, recompute what depends on the write, then emit signals so that listeners read
 * finished state. Refusals and missing data mostly come back as empty results rather than
 * exceptions. Between calls the object remembers the running reel, which play_playlist fills and
 * on_playhead advances or clears, and the last trim refusal.
 */
#include "core/services/designation/designation_service.h"

#include "core/diagnostics/logger.h"
#include "core/engines/designation/designation_color.h"
#include "core/engines/designation/designation_keys.h"
#include "core/engines/designation/grounds.h"
#include "core/engines/designation/trim.h"
#include "core/services/designation/deposition_sources.h"
#include "core/storage/designation_store.h"
#include "core/storage/project_database.h"
#include "core/storage/video_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace {

Logger& logger = get_logger("core.services.designation.designation_service");

namespace keys = qh::designation::keys;

QString new_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Milliseconds survive as the fraction: 1500 ms reads as 1.5. roll_up compares ruling times in
// this unit.
double now_seconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// A missing column and a null one both read as an empty string, so callers can test isEmpty() but
// cannot tell the two apart.
QString text(const QVariantMap& row, const char* key) { return row.value(QLatin1String(key)).toString(); }

// A column that is missing, null or not numeric reads as 0.
qint64 number(const QVariantMap& row, const char* key) { return row.value(QLatin1String(key)).toLongLong(); }

QList<QVariantMap> maps(const QVariantList& rows)
{
    QList<QVariantMap> out;
    out.reserve(rows.size());
    for (const QVariant& v : rows)
        out.append(v.toMap());
    return out;
}

// The statuses that rule_objection accepts. Withdrawal is among them although roll_up later
// ignores withdrawn objections. The list is allocated on first use and never freed, so it stays
// valid while other statics are being destroyed.
const QStringList& ruling_statuses()
{
    static const QStringList* s = new QStringList{QLatin1String(keys::OBJ_SUSTAINED),
                                                  QLatin1String(keys::OBJ_OVERRULED), QLatin1String(keys::OBJ_RESERVED),
                                                  QLatin1String(keys::OBJ_WITHDRAWN)};
    return *s;
}

// Tells an objection to part of a designation from one to the whole of it. Only the start page is
// tested, and only for being null or absent, so a stored 0 counts as a sub-range.
bool has_sub_range(const QVariantMap& objection)
{
    const QVariant v = objection.value(QStringLiteral("sub_start_page"));
    return v.isValid() && !v.isNull();
}

// Turns an exception from the index into "no interval", which lets the trim proposal answer with a
// refusal code instead of throwing.
std::optional<qh::transcript::SyncInterval> interval_of(const qh::transcript::SyncIndex& index, int page, int line)
{
    try {
        return index.interval_at(page, line);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("interval lookup failed: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

// A record carrying the fields a user gives a new designation.
qh::designation::DesignationRecord record_with(const DesignationAffirmativeFields& f)
{
    // Identity, range, times, excerpt number and source key stay at their defaults here; insert or
    // create_time_only fills them in.
    qh::designation::DesignationRecord r;
    r.label = f.label;
    r.party = f.party;
    r.category = f.category;
    r.color = f.color;
    r.exchange_round = f.exchange_round;
    r.notes = f.notes;
    r.sealed = f.sealed;
    return r;
}

} // namespace

DesignationService::DesignationService(QObject* parent) : QObject(parent) {}

DesignationService::~DesignationService() = default;

// Both pointers are borrowed and either may be null. They are not deleted here, so they must
// outlive their use by this object.
void DesignationService::initialize(const Collaborators& c)
{
    db = c.project_db;
    sources = c.video_service;
}

// Only the database counts. Without a source provider rows can still be stored, but page:line
// ranges get no times.
bool DesignationService::has_store() const { return db != nullptr; }

// An empty source id emits nothing, so a caller that wants listeners to react has to supply one.
// With playlist set to false, listeners hear of the row but are not told to refresh the reel.
void DesignationService::announce(const QString& source_id, bool playlist)
{
    if (source_id.isEmpty())
        return;
    emit designation_changed(source_id);
    if (playlist)
        emit playlist_changed(source_id);
}

// ---- core ---------------------------------------------------------------------

QVariantList DesignationService::list_designations(const QString& source_id) const
{
    if (!has_store())
        return {};
    return db->designations().get_designations(source_id);
}

std::optional<QVariantMap> DesignationService::get_designation(const QString& designation_id) const
{
    if (!has_store() || designation_id.isEmpty())
        return std::nullopt;
    return db->designations().get_designation(designation_id);
}

// No provider, no index, an empty index and a thrown exception all end in nullopt, so callers only
// see timed or not timed. insert then files the row as pending, resolve_ms_for_source leaves it
// alone and playlist_for drops the segment.
std::optional<DesignationService::Span> DesignationService::span_ms(const QString& source_id, int start_page,
                                                                    int start_line, int end_page, int end_line) const
{
    if (!sources)
        return std::nullopt;
    try {
        const auto index = sources->sync_index_for_source(source_id);
        if (!index || index->empty())
            return std::nullopt;
        return index->designation_ms(start_page, start_line, end_page, end_line);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timing failed: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

int DesignationService::next_excerpt_no(const QString& source_id) const
{
    // One query: filing the thousandth designation must not read the other 999.
    if (!has_store())
        return 1;
    try {
        // A highest number of 7 gives 8. The clamp makes the first number 1 whatever non-positive
        // value comes back.
        return int(std::max<qint64>(0, db->designations().max_excerpt_no(source_id))) + 1;
    } catch (const std::exception& e) {
        // A failed read must not stop a designation from being filed, so numbering falls back to
        // 1.
        logger.debug(QStringLiteral("excerpt number read failed: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}

// The content hash is preferred and the display name stands in when there is none. New records
// carry this key, and an import matches records to sources by it. An unknown source or a failed
// read gives an empty key.
QString DesignationService::source_key(const QString& source_id) const
{
    if (!has_store())
        return {};
    try {
        const std::optional<QVariantMap> row = db->video().get_video_source(source_id);
        if (!row)
            return {};
        const QString hash = text(*row, "content_hash");
        return hash.isEmpty() ? text(*row, "display_name") : hash;
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("source key read failed: %1").arg(QString::fromUtf8(e.what())));
        return {};
    }
}

// Tries the witness name first, then the base name of a matching file, then the display name as it
// stands.
QString DesignationService::deponent(const QString& source_id) const
{
    if (!has_store())
        return {};
    try {
        const std::optional<QVariantMap> row = db->video().get_video_source(source_id);
        if (!row)
            return {};
        if (const QString witness = text(*row, "witness_name"); !witness.isEmpty())
            return witness;
        // A witness never named goes by the deposition's name, the one its
        // export folder carries: "Smith" for a source named after Smith.mp4.
        const QString name = text(*row, "display_name");
        // The extension is cut only when the display name equals the file name of one of these
        // paths. A name such as "Dr. Smith" that matches no file therefore keeps everything after
        // its dot. Only the last suffix goes: "Jones.day1.mp4" becomes "Jones.day1".
        for (const char* column : {"video_path", "transcript_path", "sbf_path"})
            if (const QFileInfo file(text(*row, column)); !name.isEmpty() && file.fileName() == name)
                return file.completeBaseName();
        return name;
    } catch (const std::exception&) {
        return {};
    }
}

// The shared last step of create_affirmative and create_counter. It uses the database without
// checking it, so the caller must have tested has_store() first. The record arrives by value with
// the descriptive fields set; identity, range, timing and numbering are added here.
std::optional<QString> DesignationService::insert(const QString& source_id, int sp, int sl, int ep, int el,
                                                  qh::designation::DesignationRecord r)
{
    const std::optional<Span> ms = span_ms(source_id, sp, sl, ep, el);
    r.designation_id = new_id();
    r.source_id = source_id;
    r.start_page = sp;
    r.start_line = sl;
    r.end_page = ep;
    r.end_line = el;
    // Without timing the row is still stored, marked pending and with the record's default times.
    // resolve_ms_for_source can time it later, once the index covers its lines.
    if (ms) {
        r.start_ms = ms->first;
        r.end_ms = ms->second;
        r.sync_status = QString::fromLatin1(keys::SYNC_SYNCED);
    } else {
        r.sync_status = QString::fromLatin1(keys::SYNC_PENDING);
    }
    // Has to be read before the row is added, because the number is taken from the rows already
    // stored.
    r.excerpt_no = next_excerpt_no(source_id);
    r.source_key = source_key(source_id);
    r.created_ts = now_seconds();
    // A speaker label names counsel or the reporter, never the deponent, so
    // the source's witness is not taken from the transcript here.
    db->designations().add_designation(r);
    announce(source_id);
    return r.designation_id;
}

std::optional<QString> DesignationService::create_affirmative(const QString& source_id, int start_page, int start_line,
                                                              int end_page, int end_line, const AffirmativeFields& f)
{
    if (!has_store()) {
        logger.warning(QStringLiteral("create_affirmative: no project_db"));
        return std::nullopt;
    }
    qh::designation::DesignationRecord r = record_with(f);
    return insert(source_id, start_page, start_line, end_page, end_line, r);
}

std::optional<QString> DesignationService::create_time_only(const QString& source_id, qint64 start_ms, qint64 end_ms,
                                                            const AffirmativeFields& f)
{
    // The end must lie strictly after the start: 0 to 1 passes, 500 to 500 is refused.
    if (!has_store() || source_id.isEmpty() || start_ms < 0 || end_ms <= start_ms)
        return std::nullopt;
    qh::designation::DesignationRecord r = record_with(f);
    r.designation_id = new_id();
    r.source_id = source_id;
    r.start_ms = start_ms;
    r.end_ms = end_ms;
    // The times are given rather than derived from lines, so the row counts as synced from the
    // start and the sync index is not consulted.
    r.sync_status = QString::fromLatin1(keys::SYNC_SYNCED);
    r.excerpt_no = next_excerpt_no(source_id);
    r.source_key = source_key(source_id);
    r.created_ts = now_seconds();
    db->designations().add_designation(r);
    announce(source_id);
    return r.designation_id;
}

std::optional<QString> DesignationService::create_counter(const QString& parent_id, const QString& source_id,
                                                          int start_page, int start_line, int end_page, int end_line,
                                                          const CounterFields& f)
{
    static const QStringList allowed{QLatin1String(keys::TYPE_COUNTER), QLatin1String(keys::TYPE_CROSS),
                                     QLatin1String(keys::TYPE_COMPLETENESS)};
    if (!allowed.contains(f.designation_type))
        throw std::invalid_argument(QStringLiteral("bad counter type: '%1'").arg(f.designation_type).toStdString());
    if (!has_store()) {
        logger.warning(QStringLiteral("create_counter: no project_db"));
        return std::nullopt;
    }
    const std::optional<QVariantMap> parent = get_designation(parent_id);
    qh::designation::DesignationRecord r;
    r.party = f.party;
    r.designation_type = f.designation_type;
    r.label = f.label;
    r.category = f.category;
    r.color = f.color;
    r.parent_designation_id = parent_id;
    // A counter belongs to the round after its parent's: a parent in round 3 gives 4. A parent
    // that cannot be found is treated as round 1, which gives 2, and the counter is filed with
    // that parent id all the same.
    r.exchange_round = parent ? int(number(*parent, "exchange_round")) + 1 : 2;
    return insert(source_id, start_page, start_line, end_page, end_line, r);
}

void DesignationService::delete_designation(const QString& designation_id, const QString& source_id)
{
    if (!has_store())
        return;
    // The row is found by its designation id alone; the source id serves only the announcement.
    db->designations().delete_designation(designation_id);
    announce(source_id);
}

bool DesignationService::set_category(const QString& designation_id, const QString& category)
{
    if (!has_store())
        return false;
    // Read first both to reject an unknown id and to learn which source to announce.
    const std::optional<QVariantMap> row = get_designation(designation_id);
    if (!row) {
        logger.warning(QStringLiteral("set_category: no designation %1").arg(designation_id));
        return false;
    }
    db->designations().set_designation_fields(designation_id, {{QStringLiteral("category"), category}});
    announce(text(*row, "source_id"), false);
    return true;
}

// ---- objections ---------------------------------------------------------------

std::optional<QString> DesignationService::add_objection(const QString& designation_id, const QString& objecting_party,
                                                         const QStringList& grounds, const QString& basis_text,
                                                         const QString& response_text,
                                                         const std::optional<LineSpan>& sub_span)
{
    if (!has_store()) {
        logger.warning(QStringLiteral("add_objection: no project_db"));
        return std::nullopt;
    }
    ObjectionRecord o;
    o.objecting_party = objecting_party;
    o.grounds = qh::designation::grounds::format_grounds(grounds);
    o.basis_text = basis_text;
    o.response_text = response_text;
    if (sub_span) {
        o.sub_start_page = (*sub_span)[0];
        o.sub_start_line = (*sub_span)[1];
        o.sub_end_page = (*sub_span)[2];
        o.sub_end_line = (*sub_span)[3];
    }
    o.created_ts = now_seconds();
    const QString id = new_id();
    db->designations().add_objection(id, designation_id, o);
    // The objection has to be stored before this, since roll_up reads the designation's objections
    // back from the store. The signals come last so that a listener finds the new status in place.
    roll_up(designation_id);
    emit objection_changed(designation_id);
    // The row is needed only for its source id. If it is missing, the objection signal has already
    // gone out and just the playlist signal is skipped.
    if (const std::optional<QVariantMap> row = get_designation(designation_id))
        emit playlist_changed(text(*row, "source_id"));
    return id;
}

// On success this returns the id of the designation, not of the objection. nullopt means that
// there is no store or that the objection is unknown.
std::optional<QString> DesignationService::rule_objection(const QString& objection_id, const QString& status,
                                                          const QString& ruling_by, const QString& ruling_note,
                                                          const std::optional<LineSpan>& sub_span)
{
    if (!ruling_statuses().contains(status))
        throw std::invalid_argument(QStringLiteral("bad ruling status: '%1'").arg(status).toStdString());
    if (!has_store()) {
        logger.warning(QStringLiteral("rule_objection: no project_db"));
        return std::nullopt;
    }
    const std::optional<QString> designation_id = db->designations().objection_designation_id(objection_id);
    if (!designation_id)
        return std::nullopt;
    // Each ruling stamps a fresh time, and roll_up uses that time to choose whose name the
    // designation shows.
    QVariantMap fields{{QStringLiteral("status"), status},
                       {QStringLiteral("ruling_by"), ruling_by},
                       {QStringLiteral("ruling_note"), ruling_note},
                       {QStringLiteral("ruling_ts"), now_seconds()}};
    // Without a sub-range these columns are left out of the update altogether, rather than being
    // sent as empty values.
    if (sub_span) {
        fields.insert(QStringLiteral("sub_start_page"), (*sub_span)[0]);
        fields.insert(QStringLiteral("sub_start_line"), (*sub_span)[1]);
        fields.insert(QStringLiteral("sub_end_page"), (*sub_span)[2]);
        fields.insert(QStringLiteral("sub_end_line"), (*sub_span)[3]);
    }
    db->designations().update_objection(objection_id, fields);
    roll_up(*designation_id);
    emit objection_changed(*designation_id);
    if (const std::optional<QVariantMap> row = get_designation(*designation_id))
        emit playlist_changed(text(*row, "source_id"));
    return designation_id;
}

QVariantList DesignationService::objections_for(const QString& designation_id) const
{
    if (!has_store())
        return {};
    return db->designations().get_objections(designation_id);
}

// Reduces all objections of a designation to one status and one ruling name on its own row.
// Withdrawn objections do not count. None left gives the "none" status, one distinct status is
// carried over, and several give "mixed": two sustained in full stay sustained, while sustained
// plus overruled is mixed. The database is used unchecked, so callers must have tested
// has_store().
void DesignationService::roll_up(const QString& designation_id)
{
    QStringList statuses;
    bool partial_exclusion = false;
    double latest = 0.0;
    QString ruling_by;
    for (const QVariantMap& o : maps(objections_for(designation_id))) {
        const QString status = text(o, "status");
        if (status == QLatin1String(keys::OBJ_WITHDRAWN))
            continue;
        if (!statuses.contains(status))
            statuses.append(status);
        // Sustaining an objection to some of the lines leaves the rest standing, so even a single
        // sustained objection with a sub-range rolls up to mixed.
        if (status == QLatin1String(keys::OBJ_SUSTAINED) && has_sub_range(o))
            partial_exclusion = true;
        // Creation order: on equal times the earliest created stays.
        const double ts = o.value(QStringLiteral("ruling_ts")).toDouble();
        // An absent time reads as 0, so an objection without a ruling never supplies the name.
        // With times 10, 30 and 20 the second objection's name is kept.
        if (ts > 0.0 && ts > latest) {
            latest = ts;
            ruling_by = text(o, "ruling_by");
        }
    }
    QString rolled = QString::fromLatin1(keys::OBJ_NONE);
    if (!statuses.isEmpty())
        rolled = (statuses.size() > 1 || partial_exclusion) ? QString::fromLatin1(keys::OBJ_MIXED) : statuses.first();
    if (statuses.isEmpty())
        ruling_by.clear();
    // Both columns are written every time, empty name included, so that withdrawing the last
    // objection also clears what an earlier ruling left on the row.
    db->designations().set_designation_fields(
        designation_id, {{QStringLiteral("objection_status"), rolled}, {QStringLiteral("ruling_by"), ruling_by}});
}

// ---- trims, moves, back-fill, migration --------------------------------------

std::pair<std::optional<DesignationService::Span>, std::optional<QString>> DesignationService::propose_trim_with_reason(
    const QString& source_id, const CharRange& range)
{
    // Exactly one half of the returned pair is set: the trim on success, a reason code on refusal.
    // The checks run in a fixed order and the first to fail picks the code.
    auto refuse = [](const char* reason) {
        return std::pair<std::optional<Span>, std::optional<QString>>{std::nullopt, QString::fromLatin1(reason)};
    };
    if (range.size() != 6)
        return refuse("trim_bad_range");
    std::shared_ptr<const qh::transcript::SyncIndex> index;
    std::shared_ptr<const qh::transcript::TranscriptModel> model;
    if (sources) {
        try {
            index = sources->sync_index_for_source(source_id);
        } catch (const std::exception&) {
            // A failed lookup is treated the same as a source without an index and ends in
            // "trim_no_sync".
            index.reset();
        }
    }
    if (!index)
        return refuse("trim_no_sync");
    try {
        model = sources->model_for_source(source_id);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("model lookup failed: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!model)
        return refuse("trim_no_model");
    const int sp = range[0], sl = range[1], sc = range[2], ep = range[3], el = range[4], ec = range[5];
    const auto first = interval_of(*index, sp, sl);
    const auto last = interval_of(*index, ep, el);
    if (!first || !last)
        return refuse("trim_not_anchored");
    // A trim inside a line needs both edge lines timed exactly. The inexact edge is noted for
    // last_inexact(), the start edge taking precedence when both are inexact. Other outcomes leave
    // an older note in place, so it should be read only right after "trim_not_exact".
    if (!first->exact || !last->exact) {
        inexact.reset();
        for (const qh::transcript::LineKey& edge : {qh::transcript::LineKey{sp, sl}, qh::transcript::LineKey{ep, el}}) {
            const auto at = index->at(edge.page, edge.line);
            if (at && !at->exact) {
                // Keeps the line the timing was anchored to and its distance in milliseconds, with
                // an unknown distance noted as 0.
                inexact = InexactNote{at->anchor, at->gap_ms.value_or(0)};
                break;
            }
        }
        return refuse("trim_not_exact");
    }
    const auto first_width = first->width_ms();
    const auto last_width = last->width_ms();
    if (!first_width || !last_width)
        return refuse("trim_no_span");
    const qh::transcript::TranscriptLine* first_line = model->line_index(sp, sl);
    const qh::transcript::TranscriptLine* last_line = model->line_index(ep, el);
    if (!first_line || !last_line)
        return refuse("trim_bad_range");
    // Each edge goes in as a column together with the text length and duration of its own line.
    // For a selection within one line, both edges simply use the same line.
    const Span trim = qh::designation::trim::trim_for_selection(sc, first_line->text.size(), *first_width, ec,
                                                                last_line->text.size(), *last_width);
    return {trim, std::nullopt};
}

// Emits trim_unavailable once for a run of identical refusals. Three "trim_no_sync" answers in a
// row for one source give one signal; another source, another reason or a success in between makes
// the next refusal signal again.
std::optional<DesignationService::Span> DesignationService::propose_trim(const QString& source_id,
                                                                         const CharRange& range)
{
    const auto [trim, reason] = propose_trim_with_reason(source_id, range);
    if (!reason) {
        last_refusal.reset();
        return trim;
    }
    const std::pair<QString, QString> refusal{source_id, *reason};
    if (last_refusal != refusal) {
        last_refusal = refusal;
        emit trim_unavailable(*reason);
    }
    return std::nullopt;
}

// Returns what was stored, which can differ from what was asked for, so callers should show the
// returned values. {0, 0} is also the answer when there is no store or no such row.
DesignationService::Span DesignationService::set_trim(const QString& designation_id, qint64 start_trim_ms,
                                                      qint64 end_trim_ms)
{
    if (!has_store())
        return {0, 0};
    const std::optional<QVariantMap> row = get_designation(designation_id);
    if (!row)
        return {0, 0};
    qint64 head = std::max<qint64>(0, start_trim_ms);
    qint64 tail = std::max<qint64>(0, end_trim_ms);
    const qint64 span = std::max<qint64>(0, number(*row, "end_ms") - number(*row, "start_ms"));
    // Trims may not add up to more than the span, and the head wins. On a span of 1000 ms, 700 and
    // 500 become 700 and 300, while 1200 and 100 become 1000 and 0. A span of 0, as on a row
    // without times, sets no limit.
    if (span > 0 && head + tail > span) {
        head = std::min(head, span);
        tail = span - head;
    }
    db->designations().set_designation_fields(
        designation_id, {{QStringLiteral("start_trim_ms"), head}, {QStringLiteral("end_trim_ms"), tail}});
    announce(text(*row, "source_id"));
    return {head, tail};
}

// Works from the times stored on the row, unlike playlist_for, which times its segments afresh
// from the sync index.
std::optional<DesignationService::Span> DesignationService::played_span_ms(const QString& designation_id) const
{
    const std::optional<QVariantMap> row = get_designation(designation_id);
    if (!row)
        return std::nullopt;
    return qh::designation::trim::applied_span(number(*row, "start_ms"), number(*row, "end_ms"),
                                               number(*row, "start_trim_ms"), number(*row, "end_trim_ms"));
}

bool DesignationService::move(const QString& designation_id, qint64 start_ms, qint64 end_ms,
                              const std::optional<LineSpan>& page_lines, const QString& source_id)
{
    if (!has_store())
        return false;
    const std::optional<QVariantMap> row = get_designation(designation_id);
    if (!row)
        return false;
    // With page lines given, the cited range and the times change together; otherwise only the
    // times do. The times are passed on as given and are not derived from the lines.
    if (page_lines) {
        const LineSpan& pl = *page_lines;
        db->designations().update_designation_range(designation_id, pl[0], pl[1], pl[2], pl[3], start_ms, end_ms);
    } else {
        db->designations().update_designation(designation_id, start_ms, end_ms);
    }
    // A source id from the caller replaces the row's own for the announcement only; the row is not
    // moved to that source.
    announce(source_id.isEmpty() ? text(*row, "source_id") : source_id);
    return true;
}

// Times a source's designations again from its current sync index and marks them synced. This is
// how rows filed as pending get their times.
void DesignationService::resolve_ms_for_source(const QString& source_id)
{
    if (!has_store())
        return;
    bool wrote = false;
    // All rows are updated in one transaction, and the announcement waits until it has returned,
    // so listeners are not called halfway through the batch.
    db->run_in_transaction([&] {
        for (const QVariantMap& row : maps(list_designations(source_id))) {
            const int sp = int(number(row, "start_page")), sl = int(number(row, "start_line"));
            const int ep = int(number(row, "end_page")), el = int(number(row, "end_line"));
            const std::optional<Span> ms = span_ms(source_id, sp, sl, ep, el);
            if (!ms)
                continue;
            // Rows that are already right are skipped, so a second run over unchanged data writes
            // nothing and emits nothing. A row with the right times but still marked pending is
            // written once more to settle its status.
            const bool same = number(row, "start_ms") == ms->first && number(row, "end_ms") == ms->second;
            if (same && !keys::is_pending_sync(row) && text(row, "sync_status") == QLatin1String(keys::SYNC_SYNCED))
                continue;
            const QString id = text(row, "designation_id");
            db->designations().update_designation_range(id, sp, sl, ep, el, ms->first, ms->second);
            db->designations().set_designation_fields(
                id, {{QStringLiteral("sync_status"), QString::fromLatin1(keys::SYNC_SYNCED)}});
            wrote = true;
        }
    });
    if (wrote)
        announce(source_id);
}

int DesignationService::migrate_source(const QString& old_source_id, const QString& new_source_id)
{
    if (!has_store() || old_source_id.isEmpty() || new_source_id.isEmpty() || old_source_id == new_source_id)
        return 0;
    const QList<QVariantMap> moving = maps(list_designations(old_source_id));
    if (moving.isEmpty())
        return 0;
    int moved = 0;
    db->run_in_transaction([&] {
        // Numbering continues after the target's highest: if that is 4, three moved rows become 5,
        // 6 and 7. The value is read once and counted up locally because the rows still belong to
        // the old source at this point, so asking again would give the same number.
        int next = next_excerpt_no(new_source_id);
        for (const QVariantMap& row : moving) {
            try {
                db->designations().set_designation_fields(text(row, "designation_id"),
                                                          {{QStringLiteral("excerpt_no"), next++}});
            } catch (const std::exception& e) {
                // A row whose number cannot be written keeps its old one and does not stop the
                // others from moving.
                logger.debug(QStringLiteral("excerpt renumber skipped: %1").arg(QString::fromUtf8(e.what())));
            }
        }
        moved = db->designations().reassign_designations(old_source_id, new_source_id);
    });
    if (moved == 0)
        return 0;
    // Must come after the reassignment, because it looks the rows up under the new source and
    // times them by that source's index.
    resolve_ms_for_source(new_source_id);
    announce(old_source_id);
    announce(new_source_id);
    return moved;
}

// ---- courtroom reel -----------------------------------------------------------

QList<DesignationService::Span> DesignationService::playlist_for(
    const QString& source_id, const std::optional<qh::designation::PlayPolicy>& policy) const
{
    const QList<QVariantMap> rows = maps(list_designations(source_id));
    QList<QVariantMap> objections;
    for (const QVariantMap& row : rows) {
        // Objections are gathered from all rows into one list, since the derivation takes the
        // designations and their objections together.
        for (const QVariantMap& o : maps(objections_for(text(row, "designation_id"))))
            objections.append(o);
    }
    QList<Span> out;
    for (const qh::designation::PlaySegment& seg : qh::designation::playlist::derive(rows, objections, policy)) {
        const QString src = seg.source_id.isEmpty() ? source_id : seg.source_id;
        // Segments carry their own page:line range, so they are timed here rather than by the
        // row's stored milliseconds. One that cannot be timed is left out and the rest of the reel
        // still plays.
        const std::optional<Span> ms = span_ms(src, seg.start_page, seg.start_line, seg.end_page, seg.end_line);
        if (!ms)
            continue;
        out.append(qh::designation::trim::applied_span(ms->first, ms->second, seg.start_trim_ms, seg.end_trim_ms));
    }
    return out;
}

void DesignationService::play_playlist(const QString& source_id, ReelPlayer* player,
                                       const std::optional<qh::designation::PlayPolicy>& policy)
{
    // Any earlier reel ends here, even if the new one turns out empty or there is no player, so
    // on_playhead can no longer advance the old one.
    reel = Reel{};
    const QList<Span> segments = playlist_for(source_id, policy);
    if (segments.isEmpty()) {
        logger.debug(QStringLiteral("play_playlist(%1): nothing to play").arg(source_id));
        return;
    }
    if (!player) {
        logger.warning(QStringLiteral("play_playlist: no VideoManager"));
        return;
    }
    reel.player = player;
    // The player may or may not be a QObject. If it is, the QPointer turns null when the player is
    // destroyed. The flag records that it was one, since a null pointer alone would look the same
    // for a player that never was. A player of the other kind must outlive the reel.
    reel.player_object = dynamic_cast<QObject*>(player);
    reel.player_is_object = reel.player_object != nullptr;
    reel.source_id = source_id;
    reel.segments = segments;
    // The reel is complete before the player is touched, so a position reported back during either
    // call finds consistent state. The source is activated before its span is played.
    player->activate_source(source_id);
    player->play_span(segments.first().first, segments.first().second);
}

void DesignationService::on_playhead(qint64 global_ms)
{
    // A cleared reel has index 0 and no segments, which already counts as not running.
    if (!reel_running() || !reel.player)
        return;
    // A player that was a QObject and has gone ends the reel.
    if (reel.player_is_object && !reel.player_object) {
        reel = Reel{};
        return;
    }
    // Another source took over: this reel is over.
    if (reel.player->active_source_id() != reel.source_id) {
        reel = Reel{};
        return;
    }
    constexpr qint64 LEAD_MS = 40;
    // The next segment starts 40 ms before the current one ends: with an end at 5000, a position
    // of 4959 waits and 4960 moves on. A position before the segment's start waits as well.
    if (global_ms < reel.segments.at(reel.index).second - LEAD_MS)
        return;
    // Advances before play_span is called, so a position reported from inside that call is judged
    // against the new segment.
    ++reel.index;
    if (reel.index >= reel.segments.size()) {
        // Clearing after the last segment makes reel_running() false; the player gets no further
        // call from here.
        reel = Reel{};
        return;
    }
    reel.player->play_span(reel.segments.at(reel.index).first, reel.segments.at(reel.index).second);
}

QList<qh::designation::OwnedRange> DesignationService::overlaps(
    const QString& source_id, const std::optional<qh::designation::PlayPolicy>& policy) const
{
    // Compares the stored designations under the policy without reading their objections, which
    // playlist_for does take into account.
    return qh::designation::playlist::overlaps_in(maps(list_designations(source_id)), policy);
}

// ---- colour scheme ------------------------------------------------------------

QVariantList DesignationService::color_scheme() const
{
    if (!has_store())
        return {};
    return db->designations().get_color_scheme();
}

void DesignationService::set_color_scheme_entry(const QString& scheme_id, const QString& party,
                                                const QString& designation_type, const QString& color,
                                                const RuleFields& rule)
{
    if (!has_store())
        return;
    // Party, type and colour are passed on separately; the record holds only the remaining
    // conditions, the legend name and the order.
    ColorRuleRecord r;
    r.objection_status = rule.objection_status;
    r.category = rule.category;
    r.legend_name = rule.legend_name;
    r.ord = rule.ord;
    db->designations().set_color_scheme_entry(scheme_id, party, designation_type, color, r);
    emit scheme_changed();
}

QString DesignationService::color_for(const QVariantMap& row) const
{
    // The scheme is read from the store on each call, so colouring many rows costs one read per
    // row. Without a store the rule list is empty.
    return qh::designation::color::for_row(row, maps(color_scheme()));
}
