/*
 * Holds one page per kind of content in a stack, shows one at a time and keeps the palette's size
 * steady as they swap; three docks wrap this switcher, the annotation tools and a color picker.
 * Each key starts with a blank page, and a deferred maker builds the real one when it is first
 * asked for or offered. After construction, page switches go through show_guarded(), which resizes
 * the stack, updates the watermark and announces the page. The hidden tab bar and m_tab_keys run
 * in parallel, so they are rebuilt together with signals blocked.
 */
#include "ui/palettes/tool_palettes.h"

#include "core/runtime/translation.h"
#include "ui/palettes/panel_split_guard.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// The full set of page keys, in stack order. Offers, switches, deferred pages and replacements
// with another key are ignored.
const QStringList& PaletteContentSwitcher::PAGE_KEYS()
{
    static const QStringList keys{QStringLiteral("canvas"), QStringLiteral("text"), QStringLiteral("shape_line"),
                                  QStringLiteral("image"),  QStringLiteral("pdf"),  QStringLiteral("video"),
                                  QStringLiteral("flag"),   QStringLiteral("map"),  QStringLiteral("transcript")};
    return keys;
}

QString PaletteContentSwitcher::label_of(const QString& key)
{
    static const QHash<QString, const char*> labels{
        {QStringLiteral("canvas"), QT_TRANSLATE_NOOP("QuillHarbor", "Canvas")},
        {QStringLiteral("text"), QT_TRANSLATE_NOOP("QuillHarbor", "Text")},
        {QStringLiteral("shape_line"), QT_TRANSLATE_NOOP("QuillHarbor", "Shape")},
        {QStringLiteral("image"), QT_TRANSLATE_NOOP("QuillHarbor", "Image")},
        {QStringLiteral("pdf"), QT_TRANSLATE_NOOP("QuillHarbor", "PDF")},
        {QStringLiteral("video"), QT_TRANSLATE_NOOP("QuillHarbor", "Video")},
        {QStringLiteral("map"), QT_TRANSLATE_NOOP("QuillHarbor", "Map")},
        {QStringLiteral("transcript"), QT_TRANSLATE_NOOP("QuillHarbor", "Transcript")},
    };
    // The table holds untranslated text and the translation happens on each call, so the static
    // does not freeze one language. A key without an entry is its own label.
    const char* label = labels.value(key);
    return label ? qh::tr(label) : key;
}

PaletteContentSwitcher::PaletteContentSwitcher(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("palette_content_switcher"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);
    for (const QString& key : PAGE_KEYS()) {
        auto* blank = new RibbonPage;
        blank->setObjectName(QStringLiteral("palette_page_") + key);
        if (key == CANVAS_PAGE) {
            auto* rows = new QVBoxLayout(blank);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
        }
        m_pages.insert(key, blank);
        m_stack->addWidget(blank);
    }
    // Kept for the controller's sake; nothing shows it.
    m_tab_bar = new QTabBar(this);
    m_tab_bar->setExpanding(false);
    m_tab_bar->setDrawBase(false);
    m_tab_bar->setUsesScrollButtons(false);
    m_tab_bar->hide();
    connect(m_tab_bar, &QTabBar::currentChanged, this, [this](int index) {
        // The index is -1 when the bar loses its last tab. The page is read straight from m_pages,
        // since an offered page was built when it was offered.
        if (index < 0 || index >= m_tab_keys.size())
            return;
        const QString key = m_tab_keys.at(index);
        RibbonPage* shown = m_pages.value(key);
        if (!shown)
            return;
        show_guarded(shown);
        emit user_tab_selected(key);
    });
    m_watermark = new QLabel(this);
    m_watermark->setObjectName(QStringLiteral("PaletteRegionWatermark"));
    tint_watermark();
    m_watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stack->setCurrentWidget(m_pages.value(CANVAS_PAGE));
    rebuild_strip();
    size_to_shown_page();
    update_watermark();
}

QWidget* PaletteContentSwitcher::page_host() const { return m_stack; }

RibbonPage* PaletteContentSwitcher::page(const QString& key)
{
    build_deferred(key);
    return m_pages.value(key);
}

void PaletteContentSwitcher::defer_page(const QString& key, PageMaker make, PageHeight height)
{
    if (!make || !PAGE_KEYS().contains(key))
        return;
    // A later maker for the same key replaces the earlier one. The present page stays in the stack
    // until the maker runs, and a height cached for an earlier declaration is dropped.
    m_makers.insert(key, std::move(make));
    m_declared.remove(key);
    if (height)
        m_page_heights.insert(key, std::move(height));
    else
        m_page_heights.remove(key);
    updateGeometry();
    // Offered already: built now, as an offer measures the page.
    if (m_available.contains(key))
        build_deferred(key);
}

