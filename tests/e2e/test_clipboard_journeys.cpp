// Copy and paste on the canvas through the keys and the tool menu: a shape
// keeps its stroke, dashes and fill; pictures from other programs paste as
// pictures; each Special Copy entry leaves the flavours its program reads.

#include "courtroom_picture_support.h"
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_support.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Drives copy, paste and Special Copy through key presses, clicks and menu picks on a started
// case, then checks the outcome in the case file's rows, the items on the canvas and the flavours
// on the system clipboard. All the tests share that one clipboard, so each copies something itself
// or puts a prepared payload there first. Key and menu actions take effect through the event loop,
// which is why most steps end in a wait_for on the state the next step reads. Before Ctrl+C and
// Ctrl+V the keyboard focus is put on the canvas viewport, and the canvas entries of the tool menu
// are picked with nothing selected.
const QString NATIVE = QStringLiteral("application/x-quillharbor-object-data");

// Encodes in memory: the buffer writes into `bytes`, so the array holds the whole PNG once save
// returns. These are raw bytes, and the caller turns them into base64 before they go into a data
// URL.
QByteArray png_of(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// QImage leaves new pixels uninitialised, so the fill is what gives each one a defined value.
QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Keeps the order of the rows. Callers take front() only after they have waited for a count of
// one, so it is then the id of the single match.
QStringList ids_of(const std::vector<QVariantMap>& rows)
{
    QStringList ids;
    for (const QVariantMap& row : rows)
        ids.append(row.value("object_id").toString());
    return ids;
}

// The clipboard takes ownership of the object, so each call needs a fresh QMimeData that the
// caller neither deletes nor reuses. An empty one drops the former flavours, which lets a later
// wait tell new content from old.
void put_on_clipboard(QMimeData* mime) { QGuiApplication::clipboard()->setMimeData(mime); }

// A click on the canvas outside the page selects nothing.
void deselect(GlobalStageCanvas* view)
{
    click_at(view->viewport(), QPoint(5, 5));
    // The selection changes through the event loop, so this holds the caller back until the matrix
    // reports it empty. Nothing is returned; callers rely on the checks that follow.
    wait_for([] { return context().matrix->get_selection().isEmpty(); });
}

// Right-clicks the object and chooses submenu > entry.
bool restyle_from_menu(GlobalStageCanvas* view, CanvasObjectItem* item, const QString& submenu, const QString& entry)
{
    // Callers pass the result of find_object straight in, so an object that is not on the canvas
    // ends here as false and fails the caller's ASSERT.
    if (!item)
        return false;
    click_at(view->viewport(), view_rect_of(view, item).center(), Qt::RightButton);
    if (!wait_for([] { return shown_context_menu() != nullptr; }))
        return false;
    QMenu* menu = shown_context_menu();
    for (QAction* top : menu->actions()) {
        // Texts must match exactly, and a top entry without a submenu is passed over even when its
        // text matches.
        if (top->text() != submenu || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == entry) {
                // Triggering the action in code does not dismiss the open popup, so the menu is
                // closed by hand before returning.
                action->trigger();
                menu->close();
                return true;
            }
    }
    // Without a match the popup must still go, or it would stay open and take the input of later
    // steps.
    menu->close();
    return false;
}

} // namespace

