#include "ui/panels/presentation_timeline/presentation_slide_widget.h"

#include "ui/panels/presentation_timeline/slide_tile_face.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/widgets/theme/centre_look.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPaintEvent>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// The tile's own look is painted, not styled: a new sheet per selection
// change repolished the tile and every child, which cost more than the rest
// of the timeline's part in a slide switch.
const char* const TILE_STYLE = "QFrame#PresentationSlide { background: transparent; border: 3px solid transparent;"
                               " border-radius: 4px; padding: 0px; margin: 0px; }";
const QColor SELECTED_BORDER(0xb8, 0x86, 0x0b);

// The bar's words carry their colours in the label's own sheet (a sheet's
// colour wins over a palette at each paint, and the theme's would not suit
// the bar). The sheet holds both colours, the selected one as its selection
// colour (the title is never text-selectable), and a selection change only
// switches the label's foreground role: repolishing the label per change was
// over a third of a cached slide switch. A change of theme sets it again.
// Made once per face: every tile of a deck takes the same two.
struct TileSheets
{
    QString label;
    QString bar;
};

const TileSheets& tile_sheets(bool light)
{
    const auto make = [](const SlideTileFace& face) {
        return TileSheets{QStringLiteral("QLabel { font-weight: bold; font-size: 11px; background: transparent;"
                                         " color: %1; selection-color: %2; }")
                              .arg(face.words.name(), face.selected_words.name()),
                          QStringLiteral("QFrame#TitleBar { background: %1; border-top-left-radius: 0px;"
                                         " border-top-right-radius: 0px; border-bottom-left-radius: 4px;"
                                         " border-bottom-right-radius: 4px; }")
                              .arg(face.bar.name())};
    };
    static const TileSheets dark = make(slide_tile_face(false));
    static const TileSheets bright = make(slide_tile_face(true));
    return light ? bright : dark;
}

// Qt's raster engine hands a fill or blend of more than about 96 scan lines
// to its thread pool in bands of 64 and waits for the workers. A tile's
// frame is a few thousand pixels: waking the workers and waiting for them
// took most of its paint (0.1 ms a tile against 25 k instructions), so the
// tile paints its region in bands short enough to stay on this thread.
constexpr int PAINT_BAND_LINES = 64;

template <typename Paint>
void paint_in_bands(const QRegion& region, Paint paint)
{
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); y += PAINT_BAND_LINES)
            paint(QRect(r.left(), y, r.width(), std::min(PAINT_BAND_LINES, r.bottom() - y + 1)));
}

// The stored picture's pixel size, read from its header only.
QSize png_size(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    return reader.size();
}

// The selected and hover looks, drawn once per look, face, ground, size and
// scale: the antialiased rounded outline and ground cost more to draw than
// the rest of a tile, and every slide switch draws one of them again. On a
// ground (valid) the picture is opaque, the ground under the frame included,
// so a tile's repaint is one copy.
QPixmap frame_picture(bool selected, bool light, const QColor& ground, QSize size, qreal ratio)
{
    struct Kept
    {
        bool selected;
        bool light;
        QColor ground;
        QSize size;
        qreal ratio;
        QPixmap picture;
    };
    static QList<Kept> kept;
    for (const Kept& k : std::as_const(kept))
        if (k.selected == selected && k.light == light && k.ground == ground && k.size == size &&
            qFuzzyCompare(k.ratio, ratio))
            return k.picture;
    const SlideTileFace& face = slide_tile_face(light);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(ground.isValid() ? ground : QColor(Qt::transparent));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? SELECTED_BORDER : face.hover_border, 3));
    painter.setBrush(selected ? face.selected_ground : face.hover_ground);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    painter.end();
    if (kept.size() >= 8)
        kept.removeFirst();
    kept.append({selected, light, ground, size, ratio, picture});
    return picture;
}