// Pages of the selection's kinds are built when first needed, not with the
// window: the start screen shows none of them.
void PaletteContentSwitcher::build_deferred(const QString& key)
{
    const auto it = m_makers.find(key);
    if (it == m_makers.end())
        return;
    // The maker is taken out of the table before it runs, so a maker that asks for its own page
    // does not start itself again. If it answers null, the present page stays and no second
    // attempt is made.
    const PageMaker make = std::move(it.value());
    m_makers.erase(it);
    m_page_heights.remove(key);
    m_declared.remove(key);
    replace_page(key, make(m_stack));
}

void PaletteContentSwitcher::replace_page(const QString& key, RibbonPage* page)
{
    RibbonPage* old = m_pages.value(key);
    if (!page || !PAGE_KEYS().contains(key) || old == page)
        return;
    m_makers.remove(key);
    m_page_heights.remove(key);
    m_declared.remove(key);
    const bool was_shown = old && m_stack->currentWidget() == old;
    const int index = old ? m_stack->indexOf(old) : m_stack->count();
    m_stack->insertWidget(index, page);
    m_pages.insert(key, page);
    // Shown before the old page is removed, or the stack would pick a neighbour by itself.
    // page_changed goes out even though the key is the same.
    if (was_shown)
        show_guarded(page);
    if (old) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    size_to_shown_page();
}

void PaletteContentSwitcher::host_canvas_ops(QWidget* ops)
{
    RibbonPage* canvas = m_pages.value(CANVAS_PAGE);
    if (!ops || !canvas)
        return;
    if (!canvas->layout()) {
        auto* rows = new QVBoxLayout(canvas);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
    }
    // Hosted again once its groups exist: measured, not moved.
    if (canvas->layout()->indexOf(ops) < 0)
        canvas->layout()->addWidget(ops);
    size_to_shown_page();
}

QString PaletteContentSwitcher::current_tab_key() const
{
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        if (it.value() && it.value() == m_stack->currentWidget())
            return it.key();
    return CANVAS_PAGE;
}

void PaletteContentSwitcher::set_active_tab(const QString& key)
{
    if (!m_switching || !PAGE_KEYS().contains(key))
        return;
    // The page need not be among the offered ones: it is shown all the same, and the tab bar then
    // keeps its tab.
    if (RibbonPage* shown = page(key))
        show_guarded(shown);
    if (const int index = m_tab_keys.indexOf(key); index >= 0) {
        // Without the blocker the bar would report a switch made by the program as
        // user_tab_selected.
        const QSignalBlocker quiet(m_tab_bar);
        m_tab_bar->setCurrentIndex(index);
    }
}

// Keeps the caller's order and drops unknown and repeated keys: text, text, foo becomes text, and
// a list with nothing usable becomes canvas. The shown page does not change here, even if its key
// is no longer offered.
void PaletteContentSwitcher::set_available_tabs(const QStringList& keys)
{
    QStringList kept;
    for (const QString& key : keys)
        if (PAGE_KEYS().contains(key) && !kept.contains(key))
            kept.append(key);
    if (kept.isEmpty())
        kept = {CANVAS_PAGE};
    // Every selection change offers again; the same offer changes nothing.
    if (kept == m_available)
        return;
    // The offered pages are measured for the palette's width.
    for (const QString& key : std::as_const(kept))
        build_deferred(key);
    m_available = kept;
    rebuild_strip();
    updateGeometry();
}

void PaletteContentSwitcher::set_watermark_override(const std::optional<QString>& text)
{
    m_override = text && !text->isEmpty() ? text : std::nullopt;
    update_watermark();
}

QString PaletteContentSwitcher::watermark_text() const { return m_override.value_or(label_of(current_tab_key())); }

void PaletteContentSwitcher::populate_page(const QString& key, const QList<CanvasObjectItem*>& items)
{
    if (RibbonPage* target = page(key))
        target->populate(items);
}

// The panels of the application window keep their heights while the
// palette's height follows the new page.
void PaletteContentSwitcher::show_guarded(RibbonPage* page)
{
    if (!page || m_stack->currentWidget() == page)
        return;
    std::optional<panel_split_guard::Snapshot> before = panel_split_guard::snapshot(this);
    m_stack->setCurrentWidget(page);
    size_to_shown_page();
    update_watermark();
    panel_split_guard::restore_later(std::move(before));
    emit page_changed(current_tab_key());
}