// An 8 px dashed ellipse with a green fill: Ctrl+C, Ctrl+V gives a second
// ellipse 20 px off with the same outline, width, dashes and fill, stored in
// the case file; one undo takes it back.
TEST(ClipboardJourney, APastedShapeKeepsItsStrokeDashesAndFill)
{
    StartedCase started(QStringLiteral("Larch v. Osier"));
    ASSERT_TRUE(started.opened());
    // These names refer to parts of `started`, and the lambdas below capture them, so `started`
    // has to live until the test ends.
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Ellipse")));
    // Measured from the middle of the viewport, the drag runs from (-120, -60) to (20, 30), which
    // makes a shape 140 by 90 view pixels in size.
    const QPoint at = view->viewport()->rect().center() - QPoint(120, 60);
    drag_on_view(view, at, at + QPoint(140, 90));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Ellipse'")).size() == 1; }));
    const QString source = ids_of(file.objects(QStringLiteral("object_type = 'Ellipse'"))).front();
    // The drawing tool has to give way to select mode first, so that the next click picks the
    // ellipse instead of starting another shape.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // Reads the row anew at each call, so a wait_for around it sees stored values change. The id
    // must belong to a row that exists, because the optional is dereferenced directly.
    auto visuals = [&](const QString& id) { return section_of(*file.object(id), "visuals"); };

    // Width and dashes from the canvas menu, the fill from the Color Picker.
    ASSERT_TRUE(
        restyle_from_menu(view, find_object(view, source), QStringLiteral("Stroke Width"), QStringLiteral("8 px")));
    // Each style is awaited in the case file before the next is chosen, so a failure points to the
    // one choice that was not stored.
    ASSERT_TRUE(wait_for([&] { return visuals(source).value("pen_width").toDouble() == 8; }));
    ASSERT_TRUE(
        restyle_from_menu(view, find_object(view, source), QStringLiteral("Line Style"), QStringLiteral("Dashed")));
    ASSERT_TRUE(wait_for([&] { return visuals(source).value("pen_style").toInt() == int(Qt::DashLine); }));
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    // The picker is used only once the source is selected and the picker is no longer frozen; a
    // swatch clicked before that might not reach the ellipse.
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(source) && !picker->is_frozen(); }));
    // Set before the click, so the swatch colours the inside of the shape. The wait that follows
    // reads brush_color, which tells the fill apart from the pen.
    picker->set_edit_mode(QStringLiteral("fill"));
    QAbstractButton* green = button(picker, QStringLiteral("#00AD43"));
    ASSERT_NE(green, nullptr);
    click(green);
    // The swatch's #00AD43 written as numbers: red 0, green 173, blue 67. Comparing through rgb()
    // leaves out any alpha that the stored colour string carries.
    const QColor fill(0x00, 0xad, 0x43);
    ASSERT_TRUE(wait_for(
        [&] { return QColor::fromString(visuals(source).value("brush_color").toString()).rgb() == fill.rgb(); }));

    // The click on the swatch may have moved the keyboard focus to the picker, so it goes back to
    // the canvas before Ctrl+C.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    // The application's own flavour shows that the copy has been written. Sending Ctrl+V earlier
    // could paste what the clipboard held before.
    ASSERT_TRUE(wait_for([] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->hasFormat(NATIVE);
    }));
    // Counted after the copy and before the paste, so one more row means one pasted object, and
    // the undo at the end can be held against the same number.
    const int rows_before = file.count(QStringLiteral("canvas_objects"));
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == rows_before + 1; }));
    QString copy;
    // Finds the copy by exclusion: a row other than the source whose geometry section has
    // `points`. The type is not asked for, so the search does not depend on what object_type the
    // paste gives its row.
    for (const QVariantMap& row : file.objects())
        if (const QString id = row.value("object_id").toString();
            id != source && section_of(row, "geometry").contains(QStringLiteral("points")))
            copy = id;
    ASSERT_FALSE(copy.isEmpty());
    // A new row does not prove that its style is in it yet, so width and dashes are awaited. The
    // fill is then read once, after both.
    EXPECT_TRUE(wait_for([&] { return visuals(copy).value("pen_width").toDouble() == 8; }))
        << "pen width " << visuals(copy).value("pen_width").toString().toStdString();
    EXPECT_TRUE(wait_for([&] { return visuals(copy).value("pen_style").toInt() == int(Qt::DashLine); }))
        << "the copy is dashed";
    EXPECT_EQ(QColor::fromString(visuals(copy).value("brush_color").toString()).rgb(), fill.rgb()) << "and filled";
    // The casts give null both for an object that is not on the canvas and for one of another
    // class, so the ASSERT below covers both cases.
    auto* original = qobject_cast<SelectablePathItem*>(find_object(view, source));
    auto* pasted = qobject_cast<SelectablePathItem*>(find_object(view, copy));
    ASSERT_TRUE(original && pasted);
    // The points are equal although the two shapes stand apart, so the outline is in the item's
    // own coordinates and the shift lies in its placement.
    EXPECT_EQ(pasted->points(), original->points()) << "the same outline";
    EXPECT_TRUE(pasted->is_closed());
    // Mapping the same corner of both bounding rectangles to the scene leaves the paste offset
    // alone: 20 to the right and 20 down.
    const QPointF offset = pasted->mapToScene(pasted->bounding_rect().topLeft()) -
        original->mapToScene(original->bounding_rect().topLeft());
    EXPECT_NEAR(offset.x(), 20, 0.01);
    EXPECT_NEAR(offset.y(), 20, 0.01);
    EXPECT_TRUE(context().matrix->is_selected(copy) && !context().matrix->is_selected(source))
        << "the copy alone is selected";

    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == rows_before; }))
        << "one undo takes the paste back";
}

