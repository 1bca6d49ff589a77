/*
 * Ties one hold in the store to one object's lifetime, giving the key back at most once: on
 * release(), on being assigned over or on destruction. The store is not owned and must outlive a
 * handle that still has a key to return.
 */
#include "core/services/pdf/document_handle.h"

#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_document.h"

DocumentHandle::DocumentHandle(DocumentStore* store, QString key, std::shared_ptr<PdfDocument> document)
    : m_store(store), m_key(std::move(key)), m_document(std::move(document))
{
}

DocumentHandle::~DocumentHandle() { release(); }

DocumentHandle::DocumentHandle(DocumentHandle&& other) noexcept
    : m_store(other.m_store),
      m_key(std::move(other.m_key)),
      m_document(std::move(other.m_document)),
      m_released(other.m_released)
{
    // The moved-from handle counts as released, so its destructor cannot give the same hold back
    // twice.
    other.m_store = nullptr;
    other.m_released = true;
}

DocumentHandle& DocumentHandle::operator=(DocumentHandle&& other) noexcept
{
    if (this != &other) {
        // The current hold goes back first, while m_key still names it.
        release();
        m_store = other.m_store;
        m_key = std::move(other.m_key);
        m_document = std::move(other.m_document);
        m_released = other.m_released;
        other.m_store = nullptr;
        other.m_released = true;
    }
    return *this;
}

void DocumentHandle::release()
{
    if (m_released)
        return;
    m_released = true;
    // This reference goes before the store is told, as release_key may close the document at once.
    // An empty key means there is no hold to return.
    m_document.reset();
    if (m_store && !m_key.isEmpty())
        m_store->release_key(m_key);
}
