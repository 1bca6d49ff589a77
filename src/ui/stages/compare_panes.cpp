/*
 * Shows slides in floating windows beside the canvas and tracks which pane is active. A click or
 * focus on a pane reaches the coordinator's activate(), which runs the switcher with that pane's
 * slide id and then emits active_changed, from which the controller repaints the title accents.
 * The controller registers the primary pane first, so it starts active and is the fallback when
 * the active window closes. It passes no live view, so its windows stay on their snapshot page and
 * activation moves just the slide and the accent.
 */
#include "ui/stages/compare_panes.h"

#include "core/presentation/presentation_manager.h"
#include "core/runtime/translation.h"

#include <QCloseEvent>
#include <QGraphicsView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString ACTIVE_TITLE = QStringLiteral(
    "QLabel#canvas_compare_pane_title { background: rgba(0, 120, 255, 90); color: white; font-weight: 600;"
    " border-top: 2px solid rgb(0, 120, 255); }");
// The transparent border is as wide as the active style's blue one, so the title text does not
// shift when the accent moves. Both selectors depend on the object name given to title_label.
const QString INACTIVE_TITLE = QStringLiteral(
    "QLabel#canvas_compare_pane_title { background: #2a2a2a; color: #bbb; border-top: 2px solid transparent; }");
} // namespace