// Pictures another program left on the clipboard: a picture pastes with
// Ctrl+V at its own size in the middle of the view; an HTML fragment's
// embedded picture through "Paste (Pixels)"; an HTML fragment that only
// names a local picture file pastes nothing, and the file is not taken in;
// an SVG drawing as a drawing with Ctrl+V and as pixels from the menu.
TEST(ClipboardJourney, PicturesFromOtherProgramsPasteFromTheKeysAndTheMenu)
{
    // Declared before the case, so it is destroyed after it: the picture file is still on disk for
    // as long as the case is open.
    QTemporaryDir files;
    const QString on_disk = files.filePath("site plan.png");
    // The file has to be real and readable. Otherwise the later check that it was not taken in
    // would pass merely because there was nothing to read.
    ASSERT_TRUE(solid({64, 48}, Qt::blue).save(on_disk));
    StartedCase started(QStringLiteral("Rowan v. Sedge"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Queries the case file at each call. The expected count climbs from one to three through the
    // test, so an extra picture shows up at the end.
    auto images = [&] { return file.objects(QStringLiteral("object_type = 'Image'")); };

    QGuiApplication::clipboard()->setImage(solid({120, 80}, Qt::red));
    // Taken before the paste and in scene coordinates, the same ones `placed` is in, so the two
    // centres can be compared directly.
    const QPointF centre = view->mapToScene(view->viewport()->rect().center());
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return images().size() == 1; })) << "the picture is stored";
    CanvasObjectItem* first = find_object(view, ids_of(images()).front());
    ASSERT_NE(first, nullptr);
    // Mapping to the scene brings in the item's position and any scale, so the 120 by 80 checked
    // here is the size on the slide and not just the item's own rectangle.
    const QRectF placed = first->mapRectToScene(first->bounding_rect());
    EXPECT_NEAR(placed.width(), 120, 0.5);
    EXPECT_NEAR(placed.height(), 80, 0.5);
    EXPECT_NEAR(placed.center().x(), centre.x(), 1.0) << "centred in the view";
    EXPECT_NEAR(placed.center().y(), centre.y(), 1.0);

    // The embedded picture is 30 by 20 and the tag also says width 30, so the declared width and
    // the picture's own width agree.
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<html><body><p>Exhibit</p><img width=\"30\" src=\"data:image/png;base64,%1\">"
                                 "</body></html>")
                      .arg(QString::fromLatin1(png_of(solid({30, 20}, Qt::green)).toBase64())));
    put_on_clipboard(html);
    // The tool menu's canvas strip shows while nothing is selected.
    deselect(view);
    ASSERT_TRUE(pick_from_any_menu(w, QStringLiteral("Paste (Pixels)")));
    ASSERT_TRUE(wait_for([&] { return images().size() == 2; })) << "the embedded picture is stored";
    bool found_green = false;
    // Looks through both pictures, so the order of the rows does not matter. The red one is 120 by
    // 80 and cannot be taken for the 30 by 20 one.
    for (const QString& id : ids_of(images()))
        if (CanvasObjectItem* item = find_object(view, id))
            found_green |= qRound(item->bounding_rect().width()) == 30 && qRound(item->bounding_rect().height()) == 20;
    EXPECT_TRUE(found_green) << "the HTML picture at its own size";

    // The only flavour is HTML that points to the file by URL. A paste that adds nothing gives no
    // change to wait for, so the picture count and the folder search at the end of the test judge
    // it.
    auto* named = new QMimeData;
    named->setHtml(QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(on_disk).toString()));
    put_on_clipboard(named);
    deselect(view);
    ASSERT_TRUE(pick_from_any_menu(w, QStringLiteral("Paste (Native)")));

    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90\" height=\"40\">"
                           "<rect width=\"90\" height=\"40\" fill=\"orange\"/></svg>";
    // SVG is the only flavour offered, with no bitmap beside it, so Paste (Pixels) has to get its
    // picture from the drawing itself.
    auto* drawing = new QMimeData;
    drawing->setData(QStringLiteral("image/svg+xml"), svg);
    put_on_clipboard(drawing);
    // Counting first makes the check one of exactly one more drawing, whatever the case already
    // held.
    const int drawings = file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_type = 'SVG'"));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_type = 'SVG'")) == drawings + 1;
    })) << "an SVG pastes natively as a drawing";
    // The same bytes again in a new object, since the clipboard owns the first one. The command
    // alone makes the difference: Ctrl+V stored an SVG row, this one has to store an Image row.
    auto* again = new QMimeData;
    again->setData(QStringLiteral("image/svg+xml"), svg);
    put_on_clipboard(again);
    deselect(view);
    ASSERT_TRUE(pick_from_any_menu(w, QStringLiteral("Paste (Pixels)")));
    EXPECT_TRUE(wait_for([&] { return images().size() == 3; })) << "and as a picture from Paste (Pixels)";

    // What the HTML only named never came in, on the canvas or in the case.
    EXPECT_EQ(images().size(), 3);
    // Searches the case file's folder and everything below it. The pattern leaves the ending open,
    // so a copy with a suffix or another extension is found too.
    QDirIterator in_case(QFileInfo(project).absolutePath(), {QStringLiteral("site plan*")}, QDir::Files,
                         QDirIterator::Subdirectories);
    // The message calls next(), which runs only when the check fails, and then there is an entry
    // to name.
    EXPECT_FALSE(in_case.hasNext()) << in_case.next().toStdString();
}