// A stored page-sized picture scaled for the tile.
QImage decoded_tile(const QByteArray& png, QSize bound)
{
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        return {};
    return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Stored pictures decoded for a tile, by their bytes: a tile made again for
// the same picture (scrolled back into view, its deck opened again, the case
// switched back to) shows it without decoding it again, and slides showing
// the same picture decode it once. A decode was 4.7 M instructions for a
// tile-sized picture; a look-up hashes the bytes. Bounded: a few strips,
// and the bytes held as keys.
struct KeptTile
{
    QPixmap shown;
};

class KeptTiles
{
public:
    static constexpr int LIMIT = 64;
    static constexpr qsizetype BYTES_LIMIT = 16 * 1024 * 1024;

    const KeptTile* find(const QByteArray& png) const
    {
        const auto it = m_tiles.constFind(png);
        return it == m_tiles.cend() ? nullptr : &*it;
    }
    void keep(const QByteArray& png, KeptTile tile)
    {
        if (tile.shown.isNull() || png.size() > BYTES_LIMIT || m_tiles.contains(png))
            return;
        while (!m_order.isEmpty() && (m_order.size() >= LIMIT || m_bytes + png.size() > BYTES_LIMIT)) {
            const QByteArray oldest = m_order.takeFirst();
            m_bytes -= oldest.size();
            m_tiles.remove(oldest);
        }
        m_order.append(png);
        m_bytes += png.size();
        m_tiles.insert(png, std::move(tile));
    }

    void clear()
    {
        m_tiles.clear();
        m_order.clear();
        m_bytes = 0;
    }

private:
    QHash<QByteArray, KeptTile> m_tiles;
    QList<QByteArray> m_order;
    qsizetype m_bytes = 0;
};

KeptTiles& kept_tiles()
{
    // Pixmaps go with the application, not after it.
    static KeptTiles kept = [] {
        qAddPostRoutine([] { kept_tiles().clear(); });
        return KeptTiles();
    }();
    return kept;
}

// Decodes of stored pictures so far, on any thread.
std::atomic<int> g_decodes = 0;

} // namespace

int PresentationSlideWidget::decodes() { return g_decodes.load(); }

PresentationSlideWidget::PresentationSlideWidget(QString slide_id_, const QString& title_, const QPixmap& picture,
                                                 QWidget* parent)
    : QFrame(parent), slide_id(std::move(slide_id_)), title(title_)
{
    setObjectName(QStringLiteral("PresentationSlide"));
    setStyleSheet(QString::fromLatin1(TILE_STYLE));
    setAttribute(Qt::WA_Hover);
    setFixedSize(TILE_SIZE);
    setFrameShape(QFrame::NoFrame);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 2, 1, 1);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);

    thumbnail_label = new QLabel(this);
    thumbnail_label->setFixedSize(THUMB_SIZE);
    thumbnail_label->setAlignment(Qt::AlignCenter);
    thumbnail_label->setStyleSheet(QStringLiteral("background: #fff; border: 1px solid #444;"));
    layout->addWidget(thumbnail_label, 0, Qt::AlignHCenter);

    title_bar = new QFrame(this);
    title_bar->setObjectName(QStringLiteral("TitleBar"));
    title_bar->setFixedSize(152, 22);
    auto* bar_layout = new QHBoxLayout(title_bar);
    bar_layout->setContentsMargins(0, 0, 0, 0);
    bar_layout->setSpacing(0);
    title_label = new LabeledInputTitleRename(title, title_bar);
    title_label->setAlignment(Qt::AlignCenter);
    centre_look::follow(this, [this](bool light) { apply_face(light); });
    bar_layout->addWidget(title_label, 0, Qt::AlignCenter);
    layout->addWidget(title_bar, 0, Qt::AlignHCenter);
    // The words paint the bar's colour under themselves (they lie on its
    // square-cornered middle), so a selection change repaints them alone,
    // not the tile, the thumbnail's rows under the bar, the bar and the
    // title's two frames beneath.
    title_label->label->installEventFilter(this);

    connect(title_label, &LabeledInputTitleRename::editingFinished, this, [this](const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed == title) {
            title_label->set_text(title);
            return;
        }
        title = trimmed;
        emit title_changed(title);
    });

    set_thumbnail(picture);
    // The tile paints the words itself, in the role its selection picks.
    title_label->label->setForegroundRole(QPalette::WindowText);
    apply_style();
}

