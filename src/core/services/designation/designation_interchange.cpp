// The file side of designations: import with merge, export of the five
// formats and the four court reports.
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/designation/chart_csv.h"
#include "core/engines/designation/chart_rows.h"
#include "core/engines/designation/chart_xlsx.h"
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/designation_keys.h"
#include "core/engines/designation/designation_report.h"
#include "core/engines/designation/format_sniffer.h"
#include "core/engines/designation/grounds.h"
#include "core/engines/designation/oncue_text.h"
#include "core/engines/designation/qhdesig_json.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/designation_store.h"
#include "core/storage/project_database.h"
#include "core/storage/storage_error.h"
#include "core/storage/video_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace {

Logger& logger = get_logger("core.services.designation.designation_interchange");

namespace dsg = qh::designation;
namespace keys = qh::designation::keys;

// A missing key and a null value both come back as an empty string, so callers need only test for
// empty.
QString text(const QVariantMap& row, const char* key) { return row.value(QLatin1String(key)).toString(); }

double now_seconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// Lossy lists carry no ids: the same citation maps onto the same designation.
QString name_based_id(const dsg::DesignationRecord& r)
{
    // This namespace and the order of the fields below must stay as they are. A change to either
    // gives each record without an id a new name-based id, and rows stored under the former ones
    // are no longer found by it.
    static const QUuid url_namespace(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    // Built in one pass: a big chart names thousands of rows.
    const QString name = r.source_key % u'|' % QString::number(r.start_page) % u':' % QString::number(r.start_line) %
        u'-' % QString::number(r.end_page) % u':' % QString::number(r.end_line) % u'|' % r.party % u'|' %
        r.designation_type;
    // For key K, range 12:3 to 14:9, party P and type T the hashed name is "K|12:3-14:9|P|T".
    // Version 5 ids depend on nothing but namespace and name, so the same citation gives the same
    // id on each import.
    return QUuid::createUuidV5(url_namespace, name.toUtf8()).toString(QUuid::WithoutBraces);
}

// Where a row stands in a case: what a record without an id is matched on.
struct Standing
{
    QString source_id;
    int start_page = 0;
    int start_line = 0;
    int end_page = 0;
    int end_line = 0;
    QString party;
    QString designation_type;
    bool operator==(const Standing&) const = default;
};

// Has to agree with operator==: equal standings must hash alike, so a field may enter here only if
// it is also compared.
size_t qHash(const Standing& s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, s.source_id, s.start_page, s.start_line, s.end_page, s.end_line, s.party,
                      s.designation_type);
}

// Makes an empty type and the affirmative type count as one when rows are matched by standing. It
// must be applied both to the stored citations and to the records read, or the two would miss each
// other.
QString type_or_affirmative(const QString& type)
{
    return type.isEmpty() ? QString::fromLatin1(keys::TYPE_AFFIRMATIVE) : type;
}

QByteArray read_list(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StorageError(
            QStringLiteral("io"),
            QStringLiteral("cannot read %1: %2").arg(redact_path(path), redact_text(file.errorString())));
    // Checked before readAll, so a file over the limit is refused without being loaded into
    // memory.
    if (file.size() > DesignationService::MAX_LIST_BYTES)
        throw dsg::InterchangeError(QStringLiteral("too_large"),
                                    QStringLiteral("The designation file is too large to read."));
    return file.readAll();
}

// QSaveFile collects the bytes in a temporary file and replaces the target only on commit. When
// opening, writing or committing fails, a file already at the path keeps its former content. A
// short write counts as a failure too.
void write_atomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw StorageError(
            QStringLiteral("io"),
            QStringLiteral("cannot write %1: %2").arg(redact_path(path), redact_text(out.errorString())));
}

} // namespace

const QStringList& DesignationService::REPORT_KINDS()
{
    // Allocated once and never deleted, so the returned reference stays valid until the process
    // ends, even while other statics are being destroyed.
    static const QStringList* kinds = new QStringList{QStringLiteral("court"), QStringLiteral("objection"),
                                                      QStringLiteral("list"), QStringLiteral("excerpt")};
    return *kinds;
}

