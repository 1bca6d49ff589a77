/*
 * Converts between a database row, held as a map of column names, and a designation record.
 * Reading goes through text_of and int_of, which supply a fallback for missing values; writing
 * lists the columns by hand. A new column therefore has to be added in both directions. Sync
 * status decides whether the times mean anything: a pending row is read without times, and its
 * absent times are written as 0, so the status must travel with them.
 */
#include "core/engines/designation/designation_row.h"

#include "core/engines/designation/designation_keys.h"

#include <algorithm>

namespace qh::designation::designation_row {

namespace {

// The fallback covers only an absent or null column. An empty text that is stored counts as a
// value and replaces the record's default.
QString text_of(const QVariantMap& row, const char* key, const QString& fallback = {})
{
    const QVariant v = row.value(QLatin1String(key));
    return v.isNull() || !v.isValid() ? fallback : v.toString();
}

// Anything that does not convert gives the fallback: "12" reads as 12, while null or "abc" reads
// as the fallback.
qint64 int_of(const QVariantMap& row, const char* key, qint64 fallback = 0)
{
    const QVariant v = row.value(QLatin1String(key));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : fallback;
}

} // namespace

// Fills only what the row holds; the record's objections and parent_ref are not set here.
DesignationRecord from_row(const QVariantMap& row)
{
    DesignationRecord r;
    r.designation_id = text_of(row, "designation_id");
    r.source_id = text_of(row, "source_id");
    r.source_key = text_of(row, "source_key");
    r.excerpt_no = int(int_of(row, "excerpt_no"));
    r.label = text_of(row, "label");
    r.party = text_of(row, "party");
    // Passing the member itself as fallback keeps the default the record was constructed with.
    r.designation_type = text_of(row, "designation_type", r.designation_type);
    // Null and empty text both mean no parent, so the optional is either unset or holds a usable
    // id; to_row writes an unset one as null.
    const QVariant parent = row.value(QStringLiteral("parent_designation_id"));
    if (parent.isValid() && !parent.isNull() && !parent.toString().isEmpty())
        r.parent_designation_id = parent.toString();
    r.start_page = int(int_of(row, "start_page"));
    r.start_line = int(int_of(row, "start_line"));
    r.end_page = int(int_of(row, "end_page"));
    r.end_line = int(int_of(row, "end_line"));
    r.category = text_of(row, "category");
    r.color = text_of(row, "color");
    r.notes = text_of(row, "notes");
    r.sealed = int_of(row, "sealed") != 0;
    r.exchange_round = int(int_of(row, "exchange_round", 1));
    r.objection_status = text_of(row, "objection_status", r.objection_status);
    r.ruling_by = text_of(row, "ruling_by");
    r.sync_status = text_of(row, "sync_status", r.sync_status);
    // The times stay unset for a pending row, because its stored 0 is a filler. In any other row 0
    // is kept as a real time, and so is the 0 used for a missing column.
    if (!keys::is_pending_sync(row)) {
        r.start_ms = int_of(row, "start_ms");
        r.end_ms = int_of(row, "end_ms");
    }
    // An unset creation time stays distinct from 0 and goes back to the table as null.
    const QVariant created = row.value(QStringLiteral("created_ts"));
    if (created.isValid() && !created.isNull())
        r.created_ts = created.toDouble();
    r.start_trim_ms = int_of(row, "start_trim_ms");
    r.end_trim_ms = int_of(row, "end_trim_ms");
    return r;
}

QVariantMap to_row(const DesignationRecord& r)
{
    // Times fall back to 0 here, and only sync_status tells that filler from a real 0. Trims are
    // clamped on writing and not on reading, so a record trim of -250 is stored as 0.
    return {
        {QStringLiteral("designation_id"), r.designation_id},
        {QStringLiteral("source_id"), r.source_id},
        {QStringLiteral("start_page"), r.start_page},
        {QStringLiteral("start_line"), r.start_line},
        {QStringLiteral("end_page"), r.end_page},
        {QStringLiteral("end_line"), r.end_line},
        {QStringLiteral("start_ms"), r.start_ms.value_or(0)},
        {QStringLiteral("end_ms"), r.end_ms.value_or(0)},
        {QStringLiteral("label"), r.label},
        {QStringLiteral("created_ts"), r.created_ts ? QVariant(*r.created_ts) : QVariant()},
        {QStringLiteral("party"), r.party},
        {QStringLiteral("designation_type"), r.designation_type},
        {QStringLiteral("parent_designation_id"),
         r.parent_designation_id ? QVariant(*r.parent_designation_id) : QVariant()},
        {QStringLiteral("category"), r.category},
        {QStringLiteral("color"), r.color},
        {QStringLiteral("exchange_round"), r.exchange_round},
        {QStringLiteral("excerpt_no"), r.excerpt_no},
        {QStringLiteral("notes"), r.notes},
        {QStringLiteral("objection_status"), r.objection_status},
        {QStringLiteral("ruling_by"), r.ruling_by},
        {QStringLiteral("sealed"), r.sealed ? 1 : 0},
        {QStringLiteral("source_key"), r.source_key},
        {QStringLiteral("sync_status"), r.sync_status},
        {QStringLiteral("start_trim_ms"), std::max<qint64>(0, r.start_trim_ms)},
        {QStringLiteral("end_trim_ms"), std::max<qint64>(0, r.end_trim_ms)},
    };
}

} // namespace qh::designation::designation_row
