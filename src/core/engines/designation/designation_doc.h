#pragma once

#include "core/engines/designation/page_line.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one form in which designations leave or enter a case.
namespace qh::designation {

struct SourceRef
{
    QString source_key; // content hash, else display name, else source id
    QString deponent;
    QString media_path; // carried unchanged
    QString container; // carried unchanged
    QString sync_kind; // carried unchanged
    QList<QJsonArray> embedded_sync; // carried unchanged, each entry as it is
    bool operator==(const SourceRef&) const = default;
};

struct ObjectionRec
{
    QString objecting_party;
    QStringList grounds;
    QString basis_text;
    QString response_text;
    QString status = QStringLiteral("pending");
    std::optional<Range> sub_range; // none: the whole designation
    QString ruling_by;
    double ruling_ts = 0.0; // seconds since the Unix epoch; 0.0 when not ruled
    QString ruling_note;
    bool operator==(const ObjectionRec&) const = default;
};

// One designation, as the case stores it and as files carry it. The
// interchange files carry the fields above `sync_status`; the case row has
// every field but `parent_ref` and `objections` (its objections are rows of
// their own).
struct DesignationRecord
{
    QString designation_id{};
    QString source_id{}; // the case's source; files match by `source_key`
    QString source_key{};
    int excerpt_no = 0;
    QString label{};
    QString party{};
    QString designation_type = QStringLiteral("affirmative");
    std::optional<QString> parent_ref{}; // excerpt number (as text) of the answered designation
    std::optional<QString> parent_designation_id{}; // id of the answered designation, in the case
    int start_page = 0;
    int start_line = 0;
    int end_page = 0;
    int end_line = 0;
    std::optional<qint64> start_ms{}; // present only when synchronised
    std::optional<qint64> end_ms{};
    QString category{};
    QString color{};
    QString notes{};
    bool sealed = false;
    int exchange_round = 1;
    QString objection_status = QStringLiteral("none");
    QString ruling_by{};
    QString sync_status = QStringLiteral("synced");
    std::optional<double> created_ts{}; // seconds since the Unix epoch; none: now
    qint64 start_trim_ms = 0;
    qint64 end_trim_ms = 0;
    QList<ObjectionRec> objections{};

    Range range() const { return {{start_page, start_line}, {end_page, end_line}}; }
    bool operator==(const DesignationRecord&) const = default;
};

struct DesignationDoc
{
    QString format = QStringLiteral("quillharbor.designations");
    QString version = QStringLiteral("1.0");
    QJsonObject case_info; // "case" in the file; carried unchanged
    QJsonObject exchange; // carried unchanged
    QList<SourceRef> sources;
    QList<DesignationRecord> designations;

    const SourceRef* source(const QString& key) const;
    bool operator==(const DesignationDoc&) const = default;
};

} // namespace qh::designation
