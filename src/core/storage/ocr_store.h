#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class CaseConnection;

// Stored text recognition: one row per document page, plus a verdict row
// (page_index -1) per document.
class OcrStore
{
public:
    explicit OcrStore(CaseConnection& db) : m_db(db) {}

    struct PageRow
    {
        QString source_path;
        qint64 page_index = 0;
        QString status;
        QString engine;
        QByteArray words;
        double source_mtime = 0.0;
        qint64 source_size = 0;
    };

    void ocr_save_pages(const QList<PageRow>& rows);
    // Without an engine every row, verdict included; with one, its page rows.
    QVariantList ocr_get_pages(const QString& source_path, const std::optional<QString>& engine = std::nullopt) const;
    QList<qint64> ocr_done_page_indices(const QString& source_path,
                                        const std::optional<QString>& engine = std::nullopt) const;
    // "not_needed", "done", "partial", or none for an unknown document.
    std::optional<QString> ocr_document_status(const QString& source_path) const;
    void ocr_clear(const QString& source_path);

private:
    CaseConnection& m_db;
};