QString DesignationService::default_report_title(const QString& kind) { return dsg::report::default_title(kind); }

const QList<DesignationFormat>& DesignationService::list_designation_formats()
{
    // The first text of each entry is the name that import_list and export_list compare against; a
    // format added here needs a branch in both.
    static const QList<DesignationFormat>* formats = new QList<DesignationFormat>{
        {QStringLiteral("qhdesig"), QStringLiteral("QuillHarbor designations (lossless)"), QStringLiteral(".qhdesig")},
        {QStringLiteral("csv"), QStringLiteral("Designation chart (CSV)"), QStringLiteral(".csv")},
        {QStringLiteral("xlsx"), QStringLiteral("Designation chart (Excel)"), QStringLiteral(".xlsx")},
        {QStringLiteral("oncue"), QStringLiteral("OnCue delimited text"), QStringLiteral(".txt")},
        {QStringLiteral("ccs"), QStringLiteral("Clip Creation Script"), QStringLiteral(".ccs")},
    };
    return *formats;
}

// An empty scope means each source that has at least one designation, in the order first met.
// Designations without a source add nothing to that list, so exports and reports over the empty
// scope do not contain them.
QStringList DesignationService::scope_sources(const QString& scope) const
{
    if (!scope.isEmpty())
        return {scope};
    QStringList out;
    for (const QVariant& v : list_designations()) {
        const QString src = text(v.toMap(), "source_id");
        if (!src.isEmpty() && !out.contains(src))
            out.append(src);
    }
    return out;
}

// Gathers the designations in scope, with their objections, into one document that no longer
// depends on the case's source ids. Exports and reports both start from it, so a change here shows
// in all of them.
dsg::DesignationDoc DesignationService::build_document(const QString& scope) const
{
    dsg::DesignationDoc doc;
    for (const QString& src : scope_sources(scope)) {
        const QList<dsg::DesignationRecord> records = db->designations().designation_records(src);
        // Filled for the whole source before any record is converted, because a counter may come
        // before its parent in the list.
        QHash<QString, int> excerpt_of;
        for (const dsg::DesignationRecord& r : records)
            excerpt_of.insert(r.designation_id, r.excerpt_no);
        // A source without a key goes by its id, so that its records still name a source in the
        // document.
        const QString key = source_key(src).isEmpty() ? src : source_key(src);
        doc.sources.append({key, deponent(src), {}, {}, {}, {}});
        for (dsg::DesignationRecord r : records) {
            if (r.source_key.isEmpty())
                r.source_key = key;
            // A parent is named by its excerpt number: a counter whose parent is excerpt 7 gets
            // the reference "7", which import_list turns back into an id. A parent outside this
            // source is not in the map, and the record's reference stays as it was read.
            if (r.parent_designation_id && excerpt_of.contains(*r.parent_designation_id))
                r.parent_ref = QString::number(excerpt_of.value(*r.parent_designation_id));
            for (const QVariant& ov : objections_for(r.designation_id)) {
                const QVariantMap o = ov.toMap();
                dsg::ObjectionRec rec;
                rec.objecting_party = text(o, "objecting_party");
                rec.grounds = dsg::grounds::parse_grounds(text(o, "grounds"));
                rec.basis_text = text(o, "basis_text");
                rec.response_text = text(o, "response_text");
                rec.status = text(o, "status").isEmpty() ? QString::fromLatin1(keys::OBJ_PENDING) : text(o, "status");
                // The start page alone decides whether there is a sub-range. When it is set, any
                // of the other three values that is null is read as 0.
                if (!o.value(QStringLiteral("sub_start_page")).isNull())
                    rec.sub_range = dsg::Range{{o.value(QStringLiteral("sub_start_page")).toInt(),
                                                o.value(QStringLiteral("sub_start_line")).toInt()},
                                               {o.value(QStringLiteral("sub_end_page")).toInt(),
                                                o.value(QStringLiteral("sub_end_line")).toInt()}};
                rec.ruling_by = text(o, "ruling_by");
                rec.ruling_ts = o.value(QStringLiteral("ruling_ts")).toDouble();
                rec.ruling_note = text(o, "ruling_note");
                r.objections.append(rec);
            }
            // The case's own fields stay in the case.
            r.source_id.clear();
            // Must come after the parent reference has been derived from this id above.
            r.parent_designation_id.reset();
            r.sync_status = QString::fromLatin1(keys::SYNC_SYNCED);
            r.created_ts.reset();
            r.start_trim_ms = 0;
            r.end_trim_ms = 0;
            doc.designations.append(r);
        }
    }
    return doc;
}

