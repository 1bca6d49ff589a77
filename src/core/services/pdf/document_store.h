#pragma once

#include "core/services/pdf/document_handle.h"
#include "core/services/pdf/document_ledger.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PdfDocument;

// Shared owner of open documents. Callers borrow through a handle and never
// close; a document closes only when nobody holds it, and up to max_idle unheld
// documents stay open so a second look at a file is not a cold open.
class DocumentStore
{
public:
    static constexpr int DEFAULT_MAX_IDLE = 8;
    using Opener = std::function<std::shared_ptr<PdfDocument>(const QString& path)>;

    explicit DocumentStore(int max_idle = DEFAULT_MAX_IDLE, Opener opener = {});
    ~DocumentStore();
    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    DocumentHandle acquire(const QString& path);
    // Closes every unheld document; returns the keys still held.
    QStringList close_all();
    bool is_open(const QString& path) const;
    int refcount(const QString& path) const;
    int open_count() const { return int(m_docs.size()); }

private:
    friend class DocumentHandle;
    void release_key(const QString& key);
    void close_key(const QString& key);
    void sweep();

    DocumentLedger m_ledger;
    QHash<QString, std::shared_ptr<PdfDocument>> m_docs;
    Opener m_opener;
};