ComparePane::ComparePane(const QString& slide_id, const QString& title, QWidget* parent)
    : QWidget(parent), m_slide_id(slide_id)
{
    setObjectName(QStringLiteral("canvas_compare_pane"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_label = new QLabel(title, this);
    title_label->setObjectName(QStringLiteral("canvas_compare_pane_title"));
    title_label->setFixedHeight(22);
    title_label->setContentsMargins(8, 0, 8, 0);
    title_label->setStyleSheet(INACTIVE_TITLE);
    m_pages = new QStackedWidget(this);
    auto* live = new QWidget;
    m_live_layout = new QVBoxLayout(live);
    m_live_layout->setContentsMargins(0, 0, 0, 0);
    snapshot_label = new QLabel;
    snapshot_label->setObjectName(QStringLiteral("canvas_compare_pane_snapshot"));
    snapshot_label->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the one QLabel derives from its pixmap; without it the window
    // could not shrink below the picture last shown.
    snapshot_label->setMinimumSize(1, 1);
    m_pages->addWidget(live);
    m_pages->addWidget(snapshot_label);
    // Page 0 is the live view and page 1 the snapshot. is_live(), resizeEvent() and the setters
    // rely on this order.
    m_pages->setCurrentIndex(1);
    column->addWidget(title_label);
    column->addWidget(m_pages, 1);
}

void ComparePane::set_live(QWidget* view)
{
    // Dropping the source makes rescale() a no-op while the live page is up.
    m_source = QPixmap();
    snapshot_label->clear();
    if (view) {
        // Adding the view to this layout reparents it, which takes it out of the pane that held it
        // before.
        m_live_layout->addWidget(view);
        view->show();
    }
    m_pages->setCurrentIndex(0);
}

void ComparePane::set_snapshot(const QPixmap& picture)
{
    m_source = picture;
    rescale();
    m_pages->setCurrentIndex(1);
}

bool ComparePane::is_live() const { return m_pages->currentIndex() == 0; }

void ComparePane::set_active(bool active)
{
    m_active = active;
    title_label->setStyleSheet(active ? ACTIVE_TITLE : INACTIVE_TITLE);
}

// Scales from the untouched source, not from the pixmap in the label, so repeated resizes do not
// add blur. A 1920x1080 picture in a 640x458 label becomes 640x360, since width is the tighter
// limit.
void ComparePane::rescale()
{
    if (m_source.isNull())
        return;
    const QSize room = snapshot_label->size();
    if (room.width() <= 0 || room.height() <= 0)
        snapshot_label->setPixmap(m_source);
    else
        snapshot_label->setPixmap(m_source.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ComparePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pages->currentIndex() == 1)
        rescale();
}

void ComparePane::mousePressEvent(QMouseEvent* event)
{
    // One click may ask twice, here and through focusInEvent(); activate() ignores the second
    // request because the pane is already active.
    emit focus_requested();
    QWidget::mousePressEvent(event);
}

void ComparePane::focusInEvent(QFocusEvent* event)
{
    emit focus_requested();
    QWidget::focusInEvent(event);
}

void ComparePane::closeEvent(QCloseEvent* event)
{
    // Emitted before the base handler, while the pane is still whole, so listeners can unregister
    // it.
    emit closed();
    QWidget::closeEvent(event);
}

ActiveCanvasCoordinator::ActiveCanvasCoordinator(Switcher switcher, Grabber grabber, QWidget* live_view,
                                                 QObject* parent)
    : QObject(parent), m_switcher(std::move(switcher)), m_grabber(std::move(grabber)), m_live(live_view)
{
    // With a default in place, activate() can call the grabber without testing it.
    if (!m_grabber)
        m_grabber = [](QWidget* view) { return view ? view->grab() : QPixmap(); };
}

CanvasPane* ActiveCanvasCoordinator::register_pane(CanvasPane* pane)
{
    // A second registration would connect the same signals twice, so a known pane is just handed
    // back.
    if (!pane || m_panes.contains(pane))
        return pane;
    m_panes << pane;
    QObject* object = pane->pane_object();
    pane->watch_focus_requests(this, [this, pane] { activate(pane); });
    // The pane is partly destroyed when this runs, so the pointer is compared and removed but not
    // dereferenced.
    connect(object, &QObject::destroyed, this, [this, pane] {
        if (m_active == pane)
            m_active = nullptr;
        m_panes.removeAll(pane);
    });
    // The first pane becomes active without running the switcher or emitting active_changed, so
    // registering does not change the slide.
    if (!m_active) {
        m_active = pane;
        if (m_live)
            pane->set_live(m_live);
    }
    return pane;
}

void ActiveCanvasCoordinator::unregister_pane(CanvasPane* pane)
{
    if (!pane || !m_panes.contains(pane))
        return;
    m_panes.removeAll(pane);
    disconnect(pane->pane_object(), nullptr, this, nullptr);
    if (m_active == pane) {
        // Cleared before activate(), so the leaving pane is not given a snapshot. The pane is
        // already out of the list and cannot be picked again.
        m_active = nullptr;
        if (!m_panes.isEmpty())
            activate(m_panes.first());
    }
}

void ActiveCanvasCoordinator::activate(CanvasPane* pane)
{
    if (!pane || pane == m_active)
        return;
    // The picture must be grabbed before the switcher runs; afterwards the live view would show
    // the new slide.
    if (m_active && m_live)
        m_active->set_snapshot(m_grabber(m_live));
    if (m_switcher)
        m_switcher(pane->slide_id());
    if (m_live)
        pane->set_live(m_live);
    // Set before the signal, because refresh_accents() reads active_pane() in response to it.
    m_active = pane;
    emit active_changed(pane->slide_id());
}

PrimaryCanvasPane::PrimaryCanvasPane(PresentationManager* deck, QObject* parent) : QObject(parent), m_deck(deck) {}

QString PrimaryCanvasPane::slide_id() const { return m_deck ? m_deck->current_slide_id() : QString(); }

CanvasCompareController::CanvasCompareController(ActiveCanvasCoordinator::Switcher switcher, PresentationManager* deck,
                                                 QGraphicsView* canvas, QObject* parent)
    : QObject(parent), m_deck(deck), m_canvas(canvas)
{
    coordinator = new ActiveCanvasCoordinator(std::move(switcher), {}, nullptr, this);
    primary_pane = new PrimaryCanvasPane(deck, this);
    coordinator->register_pane(primary_pane);
    connect(coordinator, &ActiveCanvasCoordinator::active_changed, this, &CanvasCompareController::refresh_accents);
}

QList<ComparePane*> CanvasCompareController::windows() const
{
    QList<ComparePane*> out;
    for (const QPointer<ComparePane>& w : m_windows)
        if (w)
            out << w;
    return out;
}

// Finds the nearest slide after the current one, wrapping round, that has no window yet; empty
// when none is left. With five slides, the current at index 3 and index 4 open, step 1 gives 4
// (skipped) and step 2 gives 0. If the current id is not found, at stays -1 and the search starts
// at index 0.
QString CanvasCompareController::next_slide() const
{
    if (!m_deck)
        return {};
    const QList<SlidePtr>& slides = m_deck->slides();
    if (slides.size() < 2)
        return {};
    const QString current = m_deck->current_slide_id();
    int at = -1;
    for (int i = 0; i < slides.size(); ++i)
        if (slides[i] && slides[i]->id == current)
            at = i;
    QStringList open;
    for (ComparePane* w : windows())
        open << w->slide_id();
    for (int step = 1; step <= slides.size(); ++step) {
        const SlidePtr& s = slides[((at + step) % slides.size() + slides.size()) % slides.size()];
        if (s && s->id != current && !open.contains(s->id))
            return s->id;
    }
    return {};
}

ComparePane* CanvasCompareController::add_compare_view()
{
    const QString id = next_slide();
    if (id.isEmpty())
        return nullptr;
    const SlidePtr slide = m_deck->get_slide(id);
    QString title;
    if (slide) {
        title = slide->title;
        if (title.isEmpty()) {
            title = qh::tr("Slide {page}");
            title.replace(QStringLiteral("{page}"), QString::number(slide->page_number));
        }
    }
    auto* pane = new ComparePane(id, title, qobject_cast<QWidget*>(parent()));
    QPixmap picture;
    if (slide && !slide->image_data.isEmpty())
        picture.loadFromData(slide->image_data, "PNG");
    // Falls back to a grab of the canvas when the slide has no stored image or it does not decode.
    if (picture.isNull() && m_canvas)
        picture = m_canvas->grab();
    pane->set_snapshot(picture);
    pane->setWindowFlag(Qt::Window, true);
    pane->setAttribute(Qt::WA_DeleteOnClose);
    QString caption = qh::tr("Compare \u2014 {title}");
    pane->setWindowTitle(caption.replace(QStringLiteral("{title}"), title));
    pane->resize(640, 480);
    pane->show();
    // Registered after show(), so a focus event delivered during show() does not yet switch the
    // slide.
    coordinator->register_pane(pane);
    m_windows << pane;
    QPointer<ComparePane> guard(pane);
    connect(pane, &ComparePane::closed, this, [this, guard] {
        if (!guard)
            return;
        coordinator->unregister_pane(guard);
        m_windows.removeAll(guard);
        // Needed even though activate() may already have refreshed: closing an inactive window
        // emits no active_changed.
        refresh_accents();
    });
    refresh_accents();
    return pane;
}

void CanvasCompareController::refresh_accents()
{
    for (ComparePane* w : windows())
        w->set_active(coordinator->active_pane() == w);
}

void CanvasCompareController::close_all()
{
    // windows() returns a copy, so the closed handler can remove entries from m_windows during the
    // loop.
    for (ComparePane* w : windows())
        w->close();
}
