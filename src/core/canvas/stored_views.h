#pragma once

#include "core/canvas/stored_metadata.h"

#include <optional>

// Every view of one stored document, decoded at once. The workers that
// parse a large slide's rows decode their documents too, and the window's
// thread adopts them with the document: building an item then reads no
// section by name (the first reads of documents made on another thread
// were most of what reading them cost).
namespace stored_metadata {

struct DocumentViews
{
    QVariantMap document; // held: its data stays as decoded
    std::optional<Interaction> interaction;
    std::optional<Visuals> visuals;
    std::optional<bool> has_brush_color;
    std::optional<Identity> identity;
    std::optional<bool> has_transform;
    std::optional<QVariantMap> transform;
    std::optional<transform_service::StoredPlace> place;
    std::optional<std::optional<QRectF>> rect;
    std::optional<QRectF> rect_or_empty;
    std::optional<QVariantMap> geometry;
};

// Any thread.
DocumentViews decode_all(const QVariantMap& metadata);
// The calling thread's reads of `views.document` are answered from `views`.
void adopt(DocumentViews views);
// The same; the views it stops holding to make room are moved to `evicted`
// (left empty by the caller) instead of being freed here. Views decoded on
// another thread are freed there, or on a pool thread: freeing them on the
// window's thread waited for that thread's allocator, once 350 ms.
void adopt(DocumentViews views, DocumentViews& evicted);

} // namespace stored_metadata
