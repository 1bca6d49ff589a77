#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class CaseConnection;

// The case's exhibit catalogue and the import of a single exhibit.
class ExhibitStore
{
public:
    struct DocumentInfo
    {
        int page_count = 0;
        std::optional<QSizeF> first_page_pt;
    };
    // Reads a document's page count and first-page size; never throws.
    using StructureReader = std::function<DocumentInfo(const QString& path)>;

    explicit ExhibitStore(CaseConnection& db);

    QVariantList get_case_exhibits(bool include_pending = false) const;
    QVariantList get_pending_documents() const;
    // Pending to landed for the rows whose path has the same key as `relative_path`.
    bool mark_document_landed(const QString& relative_path);
    std::optional<QVariantMap> get_exhibit_for_path(const QString& path) const;
    std::optional<QString> get_exhibit_id_for_path(const QString& path) const;
    QString add_exhibit(const QString& relative_path, const QString& alias, const QString& bates_prefix, int page_count,
                        std::optional<double> page_w_pt = std::nullopt, std::optional<double> page_h_pt = std::nullopt,
                        const QString& import_state = QStringLiteral("landed"));
    // The file's path in the Exhibits bucket, or empty with no case open.
    // Throws StorageError("io") when the copy fails; no row is added then.
    QString import_exhibit(const QString& source_path, const QString& alias = {}, const QString& bates_prefix = {});
    void remove_exhibit(const QString& exhibit_id);
    // {"added": [...], "missing": [...]}; writes nothing.
    QVariantMap sync_assets() const;

    // The built-in reader: only regular files starting with "%PDF-" are parsed.
    static DocumentInfo read_pdf_structure(const QString& path);

    static QString normalised_rel(const QString& path);
    // Whether stored UTF-8 text has the comparable key `key` (fast for clean paths).
    static bool stored_matches(QByteArrayView stored, const QString& key, const QByteArray& key_utf8);
    std::optional<QString> case_relative_key(const QString& path) const;

private:
    CaseConnection& m_db;
    StructureReader m_reader;
};
