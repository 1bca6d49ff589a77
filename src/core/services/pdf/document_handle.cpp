#include "core/services/pdf/document_handle.h"

#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_document.h"

DocumentHandle::DocumentHandle(DocumentStore* store, QString key, std::shared_ptr<PdfDocument> document)
    : _store(store), _key(std::move(key)), _document(std::move(document))
{
}

DocumentHandle::~DocumentHandle() { release(); }

DocumentHandle::DocumentHandle(DocumentHandle&& other) noexcept
    : _store(other._store),
      _key(std::move(other._key)),
      _document(std::move(other._document)),
      _released(other._released)
{
    other._store = nullptr;
    other._released = true;
}

DocumentHandle& DocumentHandle::operator=(DocumentHandle&& other) noexcept
{
    if (this != &other) {
        release();
        _store = other._store;
        _key = std::move(other._key);
        _document = std::move(other._document);
        _released = other._released;
        other._store = nullptr;
        other._released = true;
    }
    return *this;
}

void DocumentHandle::release()
{
    if (_released)
        return;
    _released = true;
    _document.reset();
    if (_store && !_key.isEmpty())
        _store->release_key(_key);
}
