#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class PdfDocument;

// Documents opened ahead of use while the user points at files. A claimer
// takes the document out and owns it from then on; unclaimed ones are closed
// oldest first beyond the cap, because the gesture that fills the cache is
// merely moving the mouse over the file tree.
class PdfHandoffCache
{
public:
    static constexpr int MAX_UNCLAIMED = 4;

    PdfHandoffCache() = default;
    ~PdfHandoffCache();
    PdfHandoffCache(const PdfHandoffCache&) = delete;
    PdfHandoffCache& operator=(const PdfHandoffCache&) = delete;

    void preload_file(const QString& path);
    // The held document (now the caller's), or null.
    std::shared_ptr<PdfDocument> get_preloaded_doc(const QString& path);
    void clear_cache();

    QStringList held_keys() const;

private:
    QList<QPair<QString, std::shared_ptr<PdfDocument>>> m_preloaded_docs; // oldest first
};
