#include "ui/panels/presentation_timeline/presentation_slide_widget.h"

#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

const char* const UNSELECTED_STYLE =
    "QFrame#PresentationSlide { background: transparent; border: 3px solid transparent; border-radius: 4px;"
    " padding: 0px; margin: 0px; }"
    " QFrame#PresentationSlide:hover { background: #3d3d3d; border: 3px solid #555; }";
const char* const SELECTED_STYLE =
    "QFrame#PresentationSlide { background: #444; border: 3px solid #b8860b; border-radius: 4px;"
    " padding: 0px; margin: 0px; }";

QString label_style(bool selected)
{
    return QStringLiteral("font-weight: bold; font-size: 11px; background: transparent; color: %1;")
        .arg(selected ? QStringLiteral("#fff") : QStringLiteral("#eee"));
}

} // namespace

PresentationSlideWidget::PresentationSlideWidget(QString slide_id_, const QString& title_, const QPixmap& picture,
                                                 QWidget* parent)
    : QFrame(parent), slide_id(std::move(slide_id_)), title(title_)
{
    setObjectName(QStringLiteral("PresentationSlide"));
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
    title_bar->setStyleSheet(QStringLiteral("QFrame#TitleBar { background: #141414; border-top-left-radius: 0px;"
                                            " border-top-right-radius: 0px; border-bottom-left-radius: 4px;"
                                            " border-bottom-right-radius: 4px; }"));
    auto* bar_layout = new QHBoxLayout(title_bar);
    bar_layout->setContentsMargins(0, 0, 0, 0);
    bar_layout->setSpacing(0);
    title_label = new LabeledInputTitleRename(title, title_bar);
    title_label->setAlignment(Qt::AlignCenter);
    title_label->set_edit_style(
        QStringLiteral("color: white; background: #333; border: 1px solid #777; font-size: 11px;"));
    bar_layout->addWidget(title_label, 0, Qt::AlignCenter);
    layout->addWidget(title_bar, 0, Qt::AlignHCenter);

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
    QPixmap picture;
    if (!picture.loadFromData(png, "PNG"))
        return;
    shown_png = png;
    set_thumbnail(picture);
}

void PresentationSlideWidget::paintEvent(QPaintEvent* event)
{
    if (!pending_png.isEmpty())
        decode_thumbnail(std::exchange(pending_png, {}));
    QFrame::paintEvent(event);
}

void PresentationSlideWidget::set_title(const QString& text)
{
    title = text;
    title_label->set_text(text);
}

void PresentationSlideWidget::set_selected(bool selected)
{
    // Restyling is the costly part of a tile; skip it when nothing changes.
    if (selected == m_is_selected)
        return;
    m_is_selected = selected;
    apply_style();
}

void PresentationSlideWidget::apply_style()
{
    setStyleSheet(QString::fromLatin1(m_is_selected ? SELECTED_STYLE : UNSELECTED_STYLE));
    title_label->set_label_style(label_style(m_is_selected));
}
