/*
 * Moves the stage between normal work and focus on one canvas item, and keeps bars, PDF page
 * state, search and colours in step with that item. A focus signal is put off to the event loop
 * and then runs as a transition, which enters the new item or leaves focus. Entering derives a bar
 * key from the item, brings up its document, fills the bar and remembers the item, which later
 * page updates check before they touch it. Bars are built on first need, so refreshes use lookups
 * that do not build. Changes to annotations, colour and text go to the case document where there
 * is one.
 */
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "core/kinds/object_kind.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/engines/resources/case_index.h"
#include "core/focus/focus_color_command.h"
#include "core/focus/focus_mode_controller.h"
#include "core/focus/focus_search_controller.h"
#include "core/focus/text_properties.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/document/case_document.h"
#include "core/image_tools/text_box_content.h"
#include "core/runtime/translation.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/services/ocr/ocr_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/transcript_focus_bar.h"
#include "ui/panels/focus_bars/focus_navigators.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/widgets/buttons/default_checkbox.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

namespace {

Logger& logger = get_logger("ui.panels.focus_bars.focus_mode_manager");

// Hands out the context's pointer unchecked, and the callers here dereference it at once. The
// matrix must therefore exist whenever a transition finds a focused id or an annotation switch
// asks for a redraw.
MatrixSlideObjects* matrix() { return context().matrix.data(); }

// The argument is the state being switched to, so true gives "Show annotations". The text goes to
// the case document together with the change it names.
QString switch_text(bool shown) { return shown ? qh::tr("Show annotations") : qh::tr("Hide annotations"); }

// Makes two spellings of one file comparable: "/a/b/../C.pdf" and "/a/c.pdf" both end as
// "/a/c.pdf". Because of the case folding, names that differ only in letter case count as the same
// file on every platform.
QString normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toCaseFolded(); }

void notice(const QString& text)
{
    if (StatusSnackbar* bar = context().status_snackbar)
        bar->log_event(text, SnackbarEventType::INFORMATION);
}

// Stops a window's repainting for one transition and restores it whatever
// happens, together with the mode manager's transition flag.
class TransitionScope
{
public:
    // The host's earlier update state is kept, so a window that was already frozen by someone else
    // stays frozen afterwards. The transition flag has no such memory: it is plainly on from here
    // until the destructor.
    TransitionScope(ModeManager* modes, QWidget* host) : m_modes(modes), m_host(host)
    {
        if (m_modes)
            m_modes->set_is_transitioning(true);
        if (m_host) {
            m_was_enabled = m_host->updatesEnabled();
            m_host->setUpdatesEnabled(false);
        }
    }
    // Runs on every way out of transition(), its early return included, so no path there has to
    // restore painting itself.
    ~TransitionScope()
    {
        if (m_modes)
            m_modes->set_is_transitioning(false);
        if (m_host) {
            m_host->setUpdatesEnabled(m_was_enabled);
            m_host->update();
        }
    }
    // A copy would end the transition a second time, and the first of the two ends would come
    // while the work is still going on.
    TransitionScope(const TransitionScope&) = delete;
    TransitionScope& operator=(const TransitionScope&) = delete;

private:
    // Guarded pointers, because a transition can outlive either object; the destructor then skips
    // the one that is gone.
    QPointer<ModeManager> m_modes;
    QPointer<QWidget> m_host;
    bool m_was_enabled = true;
};

// Takes a box's style in the map form that the properties panel is filled with. An empty family or
// a size of zero or less is replaced by Arial and 12. The change handler compares against this
// same map, so a panel still showing a fallback counts as unchanged.
QVariantMap text_properties_of(const TextBoxItem* box)
{
    TextProperties p;
    p.font_family = box->font_family().isEmpty() ? QStringLiteral("Arial") : box->font_family();
    p.font_size = box->font_size() > 0 ? box->font_size() : 12;
    p.bold = box->is_bold();
    p.italic = box->is_italic();
    p.underline = box->is_underline();
    p.strikeout = box->is_strikeout();
    p.alignment = TextProperties::alignment_from(int(box->alignment()));
    return p.to_map();
}

// The same kind of map for a stamp. The size falls back to 14, the number enter() also passes when
// the item is no stamp, and strikeout is not read from the stamp but stays at the TextProperties
// default.
QVariantMap bates_properties_of(const BatesTextBoxItem* stamp)
{
    TextProperties p;
    p.font_family = stamp->font_family().isEmpty() ? QStringLiteral("Arial") : stamp->font_family();
    p.font_size = stamp->font_size() > 0 ? stamp->font_size() : 14;
    p.bold = stamp->bold();
    p.italic = stamp->italic();
    p.underline = stamp->underline();
    p.alignment = TextProperties::alignment_from(int(stamp->alignment()));
    return p.to_map();
}

} // namespace

// The search controller is a child of this object and dies with it. It gets its PDF service later,
// when enter() reaches a PDF item.
FocusModeManager::FocusModeManager(QObject* parent)
    : QObject(parent), m_search(new FocusSearchController(nullptr, this))
{
}

void FocusModeManager::set_hosts(Hosts hosts) { m_hosts = std::move(hosts); }

// Replaces the whole table. Null bars are left out, so looking up such a key gives null just as an
// unknown key does. Bars that are taken in are hidden at once, as none has been placed for an item
// yet.
void FocusModeManager::set_bars(const QHash<QString, FocusModeToolbar*>& bars)
{
    m_bars.clear();
    for (auto it = bars.cbegin(); it != bars.cend(); ++it)
        if (it.value()) {
            m_bars.insert(it.key(), it.value());
            it.value()->hide();
        }
}

// The function is kept for the first ensure_bars() and used up there; setting another one later
// arms the building again.
void FocusModeManager::set_bar_builder(std::function<void()> build) { m_bar_builder = std::move(build); }

