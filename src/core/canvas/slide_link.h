#pragma once

#include <QString>
#include <QVariant>

class CanvasObjectItem;

// A canvas object's link to another slide of the deck: the "link" section
// {"slide_id": text}, mirrored in the container's properties so a copy
// carries it. While the show is live a press on a linked object follows it.
namespace slide_link {

inline constexpr char LINK_META_KEY[] = "link";

// The target of a stored value: a record holding a non-empty "slide_id";
// an empty text otherwise.
QString target_of(const QVariant& stored);

// The properties' link, else the stored section's; empty when there is none.
QString read_link(const CanvasObjectItem* child);
// Sets the link, or clears it for an empty id: the stored section then
// becomes null as a whole, since a record would only be merged into it.
// A number given as id is stored as its text.
void write_link(CanvasObjectItem* child, const QVariant& slide_id);
// The link a user chose (an empty id: none), asked of the case document as
// one write and one undo step named `text`; the item follows the record
// when it is told. Without a document the link is stored as write_link
// stores it. False when it links there already or was refused.
bool choose_link(CanvasObjectItem* child, const QVariant& slide_id, const QString& text);
// The properties follow a record drawn again (an undo, a redo): its link,
// or none.
void follow_record(CanvasObjectItem* child, const QVariantMap& metadata);
bool has_link(const CanvasObjectItem* child);
// Hydration: mirrors a stored link into the properties (nothing for a
// section without a target), writing it again only when it needs normalising.
void restore_link(CanvasObjectItem* child, const QVariant& stored_section);

} // namespace slide_link
