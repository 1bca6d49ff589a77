/*
 * Shows a deposition transcript on the canvas in an embedded reader and turns selections in it
 * into designation drafts. The source id in the object's container ties the parts together: it
 * selects the model to load, the designations to highlight, the drafts that count as its own and
 * the playback positions to follow. The reader is built on first need, so methods that only use it
 * check for it first. Deposition sources, the designation manager and the editor hook are shared
 * by all transcript objects through static slots, which must be filled before the features that
 * depend on them work.
 */
#include "core/transcript_object/transcript_controller_item.h"

#include "core/transcript_object/transcript_view.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_service.h"

#include <map>

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

Logger& logger = get_logger("core.canvas.transcript_object.transcript_controller_item");

// Allocated once and never deleted, so it stays usable however late in shutdown it is read. The
// manager and hook slots below do the same.
QPointer<QObject>& sources_owner()
{
    static QPointer<QObject>* owner = new QPointer<QObject>();
    return *owner;
}

DepositionSources*& sources_ptr()
{
    static DepositionSources* sources = nullptr;
    return sources;
}

QPointer<DesignationManager>& manager_slot()
{
    static auto* manager = new QPointer<DesignationManager>();
    return *manager;
}

std::function<void(TranscriptControllerItem*)>& editor_hook()
{
    static auto* hook = new std::function<void(TranscriptControllerItem*)>();
    return *hook;
}

} // namespace

CanvasItemOptions TranscriptControllerItem::transcript_options()
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = QString::fromLatin1(TYPE);
    return o;
}

void TranscriptControllerItem::set_deposition_sources(QObject* owner, DepositionSources* sources)
{
    sources_owner() = owner;
    sources_ptr() = sources;
}

// The sources pointer is raw and cannot tell when its target is gone. The owner's QPointer turns
// null when the owner is destroyed, and from then on this returns null. The owner must therefore
// not outlive the sources.
DepositionSources* TranscriptControllerItem::deposition_sources() { return sources_owner() ? sources_ptr() : nullptr; }

void TranscriptControllerItem::set_editor_hook(std::function<void(TranscriptControllerItem*)> hook)
{
    editor_hook() = std::move(hook);
}

TranscriptControllerItem::TranscriptControllerItem(CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent)
{
    m_rect = QRectF(0, 0, DEFAULT_W, DEFAULT_H);
    m_has_rect = true;
    set_entity_type(QStringLiteral("MEDIA"));
    // Needed before the metadata is restored below: restore_transcript_meta() writes into the
    // container's properties and does nothing without a container.
    init_container();
    create_handles();
    if (MatrixSlideObjects* m = MatrixSlideObjects::of(this)) {
        if (const std::optional<QVariantMap> stored = m->get_metadata(object_id()))
            restore_transcript_meta(stored->value(QString::fromLatin1(SECTION)).toMap());
        // A removed object hears nothing more.
        connect(m, &MatrixSlideObjects::object_removed, this, [this](const QString& id) {
            if (id == object_id())
                unsubscribe();
        });
    }
    subscribe();
}

TranscriptControllerItem::~TranscriptControllerItem() { unsubscribe(); }

// Drops earlier connections first, so a second call does not make each change redraw twice. The
// source id is compared when the signal arrives, not when connecting, so a rebound object needs no
// new subscription. A scheme change carries no source and redraws regardless, because colours come
// from the service.
void TranscriptControllerItem::subscribe()
{
    unsubscribe();
    if (DesignationService* service = context().designation_service) {
        subscriptions.append(
            connect(service, &DesignationService::designation_changed, this, [this](const QString& source) {
                if (source == source_id())
                    refresh_highlights_from_designations();
            }));
        subscriptions.append(connect(service, &DesignationService::scheme_changed, this,
                                     [this]() { refresh_highlights_from_designations(); }));
    }
}

void TranscriptControllerItem::unsubscribe()
{
    for (const QMetaObject::Connection& c : subscriptions)
        disconnect(c);
    subscriptions.clear();
}

// Builds the reader if there is none, so asking for the text also creates the embedded widget. The
// local variable hides the member `shown`, which holds the model.
std::optional<QString> TranscriptControllerItem::reader_html()
{
    TranscriptView* shown = ensure_reader();
    if (!shown)
        return std::nullopt;
    return shown->document()->toHtml();
}

