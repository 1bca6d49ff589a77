/*
 * Runs the encoder through whole request sequences and checks what its encoded signal hands back.
 * Each picture is one flat colour, so a single pixel of the decoded PNG tells which request it
 * came from. A listener is attached before the first encode call and collects deliveries in the
 * order they arrive; the tests then let the event loop or a flush finish the work and compare that
 * list. The last test leaves the encoder aside and checks the generator's pixel hash and its PNG
 * bytes for a null image.
 */
#include "core/presentation_service/thumbnail_encoder.h"
#include "core/presentation_service/thumbnail_generator.h"

#include "wait.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

QImage tile_of(const QColor& colour)
{
    QImage image(QSize(304, 172), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

struct Delivered
{
    QString slide_id;
    QColor colour;
    QThread* thread = nullptr;
};

// What the encoder hands back, with the colour its bytes decode to.
struct Listener
{
    // The slot keeps the listener's address, so a listener must stay where it was built for as
    // long as its encoder can emit.
    explicit Listener(ThumbnailEncoder& encoder)
    {
        QObject::connect(
            &encoder, &ThumbnailEncoder::encoded, &encoder,
            [this](const QString& slide_id, quint64, const QByteArray& png) {
                const QImage back = QImage::fromData(png, "PNG");
                // Bytes that do not decode give an invalid colour, which equals none of the
                // expected ones, so a broken PNG shows up as a colour mismatch.
                got.push_back({slide_id, back.isNull() ? QColor() : back.pixelColor(5, 5), QThread::currentThread()});
            });
    }
    QStringList ids() const
    {
        QStringList out;
        for (const Delivered& d : got)
            out.append(d.slide_id);
        return out;
    }
    std::vector<Delivered> got;
};

TEST(ThumbnailEncoder, BytesComeBackLaterOnTheOwnersThreadInTheOrderAsked)
{
    ThumbnailEncoder encoder;
    Listener listener(encoder);
    encoder.encode("a", tile_of(Qt::red));
    encoder.encode("b", tile_of(Qt::blue));
    // No events have run since the two requests, so anything already in the list was emitted from
    // inside encode itself.
    EXPECT_TRUE(listener.got.empty()) << "delivered inside the request";
    EXPECT_TRUE(encoder.has_pending());
    WAIT_EQ(listener.got.size(), size_t(2));
    EXPECT_EQ(listener.ids(), (QStringList{"a", "b"}));
    EXPECT_EQ(listener.got.at(0).colour, QColor(Qt::red));
    EXPECT_EQ(listener.got.at(1).colour, QColor(Qt::blue));
    for (const Delivered& d : listener.got)
        EXPECT_EQ(d.thread, QThread::currentThread());
    EXPECT_FALSE(encoder.has_pending());
}

// Requests, then how they end: by the event loop or a flush, with pictures
// dropped on the way. Each row lists what must be delivered.
TEST(ThumbnailEncoder, DeliversOnlyTheLatestPictureOfEachSlideStillWanted)
{
    enum class End { EventLoop, Flush };
    struct Step
    {
        const char* slide;
        // Transparent is free to serve as the discard mark because no row asks for a transparent
        // picture.
        Qt::GlobalColor colour; // Qt::transparent: discard the slide instead
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        End end;
        // The order counts. A slide asked for again moves behind the others: red a, blue b, green
        // a must arrive as b, then a.
        std::vector<std::pair<QString, QColor>> expected;
    };
    const std::vector<Case> cases{
        {"a newer picture replaces one on its way",
         {{"a", Qt::red}, {"a", Qt::green}, {"b", Qt::blue}},
         End::EventLoop,
         {{"a", Qt::green}, {"b", Qt::blue}}},
        {"a flush delivers before it returns",
         {{"a", Qt::red}, {"b", Qt::blue}},
         End::Flush,
         {{"a", Qt::red}, {"b", Qt::blue}}},
        {"a flush keeps only the latest too",
         {{"a", Qt::red}, {"b", Qt::blue}, {"a", Qt::green}},
         End::Flush,
         {{"b", Qt::blue}, {"a", Qt::green}}},
        {"a slide discarded gets nothing",
         {{"a", Qt::red}, {"b", Qt::blue}, {"a", Qt::transparent}},
         End::Flush,
         {{"b", Qt::blue}}},
        {"asked again after a discard",
         {{"a", Qt::red}, {"a", Qt::transparent}, {"a", Qt::yellow}},
         End::EventLoop,
         {{"a", Qt::yellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new encoder for each row keeps pictures still on their way from leaking into the next
        // one.
        ThumbnailEncoder encoder;
        Listener listener(encoder);
        for (const Step& step : c.steps) {
            if (step.colour == Qt::transparent)
                encoder.discard(step.slide);
            else
                encoder.encode(step.slide, tile_of(step.colour));
        }
        if (c.end == End::Flush) {
            encoder.flush();
            EXPECT_FALSE(encoder.has_pending());
        } else {
            WAIT_TRUE(!encoder.has_pending());
        }
        // Nothing more arrives afterwards.
        QCoreApplication::processEvents();
        // The pause gives late work time to finish, and the second round of events would then
        // deliver it, so a replaced or discarded picture that still comes through is counted
        // below.
        QThread::msleep(20);
        QCoreApplication::processEvents();
        // This has to stop the test on a mismatch, because the loop below indexes the deliveries
        // by the expected count.
        ASSERT_EQ(listener.got.size(), c.expected.size()) << listener.ids().join(',').toStdString();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(listener.got.at(i).slide_id, c.expected.at(i).first);
            EXPECT_EQ(listener.got.at(i).colour, c.expected.at(i).second);
        }
    }
}

TEST(ThumbnailEncoder, NothingIsDeliveredAfterDiscardingAll)
{
    ThumbnailEncoder encoder;
    Listener listener(encoder);
    encoder.encode("a", tile_of(Qt::red));
    encoder.encode("b", tile_of(Qt::blue));
    encoder.discard_all();
    EXPECT_FALSE(encoder.has_pending());
    // Ticket 0 stands for a slide with nothing pending.
    EXPECT_EQ(encoder.pending_ticket("a"), 0u);
    // A flush with nothing pending must return without emitting.
    encoder.flush();
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listener.got.empty());
}

TEST(ThumbnailGenerator, PixelsHashTellsRendersApart)
{
    const QImage red = tile_of(Qt::red);
    EXPECT_EQ(ThumbnailGenerator::pixels_hash(red), ThumbnailGenerator::pixels_hash(tile_of(Qt::red)));
    QImage one_pixel = red.copy();
    // Pixel (300, 170) lies close to the far corner of the 304 by 172 tile, so a hash that stopped
    // short of the last rows would miss it.
    one_pixel.setPixelColor(300, 170, Qt::black);
    EXPECT_NE(ThumbnailGenerator::pixels_hash(one_pixel), ThumbnailGenerator::pixels_hash(red));
    // The crop is the same flat red but four columns narrower, so only its size and amount of data
    // can make the hash differ.
    EXPECT_NE(ThumbnailGenerator::pixels_hash(red.copy(0, 0, 300, 172)), ThumbnailGenerator::pixels_hash(red));
    EXPECT_TRUE(ThumbnailGenerator::encode_png(QImage()).isEmpty());
}

} // namespace