// Runs the builder once for each time one was set, and does nothing afterwards. It is const so
// that lookups such as bar() can build on demand, with the cast confined to this place. The
// bars_built signal goes out after the builder has returned, so its listeners find the table
// filled by then.
void FocusModeManager::ensure_bars() const
{
    if (!m_bar_builder)
        return;
    auto* self = const_cast<FocusModeManager*>(this);
    // Taken first: the builder asks for the bars it wires.
    const std::function<void()> build = std::exchange(self->m_bar_builder, nullptr);
    build();
    emit self->bars_built();
}

// May run the builder and emit bars_built as a side effect. Where a refresh should not cause bars
// to be made, built_bar() is the one to call.
FocusModeToolbar* FocusModeManager::bar(const QString& key) const
{
    ensure_bars();
    return built_bar(key);
}

PDFFocusModeBar* FocusModeManager::pdf_bar() const
{
    return qobject_cast<PDFFocusModeBar*>(bar(QStringLiteral("PDF")));
}

// Does not build. The result is null before the bars are built, for an unknown key, and for a bar
// that has been destroyed since.
FocusModeToolbar* FocusModeManager::built_bar(const QString& key) const { return m_bars.value(key).data(); }

PDFFocusModeBar* FocusModeManager::built_pdf_bar() const
{
    return qobject_cast<PDFFocusModeBar*>(built_bar(QStringLiteral("PDF")));
}

// Gives the PDF bars that exist right now, the stage's first and then the ribbon's, so between
// none and two. State is shown on both, whichever of them is in view, and an empty list lets
// callers loop without a null check.
QList<PDFFocusModeBar*> FocusModeManager::pdf_bars() const
{
    QList<PDFFocusModeBar*> bars;
    if (PDFFocusModeBar* stage = built_pdf_bar())
        bars << stage;
    if (m_ribbon_pdf_bar)
        bars << m_ribbon_pdf_bar.data();
    return bars;
}

// Picks the one bar whose switches are read as the user's wish: the ribbon's if it exists and PDF
// items keep their bar off the stage, otherwise the stage's, which can be null. Showing state goes
// to all of pdf_bars(), but reading it needs a single answer.
PDFFocusModeBar* FocusModeManager::serving_pdf_bar() const
{
    if (m_ribbon_pdf_bar && !places_bar_on_stage(QStringLiteral("PDF")))
        return m_ribbon_pdf_bar.data();
    return built_pdf_bar();
}

void FocusModeManager::set_ribbon_pdf_bar(PDFFocusModeBar* bar)
{
    // Stored before the catching up below, because update_focused_pdf_item() reaches the new bar
    // through pdf_bars().
    m_ribbon_pdf_bar = bar;
    if (!bar)
        return;
    // Built while a page may already be in focus: it shows that page now.
    // Built between the focus signal and the entry, the entry binds it.
    auto* item = qobject_cast<SelectablePDFItem*>(focused());
    if (!item || m_entered != item)
        return;
    bar->set_focused_item(item);
    if (context().pdf_manager && context().pdf_service)
        bar->update_page_info(context().pdf_manager->current_page(), context().pdf_service->get_total_pages());
    update_focused_pdf_item();
    // A search that is already under way is shown with its present numbers and is not started
    // again.
    if (!m_search->query().isEmpty())
        bar->update_search_results(m_search->current_number(), m_search->match_count(), m_search->is_indexing());
}

// Null covers three cases alike: no mode manager, nothing in focus, and a focused object that is
// not a canvas item.
CanvasObjectItem* FocusModeManager::focused() const
{
    ModeManager* modes = context().mode_manager;
    return modes ? qobject_cast<CanvasObjectItem*>(modes->focused_item()) : nullptr;
}

// Later tests overrule earlier ones, so their order is the priority: PDF page, video, Bates, text
// box, then the element's own name, and Image if that is empty. A text box inside a Bates
// container, for example, starts with the container's name, becomes Text and ends as Bates. The
// key need not have a bar; enter() falls back to Image then.
QString FocusModeManager::bar_key_for(const CanvasObjectItem* item)
{
    if (!item)
        return {};
    QString key = item->has_container() ? item->container_element_name() : item->element_name();
    if (key.isEmpty())
        key = QStringLiteral("Image");
    if (qobject_cast<const TextBoxItem*>(item))
        key = QStringLiteral("Text");
    if (kinds::is_kind(item->container_element_name(), kinds::ObjectKind::Bates) ||
        kinds::is_kind(item->element_name(), kinds::ObjectKind::Bates))
        key = QStringLiteral("Bates");
    if (item->is_video())
        key = QStringLiteral("Video");
    if (item->is_pdf_page())
        key = QStringLiteral("PDF");
    return key;
}

// Both enter(), which places the bar, and serving_pdf_bar(), which reads from it, ask here, so
// they agree on where the bar of a given key lives. Bates, Video and other keys use the stage even
// with the contextual ribbon.
bool FocusModeManager::places_bar_on_stage(const QString& key) const
{
    if (!m_hosts.contextual_ribbon)
        return true;
    return key != QLatin1String("Text") && key != QLatin1String("Image") && key != QLatin1String("PDF");
}

// Names the group under which apply_colour() records the last colour given. Text is tested first,
// so a text box that also calls itself an annotation counts as text. An empty result means that
// nothing is recorded for the item.
QString FocusModeManager::colour_category(const CanvasObjectItem* item)
{
    if (!item)
        return {};
    if (item->is_text() || qobject_cast<const TextBoxItem*>(item) || bar_key_for(item) == QLatin1String("Bates"))
        return QStringLiteral("text");
    if (item->is_shape() || item->is_annotation())
        return QStringLiteral("shape");
    return {};
}

// ---- transitions ----------------------------------------------------------------------

