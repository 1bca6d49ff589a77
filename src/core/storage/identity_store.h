#pragma once

#include <QString>
#include <QStringList>

class CaseConnection;

// Durable ids of PDF books and pages, image files and transcripts: minted
// once per key and found again by it. Minting commits without the saved notice.
class IdentityStore
{
public:
    explicit IdentityStore(CaseConnection& db) : m_db(db) {}

    QString get_or_create_pdf_book(const QString& path_key);
    QString get_or_create_pdf_page(const QString& book_uid, qint64 page_no);
    QString get_or_create_image_file(const QString& path_key);
    QString get_or_create_transcript(const QString& path_key);
    QString get_or_create_transcript_page(const QString& transcript_id, qint64 page_no);

    void link_transcript_source(const QString& transcript_id, const QString& source_id);
    QString transcript_for_source(const QString& source_id) const;
    QStringList sources_for_transcript(const QString& transcript_id) const;

    // kind, "_", 12 lowercase hexadecimal digits.
    static QString new_id(const QString& kind);

private:
    CaseConnection& m_db;
};