// Adds the incoming objections that the designation does not have yet. Objecting party and grounds
// together identify an objection; one already stored keeps its status, texts and ruling even when
// the incoming one differs in them.
void DesignationService::merge_objections(const QString& designation_id, const QList<dsg::ObjectionRec>& incoming)
{
    if (incoming.isEmpty())
        return;
    QSet<QPair<QString, QString>> seen;
    for (const QVariant& v : objections_for(designation_id)) {
        const QVariantMap o = v.toMap();
        seen.insert({text(o, "objecting_party"), text(o, "grounds")});
    }
    for (const dsg::ObjectionRec& in : incoming) {
        // Put into text form before the comparison, because the stored side is compared as text
        // and the same text is what gets stored.
        const QString grounds = dsg::grounds::format_grounds(in.grounds);
        if (seen.contains({in.objecting_party, grounds}))
            continue;
        // Marked as seen at once, so an objection repeated within the incoming list is added only
        // once.
        seen.insert({in.objecting_party, grounds});
        ObjectionRecord o;
        o.objecting_party = in.objecting_party;
        o.grounds = grounds;
        o.basis_text = in.basis_text;
        o.response_text = in.response_text;
        o.status = in.status;
        if (in.sub_range) {
            o.sub_start_page = in.sub_range->start.page;
            o.sub_start_line = in.sub_range->start.line;
            o.sub_end_page = in.sub_range->end.page;
            o.sub_end_line = in.sub_range->end.line;
        }
        o.ruling_by = in.ruling_by;
        o.ruling_ts = in.ruling_ts;
        o.ruling_note = in.ruling_note;
        o.created_ts = now_seconds();
        db->designations().add_objection(QUuid::createUuid().toString(QUuid::WithoutBraces), designation_id, o);
    }
}