void FocusModeManager::on_focus_item_changed(QObject* item)
{
    if (auto* canvas = qobject_cast<CanvasObjectItem*>(item); canvas && canvas->is_being_deleted()) {
        logger.warning(QStringLiteral("focus item already deleted; ignored"));
        return;
    }
    // Kept apart from the guard, since a guard whose item has died is null just like a real loss
    // of focus. The first case must be ignored, while the second must go on to exit().
    const bool present = item != nullptr;
    QPointer<QObject> guard(item);
    // The zero delay lets the code that changed the focus finish before anything is rebuilt. With
    // this object as the timer's context, the call is dropped if the manager is destroyed first.
    QTimer::singleShot(0, this, [this, guard, present] {
        if (present && guard.isNull()) {
            logger.debug(QStringLiteral("focus item deleted before the transition; ignored"));
            return;
        }
        transition(guard.data());
    });
}

// Carries out one focus change: close the double-click's batch, freeze painting, then enter or
// exit. The finishing signal is sent even after a caught std::exception, but not if focus has
// moved on, as that path returns early. It is sent while the scope is alive, so listeners run with
// painting off and the transition flag still set.
void FocusModeManager::transition(QObject* item)
{
    ModeManager* modes = context().mode_manager;
    if (modes) {
        if (const std::optional<QString> id = modes->focused_item_id()) {
            try {
                // A double-click moves nothing: with a case document the
                // batch ends writing no row (the focused page would be
                // stored at its focus size).
                if (matrix()->takes_edit_requests()) {
                    matrix()->close_batch();
                    // Closing the batch this way names no object, so the interacting and moving
                    // flags are taken off here, on each clone of the focused object that still
                    // exists.
                    if (const CloneList* clones = matrix()->get_controller(*id))
                        for (const QPointer<CanvasObjectItem>& clone : *clones)
                            if (clone) {
                                clone->set_interacting(false);
                                clone->set_moving(false);
                            }
                } else {
                    matrix()->end_batch_update(*id);
                }
            } catch (...) {
                // the item went while its double-click batch was open
            }
        }
    }
    // Closing the double-click's batch cleared the flag that keeps the
    // focused media item out of later batches' write-back (the canvas focus
    // controller set it): set it again.
    if (auto* canvas = qobject_cast<CanvasObjectItem*>(item);
        canvas && modes && modes->focused_item() == item && !canvas->is_annotation() && canvas->is_focused)
        canvas->set_interacting(true);
    // The view's top-level window is preferred over the paint host, so that bars outside the
    // canvas are frozen along with it. The paint host serves when there is no view.
    QWidget* host = m_hosts.paint_host.data();
    if (m_hosts.view && m_hosts.view->window())
        host = m_hosts.view->window();
    TransitionScope scope(modes, host);
    try {
        auto* canvas = qobject_cast<CanvasObjectItem*>(item);
        // A focus that moved on again meanwhile is the later signal's to handle.
        if (item && modes && modes->focused_item() != item)
            return;
        // An object that is neither null nor a canvas item takes neither branch: nothing is
        // entered or left, yet the finishing signal is still sent.
        if (canvas)
            enter(canvas);
        else if (!item)
            exit();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("focus transition failed: %1").arg(QString::fromUtf8(e.what())));
    }
    emit transition_finished(item);
}

void FocusModeManager::exit()
{
    // Cleared first, so that a page update set off by one of the steps below finds no entered item
    // and leaves the old one alone.
    m_entered = nullptr;
    if (PDFPagesRegistry* registry = m_hosts.pages)
        registry->set_focused_page_id(std::nullopt);
    m_search->set_focused_item(nullptr);
    for (PDFFocusModeBar* pdf : pdf_bars()) {
        pdf->clear_search();
        pdf->set_focused_item(nullptr);
    }
    // Set only for an item that wire_transcript accepted, so the release matches an earlier
    // wiring. If the item has been destroyed meanwhile, there is nothing to release and the
    // pointer is just cleared.
    if (!m_last_transcript.isNull() && m_hosts.release_transcript)
        m_hosts.release_transcript(m_last_transcript.data());
    m_last_transcript = nullptr;
    if (UICanvasStage* stage = m_hosts.stage) {
        if (QWidget* shown = stage->focus_toolbar())
            shown->hide();
        stage->restore_normal_toolbar();
    }
    if (m_hosts.stage_navigator)
        m_hosts.stage_navigator->hide();
    m_active_key.clear();
    // With no focused item to follow, the colour pickers go back to the last selected item, or to
    // none.
    if (ColorPickerManager* colours = m_hosts.colours) {
        SelectionManager* selection = context().selection_manager;
        colours->sync_with_item(selection ? selection->get_last_selected() : nullptr);
    }
    if (m_hosts.view)
        m_hosts.view->refresh_visibility();
}

// Brings the PDF manager to the item's document and page. The page number is the item's own, else
// its container's, else -1, which leaves the manager's page as it is: an item at -1 in a container
// at 4 goes to page 4. File and page change one after the other, so page updates are held back by
// m_entering until both are done.
void FocusModeManager::bring_pdf_to(CanvasObjectItem* item)
{
    PDFManager* manager = context().pdf_manager;
    PDFService* service = context().pdf_service;
    const QString path = item->file_path();
    if (!manager || path.isEmpty())
        return;
    const int page = item->pdf_page_num() != -1 ? item->pdf_page_num()
                                                : (item->container() ? item->container()->page_number() : -1);
    m_entering = true;
    try {
        const QString open = service ? service->pdf_file_path() : QString();
        // A picture's own file is no document: the open one stays open.
        if ((open.isEmpty() || normalised(open) != normalised(path)) &&
            case_index::kind_for(path) == QLatin1String("pdf"))
            manager->load_pdf(path);
        if (page != -1) {
            // The container gets its number before the manager moves, so whatever the page change
            // sets off finds it there already. The comparison at the end of the method relies on
            // it too when the item's own number is -1.
            if (item->container())
                item->container()->set_page_number(page);
            manager->set_page(page, true);
        }
    } catch (...) {
        // Lowered before the exception travels on to transition(); otherwise page updates would
        // stay ignored until another entry reset the flag.
        m_entering = false;
        throw;
    }
    m_entering = false;
    // Makes up for the updates held back above, but only if the manager has really arrived at the
    // page wanted. Had it stayed elsewhere, the item would be turned to the wrong page.
    if (manager->current_page() == item->pdf_page_num() ||
        (item->container() && manager->current_page() == item->container()->page_number()))
        update_focused_pdf_item();
}

