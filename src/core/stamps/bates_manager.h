#pragma once

#include "core/models/object_record.h"
#include "core/stamps/bates_generator.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class BatesTextBoxItem;
class CanvasObjectItem;
class CaseDocument;
class MatrixSlideObjects;
class ExhibitStickerItem;

// Places, re-texts, styles, locks, hides and removes Bates stamps and places
// exhibit stickers; one per main window (the `bates_manager` slot). It holds
// the one record of run settings every bar and menu reads and writes, seeded
// from the open case's Bates defaults when a case opens. Placing and
// removing are undoable: one Apply, one Batch Apply and one removal are one
// step each.
//
// The page item acted on is the focused PDF page in focus mode, else the
// selected page or picture (or the parent of a selected stamp); the stamp
// styled, locked or hidden is the focused stamp, else the selected one. Only
// a focused stamp is re-texted by new run settings.
class BatesManager : public QObject
{
    Q_OBJECT

public:
    // Gap between a new stamp and its parent's bottom-right corner.
    static constexpr double CORNER_INSET = 20;

    explicit BatesManager(QObject* parent = nullptr);

    BatesRunSettings run_settings() const { return m_settings; }
    // Takes the record (clamped); every bar shows it.
    void set_run_settings(const BatesRunSettings& settings);
    // Defaults again, then the open case's `bates_prefix`, `bates_start`
    // and `bates_digits` over them.
    void seed_from_case();

    static QStringList bates_texts_for_pages(const BatesRunSettings& settings, int page_count);
    static QString bates_text_for_page(const BatesRunSettings& settings, int page_index);

    CanvasObjectItem* active_page_item() const;
    // In focus mode the focused stamp; otherwise the selected stamp, else the
    // stamp on the page the selected page item shows.
    BatesTextBoxItem* focused_stamp() const;

    // One stamp on the parent, labelled `page_index` (not undoable by itself).
    BatesTextBoxItem* create_bates_item(CanvasObjectItem* parent, int page_index, const QString& text = {});
    // Apply Bates on the active page item: one undo step; focus moves to the
    // new stamp when focus mode is on.
    BatesTextBoxItem* apply_bates();
    // A stamp for the page the item shows (-1 for a picture), one undo step.
    BatesTextBoxItem* add_bates(CanvasObjectItem* item);
    // A stamp for every page of the item's document, one undo step; the
    // number of stamps placed.
    int batch_apply_bates();
    int batch_apply_to(CanvasObjectItem* parent);
    // The current page's first stamp of the active page item.
    bool remove_bates();
    bool remove_bates_item(CanvasObjectItem* parent, int page_index);
    void reset_bates();
    // Every stamp of the active page item, of every page, one undo step.
    int remove_all_bates();
    // That stamp only, one undo step; a locked stamp stays.
    bool remove_stamp(BatesTextBoxItem* stamp);

    // A sticker at the item's top-left corner, one undo step.
    ExhibitStickerItem* add_exhibit_sticker(CanvasObjectItem* item);
    ExhibitStickerItem* add_exhibit_sticker_to_active() { return add_exhibit_sticker(active_page_item()); }
    // The lowest number from 1 that no sticker of the case shows; "1"
    // without a case.
    static QString next_exhibit_number();

    // A fill for the stamps and stickers among `items`, one undo step; false
    // when there were none.
    bool set_fill(const QList<CanvasObjectItem*>& items, const QColor& color);

    // How many pages the document at `path` has; reads the file by default.
    using PageCount = std::function<int(const QString& path)>;
    void set_page_count_provider(PageCount provider) { m_page_count = std::move(provider); }

    // The case document stamps are placed through: each Apply or Batch
    // Apply is one request, its stamps written as records and built by the
    // canvas from them; what it refuses is not placed. Without one, the
    // stamps are placed as items.
    void set_document(CaseDocument* document);

public slots:
    // The bars' actions (results dropped), so they connect without a lambda.
    void apply_bates_slot() { apply_bates(); }
    void remove_bates_slot() { remove_bates(); }
    void batch_apply_bates_slot() { batch_apply_bates(); }
    void add_exhibit_sticker_slot() { add_exhibit_sticker_to_active(); }
    void on_bates_properties_changed(const QVariantMap& record);
    void on_bates_text_properties_changed(const QVariantMap& properties);
    void on_bates_lock_toggled(bool locked);
    void on_bates_hide_toggled(bool hidden);

signals:
    void run_settings_changed(const QVariantMap& record);

private:
    int page_count_of(const CanvasObjectItem* item) const;
    QList<BatesTextBoxItem*> stamps_of(const CanvasObjectItem* parent) const;
    bool remove_items(const QList<BatesTextBoxItem*>& stamps, const QString& text);
    // The records `records_of` makes (from the parent's record, the
    // registry and the first free stacking place), asked of the case
    // document as one step named `text`; the items the canvas built of them,
    // none when the document refused. Nothing without a document.
    using RecordsOf = std::function<QList<ObjectRecord>(const ObjectRecord&, MatrixSlideObjects&, int)>;
    std::optional<QList<CanvasObjectItem*>> place_records(CanvasObjectItem* parent, const RecordsOf& records_of,
                                                          const QString& text);
    // The stamps labelling `labels` (page index and text) of `parent`, as
    // place_records places them.
    std::optional<QList<BatesTextBoxItem*>> place_as_records(CanvasObjectItem* parent,
                                                             const QList<std::pair<int, QString>>& labels,
                                                             const QString& text);

    BatesRunSettings m_settings;
    PageCount m_page_count;
    QPointer<CaseDocument> m_document;
};
