#pragma once

#include <QRectF>
#include <QString>
#include <QVariantMap>

class QObject;
class QTextDocument;

// Abilities only some canvas items have, asked for with dynamic_cast by code
// that sits below those items' libraries (the hydrator, the shortcuts, the
// focus controller) and so cannot name their classes.

// Focus mode's crop frame applies to it (pages and pictures).
class CroppableItem
{
public:
    virtual ~CroppableItem() = default;
    // True when the crop was asked of the case document, which wrote its
    // rows; false when the item's own rows are left to store.
    virtual bool crop(const QRectF& scene_crop) = 0;
    // A page shown anew in focus mode starts uncropped; pictures keep theirs.
    virtual void reset_crop_to_full_page() {}
};

// Shows its content again after it was built dormant or its render was
// dropped (pages, transcripts).
class WakeableItem
{
public:
    virtual ~WakeableItem() = default;
    virtual void wake_up() = 0;
    // Draws its whole content now, on this thread, for a picture that may
    // not wait for it (a printed sheet); false when it cannot be drawn.
    virtual bool make_whole() { return true; }
};

// Places children by longitude and latitude (maps).
class GeoAnchoringItem
{
public:
    virtual ~GeoAnchoringItem() = default;
    // Places every anchored child again; how many were placed.
    virtual int reproject_children() = 0;
    // Anchors a child from where it sits now; the stored record.
    virtual QVariantMap anchor_child(QObject* child) = 0;
    // "up", "down", "left" or "right": a quarter of the frame; false otherwise.
    virtual bool pan_step(const QString& direction) = 0;
};

// Shows either its native or its edited picture (imported images).
class TwoVersionItem
{
public:
    virtual ~TwoVersionItem() = default;
    // True when an edited version is stored and its file exists.
    virtual bool has_edit() const = 0;
    // "native" or "edited": the version shown.
    virtual QString active_version() const = 0;
    // "native" or "edited"; false (nothing changes) when it cannot show it.
    virtual bool set_active_version(const QString& version) = 0;
};

// Holds rich text (text boxes).
class TextContentItem
{
public:
    virtual ~TextContentItem() = default;
    virtual QTextDocument* document() const = 0;
    virtual QString to_plain_text() const = 0;
};