void FocusModeManager::enter(CanvasObjectItem* item)
{
    // Set before the rest, because bring_pdf_to() ends in update_focused_pdf_item(), which ignores
    // a focused page that is not the entered one. The document is also brought up before any bar
    // is filled, so the page totals read further down belong to this item's file.
    m_entered = item;
    UICanvasStage* stage = m_hosts.stage;
    // The text bar over the canvas is for work outside focus.
    if (m_text_bar_up && stage) {
        stage->hide_overlay_toolbar();
        m_text_bar_up = false;
    }
    // Such an item gets no focus bar, and its entry ends in this block. It is remembered for
    // release in exit() only if the host's wiring accepted it.
    if (FocusModeController::has_own_editor(item)) {
        if (m_hosts.wire_transcript && m_hosts.wire_transcript(item))
            m_last_transcript = item;
        if (stage)
            stage->restore_normal_toolbar();
        if (m_hosts.stage_navigator)
            m_hosts.stage_navigator->hide();
        return;
    }
    QString key = bar_key_for(item);
    if (key == QLatin1String("PDF")) {
        const QString name = item->container() ? item->container()->element_name() : QStringLiteral("PDF");
        notice(QStringLiteral("Edit '%1'").arg(name.isEmpty() ? QStringLiteral("PDF") : name));
        if (PDFPagesRegistry* registry = m_hosts.pages)
            registry->set_focused_page_id(item->pdf_page_id());
    }
    // The open document's path is borrowed for the notice alone. What follows goes by the item's
    // own path, so an item without a file leaves the open document untouched.
    QString path = item->file_path();
    if (path.isEmpty() && context().pdf_service)
        path = context().pdf_service->pdf_file_path();
    if (!path.isEmpty())
        notice(QStringLiteral("Document: ") + QFileInfo(path).fileName());

    if (m_hosts.stage_navigator)
        m_hosts.stage_navigator->show();
    if (!item->file_path().isEmpty()) {
        bring_pdf_to(item);
        on_pdf_document_changed(item->file_path());
    }

    // The bars must exist before the table is searched, or each key would seem unknown and become
    // Image. From here on the key names the bar in use and not the item's kind: an item whose bar
    // is missing is handled wholly as an image.
    ensure_bars();
    if (!m_bars.contains(key) || m_bars.value(key).isNull())
        key = QStringLiteral("Image");
    FocusModeToolbar* bar = m_bars.value(key).data();
    if (!bar)
        return;

    // One link at a time. Without dropping the old one, focusing two items of the same kind in
    // turn would connect their shared bar twice, and a single exit request would then change the
    // mode twice.
    QObject::disconnect(m_exit_link);
    m_exit_link = connect(bar, &FocusModeToolbar::exit_requested, this, [] {
        if (ModeManager* modes = context().mode_manager)
            modes->set_mode(modes->previous_mode(), modes->previous_subtype());
    });

    if (key == QLatin1String("PDF")) {
        // Taken from the item, else from the manager. If both leave it at -1, the page display is
        // not written, while the bars still get their item.
        const int page = item->pdf_page_num() != -1
            ? item->pdf_page_num()
            : (context().pdf_manager ? context().pdf_manager->current_page() : -1);
        for (PDFFocusModeBar* pdf : pdf_bars()) {
            if (page != -1 && context().pdf_service)
                pdf->update_page_info(page, context().pdf_service->get_total_pages());
            pdf->set_focused_item(item);
        }
        m_search->set_pdf_service(context().pdf_service);
        m_search->set_focused_item(item);
    } else if (key == QLatin1String("Text")) {
        if (auto* text = qobject_cast<TextFocusModeBar*>(bar); text && text->properties_panel) {
            if (auto* box = qobject_cast<TextBoxItem*>(item))
                text->properties_panel->set_properties(text_properties_of(box));
            // This link is shared with on_selection_changed(), so the panel reports one time per
            // change, whichever of the two methods filled it last.
            QObject::disconnect(m_text_link);
            m_text_link = connect(text->properties_panel, &TextPropertiesPanel::properties_changed, this,
                                  &FocusModeManager::on_text_properties_changed);
        }
    } else if (key == QLatin1String("Bates")) {
        if (auto* bates = qobject_cast<BatesFocusModeBar*>(bar)) {
            // Null for an item that has the Bates key through its name only. The panel then shows
            // default properties at size 14 and the lock reads as open.
            auto* stamp = qobject_cast<BatesTextBoxItem*>(item);
            // Showing the stamp's state is no edit of it: the bar's controls stay quiet.
            if (bates->text_properties) {
                const QSignalBlocker quiet(bates->text_properties);
                bates->text_properties->set_properties(stamp ? bates_properties_of(stamp)
                                                             : TextProperties::from_map({}, 14).to_map());
            }
            if (ToggleSliderSwitch* lock = bates->bates.lock_switch) {
                const QSignalBlocker quiet(lock);
                lock->setChecked(stamp && stamp->is_bates_locked());
            }
            if (ToggleSliderSwitch* hide = bates->bates.hide_switch) {
                const QSignalBlocker quiet(hide);
                hide->setChecked(!item->isVisible());
            }
        }
    } else if (key == QLatin1String("Image")) {
        if (auto* image = qobject_cast<ImageFocusModeBar*>(bar))
            image->set_focused_item(item);
    } else if (key == QLatin1String("Video")) {
        if (auto* video = qobject_cast<VideoFocusModeBar*>(bar))
            video->set_title(item->element_name());
    }

    // The bar has been filled in any case. For Text, Image and PDF with the contextual ribbon it
    // is just not put on the stage.
    if (stage) {
        if (places_bar_on_stage(key))
            stage->set_focus_toolbar(bar);
        else if (QWidget* shown = stage->focus_toolbar()) {
            // The bar of the item focused before serves this one no more.
            shown->hide();
            stage->restore_normal_toolbar();
        }
    }
    // Holds the key after the fallback, so it tells which bar is in use.
    m_active_key = key;
    if (ColorPickerManager* colours = m_hosts.colours)
        colours->sync_with_item(item);
}

