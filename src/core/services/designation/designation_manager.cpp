/*
 * Holds what the user is currently working on (party, group, source, selected designation and a
 * two-ended draft) and turns it into calls on the designation service. Marks build up in the
 * draft, are put into reading order when it is measured or committed, and are then filed as an
 * affirmative designation, which becomes the selection that counters and objections refer to. The
 * service is held through a QPointer that turns null when the service is destroyed, so methods
 * check it before use. State changes are announced by signals after the new value is stored, so a
 * slot that reads back sees the new state.
 */
#include "core/services/designation/designation_manager.h"

#include "core/services/designation/designation_service.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"

#include <algorithm>
#include <tuple>

namespace {

Logger& logger = get_logger("core.designation_manager");

} // namespace

// No service is attached yet, so filing returns none and the reel is empty until set_service is
// called.
DesignationManager::DesignationManager(QObject* parent) : QObject(parent) {}

QString DesignationManager::party_key(Party value)
{
    switch (value) {
    case Party::Plaintiff:
        return QStringLiteral("PLAINTIFF");
    case Party::Defendant:
        return QStringLiteral("DEFENDANT");
    case Party::ThirdParty:
        return QStringLiteral("THIRD_PARTY");
    // No party maps to an empty key, which is then passed to the service as it is.
    case Party::None:
        break;
    }
    return {};
}

QString DesignationManager::counter_key(CounterKind kind)
{
    switch (kind) {
    case CounterKind::Cross:
        return QStringLiteral("cross");
    case CounterKind::Completeness:
        return QStringLiteral("completeness");
    // Leaves the switch for the shared return below, so a value outside the enum is also filed as
    // a plain counter.
    case CounterKind::Counter:
        break;
    }
    return QStringLiteral("counter");
}

void DesignationManager::set_active_party(Party value)
{
    // Setting the same value stays silent, so a view that writes its value back from the signal
    // does not start a loop. The other setters follow the same rule.
    if (value == party)
        return;
    party = value;
    emit active_party_changed(party);
}

void DesignationManager::set_active_source(const QString& source_id)
{
    if (source_id == source)
        return;
    source = source_id;
    emit active_source_changed(source);
}

void DesignationManager::set_active_group(const QString& name)
{
    if (name == group)
        return;
    group = name;
    emit group_changed(group);
}

void DesignationManager::select_designation(const QString& designation_id)
{
    if (designation_id == selected)
        return;
    selected = designation_id;
    emit selection_changed(selected);
}

// Both draft setters call this before storing their mark, so the two ends share one source.
// Marking again on the same source keeps the opposite end and its trim; a different source drops
// both.
void DesignationManager::retarget(const QString& source_id)
{
    if (pending.source_id != source_id)
        pending = Draft{source_id, std::nullopt, std::nullopt, 0, 0};
}

void DesignationManager::set_draft_from(const QString& source_id, int page, int line, qint64 trim_ms)
{
    retarget(source_id);
    pending.from = Mark{page, line};
    // A negative trim would extend the clip beyond its line, so it is stored as 0.
    pending.start_trim_ms = std::max<qint64>(0, trim_ms);
    emit draft_changed();
}

void DesignationManager::set_draft_to(const QString& source_id, int page, int line, qint64 trim_ms)
{
    retarget(source_id);
    pending.to = Mark{page, line};
    pending.end_trim_ms = std::max<qint64>(0, trim_ms);
    emit draft_changed();
}

std::optional<DesignationManager::Ordered> DesignationManager::ordered() const
{
    // A draft with one end has no order, so callers get none and treat it as incomplete.
    if (!pending.from || !pending.to)
        return std::nullopt;
    Ordered o{*pending.from, *pending.to, pending.start_trim_ms, pending.end_trim_ms};
    // A reversed draft covers the same lines; each trim stays on its own line.
    if (std::tie(o.end.page, o.end.line) < std::tie(o.start.page, o.start.line)) {
        std::swap(o.start, o.end);
        std::swap(o.start_trim_ms, o.end_trim_ms);
    }
    return o;
}

