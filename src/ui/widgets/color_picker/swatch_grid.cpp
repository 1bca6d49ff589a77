/*
 * Creates one button per colour text and, if asked, a clear button, then lets place() lay them out
 * row by row. The buttons are made once; showing or hiding the clear button only runs place()
 * again, which gives every button its cell anew. Clicks leave as colorPicked or clearPicked, and
 * the grid keeps no selection.
 */
#include "ui/widgets/color_picker/swatch_grid.h"

#include "core/runtime/translation.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

// A column count of zero or less becomes one column.
SwatchGrid::SwatchGrid(const QStringList& colors, int column_count, int swatch_size, bool clearable, QWidget* parent)
    : QWidget(parent), columns(std::max(1, column_count))
{
    grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    for (const QString& text : colors) {
        auto* button = new QPushButton(this);
        button->setFixedSize(swatch_size, swatch_size);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #999;").arg(text));
        button->setToolTip(text);
        const QColor colour = QColor::fromString(text);
        connect(button, &QPushButton::clicked, this, [this, colour] {
            // Picks are always opaque: "#80FF0000" is emitted as solid red, while the tooltip
            // keeps the text as given.
            QColor opaque = colour;
            opaque.setAlpha(255);
            emit colorPicked(opaque);
        });
        colour_buttons << button;
    }
    if (clearable) {
        clear = new QPushButton(this);
        clear->setFixedSize(swatch_size, swatch_size);
        clear->setCursor(Qt::PointingHandCursor);
        QPixmap icon(swatch_size, swatch_size);
        icon.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is copied into the icon. For size
            // 22 the red stroke runs from (2, 19) to (19, 2).
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(icon.rect(), Qt::white);
            p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 2));
            p.drawLine(QPointF(2, swatch_size - 3), QPointF(swatch_size - 3, 2));
        }
        clear->setIcon(QIcon(icon));
        clear->setIconSize(QSize(swatch_size, swatch_size));
        clear->setStyleSheet(QStringLiteral("border: 1px solid #999; padding: 0px;"));
        clear->setToolTip(qh::tr("No Highlight"));
        connect(clear, &QPushButton::clicked, this, &SwatchGrid::clearPicked);
        clear->hide();
    }
    place();
}

void SwatchGrid::set_clear_visible(bool visible)
{
    // Does nothing on a grid built without the clear button, so is_clear_visible() stays false
    // there.
    if (!clear || visible == clear_showing)
        return;
    clear_showing = visible;
    place();
}

void SwatchGrid::place()
{
    // Taken out and put back in order, so the No Highlight swatch moves every
    // colour one place on instead of leaving a hole.
    QList<QWidget*> order;
    if (clear) {
        // Removing a widget from the layout does not hide it, hence the hide() below. On the first
        // run nothing is in the grid yet and the removal has no effect.
        grid->removeWidget(clear);
        if (clear_showing)
            order << clear;
        else
            clear->hide();
    }
    for (QPushButton* button : std::as_const(colour_buttons)) {
        grid->removeWidget(button);
        order << button;
    }
    // The list index alone decides the cell: with the clear button shown it takes index 0 and the
    // first colour moves to 1; without it the first colour is back at 0.
    for (int i = 0; i < order.size(); ++i) {
        const qh::color::GridCell cell = qh::color::position(i, columns);
        grid->addWidget(order[i], cell.row, cell.column);
        order[i]->setVisible(true);
    }
}