// Hidden pages do not count in the stack's size.
void PaletteContentSwitcher::size_to_shown_page()
{
    // An Ignored size policy takes a page out of the stack's size hint. The policies depend on
    // which page is current, so this has to run again after each switch or replacement.
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget* each = m_stack->widget(i);
        if (each == m_stack->currentWidget())
            each->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        else
            each->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    m_stack->adjustSize();
    updateGeometry();
}

void PaletteContentSwitcher::update_watermark()
{
    m_watermark->setText(watermark_text());
    m_watermark->adjustSize();
    // The shown page's controls move as its layout settles: the name follows.
    if (QWidget* shown = m_stack->currentWidget())
        shown->installEventFilter(this);
    place_watermark();
}

// The theme's words, faint: as faint on a light face as on a dark one.
void PaletteContentSwitcher::tint_watermark()
{
    QColor words = palette().color(QPalette::WindowText);
    words.setAlpha(38);
    // An unchanged colour ends here, so a style change does not set the same style sheet again.
    // Alpha 38 of 255 is about 15 percent.
    if (words == m_watermark_colour)
        return;
    m_watermark_colour = words;
    m_watermark->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,%4); font-size: 12px; font-weight: bold;"
                                              " background: transparent;")
                                   .arg(words.red())
                                   .arg(words.green())
                                   .arg(words.blue())
                                   .arg(words.alpha()));
}

void PaletteContentSwitcher::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        tint_watermark();
    // Declared heights are cached and may depend on font and style, so they are asked for again; a
    // mere palette change leaves them.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) && !m_declared.isEmpty()) {
        m_declared.clear();
        updateGeometry();
    }
}

void PaletteContentSwitcher::place_watermark()
{
    m_place_queued = false;
    QWidget* shown = m_stack->currentWidget();
    QList<QRect> taken;
    if (shown) {
        const QList<QWidget*> children = shown->findChildren<QWidget*>();
        for (QWidget* each : children) {
            if (!each->isVisibleTo(shown))
                continue;
            // Only what draws something itself: a control, a caption, a glyph;
            // bare boxes and frames only hold or space them.
            const QMetaObject* kind = each->metaObject();
            if (kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject)
                continue;
            const QList<QWidget*> inner = each->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (std::any_of(inner.cbegin(), inner.cend(), [shown](QWidget* w) { return w->isVisibleTo(shown); }))
                continue;
            taken.append(QRect(each->mapTo(this, QPoint(0, 0)), each->size()));
        }
    }
    constexpr int MARGIN = 6;
    QRect spot(QPoint(MARGIN, 1), m_watermark->size());
    // Moves the label right past a control it touches and then checks them all again, as the new
    // spot may hit one already passed. Each move goes further right, so the loop ends. A control
    // from x 0 to 99 sends a label from 6 to 99 + 1 + 6 = 106.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& r : std::as_const(taken))
            if (r.intersects(spot)) {
                spot.moveLeft(r.right() + 1 + MARGIN);
                moved = true;
            }
    }
    m_watermark->move(spot.topLeft());
    // A label that would reach past the right edge is hidden: 40 wide at 106 it ends at 145, so
    // the palette has to be at least 146 wide.
    m_watermark->setVisible(spot.right() < width());
    m_watermark->raise();
}