// Reads a list into the case: the file is decoded whole, the stored rows are indexed, then each
// record is added, merged, overwritten or skipped. No result means no open project or no
// spreadsheet component. A file that cannot be read, is too large or has an unusable format throws
// instead. Decoding ends before the first write, so an error there leaves the case unchanged.
std::optional<DesignationService::ImportResult> DesignationService::import_list(const QString& path,
                                                                                const QString& fmt_given,
                                                                                ImportConflict on_conflict)
{
    if (!db || !db->has_project()) {
        logger.warning(QStringLiteral("import_list: no project open"));
        return std::nullopt;
    }
    const QByteArray bytes = read_list(path);
    // A format named by the caller wins; otherwise the file name and the first 512 bytes decide.
    const QString fmt = fmt_given.isEmpty()
        ? dsg::interchange::sniff_format(QFileInfo(path).fileName(), QString::fromUtf8(bytes.left(512)))
        : fmt_given;
    dsg::DesignationDoc doc;
    if (fmt == QLatin1String("qhdesig")) {
        doc = dsg::interchange::from_json(QString::fromUtf8(bytes));
    } else if (fmt == QLatin1String("csv")) {
        doc = dsg::interchange::decode_chart_csv_document(bytes);
    } else if (fmt == QLatin1String("xlsx")) {
        QString reason;
        const QList<dsg::interchange::ChartRow> rows = dsg::interchange::decode_chart_xlsx(bytes, &reason);
        if (!reason.isEmpty() && reason == QLatin1String("xlsx_unavailable")) {
            logger.warning(QStringLiteral("the spreadsheet component is not installed"));
            return std::nullopt;
        }
        doc = dsg::interchange::from_rows(rows);
    } else if (fmt == QLatin1String("oncue") || fmt == QLatin1String("ccs")) {
        doc = dsg::interchange::from_oncue_text(QString::fromUtf8(bytes));
    } else if (const auto it = dsg::interchange::not_yet_decoded().constFind(fmt);
               it != dsg::interchange::not_yet_decoded().constEnd()) {
        // A format that is recognised but has no decoder gets its own message from the table,
        // apart from the unknown format below.
        throw dsg::InterchangeError(QStringLiteral("not_decoded"), *it);
    } else {
        throw dsg::InterchangeError(QStringLiteral("unknown_format"),
                                    QStringLiteral("unknown import format: '%1'").arg(fmt));
    }

    ImportResult result;
    QStringList touched;
    QHash<int, QString> by_excerpt;
    // Every id met, in order, repeats included: only those with objections
    // are reckoned at the end, each once.
    QStringList remembered;
    remembered.reserve(doc.designations.size());
    // Counter references are resolved only when some record makes one.
    const bool any_parent = std::any_of(doc.designations.cbegin(), doc.designations.cend(),
                                        [](const dsg::DesignationRecord& r) { return r.parent_ref.has_value(); });
    // A case's own rows carry random ids, which a chart does not keep: a
    // record without an id that finds no row under its name-based id takes
    // a row standing where it does (same source, range, party and type),
    // each such row at most once, so a chart read back adds nothing.
    const bool any_without_id = std::any_of(doc.designations.cbegin(), doc.designations.cend(),
                                            [](const dsg::DesignationRecord& r) { return r.designation_id.isEmpty(); });
    QSet<QString> existing;
    // The rows standing at one place, oldest first: the first's index, then
    // each one's next.
    QList<DesignationStore::Citation> citations;
    QHash<Standing, qsizetype> first_standing;
    QList<qsizetype> next_standing;
    QSet<QString> claimed;
    if (any_without_id) {
        citations = db->designations().designation_citations();
        existing.reserve(citations.size());
        first_standing.reserve(citations.size());
        next_standing.resize(citations.size());
        // Walking backwards leaves each chain in list order. If rows 0 and 2 share a place, row 2
        // comes first: its next becomes -1 and the head 3. Row 0 then takes 2 as its next and the
        // head becomes 1. A lookup reads 1, starts at row 0, goes on to row 2 and ends at -1.
        for (qsizetype i = citations.size() - 1; i >= 0; --i) {
            const DesignationStore::Citation& c = citations.at(i);
            existing.insert(c.designation_id);
            qsizetype& first = first_standing[Standing{c.source_id, c.start_page, c.start_line, c.end_page, c.end_line,
                                                       c.party, type_or_affirmative(c.designation_type)}];
            // A new entry starts at 0; indices are stored one up.
            next_standing[i] = first - 1;
            first = i + 1;
        }
    } else {
        // Ids only: a big case's rows need not be read to learn which exist.
        existing = db->designations().designation_ids();
    }
    // Taken before any write. An overwrite looks for old objections to delete only on the ids in
    // this set, which spares a query for each of the other rows.
    const QSet<QString> objected_before = db->designations().designation_ids_with_objections();
    // Kept up to date during the import: an id leaves the set once its row has been written under
    // a source, so a later record with the same id is merged rather than attached again.
    QSet<QString> sourceless = db->designations().designation_ids_without_source();
    QHash<QString, std::optional<QString>> source_of_key;

    // Rows, objections, parent links and roll-ups are written inside one transaction; the
    // announcements wait until it has returned.
    db->run_in_transaction([&] {
        DesignationStore::RowWriter rows(db->designations());
        // Rows are written from the read records themselves, not copies.
        for (dsg::DesignationRecord& r : doc.designations) {
            // A failed lookup is stored as well, so a deposition the case lacks is searched for
            // once and not again for each of its records. An empty key is never looked up and
            // counts as unmatched, but is not reported.
            if (!r.source_key.isEmpty() && !source_of_key.contains(r.source_key))
                source_of_key.insert(r.source_key, db->video().find_source_by_key(r.source_key));
            // A deposition the case lacks keeps its records, sourceless and
            // pending, until a re-import once it is added attaches them.
            const std::optional<QString> matched = source_of_key.value(r.source_key);
            if (!matched && !r.source_key.isEmpty() && !result.unmatched_source.contains(r.source_key))
                result.unmatched_source.append(r.source_key);
            const QString source = matched.value_or(QString());
            QString id = r.designation_id;
            if (id.isEmpty()) {
                id = name_based_id(r);
                // The name-based id is kept when such a row exists and no earlier record took it.
                // Otherwise the chain is searched for an unclaimed row. With two equal records and
                // one stored row under a random id, the first takes that row; the second finds it
                // claimed and is added under the name-based id.
                if (!existing.contains(id) || claimed.contains(id)) {
                    // A record whose deposition is not found searches with an empty source id, so
                    // it can only take a row that has no source either.
                    const qsizetype first = first_standing.value(Standing{source, r.start_page, r.start_line,
                                                                          r.end_page, r.end_line, r.party,
                                                                          type_or_affirmative(r.designation_type)});
                    for (qsizetype at = first - 1; at >= 0; at = next_standing.at(at))
                        if (!claimed.contains(citations.at(at).designation_id)) {
                            id = citations.at(at).designation_id;
                            break;
                        }
                }
                claimed.insert(id);
            }
            // Noted before the skip below, so that a counter can name a skipped row as its parent.
            if (any_parent)
                by_excerpt.insert(r.excerpt_no, id);
            remembered.append(id);
            const bool exists = existing.contains(id);
            // A skipped record goes no further in this loop: its objections are not merged, and it
            // counts neither as pending nor towards the sources announced.
            if (exists && on_conflict == ImportConflict::Skip) {
                ++result.skipped;
                continue;
            }
            // Without a matched source, or when span_ms finds no times for the range, the record
            // is still stored, with the status pending.
            const std::optional<Span> ms = matched ? span_ms(source, r.start_page, r.start_line, r.end_page, r.end_line)
                                                   : std::nullopt;
            const QString status = QString::fromLatin1(ms ? keys::SYNC_SYNCED : keys::SYNC_PENDING);
            // A merge never moves a row between depositions, but a row stored
            // without one is written afresh under the deposition now found for it.
            const bool attach = exists && matched && sourceless.contains(id);
            // Only a plain merge takes this branch. New rows, overwritten rows and rows being
            // attached to a source are written whole in the other one.
            if (exists && on_conflict == ImportConflict::Merge && !attach) {
                db->designations().update_designation_range(id, r.start_page, r.start_line, r.end_page, r.end_line,
                                                            ms ? ms->first : 0, ms ? ms->second : 0);
                // From here only values that differ from their default are written: empty text,
                // the affirmative type, excerpt 0, round 1 and an unset seal leave the stored
                // value alone. A merge can therefore seal a row but not unseal it, and can replace
                // a note but not clear it.
                QVariantMap fields{{QStringLiteral("sync_status"), status}};
                auto put_text = [&](const char* key, const QString& value) {
                    if (!value.isEmpty())
                        fields.insert(QLatin1String(key), value);
                };
                put_text("party", r.party);
                if (r.designation_type != QLatin1String(keys::TYPE_AFFIRMATIVE))
                    put_text("designation_type", r.designation_type);
                put_text("category", r.category);
                put_text("color", r.color);
                put_text("notes", r.notes);
                put_text("label", r.label);
                put_text("source_key", r.source_key);
                if (r.excerpt_no != 0)
                    fields.insert(QStringLiteral("excerpt_no"), r.excerpt_no);
                if (r.exchange_round != 1)
                    fields.insert(QStringLiteral("exchange_round"), r.exchange_round);
                if (r.sealed)
                    fields.insert(QStringLiteral("sealed"), 1);
                db->designations().set_designation_fields(id, fields);
                ++result.updated;
            } else {
                // The row is about to be replaced, so its old objections go first. Left in place,
                // they would stay beside those of the file, and merge_objections would take a
                // matching one as already present and drop the incoming status and ruling.
                if (exists && objected_before.contains(id))
                    for (const QVariant& o : objections_for(id))
                        db->designations().delete_objection(text(o.toMap(), "objection_id"));
                r.designation_id = id;
                r.source_id = source;
                // Parent and objection status are left blank here because both are settled later:
                // the parent once all ids are known, the status by the roll-up after the
                // objections are stored.
                r.parent_designation_id.reset();
                r.objection_status = QString::fromLatin1(keys::OBJ_NONE);
                r.ruling_by.clear();
                r.sync_status = status;
                // A row written whole has no times at all while pending, where the merge above
                // passes 0 for both.
                r.start_ms = ms ? std::optional<qint64>(ms->first) : std::nullopt;
                r.end_ms = ms ? std::optional<qint64>(ms->second) : std::nullopt;
                r.created_ts = now_seconds();
                r.start_trim_ms = 0;
                r.end_trim_ms = 0;
                rows.write(r);
                exists ? ++result.updated : ++result.added;
                // A later record with the same id now counts as existing, so a repeat within the
                // file is skipped or updates this row and is not counted as added twice.
                existing.insert(id);
                if (matched)
                    sourceless.remove(id);
            }
            // Comes after the row is written, as the objections are stored under its id, and after
            // an overwrite has cleared the old ones.
            merge_objections(id, r.objections);
            if (!ms)
                ++result.pending_sync;
            // Rows of one source come together: the last one is the usual answer.
            if (matched && (touched.isEmpty() || touched.constLast() != source) && !touched.contains(source))
                touched.append(source);
        }
        // Needs its own pass, because a counter may stand before its parent in the file. A
        // reference must be a whole number that some record carries as its excerpt number: "7"
        // links when there is an excerpt 7, while "7a" is passed over.
        for (const dsg::DesignationRecord& r : doc.designations) {
            bool whole = false;
            const int parent = r.parent_ref ? r.parent_ref->toInt(&whole) : 0;
            if (!whole || !by_excerpt.contains(r.excerpt_no) || !by_excerpt.contains(parent))
                continue;
            db->designations().set_designation_fields(
                by_excerpt.value(r.excerpt_no), {{QStringLiteral("parent_designation_id"), by_excerpt.value(parent)}});
        }
        // A designation without objections rolls up to none, as every row
        // written here already says; only those with objections are reckoned.
        QSet<QString> objected = db->designations().designation_ids_with_objections();
        // Removing the id from the set gives true only the first time, so an id met repeatedly is
        // rolled up once.
        for (const QString& id : remembered)
            if (objected.remove(id))
                roll_up(id);
    });
    // Sent once per source, after the transaction, so that a listener reading the case finds the
    // finished import.
    for (const QString& src : touched)
        announce(src);
    return result;
}

