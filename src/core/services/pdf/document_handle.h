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
    PdfDocument* document() const { return _released ? nullptr : _document.get(); }
    const QString& key() const { return _key; }
    bool released() const { return _released; }
    void release();

private:
    DocumentStore* _store = nullptr;
    QString _key;
    std::shared_ptr<PdfDocument> _document;
    bool _released = false;
};
