// A window drawn in bands of rows across turns of the event loop gives the
// picture one render of the whole window gives: every pixel where it was, to
// within the antialiasing's rounding (a few levels of one channel).
#include "app/snapshot_render.h"
#include "image_compare.h"
#include "wait.h"

#include <QBoxLayout>
#include <QGraphicsEllipseItem>
#include <QGraphicsOpacityEffect>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shapes that cross every band edge: a gradient, a slanted antialiased
// line, text, an icon, a canvas with a round item.
class Strokes : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(20, 40, 200));
        fade.setColorAt(1, QColor(250, 200, 20));
        p.fillRect(rect(), fade);
        p.setPen(QPen(Qt::white, 1.7));
        p.drawLine(QPointF(3.3, 2.1), QPointF(width() - 4.6, height() - 3.2));
        p.drawEllipse(QRectF(10.5, 7.25, width() / 2.0, height() - 15.0));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Exhibit 14 — Harbour"));
    }
};

std::unique_ptr<QWidget> sample_window()
{
    auto window = std::make_unique<QWidget>();
    window->resize(420, 333); // an odd height: the last band is short
    auto* column = new QVBoxLayout(window.get());
    column->addWidget(new QLabel(QStringLiteral("Deposition of the harbour master, page 12")));
    auto* button = new QPushButton(window->style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    column->addWidget(button);
    column->addWidget(new QLineEdit(QStringLiteral("typed words")));
    auto* strokes = new Strokes;
    strokes->setMinimumHeight(90);
    column->addWidget(strokes, 1);
    auto* scene = new QGraphicsScene(window.get());
    scene->addEllipse(0, 0, 120, 40, QPen(Qt::darkRed, 2.5), QBrush(Qt::yellow));
    auto* view = new QGraphicsView(scene);
    view->setRenderHint(QPainter::Antialiasing);
    column->addWidget(view, 1);
    window->show();
    return window;
}

// One render of the whole widget, as a snapshot was drawn before.
QImage whole_render(QWidget* target, qreal scale)
{
    QPixmap sharper(target->size() * scale);
    sharper.setDevicePixelRatio(scale);
    sharper.fill(Qt::transparent);
    target->render(&sharper);
    return sharper.toImage();
}

// The largest difference of one channel between two pictures of one size;
// a band drawn a row off or left out differs by far more at every edge.

constexpr int ROUNDING = 8;

QImage banded(QWidget* target, qreal scale)
{
    BandedRender render(target, scale);
    QSignalSpy done(&render, &BandedRender::finished);
    render.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, 20000));
    return done.isEmpty() ? QImage() : done.first().first().value<QImage>();
}

} // namespace

TEST(BandedRender, GivesThePictureOfOneWholeRender)
{
    const std::unique_ptr<QWidget> window = sample_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // 300, 150 and 200 DPI over a 96 DPI screen, twice the screen, and a
    // scale with no band on its grid (drawn in one pass).
    for (const qreal scale : {300.0 / 96.0, 150.0 / 96.0, 200.0 / 96.0, 2.0, 1.0 + 1.0 / 3.0, std::sqrt(2.0)}) {
        const QImage expected = whole_render(window.get(), scale);
        const QImage drawn = banded(window.get(), scale);
        ASSERT_FALSE(drawn.isNull()) << scale;
        EXPECT_EQ(drawn.size(), expected.size()) << scale;
        EXPECT_EQ(drawn.devicePixelRatio(), expected.devicePixelRatio()) << scale;
        ASSERT_EQ(drawn.size(), expected.size()) << scale;
        EXPECT_LE(largest_channel_difference(drawn, expected), ROUNDING) << "scale " << scale;
    }
    BandedRender render(window.get(), 300.0 / 96.0);
    EXPECT_GT(render.band_rows(), 0) << "300 DPI is drawn in bands";
    EXPECT_EQ(std::fmod(render.band_rows() * 300.0 / 96.0, 1.0), 0.0) << "a band is whole device rows";
}

// A large picture is drawn over several turns, and says how far it got.
TEST(BandedRender, LetsTheEventLoopTurnAndReportsProgress)
{
    const std::unique_ptr<QWidget> window = sample_window();
    window->resize(1600, 900);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const qreal scale = 300.0 / 96.0;
    BandedRender render(window.get(), scale);
    QSignalSpy progress(&render, &BandedRender::progress);
    QSignalSpy done(&render, &BandedRender::finished);
    render.start();
    EXPECT_TRUE(render.running());
    EXPECT_EQ(done.count(), 0) << "a 5000 x 2800 picture is not drawn in one turn";
    WAIT_EQ_WITHIN(done.count(), 1, 60000);
    EXPECT_FALSE(render.running());
    ASSERT_GE(progress.count(), 2);
    EXPECT_EQ(progress.last().first().toInt(), 100);
    for (int i = 1; i < progress.count(); ++i)
        EXPECT_GT(progress.at(i).first().toInt(), progress.at(i - 1).first().toInt());
    EXPECT_EQ(done.first().first().value<QImage>().size(), QSize(1600, 900) * scale);
}