bool PaletteContentSwitcher::eventFilter(QObject* watched, QEvent* event)
{
    // Pages shown earlier still have the filter, so only the current one counts. A burst of events
    // queues one placement, run from the event loop after the events at hand; the event itself is
    // not consumed.
    if (watched == m_stack->currentWidget() && !m_place_queued &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        m_place_queued = true;
        QTimer::singleShot(0, this, &PaletteContentSwitcher::place_watermark);
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteContentSwitcher::rebuild_strip()
{
    const QString shown = current_tab_key();
    // Removing and adding tabs changes the current index; unblocked, that would switch pages and
    // report a user's choice. m_tab_keys is filled in the same order as the tabs, so an index
    // means the same in both.
    const bool was_blocked = m_tab_bar->blockSignals(true);
    while (m_tab_bar->count() > 0)
        m_tab_bar->removeTab(0);
    m_tab_keys.clear();
    for (const QString& key : std::as_const(m_available)) {
        m_tab_bar->addTab(label_of(key));
        m_tab_keys.append(key);
    }
    if (const int index = m_tab_keys.indexOf(shown); index >= 0)
        m_tab_bar->setCurrentIndex(index);
    m_tab_bar->blockSignals(was_blocked);
}

void PaletteContentSwitcher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update_watermark();
}

namespace {

int page_height_at(const QWidget* page, int width)
{
    if (page->hasHeightForWidth())
        if (const int h = page->heightForWidth(width); h > 0)
            return h;
    return std::max(page->sizeHint().height(), 1);
}

// Pages shown only while an object is in focus: the editor refits the
// canvas then anyway, and a tall or wide one would shrink every other page's
// canvas. The palette reserves room for all the others.
bool reserves_room(const QString& key) { return key != QLatin1String("pdf") && key != QLatin1String("video"); }

} // namespace

// A page not built yet counts with the height it declares.
int PaletteContentSwitcher::declared_height(const QString& key) const
{
    // Asked once per key and kept, with no regard to width. A key without a height function counts
    // 0, so its page reserves nothing until it is built.
    if (const auto known = m_declared.constFind(key); known != m_declared.cend())
        return known.value();
    const PageHeight height = m_page_heights.value(key);
    const int h = height ? height(m_stack) : 0;
    m_declared.insert(key, h);
    return h;
}

// The tallest page, built or declared, whichever shows: a selection change
// swaps pages, and a palette that followed each page's height would resize
// the canvas under the pointer.
int PaletteContentSwitcher::heightForWidth(int width) const
{
    QWidget* shown = m_stack->currentWidget();
    if (!shown)
        return QWidget::heightForWidth(width);
    // The shown page counts whatever its kind; pdf and video are left out only while hidden. With
    // canvas shown at 40, text built at 64, map declared at 80 and pdf at 200 the answer is 80;
    // with pdf shown it is 200.
    int tallest = page_height_at(shown, width);
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        const RibbonPage* each = it.value();
        if (!each || each == shown || !reserves_room(it.key()))
            continue;
        const bool built = !m_makers.contains(it.key());
        tallest = std::max(tallest, built ? page_height_at(each, width) : declared_height(it.key()));
    }
    return tallest;
}

// The widest offered page, so the palette does not jump as pages swap; PDF
// and video pages never widen it.
int PaletteContentSwitcher::reserved_width() const
{
    // When only pdf or video is offered the result is 0, which leaves the layout's own hint as it
    // is. With text at 300 and pdf at 900 it is 300.
    const QStringList keys = m_tab_keys.isEmpty() ? QStringList{CANVAS_PAGE} : m_tab_keys;
    int widest = 0;
    for (const QString& key : keys) {
        if (!reserves_room(key))
            continue;
        if (const RibbonPage* each = m_pages.value(key))
            widest = std::max({widest, each->sizeHint().width(), each->minimumSizeHint().width()});
    }
    return widest;
}

QSize PaletteContentSwitcher::sizeHint() const
{
    // The layout's hint counts the shown page alone; the offered pages put a floor under its
    // width.
    QSize hint = QWidget::sizeHint();
    hint.setWidth(std::max(hint.width(), reserved_width()));
    return hint;
}

QSize PaletteContentSwitcher::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), reserved_width()));
    return hint;
}

ContextualControlsPalette::ContextualControlsPalette(QWidget* parent)
    : ToolPaletteDock(QStringLiteral("Canvas"), QStringLiteral("tool_palette_contextual_controls"), parent,
                      Qt::Vertical, true, false)
{
    // Made under host_parent(), so hosting it does not move it to another parent. The dock's last
    // two arguments have it fill the height but not match the band.
    content = new PaletteContentSwitcher(host_parent());
    host(content);
}

AnnotationsPalette::AnnotationsPalette(QWidget* parent)
    : ToolPaletteDock(QStringLiteral("Annotations"), QStringLiteral("tool_palette_annotations"), parent, Qt::Vertical,
                      true, true)
{
    content = new QWidget(host_parent());
    content->setObjectName(QStringLiteral("annotations_palette_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    host(content);
}

void AnnotationsPalette::host_annotations(QWidget* widget)
{
    if (!widget)
        return;
    // Hosting the same widget again adds nothing. A widget that is no DensityHost leaves the
    // delegate as it was.
    if (content->layout()->indexOf(widget) < 0)
        content->layout()->addWidget(widget);
    // The tool grid itself answers the dock's density questions, not the
    // plain wrapper around it.
    if (dynamic_cast<palette_plan::DensityHost*>(widget))
        set_density_delegate(widget);
}

ColorPalette::ColorPalette(QWidget* picker, QWidget* parent)
    : ToolPaletteDock(QStringLiteral("Color"), QStringLiteral("tool_palette_color"), parent, Qt::Horizontal, false,
                      true)
{
    // The picker comes ready made from the caller. The explicit hide keeps the dock out of sight
    // when it is docked, until something shows it.
    host(picker);
    hide();
}
