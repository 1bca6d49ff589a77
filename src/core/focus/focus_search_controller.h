#pragma once

#include "core/focus/search_matches.h"
#include "core/services/pdf/pdf_service.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class CanvasObjectItem;
class SearchHighlightItem;

// The matches of a search in the focused page's document: every page is
// searched (recognised text included), the matches of the page showing are
// drawn over the item, and stepping past a match on another page turns the
// item to it through the PDF manager.
class FocusSearchController : public QObject
{
    Q_OBJECT

public:
    // Longer queries are cut: no word of a page is this long, and the search
    // engines scan every page for the whole text.
    static constexpr int MAX_QUERY_LENGTH = 512;

    explicit FocusSearchController(PDFService* service = nullptr, QObject* parent = nullptr);

    void set_pdf_service(PDFService* service) { m_service = service; }
    void set_focused_item(CanvasObjectItem* item);
    CanvasObjectItem* focused_item() const;
    SearchHighlightItem* highlight_layer() const;

    int search(const QString& query);
    QPair<int, int> next_match() { return step(1); }
    QPair<int, int> prev_match() { return step(-1); }
    void clear();
    QString query() const { return m_query; }
    // The current match counted from 1; 0 without matches.
    int current_number() const { return m_current >= 0 ? m_current + 1 : 0; }
    int match_count() const { return int(m_matches.size()); }
    const QList<search_matches::Match>& matches() const { return m_matches; }
    bool is_indexing() const;
    void on_page_changed(int page);

    // The page's matches in the item's coordinates, placed against its full
    // (uncropped) page so they stay on the words of a cropped page.
    static QRectF to_item_rect(const QRectF& points, const QRectF& full, double scale);

private:
    QPair<int, int> step(int delta);
    int current_page() const;
    void update_highlights();

    QPointer<PDFService> m_service;
    QPointer<CanvasObjectItem> m_item;
    QPointer<SearchHighlightItem> m_layer;
    QList<search_matches::Match> m_matches;
    int m_current = -1;
    QString m_query;
};