// Creates the reader once and returns the same one afterwards. The proxy owns the view, and this
// item owns the proxy as its child. With no mouse buttons accepted, clicks pass through to the
// canvas item until set_reader_interactive() turns them on.
TranscriptView* TranscriptControllerItem::ensure_reader()
{
    if (view)
        return view;
    view = new TranscriptView();
    proxy = new QGraphicsProxyWidget(this);
    proxy->setWidget(view);
    proxy->setAcceptedMouseButtons(Qt::NoButton);
    view->set_interactive(false);
    place_proxy();
    return view;
}

// Takes its geometry from bounding_rect(), so it follows the editor's stretched rectangle as well
// as the stored one. Whatever changes either rectangle has to call this, or the text stays at its
// old place and size.
void TranscriptControllerItem::place_proxy()
{
    if (!proxy)
        return;
    const QRectF r = bounding_rect();
    proxy->setPos(r.topLeft());
    proxy->resize(r.size());
}

// A null model empties the reader and brings back the placeholder in paint_item(). Highlights come
// after loading because they address pages and lines of the text just loaded.
void TranscriptControllerItem::set_reader_model(std::shared_ptr<const qh::transcript::TranscriptModel> model)
{
    shown = std::move(model);
    TranscriptView* reader_view = ensure_reader();
    if (shown)
        reader_view->load(shown);
    else
        reader_view->clear_transcript();
    refresh_highlights_from_designations();
    update();
}

// The container's property is the only place the id is kept; without a container the object counts
// as unbound.
QString TranscriptControllerItem::source_id() const
{
    if (CanvasObjectContainer* c = container())
        return c->properties.value(QStringLiteral("source_id")).toString();
    return {};
}

// Stores the id and asks for it to be saved, but leaves the displayed text alone. Callers follow
// up with reload_source_model() to show the new source's transcript.
void TranscriptControllerItem::set_source_id(const QString& id)
{
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("source_id"), id);
    persist_state();
}

// Writes the property directly instead of through set_source_id(), since a value just read from
// the metadata needs no saving. An empty id leaves the present binding untouched.
void TranscriptControllerItem::restore_transcript_meta(const QVariantMap& section)
{
    const QString id = section.value(QStringLiteral("source_id")).toString();
    if (id.isEmpty())
        return;
    if (CanvasObjectContainer* c = container())
        c->properties.insert(QStringLiteral("source_id"), id);
}

void TranscriptControllerItem::persist_state()
{
    // Asked of the case document, which writes the section when it differs.
    MatrixSlideObjects* m = MatrixSlideObjects::of(this);
    if (!m || object_id().isEmpty() || is_drawing_record())
        return;
    if (!m->request_sections_stored(
            object_id(), {{MetadataSection::Transcript, {{QStringLiteral("source_id"), source_id()}}}}, this))
        logger.debug(QStringLiteral("transcript section of %1 not stored").arg(object_id()));
}