std::optional<DesignationService::Span> DesignationManager::draft_ms() const
{
    const std::optional<Ordered> o = ordered();
    if (!o || !designations)
        return std::nullopt;
    std::optional<DesignationService::Span> span;
    try {
        span = designations->span_ms(pending.source_id, o->start.page, o->start.line, o->end.page, o->end.line);
    } catch (const std::exception&) {
        // A failed measurement gives the same answer as lines without timing, so callers have one
        // case to handle.
        return std::nullopt;
    }
    if (!span)
        return std::nullopt;
    // Trims that overlap collapse to an empty span instead of an inverted one. For 1000 to 5000
    // with trims of 500 and 700 the result is 1500 to 4300; with 3000 and 3000 the start is 4000
    // and the end, which would be 2000, is raised to 4000.
    const qint64 start = std::min(span->first + o->start_trim_ms, span->second);
    const qint64 end = std::max(span->second - o->end_trim_ms, start);
    return DesignationService::Span{start, end};
}

bool DesignationManager::set_draft_trim_from_ms(qint64 start_ms, qint64 end_ms)
{
    const std::optional<Ordered> o = ordered();
    if (!o || !designations)
        return false;
    std::optional<DesignationService::Span> span;
    try {
        span = designations->span_ms(pending.source_id, o->start.page, o->start.line, o->end.page, o->end.line);
    } catch (const std::exception&) {
        return false;
    }
    if (!span)
        return false;
    // Upper limit for both trims together; an inverted span counts as zero width.
    const qint64 width = std::max<qint64>(0, span->second - span->first);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. For a span of 1000 to 5000 and a bracket of 1500 to 4200, head is 500 and tail is
    // 800; a bracket edge outside the span gives a trim of 0.
    qint64 head = std::max<qint64>(
        0, std::clamp(start_ms, span->first, std::max(span->first, span->second)) - span->first);
    qint64 tail = std::max<qint64>(0, span->second - std::max(end_ms, span->first));
    // Happens when the bracket's ends cross. On a span of 1000 to 5000, a bracket of 4500 to 1500
    // gives 3500 for each trim; head keeps 3500 and tail gets the remaining 500, leaving an empty
    // clip at 4500.
    if (head + tail > width) {
        head = std::min(head, width);
        tail = width - head;
    }
    // Stored against the marks as the user made them.
    const bool reversed = o->start != *pending.from;
    pending.start_trim_ms = reversed ? tail : head;
    pending.end_trim_ms = reversed ? head : tail;
    emit draft_changed();
    return true;
}

std::optional<QString> DesignationManager::commit_draft()
{
    const std::optional<Ordered> o = ordered();
    if (!designations || !o || pending.source_id.isEmpty())
        return std::nullopt;
    // Copied because filing emits signals, and a slot that changes the draft would otherwise
    // change the id in use through the reference.
    const QString draft_source = pending.source_id;
    const std::optional<QString> id = designate_selection(draft_source,
                                                          {o->start.page, o->start.line, o->end.page, o->end.line});
    if (!id)
        return std::nullopt;
    // The trims go in a separate call because creation takes only whole lines. They are sent in
    // reading order, matching the range just filed.
    if (o->start_trim_ms != 0 || o->end_trim_ms != 0)
        designations->set_trim(*id, o->start_trim_ms, o->end_trim_ms);
    pending = Draft{};
    emit draft_changed();
    return id;
}

std::optional<QString> DesignationManager::designate_selection(const QString& source_id, const LineRange& range,
                                                               const QString& label)
{
    if (!designations) {
        logger.warning(QStringLiteral("designate_selection: designation_service not available"));
        return std::nullopt;
    }
    DesignationAffirmativeFields fields;
    fields.party = party_key(party);
    fields.category = group;
    fields.label = label;
    const std::optional<QString> id = designations->create_affirmative(source_id, range[0], range[1], range[2],
                                                                       range[3], fields);
    if (!id)
        return std::nullopt;
    // Selected before the filed signal goes out, so a slot on that signal already finds the new
    // designation as the selection.
    select_designation(*id);
    emit designation_filed(source_id, *id);
    return id;
}

