#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

class CaseConnection;

struct SlideRecord
{
    QString deck_id{};
    QString title{};
    qint64 slide_order = 0;
    qint64 page_number = 0;
    QString pdf_path{};
    QString state_json = QStringLiteral("{}");
    QString metadata_json = QStringLiteral("{}");
};

// Slides, decks and slide thumbnails.
class SlideStore
{
public:
    explicit SlideStore(CaseConnection& db) : m_db(db) {}

    using Slide = SlideRecord;

    // Inserts, or overwrites every other column of an existing slide.
    void save_slide(const QString& slide_id, const Slide& slide = {});
    void save_slide_order(const QList<QPair<QString, qint64>>& order);
    QVariantList get_ordered_slides() const;
    void update_slide_title(const QString& slide_id, const QString& title);
    // The slide row, its objects, its thumbnail and the placements on it.
    void delete_slide(const QString& slide_id);

    void save_deck(const QString& deck_id, const QString& title = {}, qint64 deck_order = 0);
    QVariantList get_ordered_decks() const;
    void update_deck_title(const QString& deck_id, const QString& title);
    // Every slide of the deck, then the deck, in one transaction.
    void delete_deck(const QString& deck_id);

    // Commits without the saved notice.
    void save_slide_thumbnail(const QString& slide_id, const QByteArray& png);
    QByteArray get_slide_thumbnail(const QString& slide_id) const;
    // The stored thumbnails of the case by slide id, in one query (a case of
    // hundreds of slides asked once per slide at open).
    QHash<QString, QByteArray> get_slide_thumbnails() const;

private:
    void delete_slide_rows(const QString& slide_id);

    CaseConnection& m_db;
};