// Each Special Copy entry, with nothing selected, copies the whole slide:
// it replaces the clipboard with the flavours its program reads, the markup
// laid out on a 1280 by 720 slide, the picture at the page's own pixels.
TEST(ClipboardJourney, SpecialCopyEntriesLeaveEachProgramsFlavours)
{
    StartedCase started(QStringLiteral("Holly v. Teasel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(100, 50);
    drag_on_view(view, at, at + QPoint(160, 100));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("select"); }));
    deselect(view);
    // The page size in scene units, rounded to whole numbers so that it can be compared with the
    // pixel size of the copied PNG.
    const QSize page = view->canvas_rect().size().toSize();

    // One row of expectations for each menu entry. Formats are checked both ways, as present and
    // as absent, and a markup check is skipped when its text is empty.
    struct Case
    {
        const char* entry;
        QStringList formats; // present
        QStringList absent;
        QString svg_holds;
        QString html_holds;
    };
    // Width, height and viewBox agree, so one SVG unit is one slide pixel. The rows extend this
    // text, which also fixes what must directly follow it.
    const QString slide = QStringLiteral("width=\"1280\" height=\"720\" viewBox=\"0 0 1280 720\"");
    // Each expected text must occur unbroken in the markup, so attribute order and spacing count.
    // In the first row the image comes straight after the svg tag, while in the second a layer
    // group has to stand between them.
    const QList<Case> cases{
        {"Copy to PowerPoint",
         {"text/html", "image/svg+xml", "image/png"},
         {NATIVE},
         slide + QStringLiteral("><image"),
         "<body style=\"margin:0;padding:0;width:1280px;height:720px;position:relative;\"><div style=\"position:absolute;"},
        {"Copy into Layers",
         {"text/html", "image/svg+xml", "image/png"},
         {NATIVE},
         slide + QStringLiteral(" preserveAspectRatio=\"none\"><g id=\"layer_0\"><image"),
         "<div style=\"position:relative; width:1280px; height:720px;\"><img src=\"data:image/png;base64,"},
        {"Copy to GIMP",
         {"text/html", "image/svg+xml", "image/png"},
         {NATIVE},
         "<g id=\"layer_0\"><image",
         "z-index:0;"},
        {"Copy to Illustrator", {"image/svg+xml", "image/png"}, {NATIVE, "text/html"}, "<g id=\"artwork\"><image", ""},
        {"Copy as Image", {"image/png"}, {NATIVE, "text/html", "image/svg+xml"}, "", ""},
    };
    for (const Case& c : cases) {
        // Clears the flavours of the previous entry. PNG is expected in every row, so without this
        // the wait below would be met at once by the last entry's picture.
        put_on_clipboard(new QMimeData);
        ASSERT_TRUE(pick_from_any_menu(w, QLatin1String(c.entry))) << c.entry;
        const bool written = wait_for([&] {
            const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
            return mime && mime->hasFormat(QStringLiteral("image/png"));
        });
        ASSERT_TRUE(written) << c.entry << " writes the clipboard";
        // Fetched again after the wait, because the clipboard owns this object and it is good only
        // until the contents change.
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        for (const QString& f : c.formats)
            EXPECT_TRUE(mime->hasFormat(f)) << c.entry << " has " << f.toStdString();
        for (const QString& f : c.absent)
            EXPECT_FALSE(mime->hasFormat(f)) << c.entry << " has no " << f.toStdString();
        EXPECT_TRUE(mime->hasImage()) << c.entry;
        // Decodes the PNG bytes themselves, so the size checked is the one a program reading that
        // flavour gets.
        const QImage picture = QImage::fromData(mime->data(QStringLiteral("image/png")));
        // The drag was 160 view pixels wide, and dividing by the view's scale gives scene units:
        // at a scale of 0.5 that is 320. The tolerance of 40 allows for a painted area that is not
        // exactly as wide as the drag.
        if (QLatin1String(c.entry) == QLatin1String("Copy as Image")) {
            // The drawn objects only, over their painted area.
            EXPECT_NEAR(picture.width(), 160 / view->transform().m11(), 40) << c.entry;
        } else {
            EXPECT_EQ(picture.size(), page) << c.entry << " the picture keeps the page's pixels";
        }
        if (!c.svg_holds.isEmpty()) {
            // A failure prints only the first 400 bytes, since embedded pictures make the markup
            // very long.
            EXPECT_TRUE(QString::fromUtf8(mime->data(QStringLiteral("image/svg+xml"))).contains(c.svg_holds))
                << c.entry << ": " << mime->data(QStringLiteral("image/svg+xml")).left(400).constData();
        }
        if (!c.html_holds.isEmpty()) {
            EXPECT_TRUE(mime->html().contains(c.html_holds)) << c.entry << ": " << mime->html().left(400).toStdString();
        }
    }
}

