#pragma once

#include "core/engines/designation/designation_doc.h"
#include "core/storage/sqlite_statement.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <optional>

class CaseConnection;

// The one designation record: the engines' record is the row's shape too
// (`designation_row` converts).
using DesignationRecord = qh::designation::DesignationRecord;

struct ObjectionRecord
{
    QString objecting_party{};
    QString grounds{};
    QString basis_text{};
    QString response_text{};
    QString status = QStringLiteral("pending");
    std::optional<qint64> sub_start_page{};
    std::optional<qint64> sub_start_line{};
    std::optional<qint64> sub_end_page{};
    std::optional<qint64> sub_end_line{};
    QString ruling_by{};
    double ruling_ts = 0.0;
    QString ruling_note{};
    std::optional<double> created_ts{}; // none: now
};

struct ColorRuleRecord
{
    QString objection_status = QStringLiteral("*");
    QString category = QStringLiteral("*");
    QString legend_name{};
    qint64 ord = 0;
};

// Designations, their objections and the designation colour rules. Every
// write is a content write.
class DesignationStore
{
public:
    explicit DesignationStore(CaseConnection& db) : m_db(db) {}

    using Designation = DesignationRecord;

    using Objection = ObjectionRecord;

    using ColorRule = ColorRuleRecord;

    // One UTF-8 buffer per text column of a designation row.
    using TextScratch = std::array<QByteArray, 13>;

    static const QStringList& DESIGNATION_FIELDS();
    static const QStringList& OBJECTION_FIELDS();

    // Insert or replace of the whole row; fields not given take their defaults.
    void add_designation(const QString& designation_id, const QString& source_id, qint64 start_page, qint64 start_line,
                         qint64 end_page, qint64 end_line, qint64 start_ms, qint64 end_ms,
                         const Designation& fields = {});
    // The whole row from the record: its id, source, range and times (absent
    // times stored as 0) with every other field.
    void add_designation(const Designation& record);
    // Whole rows as add_designation writes them, many through one prepared
    // statement (an import's rows). Lives within one open case.
    class RowWriter
    {
    public:
        explicit RowWriter(DesignationStore& store);
        RowWriter(const RowWriter&) = delete;
        RowWriter& operator=(const RowWriter&) = delete;
        ~RowWriter();
        void write(const Designation& record);

    private:
        DesignationStore& m_store;
        // Before the statement: its bindings point into these buffers.
        TextScratch m_text;
        std::optional<SqliteStatement> m_statement;
    };
    void update_designation_range(const QString& designation_id, qint64 start_page, qint64 start_line, qint64 end_page,
                                  qint64 end_line, qint64 start_ms, qint64 end_ms);
    void update_designation(const QString& designation_id, qint64 start_ms, qint64 end_ms);
    void set_designation_end(const QString& designation_id, qint64 end_page, qint64 end_line, qint64 end_ms);
    // Throws StorageError("invalid_argument") naming unknown fields; writes nothing then.
    void set_designation_fields(const QString& designation_id, const QVariantMap& fields);
    // Empty `source_id` means every source.
    QVariantList get_designations(const QString& source_id = {}, bool with_objections = false) const;
    // Every designation id of the case; and those that carry objections.
    QSet<QString> designation_ids() const;
    // Rows an import stored for a deposition the case did not have.
    QSet<QString> designation_ids_without_source() const;
    // What a row without an id in a file is matched on: its source, range,
    // party and type. Every designation, oldest row first.
    struct Citation
    {
        QString designation_id{};
        QString source_id{};
        int start_page = 0;
        int start_line = 0;
        int end_page = 0;
        int end_line = 0;
        QString party{};
        QString designation_type{};
    };
    QList<Citation> designation_citations() const;
    QSet<QString> designation_ids_with_objections() const;
    // One designation by id, or none.
    std::optional<QVariantMap> get_designation(const QString& designation_id) const;
    // The highest excerpt number of a source's designations, 0 for none.
    qint64 max_excerpt_no(const QString& source_id) const;
    // The same rows as records (without their objections).
    QList<Designation> designation_records(const QString& source_id = {}) const;
    // The designation's row only: its objections and the designations that
    // name it as parent stay in the file.
    void delete_designation(const QString& designation_id);
    int reassign_designations(const QString& from_source_id, const QString& to_source_id);

    void add_objection(const QString& objection_id, const QString& designation_id, const Objection& fields = {});
    QVariantList get_objections(const QString& designation_id) const;
    void update_objection(const QString& objection_id, const QVariantMap& fields);
    void delete_objection(const QString& objection_id);
    std::optional<QString> objection_designation_id(const QString& objection_id) const;

    QVariantList get_color_scheme() const;
    void set_color_scheme_entry(const QString& scheme_id, const QString& party, const QString& designation_type,
                                const QString& color, const ColorRule& rule = {});

private:
    void partial_update(const char* table, const char* key_column, const QString& id, const QVariantMap& fields,
                        const QStringList& allowed, const char* what);

    CaseConnection& m_db;
};