// A window resized while drawn is drawn again whole at its new size; one
// closed and destroyed ends the render with no picture.
TEST(BandedRender, StartsAgainOnAResizeAndEndsEmptyWhenTheWindowGoes)
{
    std::unique_ptr<QWidget> window = sample_window();
    window->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    {
        BandedRender render(window.get(), 300.0 / 96.0);
        QSignalSpy done(&render, &BandedRender::finished);
        render.start();
        ASSERT_EQ(done.count(), 0);
        window->resize(500, 300);
        WAIT_EQ_WITHIN(done.count(), 1, 60000);
        const QImage drawn = done.first().first().value<QImage>();
        EXPECT_EQ(drawn.size(), QSize(500, 300) * (300.0 / 96.0));
        EXPECT_LE(largest_channel_difference(drawn, whole_render(window.get(), 300.0 / 96.0)), ROUNDING);
    }
    BandedRender render(window.get(), 300.0 / 96.0);
    QSignalSpy done(&render, &BandedRender::finished);
    window->resize(1200, 800);
    render.start();
    ASSERT_EQ(done.count(), 0);
    window.reset();
    WAIT_EQ(done.count(), 1);
    EXPECT_TRUE(done.first().first().value<QImage>().isNull());
}

namespace {

// A solid swatch in a label, as the Resource Manager's tiles show glyphs.
QLabel* swatch(QWidget* parent, QColor colour)
{
    auto* label = new QLabel(parent);
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    label->setPixmap(pixmap);
    label->setFixedSize(42, 36);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QGraphicsOpacityEffect* dim(QWidget* widget, qreal opacity)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
    return effect;
}

} // namespace

// Widgets under an opacity effect, at rest (opaque) or dimmed, or inside a
// dimmed parent, show in the picture where and as the window shows
// them, and their effects are as they were once it is drawn.
TEST(BandedRender, DrawsWidgetsUnderOpacityEffectsAsTheWindowShowsThem)
{
    QWidget window;
    window.resize(300, 260);
    auto* column = new QVBoxLayout(&window);
    column->setSpacing(14);
    QLabel* plain = swatch(&window, Qt::darkGreen);
    QLabel* opaque = swatch(&window, Qt::red);
    QLabel* dimmed = swatch(&window, Qt::blue);
    auto* holder = new QWidget(&window);
    auto* inside_row = new QHBoxLayout(holder);
    inside_row->setContentsMargins(0, 0, 0, 0);
    QLabel* inside = swatch(holder, Qt::magenta);
    inside_row->addWidget(inside);
    inside_row->addStretch(1);
    for (QWidget* each :
         {static_cast<QWidget*>(plain), static_cast<QWidget*>(opaque), static_cast<QWidget*>(dimmed), holder})
        column->addWidget(each);
    const std::vector<std::pair<QGraphicsOpacityEffect*, qreal>> effects = {
        {dim(opaque, 1.0), 1.0}, {dim(dimmed, 0.3), 0.3}, {dim(holder, 0.5), 0.5}};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Each swatch's middle and the ground beside it: a swatch drawn off its
    // place or left out shows the wrong colour at one of the two.
    std::vector<std::pair<const char*, QPoint>> points;
    for (const auto& [name, label] : {std::pair{"plain", plain}, std::pair{"opaque", opaque},
                                      std::pair{"dimmed", dimmed}, std::pair{"inside a dimmed parent", inside}}) {
        const QPoint middle = label->mapTo(&window, label->rect().center());
        points.push_back({name, middle});
        points.push_back({name, middle + QPoint(label->width() + 20, 0)});
    }
    for (const qreal scale : {300.0 / 96.0, std::sqrt(2.0)}) {
        const QImage drawn = banded(&window, scale).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(drawn.isNull()) << scale;
        for (const auto& [name, at] : points) {
            const QColor expected = shown.pixelColor(at);
            const QColor got = drawn.pixelColor((QPointF(at) * scale).toPoint());
            const int off = std::max({std::abs(expected.red() - got.red()), std::abs(expected.green() - got.green()),
                                      std::abs(expected.blue() - got.blue())});
            EXPECT_LE(off, 3) << name << " at (" << at.x() << ", " << at.y() << ") scale " << scale << ": "
                              << got.name().toStdString() << " where the window shows "
                              << expected.name().toStdString();
        }
    }
    for (const auto& [effect, opacity] : effects) {
        EXPECT_TRUE(effect->isEnabled());
        EXPECT_EQ(effect->opacity(), opacity);
    }
}