std::optional<QString> DesignationManager::counter_selection(const QString& source_id, const LineRange& range,
                                                             CounterKind kind, const QString& label)
{
    if (selected.isEmpty()) {
        logger.warning(QStringLiteral("counter_selection: no parent designation selected"));
        return std::nullopt;
    }
    if (!designations) {
        logger.warning(QStringLiteral("counter_selection: designation_service not available"));
        return std::nullopt;
    }
    DesignationCounterFields fields;
    fields.party = party_key(party);
    fields.designation_type = counter_key(kind);
    fields.category = group;
    fields.label = label;
    // The selected designation is passed as the parent. The counter's lines may come from a source
    // other than the active one, since the caller supplies the source id.
    const std::optional<QString> id = designations->create_counter(selected, source_id, range[0], range[1], range[2],
                                                                   range[3], fields);
    // The answered designation stays selected, so an objection still finds it.
    if (id)
        emit designation_filed(source_id, *id);
    return id;
}

std::optional<QString> DesignationManager::object_to_selection(Party objecting, const QStringList& grounds,
                                                               const QString& basis_text)
{
    if (selected.isEmpty()) {
        logger.warning(QStringLiteral("object_to_selection: no designation selected"));
        return std::nullopt;
    }
    if (!designations)
        return std::nullopt;
    // The objecting party comes from the caller, not from the active party, so objecting does not
    // require switching sides first.
    return designations->add_objection(selected, party_key(objecting), grounds, basis_text);
}

QList<DesignationService::Span> DesignationManager::current_playlist() const
{
    if (!designations || source.isEmpty())
        return {};
    return designations->playlist_for(source);
}

bool DesignationManager::play_current_playlist(ReelPlayer* player)
{
    // The reel is built here only to see whether it is empty; the service receives the source id,
    // not this list. True means the request was handed over, not that playback has begun.
    if (!designations || source.isEmpty() || !player || current_playlist().isEmpty())
        return false;
    designations->play_playlist(source, player);
    return true;
}

void DesignationManager::cancel_draft()
{
    // Without a mark there is nothing to drop, so no change is signalled.
    if (!has_draft())
        return;
    pending = Draft{};
    emit draft_changed();
}

QString DesignationManager::mark_refusal_message(const QString& code)
{
    if (code == QLatin1String("mark_no_source"))
        return qh::tr("Link this transcript to its video before marking a clip.");
    if (code == QLatin1String("mark_no_selection"))
        return qh::tr("Select some testimony first, then mark the clip.");
    // Unknown codes still give the user a general sentence.
    return qh::tr("That mark could not be made.");
}

QString DesignationManager::trim_refusal_message(const QString& code, const DesignationService* service)
{
    if (code == QLatin1String("trim_no_sync"))
        return qh::tr("This deposition is not synced to its video, so the clip covers whole lines.");
    if (code == QLatin1String("trim_no_model"))
        return qh::tr("The transcript text is not loaded, so the clip covers whole lines.");
    if (code == QLatin1String("trim_not_anchored"))
        return qh::tr("These lines have no timing of their own, so the clip covers whole lines.");
    if (code == QLatin1String("trim_not_exact")) {
        const QString first = qh::tr("The timing on these lines is estimated, not measured, so the clip covers whole "
                                     "lines. Sync a line here to trim inside it.");
        const auto note = service ? service->last_inexact() : std::nullopt;
        // Without a service, a note or a positive anchor page, there is no synced line to name, so
        // the general sentence stands alone.
        if (!note || note->anchor.page <= 0)
            return first;
        // Whole seconds, rounded down: a gap of 2900 ms shows as 2 and one under a second as 0.
        return first + QLatin1Char(' ') +
            qh::tr("The nearest synced line is {page}:{line}, {seconds}s away.",
                   {{QStringLiteral("page"), note->anchor.page},
                    {QStringLiteral("line"), note->anchor.line},
                    {QStringLiteral("seconds"), std::max<qint64>(0, note->gap_ms) / 1000}});
    }
    if (code == QLatin1String("trim_no_span"))
        return qh::tr("These lines have no measurable duration, so the clip covers whole lines.");
    if (code == QLatin1String("trim_bad_range"))
        return qh::tr("That selection could not be measured, so the clip covers whole lines.");
    return qh::tr("The clip covers whole lines.");
}
