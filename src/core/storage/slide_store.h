#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>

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

    // Whether this program has written the slide's row since the case was
    // opened (any column, or removed it): a row not written holds what the
    // case was opened with.
    bool wrote_since_open(const QString& slide_id) const { return m_written.contains(slide_id); }
    // The place this program last stored for the slide since the case was
    // opened, if it stored one.
    std::optional<qint64> order_written(const QString& slide_id) const
    {
        const auto it = m_order_written.constFind(slide_id);
        return it == m_order_written.cend() ? std::nullopt : std::optional<qint64>(*it);
    }
    // A case opened or closed: no row of it has been written yet.
    void forget_writes()
    {
        m_written.clear();
        m_order_written.clear();
    }

private:
    void delete_slide_rows(const QString& slide_id);

    CaseConnection& m_db;
    QSet<QString> m_written;
    QHash<QString, qint64> m_order_written;
};