// With the clipboard harness switched on, the Special Copy menu's two trial
// entries put the canned page-and-highlight payloads on the clipboard: the
// highlight behind a transparent page first, or over an opaque one last and
// multiplied.
TEST(ClipboardJourney, HarnessEntriesPutTheTrialPayloads)
{
    StartedCase started(QStringLiteral("Yarrow v. Vetch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    for (const bool multiply : {false, true}) {
        // Without this the second pass would find the first pass's HTML and go on before its own
        // payload had arrived.
        put_on_clipboard(new QMimeData);
        const QString entry = multiply ? QStringLiteral("Copy Test Payload (Highlight Multiply)")
                                       : QStringLiteral("Copy Test Payload (Highlight Behind)");
        ASSERT_TRUE(pick_from_any_menu(w, entry)) << entry.toStdString();
        ASSERT_TRUE(wait_for([] {
            const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
            return mime && mime->hasHtml();
        })) << entry.toStdString();
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        const QString html = mime->html();
        // The boxes are told apart by their style text: the page is 200 by 260 at the origin, the
        // highlight 120 by 20 at (20, 30). indexOf gives -1 for a text that is not there, which
        // the two ASSERTs catch before the positions are compared.
        const qsizetype page = html.indexOf(QStringLiteral("left:0.0px;top:0.0px;width:200.0px;height:260.0px;"));
        const qsizetype mark = html.indexOf(QStringLiteral("left:20.0px;top:30.0px;width:120.0px;height:20.0px;"));
        ASSERT_GE(page, 0);
        ASSERT_GE(mark, 0);
        // Boxes written later paint over earlier ones unless a z-index says otherwise. So the
        // highlight must come before the page in the first pass and after it in the second, and
        // one comparison covers both.
        EXPECT_EQ(mark > page, multiply) << entry.toStdString();
        EXPECT_EQ(html.contains(QStringLiteral("mix-blend-mode:multiply;")), multiply);
        EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/svg+xml")));
        EXPECT_FALSE(mime->hasFormat(QStringLiteral("image/png"))) << "the payloads carry no merged picture";
    }
}

// A rectangle copied and pasted while the slide is shown in court: the paste
// is one undo step "Paste"; the pasted row holds where the copy stands;
// undone, the copy leaves the case file, the canvas and the court; redone,
// it comes back from its stored record exactly as it was, at its place.
TEST(ClipboardJourney, APasteIsOneStepOfItsRecordsThatTheCaseFileCanvasAndCourtFollow)
{
    // Checked first, so a run with another number of screens stops here with a clear reason
    // instead of at the wait for the projector.
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Paste Court"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(120, 60);
    drag_on_view(view, at, at + QPoint(140, 90));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString source = ids_of(file.objects(QStringLiteral("object_type = 'Rectangle'"))).front();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    key(w, Qt::Key_Escape);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";
    // Showing the slide may leave another window active, so the main window is made active again
    // for the keys that follow.
    QApplication::setActiveWindow(w);
    // Takes both pictures anew at each try, so a court that repaints late is waited for. The limit
    // of 2.0 on the mean difference lets small differences in rendering pass.
    auto court_agrees = [&] {
        return wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        });
    };
    click_at(view->viewport(), view_rect_of(view, find_object(view, source)).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(source); }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->hasFormat(NATIVE);
    }));
    // The stack's index is the number of steps now applied: a paste raises it by one, undo lowers
    // it and redo raises it again. The stack's count would not fall on undo.
    auto steps = [] { return context().undo_manager->stack()->index(); };
    const int before = steps();
    key(w, Qt::Key_V, Qt::ControlModifier);
    auto rectangles = [&] { return ids_of(file.objects(QStringLiteral("object_type = 'Rectangle'"))); };
    ASSERT_TRUE(wait_for([&] { return rectangles().size() == 2; })) << "the copy is stored";
    QString copy;
    // Exactly two ids are present and one is the source, so the loop ends with the other.
    for (const QString& id : rectangles())
        if (id != source)
            copy = id;
    EXPECT_EQ(steps(), before + 1) << "one undo step";
    EXPECT_EQ(context().undo_manager->stack()->undoText(), QStringLiteral("Paste"));
    CanvasObjectItem* pasted = find_object(view, copy);
    ASSERT_NE(pasted, nullptr);
    // Kept as a value because undo takes the item off the canvas. After that, `pasted` is no
    // longer used and the copy is looked up by its id.
    const QPointF place = pasted->pos();
    EXPECT_NEAR(file.object(copy)->value("rel_x").toDouble(), place.x(), 0.5) << "stored where it stands";
    EXPECT_NEAR(file.object(copy)->value("rel_y").toDouble(), place.y(), 0.5);
    EXPECT_NEAR((place - find_object(view, source)->pos()).x(), 20, 0.5) << "20 px off its source";
    EXPECT_TRUE(context().matrix->is_selected(copy)) << "the copy is selected";
    EXPECT_TRUE(court_agrees()) << "the courtroom shows the copy as the canvas does";
    // The row as the paste stored it, kept to compare with what redo brings back.
    const QVariantMap stored = *file.object(copy);

    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before; }));
    // The list must equal the source's id alone, so this also fails if undo removes the wrong
    // rectangle or leaves a third one.
    EXPECT_TRUE(wait_for([&] { return rectangles() == QStringList{source} && !find_object(view, copy); }))
        << "undone: the copy leaves the case file and the canvas";
    EXPECT_TRUE(court_agrees()) << "and the court";

    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; }));
    // Looks for the same id as before the undo, so a redo that pasted afresh under a new id would
    // not pass.
    ASSERT_TRUE(wait_for([&] { return file.object(copy).has_value() && find_object(view, copy); }))
        << "redone: the copy is back";
    // Compares the whole stored text, so a change to any value in it shows, not only one in the
    // position.
    EXPECT_EQ(file.object(copy)->value("metadata_json"), stored.value("metadata_json")) << "as it was stored";
    EXPECT_NEAR(find_object(view, copy)->pos().x(), place.x(), 0.5) << "at its place";
    EXPECT_NEAR(find_object(view, copy)->pos().y(), place.y(), 0.5);
    EXPECT_TRUE(court_agrees());
}