// Loads only while no model is shown, so waking again costs no reload, and a load that failed is
// tried again at the next wake.
void TranscriptControllerItem::wake_up()
{
    if (!shown && !source_id().isEmpty()) {
        try {
            if (DepositionSources* sources = deposition_sources())
                if (auto model = sources->model_for_source(source_id()))
                    set_reader_model(std::move(model));
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("transcript model not loaded: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    update();
}

// Unlike wake_up(), this fetches the model even when one is already shown, which is what makes a
// changed source id or a relinked file take effect.
void TranscriptControllerItem::reload_source_model()
{
    if (source_id().isEmpty())
        return;
    DepositionSources* sources = deposition_sources();
    if (!sources)
        return;
    try {
        auto model = sources->model_for_source(source_id());
        if (!model) {
            logger.warning(QStringLiteral("transcript %1 of source %2 has no model; it shows its placeholder")
                               .arg(object_id(), source_id()));
            return;
        }
        set_reader_model(std::move(model));
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("transcript reload failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TranscriptControllerItem::refresh_highlights_from_designations()
{
    if (!view || source_id().isEmpty())
        return;
    DesignationService* service = context().designation_service;
    if (!service)
        return;
    QList<TranscriptView::Band> bands;
    for (const QVariant& v : service->list_designations(source_id())) {
        const QVariantMap row = v.toMap();
        bands.append({{row.value(QStringLiteral("start_page")).toInt(), row.value(QStringLiteral("start_line")).toInt(),
                       row.value(QStringLiteral("end_page")).toInt(), row.value(QStringLiteral("end_line")).toInt()},
                      service->color_for(row)});
    }
    view->set_highlights(bands);
}

namespace {

// The row's lines in the reader; a malformed or foreign range selects nothing.
bool select_designation_lines(TranscriptView* reader, const QVariantMap& row)
{
    // toInt() gives 0 for a failed conversion as well as for a real zero, so each field carries
    // its own flag.
    bool ok[4] = {};
    const int sp = row.value(QStringLiteral("start_page")).toInt(&ok[0]);
    const int sl = row.value(QStringLiteral("start_line")).toInt(&ok[1]);
    const int ep = row.value(QStringLiteral("end_page")).toInt(&ok[2]);
    const int el = row.value(QStringLiteral("end_line")).toInt(&ok[3]);
    if (!reader || !(ok[0] && ok[1] && ok[2] && ok[3]))
        return false;
    return reader->select_range(sp, sl, ep, el);
}

} // namespace

bool TranscriptControllerItem::reveal_designation(const QString& designation_id)
{
    DesignationService* service = context().designation_service;
    if (designation_id.isEmpty() || !view || source_id().isEmpty() || !service)
        return false;
    std::optional<QVariantMap> row;
    try {
        row = service->get_designation(designation_id);
    } catch (const std::exception&) {
        return false;
    }
    // The id may name a designation of another source, whose page and line numbers would select
    // unrelated text here.
    if (!row || row->value(QStringLiteral("source_id")).toString() != source_id())
        return false;
    return select_designation_lines(view, *row);
}

// Only the sign of `step` counts: above 0 goes forward, anything else back, one designation at a
// time. The ends hold instead of wrapping. With starts at 10:5, 12:1 and 15:3 and the reader at
// 12:1, forward picks 15:3 and back picks 10:5; forward from 15:3 stays on 15:3.
bool TranscriptControllerItem::step_designation(int step)
{
    DesignationService* service = context().designation_service;
    if (!view || source_id().isEmpty() || !service)
        return false;
    QVariantList rows;
    try {
        rows = service->list_designations(source_id());
    } catch (const std::exception&) {
        return false;
    }
    // Reading order; the first row listed at a start wins.
    std::map<qh::transcript::LineKey, QVariantMap> by_start;
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        by_start.try_emplace(qh::transcript::LineKey{row.value(QStringLiteral("start_page")).toInt(),
                                                     row.value(QStringLiteral("start_line")).toInt()},
                             row);
    }
    if (by_start.empty())
        return false;
    // The start of a selection decides the position; the caret's row is used only when nothing is
    // selected.
    std::optional<qh::transcript::LineKey> here;
    if (const auto range = view->selected_range())
        here = qh::transcript::LineKey{(*range)[0], (*range)[1]};
    else
        here = view->line_of_row(view->textCursor().blockNumber());
    auto chosen = by_start.end();
    // A caret on a row without a transcript line has no place in the order, so forward begins at
    // the first designation and back at the last.
    if (!here)
        chosen = step > 0 ? by_start.begin() : std::prev(by_start.end());
    else if (step > 0) {
        // upper_bound() passes over a designation starting exactly here; otherwise stepping
        // forward would pick the current one again.
        chosen = by_start.upper_bound(*here);
        if (chosen == by_start.end())
            chosen = std::prev(by_start.end());
    } else {
        // The entry before lower_bound() is the nearest start strictly earlier: from 11:2 it finds
        // 12:1 and steps back to 10:5.
        chosen = by_start.lower_bound(*here);
        chosen = chosen == by_start.begin() ? by_start.begin() : std::prev(chosen);
    }
    // Selecting comes first, so a range the reader cannot show moves neither the video nor the
    // manager's selection.
    if (!select_designation_lines(view, chosen->second))
        return false;
    // The video goes to the testimony stepped to, as a click on its first
    // line takes it there.
    emit view->seek_requested(chosen->first.page, chosen->first.line);
    // The designation stepped to is the one a counter or an objection answers.
    if (DesignationManager* manager = designation_manager())
        manager->select_designation(chosen->second.value(QStringLiteral("designation_id")).toString());
    return true;
}

void TranscriptControllerItem::set_designation_manager(DesignationManager* manager) { manager_slot() = manager; }

DesignationManager* TranscriptControllerItem::designation_manager() { return manager_slot(); }

std::optional<std::array<int, 4>> TranscriptControllerItem::current_range() const
{
    if (!view || !view->model())
        return std::nullopt;
    if (const std::optional<TranscriptView::LineRange> r = view->selected_range())
        return *r;
    // While the video plays the caret sits on the spoken line.
    const std::optional<qh::transcript::LineKey> here = view->line_of_row(view->textCursor().blockNumber());
    if (!here)
        return std::nullopt;
    return std::array<int, 4>{here->page, here->line, here->page, here->line};
}

// The first value belongs to the start of a clip and the second to its end; mark_clip_start() and
// mark_clip_end() each use their own. It needs a character selection, so marking from a bare caret
// gets {0, 0}, as does a service that throws or proposes nothing.
std::pair<qint64, qint64> TranscriptControllerItem::proposed_trim() const
{
    DesignationService* service = context().designation_service;
    const auto chars = view ? view->selected_char_range() : std::nullopt;
    if (!service || !chars || source_id().isEmpty())
        return {0, 0};
    try {
        const auto trim = service->propose_trim(
            source_id(), {(*chars)[0], (*chars)[1], (*chars)[2], (*chars)[3], (*chars)[4], (*chars)[5]});
        return trim ? *trim : std::pair<qint64, qint64>{0, 0};
    } catch (const std::exception&) {
        return {0, 0};
    }
}

// The result is false in every case, so callers can report and leave in one statement. Without a
// manager there is nobody to notify and only the false remains.
bool TranscriptControllerItem::refuse(const char* code) const
{
    if (DesignationManager* manager = designation_manager())
        emit manager->mark_refused(QString::fromLatin1(code));
    return false;
}

bool TranscriptControllerItem::mark_clip_start()
{
    // A designation is filed against a source; a refusal is always said.
    if (source_id().isEmpty())
        return refuse("mark_no_source");
    const auto range = current_range();
    DesignationManager* manager = designation_manager();
    if (!range || !manager)
        return refuse("mark_no_selection");
    manager->set_draft_from(source_id(), (*range)[0], (*range)[1], proposed_trim().first);
    return true;
}

bool TranscriptControllerItem::mark_clip_end()
{
    if (source_id().isEmpty())
        return refuse("mark_no_source");
    const auto range = current_range();
    DesignationManager* manager = designation_manager();
    if (!range || !manager)
        return refuse("mark_no_selection");
    // Uses the last two numbers of the range where mark_clip_start() uses the first two: with 12:3
    // to 13:8 selected, the start mark takes 12:3 and the end mark 13:8.
    manager->set_draft_to(source_id(), (*range)[2], (*range)[3], proposed_trim().second);
    return true;
}

// Toggles only the first line of the current range, even when several are selected, and only if
// the reader has a row for it.
bool TranscriptControllerItem::toggle_pick_at_caret()
{
    const auto range = current_range();
    if (!range || !view || !view->row_of((*range)[0], (*range)[1]))
        return false;
    view->toggle_picked_line((*range)[0], (*range)[1]);
    return true;
}

// One manager serves all transcript objects, so its draft may belong to another source and must
// not be committed or cleared from here. A returned value also proves that designation_manager()
// is not null, which commit_clip() and cancel_authoring() rely on.
std::optional<DesignationManager::Draft> TranscriptControllerItem::own_draft() const
{
    DesignationManager* manager = designation_manager();
    if (!manager || !manager->has_draft() || source_id().isEmpty() || manager->draft().source_id != source_id())
        return std::nullopt;
    return manager->draft();
}

// With a draft of its own, true means the draft was handed to the manager, not that a designation
// was filed. Without one the answer comes from the reader's own clip request, or is false if there
// is no reader.
bool TranscriptControllerItem::commit_clip()
{
    // The marked ends win; a draft with one end files nothing and stays.
    if (own_draft()) {
        designation_manager()->commit_draft();
        return true;
    }
    QPointer<TranscriptView> reader(view);
    return reader && reader->request_clip();
}

// Drops the draft and the picked lines together in one call. False tells the caller there was
// nothing to cancel.
bool TranscriptControllerItem::cancel_authoring()
{
    bool dropped = false;
    if (own_draft()) {
        designation_manager()->clear_draft();
        dropped = true;
    }
    if (view && !view->picked_lines().isEmpty()) {
        view->clear_picked();
        dropped = true;
    }
    return dropped;
}

// Playback of another source is ignored. A time that maps to no line leaves the last highlight in
// place.
void TranscriptControllerItem::follow_position(const QString& active_source_id, qint64 global_ms)
{
    if (!view || source_id().isEmpty() || active_source_id != source_id())
        return;
    DepositionSources* sources = deposition_sources();
    if (!sources)
        return;
    const auto index = sources->sync_index_for_source(source_id());
    if (!index)
        return;
    const std::optional<qh::transcript::LineKey> line = index->line_at(global_ms);
    // Positions arrive more often than lines change: two in a row on the same line move the
    // highlight once.
    if (!line || line == last_followed)
        return;
    last_followed = line;
    view->highlight_line(line->page, line->line);
}

void TranscriptControllerItem::set_reader_interactive(bool on)
{
    // Has to come first, as the proxy and view are used below without a null check.
    ensure_reader();
    proxy->setAcceptedMouseButtons(on ? Qt::LeftButton | Qt::RightButton : Qt::NoButton);
    view->set_interactive(on);
}

// Lays a temporary rectangle over the stored one while the object is in the editor. m_rect is not
// touched, so passing no value brings the old geometry back. prepareGeometryChange() has to run
// before `stretched` changes, because bounding_rect() depends on it and the scene would otherwise
// keep a stale area.
void TranscriptControllerItem::set_editor_rect(const std::optional<QRectF>& rect)
{
    prepareGeometryChange();
    if (rect) {
        // The editor may change only the height.
        QRectF r = *rect;
        // An object 400 wide given a 600 by 900 rectangle is shown at 400 by 900.
        r.setWidth(m_rect.width());
        stretched = r;
        update_handles_visibility(false);
    } else {
        stretched.reset();
        update_handles_visibility();
    }
    place_proxy();
    update();
}

// The embedded reader does not follow the item's rectangle by itself, so it is placed again once
// the base class has applied the change.
void TranscriptControllerItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    CanvasObjectItem::apply_rect_change(rect, originator);
    place_proxy();
}

// The editor's rectangle wins while it is set. Painting and the reader's placement both go through
// here, which keeps frame and text aligned.
QRectF TranscriptControllerItem::bounding_rect() const { return stretched ? *stretched : m_rect; }

void TranscriptControllerItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = bounding_rect();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(120, 122, 130), 1));
    painter->setBrush(QColor(250, 250, 248));
    painter->drawRoundedRect(r, 6, 6);
    // With a model loaded, the child proxy paints the text over this background. The message below
    // is for an object without one, and its wording tells an unbound object from one whose source
    // gave no transcript.
    if (shown)
        return;
    QFont f = painter->font();
    f.setPointSizeF(14);
    painter->setFont(f);
    painter->setPen(QColor(150, 152, 160));
    painter->drawText(r, Qt::AlignCenter,
                      source_id().isEmpty() ? qh::tr("Transcript") : qh::tr("Transcript could not be read"));
}

// Refuses while `stretched` is set, since the object is then already in the editor. False also
// means that no hook has been installed.
bool TranscriptControllerItem::open_in_editor()
{
    if (!editor_hook() || stretched)
        return false;
    editor_hook()(this);
    return true;
}

// Tests the same conditions as open_in_editor() up front, so a double click the editor does not
// take still reaches the base class.
void TranscriptControllerItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && editor_hook() && !stretched) {
        event->accept();
        editor_hook()(this);
        return;
    }
    CanvasObjectItem::mouseDoubleClickEvent(event);
}
