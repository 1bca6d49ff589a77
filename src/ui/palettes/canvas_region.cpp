/*
 * Moves the canvas between the region's centre and a window of its own. The header only emits
 * signals and shows the state it is told; CanvasRegionFloater does the move in pop_out and
 * dock_back. The canvas is taken out of its old holder before the new one receives it, because a
 * Qt parent deletes its children. Closing the float window, or the region while the canvas floats,
 * leads to dock_back.
 */
#include "ui/palettes/canvas_region.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/translation.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {
Logger& log() { return get_logger(QStringLiteral("ui.palettes.canvas_region")); }

// Raises a flag for one scope and drops it on each way out. pop_out and dock_back refuse while it
// is up, so neither can start inside the other.
struct Transition
{
    bool& flag;
    explicit Transition(bool& f) : flag(f) { flag = true; }
    ~Transition() { flag = false; }
};
} // namespace

GreyPlaceholder::GreyPlaceholder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tool_palette_grey_placeholder"));
    setStyleSheet(QStringLiteral("background: #808080;"));
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
}

CanvasRegion::CanvasRegion(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("tool_palette_canvas_region"));
    // QMainWindow makes itself a top-level window even with a parent; this flag turns it back into
    // an embedded child.
    setWindowFlags(Qt::Widget);
    // This replaces Qt's default options, which include tabbed docks, so dropping one palette on
    // another cannot stack them.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    setCentralWidget(new GreyPlaceholder(this));
}

// setCentralWidget deletes the widget it replaces. A canvas that must survive has to be taken out
// with takeCentralWidget first.
void CanvasRegion::set_canvas_widget(QWidget* widget) { setCentralWidget(widget); }

