/*
 * Checks that painter paths survive being stored as base64 text and that damaged text yields an
 * empty path. A fixture diverts Qt's log into a list so that the tests can tell a silent empty
 * result from one with a warning. Damaged input comes from three sources: edited valid text, blobs
 * built field by field, and a sweep that overwrites one byte at a time.
 */
#include "core/engines/drawing/path_serialization.h"

#include <gtest/gtest.h>
#include <QDataStream>
#include <QIODevice>
#include <QStringList>
#include <cmath>

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_messages;

void capture(QtMsgType, const QMessageLogContext&, const QString& message) { g_messages.append(message); }

// The handler is process-wide, so TearDown must put the previous one back or later tests would log
// into this list and print nothing.
class PathSerialization : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }
    QtMessageHandler m_previous = nullptr;
};

// Writes the stream layout by hand: the count, then 20 bytes per element (type, x, y), then the
// sub-path start and the fill rule. count is independent of the number of types, so a blob can
// promise more than it holds. Types are QPainterPath's: 0 move, 1 line, 2 curve, 3 curve data. The
// good blob at the end of the bad-input test shows that this layout is the accepted one.
QString raw_blob(qint32 count, QList<qint32> types, qint32 c_start = 0, qint32 fill = 0, bool tail = true,
                 double x = 1.0)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << count;
    for (qint32 t : types)
        out << t << x << 2.0;
    if (tail)
        out << c_start << fill;
    return QString::fromLatin1(bytes.toBase64());
}

// Eight elements: move, line, three for the curve, the line that closes the shape, then a move and
// a line. The second sub-path and the non-default fill rule make the trailing fields differ from
// zero.
QPainterPath sample_path()
{
    QPainterPath path;
    path.moveTo(1, 2);
    path.lineTo(10, 2);
    path.cubicTo(12, 4, 14, 8, 10, 10);
    path.closeSubpath();
    path.moveTo(20, 20);
    path.lineTo(30, 25);
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace

TEST_F(PathSerialization, RoundTripKeepsEveryElement)
{
    const QPainterPath path = sample_path();
    const QPainterPath back = deserialize_painter_path(serialize_painter_path(path));
    ASSERT_EQ(back.elementCount(), path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        EXPECT_EQ(back.elementAt(i).type, path.elementAt(i).type) << i;
        EXPECT_EQ(QPointF(back.elementAt(i)), QPointF(path.elementAt(i))) << i;
    }
    EXPECT_EQ(back.fillRule(), Qt::WindingFill);
    EXPECT_TRUE(g_messages.isEmpty());
    // Comes after the message check, so only the empty result is required here.
    EXPECT_TRUE(deserialize_painter_path(serialize_painter_path(QPainterPath())).isEmpty());
}

TEST_F(PathSerialization, BadInputGivesEmptyPathWithWarning)
{
    const QString valid = serialize_painter_path(sample_path());
    struct Case
    {
        const char* name;
        QVariant stored;
        bool warns;
    };
    // Nothing stored is normal and stays silent; anything stored but unusable must warn. A curve
    // needs two data elements after it, so {0, 2, 3, 3} is well formed and its NaN row can fail on
    // the coordinate alone.
    const Case cases[] = {
        {"no value", QVariant(), false},
        {"empty text", QString(), false},
        {"not base64", QStringLiteral("***not base64***"), true},
        {"non-ascii", QStringLiteral("QUJD\u00e9"), true},
        {"truncated", valid.left(valid.size() / 2), true},
        {"trailing bytes", QString::fromLatin1(QByteArray::fromBase64(valid.toLatin1()).append("xxxx").toBase64()),
         true},
        // A count of two billion must be refused before anything is allocated.
        {"huge count", raw_blob(2000000000, {0}), true},
        {"negative count", raw_blob(-5, {0}), true},
        {"over element limit", raw_blob(path_serialization::MAX_PATH_ELEMENTS + 1, {}), true},
        {"curve without its data", raw_blob(2, {0, 2}), true},
        {"data without a curve", raw_blob(2, {0, 3}), true},
        {"does not start with a move", raw_blob(1, {1}), true},
        {"unknown element type", raw_blob(2, {0, 9}), true},
        {"bad sub-path start", raw_blob(2, {0, 1}, 7), true},
        {"bad fill rule", raw_blob(2, {0, 1}, 0, 5), true},
        {"not a number", raw_blob(4, {0, 2, 3, 3}, 0, 0, true, std::nan("")), true},
        {"infinite", raw_blob(2, {0, 1}, 0, 0, true, HUGE_VAL), true},
        {"oversized text", QString(path_serialization::MAX_PATH_BLOB_CHARS + 4, QLatin1Char('A')), true},
    };
    for (const Case& c : cases) {
        // Each row starts with an empty list, so the first message belongs to that row.
        g_messages.clear();
        EXPECT_TRUE(deserialize_painter_path(c.stored).isEmpty()) << c.name;
        EXPECT_EQ(!g_messages.isEmpty(), c.warns) << c.name;
        // first() needs a non-empty list; a missing warning has already been reported by the check
        // above.
        if (c.warns && !g_messages.isEmpty()) {
            EXPECT_TRUE(g_messages.first().startsWith("discarding corrupt QPainterPath blob (stream status="))
                << c.name << ": " << g_messages.first().toStdString();
        }
    }
    // A well-formed hand-built blob decodes.
    EXPECT_EQ(deserialize_painter_path(raw_blob(4, {0, 2, 3, 3})).elementCount(), 4);
}

TEST_F(PathSerialization, EverySingleByteCorruptionIsSurvived)
{
    // Untrusted blobs: whatever one damaged byte does, decoding must neither
    // crash nor hand back a path that is not well formed.
    const QByteArray valid = QByteArray::fromBase64(serialize_painter_path(sample_path()).toLatin1());
    for (qsizetype i = 0; i < valid.size(); ++i) {
        // In the top byte of the count, 0x7f promises over two billion elements, and 0x80 or 0xff
        // makes it negative.
        for (char value : {'\x00', '\x01', '\x7f', '\x80', '\xff'}) {
            QByteArray damaged = valid;
            if (damaged[i] == value)
                continue;
            damaged[i] = value;
            const QPainterPath path = deserialize_painter_path(QString::fromLatin1(damaged.toBase64()));
            // Both outcomes are allowed: a changed coordinate can still decode. A path that is
            // returned must start with a move and withstand being walked by the calls below.
            if (path.isEmpty())
                continue;
            ASSERT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement) << i;
            (void)path.boundingRect();
            (void)path.toSubpathPolygons();
        }
    }
}