// ---- focused PDF page ---------------------------------------------------------------

void FocusModeManager::update_focused_pdf_item()
{
    // From here the focused page, its container and the PDF bars are brought to the manager's
    // current page. While bring_pdf_to() is at work, file and page may not belong together yet; it
    // calls again itself once they do.
    if (m_entering)
        return;
    ModeManager* modes = context().mode_manager;
    auto* item = modes ? qobject_cast<SelectablePDFItem*>(modes->focused_item()) : nullptr;
    // Until its entry brought the PDF manager to its document, the open
    // document is another one: re-pointing the item at it would swap the
    // exhibit for a page of a different file.
    if (item && m_entered != item)
        return;
    PDFManager* manager = context().pdf_manager;
    PDFService* service = context().pdf_service;
    if (!item || !manager || !service)
        return;
    const QString path = service->pdf_file_path();
    const int page = manager->current_page();
    PDFPagesRegistry* registry = m_hosts.pages;
    if (path.isEmpty() || page < 0 || !registry)
        return;
    const bool embedded = service->has_annotations(page);
    // A page announced again (focus entry forces one) is no turn: the item
    // keeps its picture, its ids and its crop.
    const bool turned = item->pdf_page_num() != page || item->original_image().isNull() ||
        normalised(item->file_path()) != normalised(path);
    // An item on page 2 of a file is not turned when page 2 is announced again, but it is for page
    // 3, for another file or when it has no picture. The page is rendered before set_pdf_info()
    // runs, so a page that cannot be drawn leaves the item's path and number as they were.
    if (turned) {
        // A page turned to another document takes that document's book id.
        const QString book = registry->get_pdf_book_id(path);
        // An item without a container has no switch of its own and counts as showing its
        // annotations.
        const bool show_own = item->container() ? item->container()->annotations_visible() : true;
        QImage image;
        try {
            image = manager->get_page_qimage(page, double(item->dpi()), book, path, show_own);
        } catch (...) {
            // An exception is treated like an empty picture, so both kinds of failure take the
            // same way out below.
            image = QImage();
        }
        if (image.isNull()) {
            logger.warning(QStringLiteral("focused page did not render; item left as it was"));
            // The bar follows the PDF manager by itself: put it back on the page still shown.
            if (item->pdf_page_num() >= 0)
                for (PDFFocusModeBar* pdf : pdf_bars())
                    pdf->update_page_info(item->pdf_page_num(), service->get_total_pages());
            return;
        }
        item->set_pdf_info(path, page);
    }
    // Asked after the turn, so the ids are those of the new page. Annotations count as present if
    // either the PDF has them embedded or the scene holds some; an item outside a scene can have
    // only the embedded kind.
    const bool canvas = item->scene() &&
        PDFPagesRegistry::has_annotations(item->scene(), item->pdf_book_id(), item->pdf_page_id(), page, item);
    const bool present = embedded || canvas;
    GlobalStageCanvas* view = m_hosts.view;
    // Comes after set_pdf_info(), so the controller finds the item on its new page. A page that
    // was merely announced again, or one turned while focus entry is still running, leaves the
    // crop alone.
    if (turned && m_hosts.controller && !(view && view->is_focus_entry_in_progress()))
        m_hosts.controller->update_crop_for_page_change();
    if (CanvasObjectContainer* c = item->container()) {
        // Pages are counted from zero inside and from one on screen: page 0 of a.pdf is named "PDF
        // Page 1: a.pdf".
        c->set_element_name(QStringLiteral("PDF Page %1: %2").arg(page + 1).arg(QFileInfo(path).fileName()));
        c->properties.insert(QStringLiteral("info"), QStringLiteral("Source: ") + path);
        c->set_has_annotations(present);
    }
    for (PDFFocusModeBar* pdf : pdf_bars()) {
        // The pair holds the book's value and whether it is in force. In force it overrules the
        // page's own value, and the container can still hide the result. With (true, true) a page
        // hidden by itself is shown; with (true, false) it stays hidden.
        const QPair<bool, bool> book_state = registry->is_book_annotations_visible(item->pdf_book_id());
        bool visible = book_state.second ? book_state.first
                                         : registry->is_annotations_visible_by_id(item->pdf_page_id());
        visible = visible && (!item->container() || item->container()->annotations_visible());
        if (pdf->annotations_switch->isChecked() != visible) {
            // The switch is only being made to show a state, so its signals are held back; a
            // listener would otherwise take this for a click and write the value again.
            const QSignalBlocker block(pdf->annotations_switch);
            pdf->annotations_switch->setChecked(visible);
            pdf->annotations_switch->update();
        }
        pdf->update_page_info(page, service->get_total_pages());
        if (pdf->all_pages_checkbox->isChecked() != book_state.second) {
            const QSignalBlocker block(pdf->all_pages_checkbox);
            pdf->all_pages_checkbox->setChecked(book_state.second);
        }
        const bool listed = PDFPagesRegistry::has_annotations(item->scene(), item->pdf_book_id(), item->pdf_page_id(),
                                                              page);
        pdf->update_annotation_state(listed || canvas || embedded);
    }
    item->update();
    item->update_handles_visibility();
    // Reached for a repeated page as well, but not after a failed rendering, which returned above
    // with the old page still on show.
    m_search->on_page_changed(page);
}

