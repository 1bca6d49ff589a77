#pragma once

// Selected PDF and image files as print sources: each PDF page and each
// image gets a key on its durable id and a one-item scene, so a file prints
// through the same stack as a slide. GUI thread only: PDF documents are
// bound to the thread that opened them.

#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>
#include <vector>

class ImageFileRegistry;
class PdfDocument;
class PDFPagesRegistry;
class QGraphicsScene;

namespace print_file_sources {

inline constexpr double MIN_RENDER_DPI = 48.0;
inline constexpr double MAX_RENDER_DPI = 300.0;
inline constexpr double DPI_STEP = 24.0;
inline constexpr int RENDER_CACHE_SIZE = 3;
inline constexpr double DEFAULT_IMAGE_DPI = 96.0;

// The resolution a page is rasterised at for a painter resolution: 24-dpi
// steps (halves to even) within 48 to 300, so zooming reuses one render.
double resolution_bucket(double dpi);
// The physical size an image claims, in points (96 dpi when it states none).
QSizeF image_size_pt(const QImage& image);

// Least recently used page renders.
class RenderCache
{
public:
    struct Key
    {
        const void* document = nullptr;
        int page = 0;
        double bucket = 0.0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    explicit RenderCache(int capacity = RENDER_CACHE_SIZE);
    int capacity() const { return m_capacity; }
    int size() const { return int(m_entries.size()); }
    // A hit becomes the most recent entry.
    QImage find(const Key& key);
    void store(const Key& key, const QImage& image);
    void clear() { m_entries.clear(); }

private:
    int m_capacity;
    std::vector<std::pair<Key, QImage>> m_entries; // most recent last
};

// One PDF page, rasterised at paint time at the resolution it is drawn at.
class PdfPageItem : public QGraphicsItem
{
public:
    PdfPageItem(std::shared_ptr<PdfDocument> document, int page_index, const QSizeF& size_pt,
                std::shared_ptr<RenderCache> cache, QString path);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::shared_ptr<PdfDocument> m_document;
    int m_page;
    QSizeF m_size;
    std::shared_ptr<RenderCache> m_cache;
    QString m_path;
};

class ImageFileItem : public QGraphicsItem
{
public:
    ImageFileItem(QImage image, const QSizeF& size_pt);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QImage m_image;
    QSizeF m_size;
};

// Never black: a black box on a printed exhibit reads as a redaction.
void paint_placeholder(QPainter* painter, const QRectF& rect);

} // namespace print_file_sources

// The contents of one Print tab. Owns the open documents and closes them on
// clear(), so no document stays open and locked after the case goes.
class PrintFileSources
{
public:
    // The registries name the pages and pictures; without one, files of
    // that kind are skipped as unprintable.
    PrintFileSources(PDFPagesRegistry* pages, ImageFileRegistry* images);
    ~PrintFileSources();
    PrintFileSources(const PrintFileSources&) = delete;
    PrintFileSources& operator=(const PrintFileSources&) = delete;

    // Replaces the contents and answers the keys in print order: one per PDF
    // page, one per image; other files are skipped and logged.
    QStringList load(const QStringList& paths);
    void clear();
    QStringList keys() const { return m_order; }
    QString path_of(const QString& key) const;
    // The one-item scene a key draws, built once; nothing for an unknown,
    // unreadable or non-file key (the preview draws a placeholder instead).
    QGraphicsScene* scene_for(const QString& key);

private:
    struct Record
    {
        QString path;
        int index = 0;
    };

    void record(const QString& key, const QString& path, int index);

    QPointer<PDFPagesRegistry> m_pages;
    ImageFileRegistry* m_images;
    QHash<QString, Record> m_records;
    QStringList m_order;
    QHash<QString, std::shared_ptr<PdfDocument>> m_documents;
    QHash<QString, std::shared_ptr<QGraphicsScene>> m_scenes;
    std::shared_ptr<print_file_sources::RenderCache> m_cache;
};