void PresentationSlideWidget::set_thumbnail(const QPixmap& picture)
{
    if (picture.isNull())
        return;
    thumbnail_label->setPixmap(picture.scaled(THUMB_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PresentationSlideWidget::set_thumbnail_data(const QByteArray& png)
{
    if (png.isEmpty() || png == shown_png)
        return;
    // Tiles are placed by a later layout pass, so whether one is in view is
    // known only when it paints.
    if (window()->isVisible()) {
        pending_png = png;
        update();
        return;
    }
    decode_thumbnail(png);
}

void PresentationSlideWidget::decode_thumbnail(const QByteArray& png)
{
    pending_png.clear();
    if (const KeptTile* kept = kept_tiles().find(png)) {
        ++m_decode_ticket;
        shown_png = png;
        thumbnail_label->setPixmap(kept->shown);
        return;
    }
    // A page-sized picture took 40 ms of the paint that shows a newly opened
    // case: decoded and scaled on a worker, shown when ready; a later
    // picture wins.
    const QSize size = png_size(png);
    if (size.width() > 2 * THUMB_SIZE.width() || size.height() > 2 * THUMB_SIZE.height()) {
        const quint64 ticket = ++m_decode_ticket;
        QThreadPool::globalInstance()->start(
            [png, ticket, tile = QPointer<PresentationSlideWidget>(this), bound = THUMB_SIZE] {
                ++g_decodes;
                QImage decoded = decoded_tile(png, bound);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [png, ticket, tile, decoded = std::move(decoded)] {
                        if (decoded.isNull())
                            return;
                        // Kept even for a tile gone meanwhile: its slide is shown again later.
                        const QPixmap shown = QPixmap::fromImage(decoded).scaled(THUMB_SIZE, Qt::KeepAspectRatio,
                                                                                 Qt::SmoothTransformation);
                        kept_tiles().keep(png, {shown});
                        if (!tile || tile->m_decode_ticket != ticket)
                            return;
                        tile->shown_png = png;
                        tile->thumbnail_label->setPixmap(shown);
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    ++m_decode_ticket;
    ++g_decodes;
    QPixmap picture;
    if (!picture.loadFromData(png, "PNG"))
        return;
    shown_png = png;
    set_thumbnail(picture);
    kept_tiles().keep(png, {thumbnail_label->pixmap()});
}

void PresentationSlideWidget::paintEvent(QPaintEvent* event)
{
    if (!pending_png.isEmpty())
        decode_thumbnail(std::exchange(pending_png, {}));
    // No QFrame::paintEvent: the tile's sheet draws a transparent border on
    // a transparent ground, and styling it was a third of the tile's paint.
    // Selected keeps its gold border under the mouse; the hover look is for
    // the others. The paint is clipped to the region asked for.
    const bool hovered = !m_is_selected && underMouse();
    const QRegion region = event->region() & rect();
    if (!m_is_selected && !hovered) {
        if (m_ground.isValid()) {
            QPainter painter(this);
            paint_in_bands(region, [&](const QRect& band) { painter.fillRect(band, m_ground); });
        }
        return;
    }
    QPainter painter(this);
    const QPixmap frame = frame_picture(m_is_selected, m_light_face, m_ground, size(), devicePixelRatioF());
    const qreal scale = frame.devicePixelRatio();
    paint_in_bands(region, [&](const QRect& band) {
        painter.drawPixmap(QRectF(band), frame,
                           QRectF(band.x() * scale, band.y() * scale, band.width() * scale, band.height() * scale));
    });
}

bool PresentationSlideWidget::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    const bool handled = QFrame::event(event);
    // Polishing with a style sheet clears the opaque attribute.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && m_ground.isValid())
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    return handled;
}

bool PresentationSlideWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* words = title_label ? title_label->label : nullptr;
    if (watched != words || !words)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        paint_words(words);
        return true;
    }
    // Polishing with a style sheet clears the opaque attribute: set again
    // once the label has taken the event.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this,
            [label = QPointer<QLabel>(words)] {
                if (label)
                    label->setAttribute(Qt::WA_OpaquePaintEvent, true);
            },
            Qt::QueuedConnection);
    return QFrame::eventFilter(watched, event);
}

void PresentationSlideWidget::paint_words(QLabel* words) const
{
    // As QLabel draws plain words (no frame, margin or buddy here), over
    // the bar's own colour.
    const QString& text = words->text();
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, words->alignment())) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    const QPalette::ColorRole role = words_role();
    const QRgb colour = words->palette().color(role).rgba();
    const QRgb bar = slide_tile_face(m_light_face).bar.rgba();
    const qreal ratio = words->devicePixelRatioF();
    WordsPicture& kept = m_words[m_is_selected ? 1 : 0];
    if (kept.picture.isNull() || kept.text != text || kept.words != colour || kept.bar != bar ||
        kept.size != words->size() || !qFuzzyCompare(kept.ratio, ratio) || kept.flags != flags ||
        kept.enabled != words->isEnabled() || kept.font != words->font()) {
        QPixmap picture(words->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(QColor::fromRgba(bar));
        QPainter painter(&picture);
        painter.setFont(words->font());
        words->style()->drawItemText(&painter, words->contentsRect(), flags, words->palette(), words->isEnabled(), text,
                                     role);
        painter.end();
        kept = {text, colour, bar, words->font(), words->size(), ratio, flags, words->isEnabled(), picture};
    }
    QPainter(words).drawPixmap(0, 0, kept.picture);
}

void PresentationSlideWidget::set_title(const QString& text)
{
    // The same words again must not repaint the tile.
    if (text == title && title_label->text() == text)
        return;
    title = text;
    title_label->set_text(text);
}

void PresentationSlideWidget::set_ground(const QColor& ground)
{
    if (ground == m_ground)
        return;
    m_ground = ground;
    setAttribute(Qt::WA_OpaquePaintEvent, m_ground.isValid());
    update();
}

QRegion PresentationSlideWidget::selection_region() const
{
    // The thumbnail and the bar look the same either way; the words, which
    // paint their own ground, are updated apart.
    // Kept while the three rectangles stay: two subtractions per tile were
    // a tenth of a slide switch's own steps.
    const QRect whole = rect();
    const QRect thumbnail = thumbnail_label->geometry();
    const QRect bar = title_bar->geometry();
    if (whole != m_selection_region.whole || thumbnail != m_selection_region.thumbnail || bar != m_selection_region.bar)
        m_selection_region = {whole, thumbnail, bar, QRegion(whole).subtracted(thumbnail).subtracted(bar)};
    return m_selection_region.region;
}

void PresentationSlideWidget::set_selected(bool selected)
{
    // Restyling is the costly part of a tile; skip it when nothing changes.
    if (selected == m_is_selected)
        return;
    m_is_selected = selected;
    apply_style();
}

void PresentationSlideWidget::apply_face(bool light)
{
    m_light_face = light;
    const TileSheets& sheets = tile_sheets(light);
    title_bar->setStyleSheet(sheets.bar);
    title_label->set_label_style(sheets.label);
    title_label->label->setAttribute(Qt::WA_OpaquePaintEvent, true);
    title_label->set_edit_style(slide_tile_face(light).edit_sheet);
    update();
}

void PresentationSlideWidget::apply_style()
{
    // The frame and ground change, and the title's colour with its role; the
    // thumbnail and the bar do not. The role is the tile's, not the label's:
    // setting the label's sent a palette change through it on every switch.
    // The words are opaque: updated on their own they are painted alone,
    // with nothing under them (the tile's region would have painted the
    // thumbnail's rows under the bar first).
    title_label->label->update();
    update(selection_region());
}