// Outside focus this acts on the PDF manager's current page. In focus it acts on the focused page,
// or on its whole book if the serving bar's box is ticked. Either way the case document is asked
// first, and the registry or the annotation manager is written directly only when the document did
// not take the change.
void FocusModeManager::toggle_focused_annotations(bool visible)
{
    PDFPagesRegistry* registry = m_hosts.pages;
    if (!registry)
        return;
    ModeManager* modes = context().mode_manager;
    if (!modes || !modes->is_focus_active()) {
        PDFManager* manager = context().pdf_manager;
        PDFService* service = context().pdf_service;
        if (!manager || !service || service->pdf_file_path().isEmpty())
            return;
        const QString path = service->pdf_file_path();
        const int page = manager->current_page();
        if (registry->is_annotations_visible(path, page) == visible)
            return;
        CaseDocument* document = m_hosts.document;
        // Nothing for the document to store (the stored switch says so
        // already while a preview shows otherwise): set as it is.
        if (!document ||
            !document->switch_annotations({registry->get_pdf_page_id(path, page), visible, {}, std::nullopt},
                                          switch_text(visible)))
            registry->set_annotations_visible(path, page, visible);
        emit matrix()->pdf_page_redraw_requested(QString(), QString());
        return;
    }
    CanvasObjectItem* item = focused();
    if (!item || !item->is_pdf_page())
        return;
    PDFFocusModeBar* pdf = serving_pdf_bar();
    const bool all_pages = pdf && pdf->all_pages_checkbox->isChecked();
    const QString book = item->pdf_book_id();
    const bool flag = !item->container() || item->container()->annotations_visible();
    // The container already having the wanted value is not enough to stop. With the box ticked and
    // the book at (false, true), a request to show goes on although the container shows, because
    // the book's value disagrees. The page's own value matters only if the box is off and the page
    // has an id.
    if (flag == visible) {
        const QPair<bool, bool> state = registry->is_book_annotations_visible(book);
        const bool box_agrees = all_pages == state.second;
        const bool book_agrees = !all_pages || state.first == visible;
        const bool page_agrees = all_pages || item->pdf_page_id().isEmpty() ||
            registry->is_annotations_visible_by_id(item->pdf_page_id()) == visible;
        if (box_agrees && book_agrees && page_agrees)
            return; // the value already shown: nothing to write
    }
    // Asked of the case document as one step; the pages follow the switch.
    CaseDocument* document = m_hosts.document;
    // A ticked box covers the book only if the book has an id; without one the change is made for
    // the single page. If the page has no id either, the document is not asked at all.
    const bool whole_book = all_pages && !book.isEmpty();
    bool asked = false;
    if (document && (whole_book || !item->pdf_page_id().isEmpty())) {
        CaseDocument::AnnotationSwitch change;
        if (whole_book) {
            change.book_id = book;
            // The second value puts the book's switch in force, so it counts for the pages in
            // place of their own.
            change.book = std::pair(visible, true);
        } else {
            change.page_id = item->pdf_page_id();
            change.page_shown = visible;
        }
        asked = document->switch_annotations(change, switch_text(visible));
    }
    // Nothing for the document to store (the stored switch says so already
    // while a preview shows otherwise): set as it is.
    if (AnnotationManager* annotations = m_hosts.annotations; !asked && annotations)
        annotations->toggle_pdf_item_annotations(item, visible, whole_book);
    emit matrix()->pdf_page_redraw_requested(QString(), QString());
}

// Puts the book-wide switch in or out of force, using the value the annotation switch shows at
// that moment. It needs a focused PDF page with a book id and a bar to read from, and does nothing
// otherwise.
void FocusModeManager::toggle_all_pages_annotations(bool active)
{
    CanvasObjectItem* item = focused();
    PDFFocusModeBar* pdf = serving_pdf_bar();
    if (!item || !item->is_pdf_page() || !pdf)
        return;
    const bool visible = pdf->annotations_switch->isChecked();
    const QString book = item->pdf_book_id();
    PDFPagesRegistry* registry = m_hosts.pages;
    if (book.isEmpty() || !registry)
        return;
    const QPair<bool, bool> state = registry->is_book_annotations_visible(book);
    // Both halves have to match: the same value going in or out of force is still a change to
    // store.
    if (state.first == visible && state.second == active)
        return;
    // Going out of force also stores a value for the page, so a page without an id skips the
    // document and is handled by the registry calls below.
    if (CaseDocument* document = m_hosts.document; document && (active || !item->pdf_page_id().isEmpty())) {
        CaseDocument::AnnotationSwitch change{{}, std::nullopt, book, std::pair(visible, active)};
        // Out of force, the page keeps the switch it was shown with.
        if (!active) {
            change.page_id = item->pdf_page_id();
            change.page_shown = visible;
        }
        if (document->switch_annotations(change, switch_text(visible))) {
            emit matrix()->pdf_page_redraw_requested(QString(), QString());
            return;
        }
    }
    registry->set_book_annotations_visible(book, visible, active);
    if (!active) {
        // Path and page number serve a page that has no id. The item's own come first, then those
        // of the open document.
        const QString path = !item->file_path().isEmpty()
            ? item->file_path()
            : (context().pdf_service ? context().pdf_service->pdf_file_path() : QString());
        const int page = item->pdf_page_num() >= 0
            ? item->pdf_page_num()
            : (context().pdf_manager ? context().pdf_manager->current_page() : 0);
        if (!item->pdf_page_id().isEmpty())
            registry->set_annotations_visible_by_id(item->pdf_page_id(), visible);
        else
            registry->set_annotations_visible(path, page, visible, book);
    }
    emit matrix()->pdf_page_redraw_requested(QString(), QString());
}

