#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ProjectDatabase;

struct DesignationRecord
{
    QString label{};
    QString party{};
    QString designation_type = QStringLiteral("affirmative");
    std::optional<QString> parent_designation_id{};
    QString category{};
    QString color{};
    qint64 exchange_round = 1;
    qint64 excerpt_no = 0;
    QString notes{};
    QString objection_status = QStringLiteral("none");
    QString ruling_by{};
    qint64 sealed = 0;
    QString source_key{};
    QString sync_status = QStringLiteral("synced");
    std::optional<double> created_ts{}; // none: now
    qint64 start_trim_ms = 0;
    qint64 end_trim_ms = 0;
};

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
    explicit DesignationStore(ProjectDatabase& db) : m_db(db) {}

    using Designation = DesignationRecord;

    using Objection = ObjectionRecord;

    using ColorRule = ColorRuleRecord;

    static const QStringList& DESIGNATION_FIELDS();
    static const QStringList& OBJECTION_FIELDS();

    // Insert or replace of the whole row; fields not given take their defaults.
    void add_designation(const QString& designation_id, const QString& source_id, qint64 start_page, qint64 start_line,
                         qint64 end_page, qint64 end_line, qint64 start_ms, qint64 end_ms,
                         const Designation& fields = {});
    void update_designation_range(const QString& designation_id, qint64 start_page, qint64 start_line, qint64 end_page,
                                  qint64 end_line, qint64 start_ms, qint64 end_ms);
    void update_designation(const QString& designation_id, qint64 start_ms, qint64 end_ms);
    void set_designation_end(const QString& designation_id, qint64 end_page, qint64 end_line, qint64 end_ms);
    // Throws StorageError("invalid_argument") naming unknown fields; writes nothing then.
    void set_designation_fields(const QString& designation_id, const QVariantMap& fields);
    // Empty `source_id` means every source.
    QVariantList get_designations(const QString& source_id = {}, bool with_objections = false) const;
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

    ProjectDatabase& m_db;
};
