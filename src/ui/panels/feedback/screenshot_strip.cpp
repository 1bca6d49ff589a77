/*
 * Shows the attached screenshots as a row of thumbnails under a counter with add and remove
 * buttons. The strip does not change the list of screenshots: clicks leave it as signals, with an
 * index where one is needed, and the owner answers by calling refresh() with the new list.
 * refresh() rebuilds the whole row, so the indexes held by the thumbnails match the list it was
 * last given. The buttons and thumbnails take their colour from the registry at each paint and use
 * a default without one.
 */
#include "ui/panels/feedback/screenshot_strip.h"

#include "core/registries/ui_registry.h"
#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString counter_text(int n)
{
    return qh::tr("Screenshots ({n}/{total})",
                  {{QStringLiteral("n"), n}, {QStringLiteral("total"), feedback::MAX_SCREENSHOTS}});
}

} // namespace

StripButton::StripButton(bool plus, QWidget* parent, UiRegistry* ui) : QToolButton(parent), m_plus(plus), m_ui(ui)
{
    setFixedSize(34, 34);
    setCursor(Qt::PointingHandCursor);
}

void StripButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = m_ui ? m_ui->current_color() : QColor(QLatin1String(UiRegistry::DEFAULT_COLOR));
    // Disabled is tested before pressed, so a disabled button gets the faintest colour in either
    // state.
    if (!isEnabled())
        colour.setAlpha(70);
    else if (isDown())
        colour.setAlpha(150);
    // The fixed 34 x 34 button leaves a 26 x 26 box centred on (17, 17). The bar length is 0.42 *
    // 26 = 10.92, so its ends at 11.54 and 22.46 are cut to 11 and 22.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    QPen dashed(colour, 1.2, Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 5, 5);
    const double side = 0.42 * std::min(box.width(), box.height());
    const QPointF c = box.center();
    QPen bar(colour, 2.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(bar);
    // Whole coordinates keep the horizontal and vertical bars on the same pixel grid, so the two
    // strokes of the plus look alike.
    const auto whole = [](double v) { return std::trunc(v); };
    painter.drawLine(QPointF(whole(c.x() - side / 2), whole(c.y())), QPointF(whole(c.x() + side / 2), whole(c.y())));
    if (m_plus)
        painter.drawLine(QPointF(whole(c.x()), whole(c.y() - side / 2)),
                         QPointF(whole(c.x()), whole(c.y() + side / 2)));
}

ScreenshotThumbnail::ScreenshotThumbnail(const QImage& image, bool from_previous_case, QWidget* parent, UiRegistry* ui)
    : QWidget(parent), m_stale(from_previous_case), m_ui(ui)
{
    setFixedSize(WIDTH, HEIGHT);
    // Scaling happens once here, so repaints draw a ready picture. The aspect ratio is kept, and
    // paintEvent() centres the result and lets the background fill the rest. A null image leaves
    // m_scaled null and the tile empty.
    if (!image.isNull())
        m_scaled = image.scaled(WIDTH, HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setToolTip(m_stale ? qh::tr("From a previous case") : qh::tr("Click to preview"));
    m_remove = new QToolButton(this);
    m_remove->setText(QStringLiteral("×"));
    m_remove->setObjectName(QStringLiteral("feedback_remove_shot"));
    m_remove->setFixedSize(18, 18);
    m_remove->move(110, 4);
    m_remove->raise();
    m_remove->setCursor(Qt::PointingHandCursor);
    m_remove->setToolTip(qh::tr("Remove this screenshot"));
    m_remove->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgba(18, 19, 22, 215); color: white; font-weight: bold; font-size: 12px;"
        " border: 1px solid rgba(255, 255, 255, 150); border-radius: 9px; padding: 0px; }"
        "QToolButton:hover { background: #c0392b; border-color: white; }"));
    connect(m_remove, &QToolButton::clicked, this, &ScreenshotThumbnail::removeRequested);
}

void ScreenshotThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(30, 32, 36));
    if (!m_scaled.isNull())
        painter.drawImage(QPoint((WIDTH - m_scaled.width()) / 2, (HEIGHT - m_scaled.height()) / 2), m_scaled);
    QColor border = m_ui ? m_ui->current_color() : QColor(QLatin1String(UiRegistry::DEFAULT_COLOR));
    border.setAlpha(120);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The band is painted last so that it covers the picture and the lower border.
    if (m_stale) {
        const QRect band(0, HEIGHT - 18, WIDTH, 18);
        painter.fillRect(band, QColor(120, 90, 20, 200));
        painter.setPen(QColor(255, 240, 210));
        painter.drawText(band, Qt::AlignCenter, qh::tr("Previous case"));
    }
}

// A click on the small remove button goes to that child widget, so it does not also open the
// preview.
void ScreenshotThumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit openRequested();
    QWidget::mousePressEvent(event);
}

ScreenshotStrip::ScreenshotStrip(QWidget* parent, UiRegistry* ui) : QWidget(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("feedback_screenshot_strip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_counter = new QLabel(counter_text(0), this);
    m_counter->setObjectName(QStringLiteral("feedback_shot_counter"));
    m_counter->setStyleSheet(QStringLiteral("color: #6cb0ef; font-weight: bold; font-size: 14px;"));
    m_add = new StripButton(true, this, m_ui);
    m_add->setObjectName(QStringLiteral("feedback_add_shot"));
    m_add->setToolTip(qh::tr("Add a screenshot of the application"));
    m_add->setAccessibleName(qh::tr("Add a screenshot"));
    m_drop = new StripButton(false, this, m_ui);
    m_drop->setObjectName(QStringLiteral("feedback_drop_shot"));
    m_drop->setToolTip(qh::tr("Remove the last screenshot"));
    m_drop->setAccessibleName(qh::tr("Remove a screenshot"));
    m_drop->setEnabled(false);
    header->addWidget(m_counter);
    header->addWidget(m_add);
    header->addWidget(m_drop);
    header->addStretch(1);
    column->addLayout(header);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_row->addStretch(1);
    column->addLayout(m_row);
    connect(m_add, &QToolButton::clicked, this, &ScreenshotStrip::addRequested);
    // Targets the last thumbnail shown: with three of them it sends index 2. The check keeps an
    // empty strip from sending -1.
    connect(m_drop, &QToolButton::clicked, this, [this] {
        if (!m_thumbnails.isEmpty())
            emit removeRequested(int(m_thumbnails.size()) - 1);
    });
}

void ScreenshotStrip::refresh(const QList<feedback::Screenshot>& shots)
{
    // takeAt() hands over the layout item, and deleting that item does not delete its widget. The
    // widget is hidden at once because its own deletion comes later. The trailing stretch is taken
    // out by this loop too.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->hide();
        delete item;
    }
    // A refresh can be the answer to a signal that one of these thumbnails is still emitting.
    // deleteLater() keeps the sender alive until control is back in the event loop.
    for (ScreenshotThumbnail* old : m_thumbnails)
        old->deleteLater();
    m_thumbnails.clear();
    m_counter->setText(counter_text(int(shots.size())));
    for (qsizetype i = 0; i < shots.size(); ++i) {
        // The stored PNG is decoded again at each refresh. Bytes that cannot be decoded give a
        // null image, so that entry still has a tile and can be removed.
        auto* thumb = new ScreenshotThumbnail(QImage::fromData(shots[i].png, "PNG"), shots[i].from_previous_case, this,
                                              m_ui);
        // Each lambda keeps its own copy of the position, which is valid until the list changes.
        // The owner must therefore refresh after every insertion or removal.
        const int index = int(i);
        connect(thumb, &ScreenshotThumbnail::removeRequested, this, [this, index] { emit removeRequested(index); });
        connect(thumb, &ScreenshotThumbnail::openRequested, this, [this, index] { emit openRequested(index); });
        m_row->addWidget(thumb);
        m_thumbnails.append(thumb);
    }
    // At the limit the add button disappears, while the remove button stays in place and is merely
    // disabled when there is nothing to remove.
    m_add->setVisible(shots.size() < feedback::MAX_SCREENSHOTS);
    m_drop->setEnabled(!shots.isEmpty());
    // Puts back the stretch that the clearing loop removed. Without it the thumbnails would not
    // stay packed to the left.
    m_row->addStretch(1);
}
