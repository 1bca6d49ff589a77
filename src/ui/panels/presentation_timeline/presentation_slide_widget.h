#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPixmap>
#include <QRegion>

class QLabel;
class LabeledInputTitleRename;

// One slide's tile in a deck strip: thumbnail above, renameable title below.
class PresentationSlideWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr QSize TILE_SIZE{160, 112};
    static constexpr QSize THUMB_SIZE{152, 86};

    explicit PresentationSlideWidget(QString slide_id, const QString& title = QStringLiteral("Slide"),
                                     const QPixmap& picture = {}, QWidget* parent = nullptr);

    QString slide_id;
    QString title;

private:
    bool m_is_selected = false;

public:
    QLabel* thumbnail_label = nullptr;
    QFrame* title_bar = nullptr;
    LabeledInputTitleRename* title_label = nullptr;

    // A missing or empty picture never blanks a shown thumbnail.
    void set_thumbnail(const QPixmap& picture);
    // The stored PNG: the same bytes again change nothing; a tile in a shown
    // window decodes them when it next paints, so tiles out of view never do.
    void set_thumbnail_data(const QByteArray& png);
    // Stored pictures decoded so far by all tiles: a picture decoded once is
    // kept, and a tile shown from the same bytes again takes it.
    static int decodes();
    void set_title(const QString& text);
    void set_selected(bool selected);
    bool is_selected() const { return m_is_selected; }
    // The colour of the strip the tile sits on. With one the tile paints its
    // whole rect itself, so nothing under it is repainted with it; without
    // (invalid, the default) it is transparent.
    void set_ground(const QColor& ground);
    QColor ground() const { return m_ground; }
    // What a selection change repaints of the tile itself: all but its
    // thumbnail and title bar, which no look of the tile changes (the
    // title's words are repainted on their own).
    QRegion selection_region() const;

signals:
    void title_changed(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply_style();
    // The title's words on the bar's colour, as one opaque paint.
    void paint_words(QLabel* words) const;
    // The palette role of the words: the highlight's text on a selected tile.
    QPalette::ColorRole words_role() const { return m_is_selected ? QPalette::HighlightedText : QPalette::WindowText; }
    // The bar and frame in the timeline's dark or light face.
    void apply_face(bool light);
    void decode_thumbnail(const QByteArray& png);

    QColor m_ground;
    bool m_light_face = false;
    // The words as last painted, at rest and selected: a selection change
    // paints one of them again, and laying the words out was most of it.
    struct WordsPicture
    {
        QString text;
        QRgb words = 0;
        QRgb bar = 0;
        QFont font;
        QSize size;
        qreal ratio = 0;
        int flags = 0;
        bool enabled = true;
        QPixmap picture;
    };
    mutable WordsPicture m_words[2];
    struct KeptRegion
    {
        QRect whole;
        QRect thumbnail;
        QRect bar;
        QRegion region;
    };
    mutable KeptRegion m_selection_region;
    QByteArray shown_png;
    QByteArray pending_png;
    // The latest decode asked for; a worker's older result is dropped.
    quint64 m_decode_ticket = 0;
};