// Writes the designations in scope to a file and returns its path. No result means no open project
// or no spreadsheet output, and nothing is written then; an unknown format throws.
std::optional<QString> DesignationService::export_list(const QString& path, const QString& fmt, const QString& scope)
{
    if (!db || !db->has_project())
        return std::nullopt;
    // Has to run before build_document, which reads the records. A read-only case is left alone
    // and goes out with the times it already holds.
    if (!db->is_read_only())
        for (const QString& src : scope_sources(scope))
            resolve_ms_for_source(src);
    const dsg::DesignationDoc doc = build_document(scope);
    QByteArray bytes;
    if (fmt == QLatin1String("qhdesig")) {
        bytes = dsg::interchange::to_json(doc).toUtf8();
    } else if (fmt == QLatin1String("csv")) {
        bytes = dsg::interchange::encode_chart_csv(dsg::interchange::to_rows(doc));
    } else if (fmt == QLatin1String("xlsx")) {
        QString reason;
        bytes = dsg::interchange::encode_chart_xlsx(dsg::interchange::to_rows(doc), &reason);
        // Empty output is the encoder's sign of failure. Returning here keeps an empty file from
        // replacing one already at the path.
        if (bytes.isEmpty()) {
            logger.warning(QStringLiteral("the xlsx format is unavailable (%1)").arg(reason));
            return std::nullopt;
        }
    } else if (fmt == QLatin1String("oncue")) {
        bytes = dsg::interchange::to_oncue_text(doc).toUtf8();
    } else if (fmt == QLatin1String("ccs")) {
        bytes = dsg::interchange::to_ccs(doc).toUtf8();
    } else {
        throw dsg::InterchangeError(QStringLiteral("unknown_format"),
                                    QStringLiteral("unknown export format: '%1'").arg(fmt));
    }
    write_atomically(path, bytes);
    return path;
}

