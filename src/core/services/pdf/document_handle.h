#pragma once

#include <QString>
#include <memory>

class DocumentStore;
class PdfDocument;

// One borrow of a document from the store. Give it back with release() (a
// second call does nothing) or let the handle go out of scope.
class DocumentHandle
{
public:
    DocumentHandle() = default;
    DocumentHandle(DocumentStore* store, QString key, std::shared_ptr<PdfDocument> document);
    ~DocumentHandle();
    DocumentHandle(DocumentHandle&& other) noexcept;
    DocumentHandle& operator=(DocumentHandle&& other) noexcept;
    DocumentHandle(const DocumentHandle&) = delete;
    DocumentHandle& operator=(const DocumentHandle&) = delete;

    // Null once released or when the file could not be opened.
    PdfDocument* document() const { return m_released ? nullptr : m_document.get(); }
    const QString& key() const { return m_key; }
    bool released() const { return m_released; }
    void release();

private:
    DocumentStore* m_store = nullptr;
    QString m_key;
    std::shared_ptr<PdfDocument> m_document;
    bool m_released = false;
};
