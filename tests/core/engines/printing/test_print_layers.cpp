/*
 * Checks what gets printed and where: which object types each layer hides, how handout cells and
 * sheets are counted, how header and footer text is filled in and placed, and how a saved layout
 * survives a trip through JSON. Most tests call free functions and compare plain values. The
 * layout tests run in a fixture that swaps Qt's message handler, so warnings raised by load land
 * in one shared list. That list must be cleared before each load whose warnings are checked, and
 * the old handler must go back after every test.
 */
#include "core/engines/printing/handouts.h"
#include "core/engines/printing/layers.h"
#include "core/engines/printing/layout.h"
#include "core/engines/printing/print_request.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "refusal.h"

#include <gtest/gtest.h>

using namespace qh::printing;
using namespace Qt::StringLiterals;

namespace {

// Has to be a file-level variable: a Qt message handler is a plain function pointer, so it cannot
// carry a pointer to the fixture.
QStringList g_warnings;

// Takes the place of the previous handler while installed and does not forward to it, so messages
// of other types are dropped, not printed.
void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

class LayoutFiles : public testing::Test
{
protected:
    // Empties the list before installing the handler, so a test never sees warnings left over from
    // the one before.
    void SetUp() override
    {
        g_warnings.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    // Without this, warnings from later tests in the same process would still go to capture
    // instead of the usual output.
    void TearDown() override { qInstallMessageHandler(m_previous); }

    // The default layout's JSON with one top-level field replaced.
    static QString stored_with(const QString& key, const QJsonValue& value)
    {
        // Starting from a complete, valid dump means that the replaced field is the sole reason
        // for whatever load then does.
        QJsonObject o = QJsonDocument::fromJson(dump(default_layout()).toUtf8()).object();
        o.insert(key, value);
        return QString::fromUtf8(QJsonDocument(o).toJson());
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(PrintLayers, ClassificationKeepsContentAndUnknownTypesPrinting)
{
    // An absent type and an empty type are separate cases. Both must give no layer, which is why
    // the type is optional.
    struct Case
    {
        std::optional<QString> type;
        std::optional<Layer> layer;
    };
    // An empty layer means that no switch can hide the type. Content such as PDF and a type nobody
    // knows, such as Hologram, both end up there, so an unrecognised object is printed rather than
    // silently lost.
    for (const Case& c : {
             Case{u"Highlight Box"_s, Layer::Annotations},
             Case{u"Right_triangle"_s, Layer::Annotations},
             Case{u"Text Box"_s, Layer::Text},
             Case{u"Bates"_s, Layer::Bates},
             Case{u"ExhibitSticker"_s, Layer::Stickers},
             Case{u"PrintFooter"_s, Layer::Footer},
             Case{u"PDF"_s, {}},
             Case{u"Video"_s, {}},
             Case{u"Map"_s, {}},
             Case{u"Redact"_s, {}},
             Case{u"Hologram"_s, {}},
             Case{QString(), {}},
             Case{std::nullopt, {}},
         }) {
        SCOPED_TRACE(c.type.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(layer_of(c.type), c.layer);
    }
}

TEST(PrintLayers, HiddenTypesFollowTheSwitches)
{
    // With the default switches just the notes are held back. An empty map hides nothing, since a
    // layer without an entry counts as printing.
    EXPECT_EQ(hidden_types(default_layers()), QSet<QString>{u"PrintNotes"_s});
    EXPECT_TRUE(hidden_types({}).isEmpty());

    // A clean copy drops the marks added on top, while Bates numbers, stickers and page headers
    // stay along with the content itself.
    const QSet<QString> clean = hidden_types(clean_copy_layers());
    for (const QString& type : {u"Highlight Box"_s, u"Arrow"_s, u"Text Box"_s, u"Text"_s, u"PrintNotes"_s})
        EXPECT_TRUE(clean.contains(type)) << type.toStdString();
    for (const QString& type : {u"Bates"_s, u"ExhibitSticker"_s, u"PDF"_s, u"Image"_s, u"PrintHeader"_s})
        EXPECT_FALSE(clean.contains(type)) << type.toStdString();
    // The result is a list, so the order of the layers is compared too, unlike the sets above.
    EXPECT_EQ(layers_off(clean_copy_layers()), (QList<Layer>{Layer::Annotations, Layer::Text, Layer::Notes}));

    const QSet<QString> only_annotations = hidden_types({{Layer::Annotations, false}});
    EXPECT_TRUE(only_annotations.contains(u"Highlight"_s));
    EXPECT_FALSE(only_annotations.contains(u"Text Box"_s));
    EXPECT_FALSE(only_annotations.contains(u"PrintNotes"_s)); // missing from the map: prints

    // No type can be both content and in a layer.
    for (Layer layer : HIDEABLE_LAYERS) {
        for (const QString& type : types_of_layer(layer)) {
            // A type in both sets would disappear from the printout as soon as its layer was
            // switched off.
            EXPECT_FALSE(CONTENT_TYPES().contains(type)) << type.toStdString();
            // The same goes for redactions: one that belonged to a hideable layer could be
            // switched off with it.
            EXPECT_FALSE(REDACTION_TYPES().contains(type)) << type.toStdString();
        }
    }
}

TEST(PrintLayers, HandoutCells)
{
    const QRectF box(36, 36, 540, 720);
    // Two cells are stacked with a gap of 9: (720 - 9) / 2 = 355.5 high, and the second starts at
    // 36 + 355.5 + 9 = 400.5.
    EXPECT_EQ(cells(box, 2, 9), (QList<QRectF>{{36, 36, 540, 355.5}, {36, 400.5, 540, 355.5}}));
    EXPECT_EQ(cells(box, 1), QList<QRectF>{box});
    // A gap larger than the box leaves no room for cells. The answer is an empty list, not cells
    // of negative size.
    EXPECT_TRUE(cells(box, 4, 1000).isEmpty());
    EXPECT_TRUE(cells(QRectF(), 4).isEmpty());
    // A negative gap counts as zero, so cells can never overlap.
    EXPECT_EQ(cells(box, 4, -5), cells(box, 4, 0));
    EXPECT_EQ(refusal([&] { cells(box, 3); }), "unsupported handout size: 3");

    // Reading order, every cell inside the box.
    const QList<QRectF> six = cells(box, 6, 10);
    // Must stop the test on failure, because the next lines index into the list.
    ASSERT_EQ(six.size(), 6);
    // Cells 0 and 1 share a row and cell 2 starts lower, so six are laid out in two columns,
    // filled left to right and then downwards.
    EXPECT_LT(six[0].left(), six[1].left());
    EXPECT_EQ(six[0].top(), six[1].top());
    EXPECT_LT(six[1].top(), six[2].top());
    for (const QRectF& cell : six)
        EXPECT_TRUE(box.contains(cell));
    // Walks the grid table itself, so a size added there is checked without touching this test.
    for (int per_sheet : GRIDS().keys()) {
        for (const QRectF& cell : cells(box, per_sheet, 12))
            EXPECT_TRUE(box.contains(cell)) << per_sheet;
    }
}

TEST(PrintLayers, SheetCounts)
{
    // A partly filled sheet counts as a whole one: 5 items at 2 per sheet need 3.
    EXPECT_EQ(sheet_count(5, 2), 3);
    EXPECT_EQ(sheet_count(0, 2), 0);
    EXPECT_EQ(sheet_count(9, 9), 1);
    EXPECT_EQ(refusal([] { sheet_count(4, 5); }), "unsupported handout size: 5");
    // With the flag set, two sides share a sheet and each copy is rounded up by itself: 5 sides
    // take 3 sheets, times 2 copies is 6. Rounding the 10 sides together would give 5.
    EXPECT_EQ(paper_sheets(5, 2, true), 6);
    EXPECT_EQ(paper_sheets(5, 2), 10);
    EXPECT_EQ(paper_sheets(5, 0), 0);
    EXPECT_EQ(paper_sheets(0, 3), 0);
}

TEST(PrintLayers, TemplatesFillKnownTokensOnly)
{
    FieldContext context;
    context.case_name = u"Alpha"_s;
    context.page = 3;
    // The page total was never set, so its token becomes empty text and the slash is left
    // standing.
    EXPECT_EQ(resolve_text(u"{case} p.{page}/{pages}"_s, context), u"Alpha p.3/"_s);
    // A token must match exactly. Wrong case, an unknown name, inner spaces or a missing closing
    // brace leave the text as typed.
    EXPECT_EQ(resolve_text(u"{Case} {datetime} { case } {case"_s, context), u"{Case} {datetime} { case } {case"_s);
    EXPECT_EQ(resolve_text(QString(), context), QString());
    // A value holding braces is printed, not read as a token again.
    context.document = u"{case}"_s;
    // Replacing one token after another over the whole string would give "Alpha-Alpha" here.
    EXPECT_EQ(resolve_text(u"{document}-{case}"_s, context), u"{case}-Alpha"_s);
}

TEST(PrintLayers, FieldPlacementIsRelativeAndStaysOnThePage)
{
    const QRectF page(0, 0, 612, 792);
    // With centre alignment x names the middle of the field: 0.5 * 612 = 306, less half of 200,
    // gives 206. y names the top edge: 0.95 * 792 = 752.4.
    const QRectF footer = field_rect(page, 0.5, 0.95, 200, 20, Alignment::Center);
    EXPECT_EQ(footer.left(), 206);
    EXPECT_NEAR(footer.top(), 752.4, 1e-9);
    EXPECT_EQ(footer.size(), QSizeF(200, 20));
    // With right alignment x names the right edge, so the field starts at 612 - 200 = 412.
    EXPECT_EQ(field_rect(page, 1.0, 0.5, 200, 20, Alignment::Right).left(), 412);
    // Centring 700 on a width of 612 would start at -44. The left edge is held at 0 and the
    // surplus runs off the right side.
    EXPECT_EQ(field_rect(page, 0.5, 0.5, 700, 20, Alignment::Center).left(), 0);
    // Unclamped, the field would start at (612, 792), wholly off the page. It is pushed back by
    // its own size.
    EXPECT_EQ(field_rect(page, 1.0, 1.0, 200, 20, Alignment::Left), QRectF(412, 772, 200, 20));
    EXPECT_TRUE(field_rect(QRectF(), 0.5, 0.5, 10, 10).isNull());

    // The inverse of field_rect, given the same alignment: (206 + 100) / 612 = 0.5. With another
    // alignment x would be measured from a different edge.
    const QPointF back = normalized_position(page, footer, Alignment::Center);
    EXPECT_NEAR(back.x(), 0.5, 1e-12);
    EXPECT_NEAR(back.y(), 0.95, 1e-12);
    // An empty page has no width or height to divide by.
    EXPECT_EQ(normalized_position(QRectF(), footer), QPointF(0, 0));
    // The same relative place on another paper.
    const QRectF a4(0, 0, 595.28, 841.89);
    EXPECT_NEAR(field_rect(a4, back.x(), back.y(), 200, 20, Alignment::Center).center().x(), a4.center().x(), 1e-9);
}

TEST(PrintLayers, PrintRequestFiltersBeforePacking)
{
    PrintRequest request;
    request.source_keys = {u"slide:a"_s, u"slide:b"_s, u"slide:c"_s, u"slide:d"_s, u"slide:e"_s};
    request.per_sheet = 2;
    request.excluded = {u"slide:c"_s};
    // Four of the five sources remain and fill 2 sheets. Packing before filtering would still
    // count 3.
    EXPECT_EQ(request.sheets(), 2);
    EXPECT_EQ(request.included_slide_ids(), (QStringList{u"a"_s, u"b"_s, u"d"_s, u"e"_s}));
    EXPECT_TRUE(request.prints_only_slides());
    request.excluded = QSet<QString>(request.source_keys.begin(), request.source_keys.end());
    EXPECT_EQ(request.sheets(), 0);
    // Holds for an empty selection too, as no source of another kind is left in it.
    EXPECT_TRUE(request.prints_only_slides());

    PrintRequest by_ids;
    by_ids.slide_ids = {u"s1"_s, u"s2"_s};
    // Bare slide ids are turned into prefixed source keys, so exclusions, which are written as
    // source keys, work for both ways of filling a request.
    EXPECT_EQ(by_ids.included_sources(), (QStringList{u"slide:s1"_s, u"slide:s2"_s}));
    by_ids.excluded = {u"slide:s1"_s};
    EXPECT_EQ(by_ids.included_slide_ids(), QStringList{u"s2"_s});
    EXPECT_EQ(by_ids.sheets(), 1);

    PrintRequest mixed;
    mixed.source_keys = {u"slide:a"_s, u"page:p1"_s, u"image:i1"_s};
    EXPECT_FALSE(mixed.prints_only_slides());
    // Keys of other kinds are left out of the slide ids but still take up sheets, as the count
    // below shows.
    EXPECT_EQ(mixed.included_slide_ids(), QStringList{u"a"_s});
    EXPECT_EQ(mixed.sheets(), 3);

    EXPECT_EQ(duplex_from_string(QString()), Duplex::None);
    EXPECT_EQ(duplex_from_string(u"long"_s), Duplex::LongEdge);
    EXPECT_EQ(duplex_from_string(u"short"_s), Duplex::ShortEdge);
    // The comparison is case-sensitive: "Long" is not "long" and ends up with the short edge.
    EXPECT_EQ(duplex_from_string(u"Long"_s), Duplex::ShortEdge);
}

TEST_F(LayoutFiles, DefaultLayoutAndItsText)
{
    const Layout layout = default_layout();
    EXPECT_EQ(layout.paper, u"Letter"_s);
    EXPECT_EQ(layout.scale_mode, ScaleMode::Actual);
    EXPECT_EQ(layout.footer.template_text, u"{date}   {page}/{pages}"_s);
    EXPECT_FALSE(prints(layout.layers, Layer::Notes));
    const QString text = dump(layout);
    // Pins the exact text form: keys in alphabetical order, a space after each colon and comma,
    // measures written as 36.0 but the version as a bare 1.
    EXPECT_TRUE(text.startsWith(u"{\"destination\": \"\", \"footer\": {\"align\": \"center\""_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\"margins\": {\"bottom\": 36.0, \"gutter\": 0.0, \"left\": 36.0"_s));
    EXPECT_TRUE(text.contains(u"\"v\": 1}"_s));
    EXPECT_EQ(load(text), layout);
    EXPECT_TRUE(g_warnings.isEmpty());
}

TEST_F(LayoutFiles, DumpThenLoadKeepsEveryValue)
{
    Layout layout;
    // Covers what JSON has to escape: quotes, a backslash, an accented letter and a character
    // beyond 16 bits, which needs a surrogate pair.
    layout.header = {0.1, 0.0, Alignment::Left, u"Caf\u00e9 \"{case}\" \\ \U0001F4C4"_s};
    layout.footer = {1.0, 1.0, Alignment::Right, u"{page}"_s};
    layout.notes.template_text = u"line one\nline two"_s;
    layout.layers = clean_copy_layers();
    layout.paper = u"A4"_s;
    layout.orientation = Orientation::Landscape;
    layout.scale_mode = ScaleMode::Custom;
    layout.scale_percent = 37.5;
    // Five different values, so two margins swapped in either direction would show up.
    layout.margins = Margins(10, 20.25, 30, 0, 18);
    layout.destination = u"Exports/print"_s;
    const QString text = dump(layout);
    for (QChar c : text)
        ASSERT_LT(c.unicode(), 0x80) << "not ASCII";
    EXPECT_EQ(load(text), layout);
    EXPECT_TRUE(g_warnings.isEmpty());
}

TEST_F(LayoutFiles, UnreadableLayoutsFallBackWholeWithOneWarning)
{
    struct Case
    {
        QString stored;
        QString warning;
    };
    // The version must be the number 1. The text "1" and the value true are both turned down, and
    // a missing version is reported as None.
    for (const Case& c : {
             Case{u"{nope"_s, u"print layout is not valid JSON; using defaults"_s},
             Case{u"[1, 2]"_s, u"print layout is not an object; using defaults"_s},
             Case{u"{\"paper\": \"A4\"}"_s, u"print layout version None is not 1; using defaults"_s},
             Case{stored_with(u"v"_s, 2), u"print layout version 2 is not 1; using defaults"_s},
             Case{stored_with(u"v"_s, u"1"_s), u"print layout version '1' is not 1; using defaults"_s},
             Case{stored_with(u"v"_s, true), u"print layout version true is not 1; using defaults"_s},
         }) {
        SCOPED_TRACE(c.stored.toStdString());
        // Each case expects exactly one warning, so those of the case before must go first.
        g_warnings.clear();
        EXPECT_EQ(load(c.stored), default_layout());
        EXPECT_EQ(g_warnings, QStringList{c.warning});
    }
    // Having nothing stored is a normal state and gives the defaults without a warning.
    g_warnings.clear();
    EXPECT_EQ(load(QString()), default_layout());
    EXPECT_TRUE(g_warnings.isEmpty());
}

TEST_F(LayoutFiles, BadFieldsFallBackOneByOne)
{
    // Paper and destination differ from the defaults, so the checks can tell a kept value from a
    // fallback.
    Layout stored;
    stored.paper = u"A4"_s;
    stored.destination = u"out"_s;
    const QJsonObject good = QJsonDocument::fromJson(dump(stored).toUtf8()).object();
    // Copies the good object on each call, so one bad field never carries over into the next
    // check.
    const auto with = [&](const QString& key, const QJsonValue& value) {
        QJsonObject o = good;
        o.insert(key, value);
        return load(QString::fromUtf8(QJsonDocument(o).toJson()));
    };

    // An unknown alignment, a boolean where a number belongs and a position above 1 each return to
    // that field's default, while the rest of the layout is kept.
    QJsonObject header = good.value(u"header"_s).toObject();
    header.insert(u"align"_s, u"justify"_s);
    header.insert(u"x"_s, true);
    header.insert(u"y"_s, 1.5);
    const Layout bad_header = with(u"header"_s, header);
    EXPECT_EQ(bad_header.header.align, Alignment::Center);
    EXPECT_EQ(bad_header.header.x, 0.5);
    EXPECT_EQ(bad_header.header.y, 0.04);
    EXPECT_EQ(bad_header.paper, u"A4"_s);
    EXPECT_EQ(bad_header.destination, u"out"_s);

    // Margins are accepted or dropped as a group: the valid left of 72 is lost because the gutter
    // is negative.
    QJsonObject margins = good.value(u"margins"_s).toObject();
    margins.insert(u"left"_s, 72);
    margins.insert(u"gutter"_s, -1);
    EXPECT_EQ(with(u"margins"_s, margins).margins, Margins());
    EXPECT_EQ(with(u"margins"_s, margins).paper, u"A4"_s);
    // A missing gutter is no error and reads as 0, so the left of 72 now counts.
    margins.remove(u"gutter"_s);
    EXPECT_EQ(with(u"margins"_s, margins).margins, Margins(72, 36, 36, 36, 0));
    margins.insert(u"top"_s, u"10"_s);
    EXPECT_EQ(with(u"margins"_s, margins).margins, Margins());

    // Out-of-range values return to 100 instead of being cut to the limit. The limit of 400 is
    // itself allowed.
    EXPECT_EQ(with(u"scale_percent"_s, 500).scale_percent, 100.0);
    EXPECT_EQ(with(u"scale_percent"_s, 400).scale_percent, 400.0);
    EXPECT_EQ(with(u"scale_percent"_s, false).scale_percent, 100.0);
    EXPECT_EQ(with(u"paper"_s, u"Folio"_s).paper, u"Letter"_s);
    EXPECT_EQ(with(u"orientation"_s, u"sideways"_s).orientation, Orientation::Portrait);
    EXPECT_EQ(with(u"scale_mode"_s, 3).scale_mode, ScaleMode::Actual);
    EXPECT_EQ(with(u"destination"_s, 5).destination, QString());

    // Layer values are read for their truth; unknown layers are dropped.
    const QJsonObject layers{{u"annotations"_s, 0},
                             {u"text"_s, u"false"_s},
                             {u"notes"_s, QJsonObject{}},
                             {u"bates"_s, QJsonValue()},
                             {u"hologram"_s, false}};
    // Zero, an empty object and null count as off, but the text "false" counts as on because it is
    // not empty.
    const Layout read = with(u"layers"_s, layers);
    EXPECT_FALSE(prints(read.layers, Layer::Annotations));
    EXPECT_TRUE(prints(read.layers, Layer::Text));
    EXPECT_FALSE(prints(read.layers, Layer::Notes));
    EXPECT_FALSE(prints(read.layers, Layer::Bates));
    EXPECT_TRUE(prints(read.layers, Layer::Footer));
    // Equal sizes show both that the unknown layer is gone and that layers missing from the input
    // were filled in.
    EXPECT_EQ(read.layers.size(), HIDEABLE_LAYERS.size());
    // A single bad field is replaced silently, unlike a layout that is rejected whole.
    EXPECT_TRUE(g_warnings.isEmpty());
}
