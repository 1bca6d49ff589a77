#include "core/services/designation/designation_manager.h"

#include "core/services/designation/designation_service.h"

#include "core/runtime/translation.h"

#include <algorithm>
#include <tuple>

DesignationManager::DesignationManager(QObject* parent) : QObject(parent) {}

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

void DesignationManager::retarget(const QString& source_id)
{
    if (pending.source_id != source_id)
        pending = Draft{source_id, std::nullopt, std::nullopt};
}

void DesignationManager::set_draft_from(const QString& source_id, int page, int line)
{
    retarget(source_id);
    pending.from = Mark{page, line};
    emit draft_changed();
}

void DesignationManager::set_draft_to(const QString& source_id, int page, int line)
{
    retarget(source_id);
    pending.to = Mark{page, line};
    emit draft_changed();
}

std::optional<QString> DesignationManager::commit_draft()
{
    if (!designations || !has_draft() || pending.source_id.isEmpty())
        return std::nullopt;
    Mark a = pending.from.value_or(*pending.to);
    Mark b = pending.to.value_or(*pending.from);
    if (std::tie(b.page, b.line) < std::tie(a.page, a.line))
        std::swap(a, b);
    const QString source = pending.source_id;
    DesignationAffirmativeFields fields;
    fields.category = group;
    const std::optional<QString> id = designations->create_affirmative(source, a.page, a.line, b.page, b.line, fields);
    if (!id)
        return std::nullopt;
    pending = Draft{};
    emit draft_changed();
    select_designation(*id);
    emit designation_filed(source, *id);
    return id;
}

void DesignationManager::cancel_draft()
{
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
        if (!note || note->anchor.page <= 0)
            return first;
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