// Dropped outside focus; a page that gets focus has its annotations looked up afresh in
// update_focused_pdf_item().
void FocusModeManager::on_page_annotations_presence_changed(bool has_annotations)
{
    ModeManager* modes = context().mode_manager;
    if (modes && modes->is_focus_active())
        for (PDFFocusModeBar* pdf : pdf_bars())
            pdf->update_annotation_state(has_annotations);
}

void FocusModeManager::on_pdf_document_changed(const QString&)
{
    // The path passed in is not used, since position and count both come from the manager. They
    // are read after the refresh, so they belong to the same list. The index counts from zero:
    // index 2 in a list of five is shown as 3 of 5.
    PDFManager* manager = context().pdf_manager;
    if (!manager || !m_hosts.view)
        return;
    // The case's documents as they are now: more may have landed since the list was read.
    manager->refresh_pdf_list();
    if (auto* nav = m_hosts.view->findChild<FocusDocumentNavigator*>())
        nav->set_status(manager->current_pdf_index() + 1, int(manager->pdf_list().size()));
}

// ---- search -------------------------------------------------------------------------

void FocusModeManager::on_search_requested(const QString& query)
{
    // The search runs before the bars are told, so the current number and the indexing state read
    // in the loop already belong to the new query.
    const int total = m_search->search(query);
    for (PDFFocusModeBar* pdf : pdf_bars())
        pdf->update_search_results(m_search->current_number(), total, m_search->is_indexing());
}

// The pair holds the current number and the total. Stepping passes false for indexing without
// asking the controller, unlike a new query.
void FocusModeManager::on_search_next()
{
    const QPair<int, int> at = m_search->next_match();
    for (PDFFocusModeBar* pdf : pdf_bars())
        pdf->update_search_results(at.first, at.second, false);
}

void FocusModeManager::on_search_prev()
{
    const QPair<int, int> at = m_search->prev_match();
    for (PDFFocusModeBar* pdf : pdf_bars())
        pdf->update_search_results(at.first, at.second, false);
}

// The bars are not written to here, whereas exit() clears both them and the controller's item.
void FocusModeManager::on_search_cleared() { m_search->clear(); }

// The new text may hold more matches, so the present query is run again, whichever document was
// indexed.
void FocusModeManager::on_ocr_document_indexed(const QString&)
{
    if (!m_search->query().isEmpty())
        on_search_requested(m_search->query());
}

// ---- colour and text ------------------------------------------------------------------

QList<CanvasObjectItem*> FocusModeManager::colour_targets() const
{
    // The selection goes before the focused item, which is a target only if nothing is selected.
    QList<CanvasObjectItem*> targets;
    if (SelectionManager* selection = context().selection_manager)
        for (CanvasObjectItem* item : selection->get_selected_items())
            if (item)
                targets.append(item);
    if (targets.isEmpty())
        if (CanvasObjectItem* item = focused())
            targets.append(item);
    return targets;
}

// A colour from here is also made the current one and shown in the picker panel. One that comes
// from the panel itself skips both.
void FocusModeManager::on_focus_color_selected(const QColor& color, const QString& channel)
{
    apply_colour(color, channel, false);
}

void FocusModeManager::on_picker_panel_color(const QColor& color, const QString& channel)
{
    apply_colour(color, channel, true);
}

// Colours every target by one of three routes. The line colour of text boxes goes to their stored
// style, other objects go to their records, and what the case does not store goes through a
// command on the items. Recorded colours, bars and pickers follow afterwards. An invalid colour
// does nothing at all, and without targets at most the current colour is set.
void FocusModeManager::apply_colour(const QColor& color, const QString& channel, bool from_panel)
{
    if (!color.isValid())
        return;
    // Anything other than "line" counts as fill, and from here on the tidied name is used.
    const bool line = channel == QLatin1String("line");
    const QString side = line ? QStringLiteral("line") : QStringLiteral("fill");
    if (!from_panel && m_hosts.set_current_colour)
        m_hosts.set_current_colour(color, side);
    const QList<CanvasObjectItem*> targets = colour_targets();
    if (targets.isEmpty())
        return;
    // One drag across the panel's wheel is one step; a swatch, a typed value
    // or the next drag is a step of its own.
    const int drag = from_panel && m_hosts.panel_drag ? m_hosts.panel_drag() : 0;
    // All colours passed during one drag carry the same number, such as 7, which lets them join
    // into one step. Zero means no drag, so the change stands alone.
    const quint64 gesture = drag > 0 ? quint64(drag) : 0;
    QStringList stored;
    QStringList boxes;
    for (CanvasObjectItem* item : targets) {
        // A text box's words take their colour from its stored style, asked
        // of the case document.
        if (line && m_hosts.document && qobject_cast<TextBoxItem*>(item))
            boxes.append(item->object_id());
        else
            stored.append(item->object_id());
    }
    if (!boxes.isEmpty())
        text_box_content::restyle(*m_hosts.document, boxes, {{text_box_content::COLOR, color}},
                                  qh::tr("Change text color"), gesture);
    // The objects' records take the colour, asked of the case document;
    // the items draw them. What the case does not store is coloured on its
    // items.
    QStringList ids = stored;
    // With a document, only the ids it hands back as unstored go on to the command; without one,
    // all of them do.
    if (m_hosts.document && !stored.isEmpty())
        ids = focus_colour::recolour(*m_hosts.document, stored, color, side,
                                     line ? qh::tr("Change line color") : qh::tr("Change fill color"), gesture)
                  .unstored;
    QList<QColor> old;
    for (CanvasObjectItem* item : targets) {
        if (!ids.contains(item->object_id()))
            continue;
        const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(item);
        const std::optional<QColor> before = line ? colours.line : colours.fill;
        // Read before the command runs, as the items would show the new colour afterwards. An item
        // with no colour on this side adds an invalid one, so that it still has its place in the
        // list.
        old.append(before.value_or(QColor()));
    }
    if (!ids.isEmpty()) {
        // The undo manager is handed the command when there is one. Otherwise it is applied by
        // hand and deleted here, and the change leaves no undo step.
        auto* command = new FocusColorCommand(ids, old, color, side, gesture);
        if (UndoManager* undo = m_hosts.undo)
            undo->push(command);
        else {
            command->redo();
            delete command;
        }
    }
    // New objects of a kind start in the colour last given to that kind.
    bool highlight = false;
    for (CanvasObjectItem* item : targets) {
        if (const QString category = colour_category(item); !category.isEmpty())
            if (UiRegistry* ui = m_hosts.ui)
                ui->record_color(category, color);
        highlight = highlight || qobject_cast<SelectableHighlightItem*>(item);
    }
    // A highlight's fill is also the highlight tool's colour in this case.
    if (UiRegistry* ui = m_hosts.ui; highlight && !line && ui) {
        const QString key = QStringLiteral("highlight.box");
        const QColor before = ui->tool_color(key);
        // A refusal is reported only if the tool's colour was really to change. The names compared
        // are of the form #RRGGBB, so a difference in opacity alone raises no message.
        if (!ui->set_tool_color(key, color) && before.name() != color.name())
            if (StatusSnackbar* bar = context().status_snackbar)
                bar->log_event(qh::tr("The case could not store the highlight colour"), SnackbarEventType::FAILURE);
    }
    if (m_hosts.reflect_colour)
        m_hosts.reflect_colour(color, side);
    update_focus_bar_color_button(color, side);
    if (!from_panel && m_hosts.show_in_panel)
        m_hosts.show_in_panel(color, side);
    if (ColorPickerManager* colours = m_hosts.colours)
        colours->push_color_to_context_pickers(color, side);
}