std::optional<QString> DesignationService::render_report(const QString& kind, const QString& scope,
                                                         const QString& title)
{
    // Checked before the project, so an unknown kind throws even when no case is open.
    if (!REPORT_KINDS().contains(kind))
        throw std::invalid_argument(QStringLiteral("unknown report kind: '%1'").arg(kind).toStdString());
    if (!db || !db->has_project())
        return std::nullopt;
    if (!db->is_read_only())
        for (const QString& src : scope_sources(scope))
            resolve_ms_for_source(src);
    const dsg::DesignationDoc doc = build_document(scope);
    const QString heading = title.isEmpty() ? dsg::report::default_title(kind) : title;
    if (kind == QLatin1String("court")) {
        QList<QVariantMap> scheme;
        for (const QVariant& v : color_scheme())
            scheme.append(v.toMap());
        return dsg::report::to_html(dsg::report::court_chart(doc, scheme), heading);
    }
    if (kind == QLatin1String("objection"))
        return dsg::report::objection_html(dsg::report::objection_report(doc), heading);
    if (kind == QLatin1String("list"))
        return dsg::report::designation_list_html(dsg::report::designation_list(doc), heading);
    // Only the excerpt kind gets this far. A kind added to REPORT_KINDS without a branch above
    // would be rendered as an excerpt report.
    QHash<QString, QString> texts;
    if (sources) {
        for (const QString& src : scope_sources(scope)) {
            // Guarded per source: when one transcript fails, its remaining excerpts go without
            // text while the other sources are still read. With no owner of the sources at all,
            // the report is made without any texts.
            try {
                const auto model = sources->model_for_source(src);
                if (!model)
                    continue;
                for (const dsg::DesignationRecord& r : db->designations().designation_records(src))
                    texts.insert(r.designation_id,
                                 model->range_text(r.start_page, r.start_line, r.end_page, r.end_line));
            } catch (const std::exception& e) {
                logger.debug(QStringLiteral("excerpt text skipped: %1").arg(QString::fromUtf8(e.what())));
            }
        }
    }
    return dsg::report::excerpt_html(doc, texts, heading);
}

std::optional<QString> DesignationService::export_report(const QString& path, const QString& kind, const QString& scope,
                                                         const QString& title)
{
    // Rendered in full before the file is touched, so an error or a missing project leaves an
    // existing report as it was.
    const std::optional<QString> html = render_report(kind, scope, title);
    if (!html)
        return std::nullopt;
    write_atomically(path, html->toUtf8());
    return path;
}