void CanvasRegion::closeEvent(QCloseEvent* event)
{
    // True from the handler means the close was used up, and the region stays open.
    if (m_float_close && m_float_close()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

CanvasRegionHeader::CanvasRegionHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("canvas_region_header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    const auto make = [this](const QString& name, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        b->setFixedHeight(HEIGHT);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    add_compare_button = make(QStringLiteral("canvas_region_add_compare_button"), qh::tr("Add a compare canvas view"));
    add_compare_button->hide();
    pop_out_button = make(QStringLiteral("canvas_region_pop_out_button"), qh::tr("Pop out canvas into its own window"));
    row->addWidget(add_compare_button);
    row->addWidget(pop_out_button);
    connect(add_compare_button, &QToolButton::clicked, this, &CanvasRegionHeader::add_compare_requested);
    connect(pop_out_button, &QToolButton::clicked, this, &CanvasRegionHeader::toggle_float_requested);
}

void CanvasRegionHeader::showEvent(QShowEvent* event)
{
    // exchange returns the old value, so this runs at most once. If set_floating came first, the
    // flag is already up and the dock-back arrow is not overwritten.
    if (!std::exchange(m_glyphs_set, true)) {
        add_compare_button->setText(COMPARE_GLYPH);
        pop_out_button->setText(POP_OUT_GLYPH);
    }
    QWidget::showEvent(event);
}

void CanvasRegionHeader::set_floating(bool floating)
{
    // showEvent will skip its glyphs after this, so the compare glyph has to be set here too.
    if (!std::exchange(m_glyphs_set, true))
        add_compare_button->setText(COMPARE_GLYPH);
    pop_out_button->setText(floating ? DOCK_BACK_GLYPH : POP_OUT_GLYPH);
    pop_out_button->setToolTip(floating ? qh::tr("Dock canvas back into the window")
                                        : qh::tr("Pop out canvas into its own window"));
}

CanvasFloatWindow::CanvasFloatWindow(QWidget* owner, std::function<void()> on_close)
    : QWidget(owner, Qt::Window), m_on_close(std::move(on_close))
{
    setWindowTitle(qh::tr("Canvas"));
    setObjectName(QStringLiteral("canvas_float_window"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void CanvasFloatWindow::host(QWidget* canvas)
{
    // Adding the canvas reparents it, and a reparented widget is hidden until shown again.
    layout()->addWidget(canvas);
    canvas->show();
}

// Empties the window without deleting its content: deleting a layout item leaves the widget alive,
// and clearing the parent keeps the canvas from dying with the window.
void CanvasFloatWindow::release()
{
    while (QLayoutItem* item = layout()->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->setParent(nullptr);
        delete item;
    }
}

void CanvasFloatWindow::closeEvent(QCloseEvent* event)
{
    if (m_on_close) {
        auto call = std::move(m_on_close);
        // A moved-from std::function has an unspecified value, so it is nulled explicitly. Doing
        // this before the call means a nested close finds no callback.
        m_on_close = nullptr;
        call();
    }
    QWidget::closeEvent(event);
}

CanvasRegionFloater::CanvasRegionFloater(CanvasRegion* region, QLayout* layout, CanvasRegionHeader* header,
                                         QWidget* owner, QObject* parent)
    : QObject(parent), m_region(region), m_layout(layout), m_header(header), m_owner(owner)
{
    if (region)
        region->set_float_close_handler([this] { return on_region_close(); });
}

bool CanvasRegionFloater::toggle() { return m_floating ? dock_back() : pop_out(); }

bool CanvasRegionFloater::pop_out()
{
    if (m_floating || m_in_transition || !m_region)
        return false;
    if (may_move_canvas && !may_move_canvas()) {
        log().info(QStringLiteral("pop-out refused: a stage window holds the canvas"));
        return false;
    }
    QWidget* centre = m_region->centralWidget();
    // With no canvas widget set, whatever sits in the centre is accepted.
    if (!centre || (m_canvas_widget && centre != m_canvas_widget))
        return false;
    Transition guard(m_in_transition);
    m_region->takeCentralWidget();
    m_canvas = centre;
    auto* label = new QLabel(qh::tr("Canvas floating \u2014 click \u2921 to dock back"));
    label->setObjectName(QStringLiteral("canvas_region_float_placeholder"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #888;"));
    m_placeholder = label;
    m_region->setCentralWidget(label);
    m_window = new CanvasFloatWindow(m_owner, [this] { dock_back(); });
    m_window->host(centre);
    m_window->resize(1100, 750);
    m_window->show();
    m_floating = true;
    if (m_header)
        m_header->set_floating(true);
    // The guard is still up here: a directly connected slot reads the new state, but its own
    // toggle is refused.
    emit floating_changed(true);
    return true;
}

bool CanvasRegionFloater::dock_back()
{
    if (!m_floating || m_in_transition)
        return false;
    if (may_move_canvas && !may_move_canvas()) {
        log().info(QStringLiteral("dock-back refused: a stage window holds the canvas"));
        return false;
    }
    Transition guard(m_in_transition);
    if (m_window) {
        m_window->release();
        // Deleted later, since dock_back may be running inside this window's own closeEvent.
        m_window->deleteLater();
        m_window = nullptr;
    }
    // Only our own placeholder leaves the centre; anything else stays.
    if (m_region && m_placeholder && m_region->centralWidget() == m_placeholder) {
        QWidget* label = m_region->takeCentralWidget();
        label->setParent(nullptr);
        label->deleteLater();
    }
    m_placeholder = nullptr;
    // If the canvas was destroyed while it floated, nothing is put back, yet the state still
    // returns to docked.
    if (m_canvas && m_region) {
        m_region->setCentralWidget(m_canvas);
        m_canvas->show();
    }
    m_canvas = nullptr;
    m_floating = false;
    if (m_header)
        m_header->set_floating(false);
    emit floating_changed(false);
    return true;
}

// The result of dock_back is not passed on: while the canvas floats, the close counts as used up
// even if the move was refused.
bool CanvasRegionFloater::on_region_close()
{
    if (!m_floating)
        return false;
    dock_back();
    return true;
}