// Goes by the bar now on the stage and not by the active key, so it does nothing when that bar is
// missing, is of another class or has no colour picker.
void FocusModeManager::update_focus_bar_color_button(const QColor& color, const QString& channel)
{
    if (!m_hosts.stage)
        return;
    auto* bar = qobject_cast<FocusModeToolbar*>(m_hosts.stage->focus_toolbar());
    if (!bar || !bar->color_picker)
        return;
    if (channel == QLatin1String("line"))
        bar->color_picker->set_line_color(color);
    else
        bar->color_picker->set_fill_color(color);
}

// For hosts with the older text bar, shows it over the canvas while a text box is selected outside
// focus. Asking for the bar may build all bars at this point.
void FocusModeManager::on_selection_changed(const QList<CanvasObjectItem*>& items)
{
    ModeManager* modes = context().mode_manager;
    if (!m_hosts.legacy_text_bar || (modes && modes->is_focus_active()))
        return;
    UICanvasStage* stage = m_hosts.stage;
    auto* bar = qobject_cast<TextFocusModeBar*>(this->bar(QStringLiteral("Text")));
    if (!stage || !bar)
        return;
    // A failed cast sets this back to null, so after the loop it is either the first text box in
    // the list or null.
    TextBoxItem* box = nullptr;
    for (CanvasObjectItem* item : items)
        if ((box = qobject_cast<TextBoxItem*>(item)))
            break;
    if (box) {
        if (bar->properties_panel) {
            bar->properties_panel->set_properties(text_properties_of(box));
            QObject::disconnect(m_text_link);
            m_text_link = connect(bar->properties_panel, &TextPropertiesPanel::properties_changed, this,
                                  &FocusModeManager::on_text_properties_changed);
        }
        stage->set_overlay_toolbar(bar);
        m_text_bar_up = true;
    } else if (m_text_bar_up) {
        // Reached only if this class put the text bar up, so another overlay on the stage is not
        // taken down by a change of selection.
        stage->hide_overlay_toolbar();
        m_text_bar_up = false;
    }
}

// Writes the panel's changes to one box: the focused item in focus, else the first text box
// selected. In focus the selection is not consulted, even if the focused item is no text box.
void FocusModeManager::on_text_properties_changed(const QVariantMap& incoming)
{
    ModeManager* modes = context().mode_manager;
    TextBoxItem* box = nullptr;
    if (modes && modes->is_focus_active())
        box = qobject_cast<TextBoxItem*>(modes->focused_item());
    else if (SelectionManager* selection = context().selection_manager)
        for (CanvasObjectItem* item : selection->get_selected_items())
            if ((box = qobject_cast<TextBoxItem*>(item)))
                break;
    if (!box || !box->is_text())
        return;
    // Filling the panel can make it report the values it was just given. They equal the box's own,
    // so the report ends here and no edit is stored.
    const QVariantMap current = text_properties_of(box);
    if (!TextProperties::differs(current, incoming))
        return;
    // Only what the bar changed: the keys it shows as they are stay the box's.
    QVariantMap wanted;
    // Each key is compared alone, as a map of one entry. If only the size went from 12 to 14, only
    // the size is written, and an Arial shown as fallback does not become the box's stored font.
    for (auto it = incoming.begin(); it != incoming.end(); ++it)
        if (TextProperties::differs(current, {{it.key(), it.value()}}))
            wanted.insert(it.key(), it.value());
    // The panel speaks of the horizontal alignment only; the box keeps its vertical one.
    if (wanted.contains(QStringLiteral("alignment"))) {
        // Choosing right on a box that is left and vertically centred gives right and vertically
        // centred. Writing the panel's value alone would lose the centring.
        const Qt::Alignment h = TextProperties::alignment_from(wanted.value(QStringLiteral("alignment")));
        wanted.insert(QStringLiteral("alignment"), int(h | (box->alignment() & Qt::AlignVertical_Mask)));
    }
    // The change goes through the case document only; without one, the box is left as it is.
    if (CaseDocument* document = m_hosts.document)
        text_box_content::restyle(*document, {box->object_id()}, wanted, qh::tr("Change text properties"));
}
