/*
 * Drives the panel through its setters and static helpers without showing it, and reads the
 * results from its labels, swatches and boxes. The tables for human_size and resolve_video_path
 * need no panel at all. The resolution test reaches the PDF manager through the shared context,
 * while the last test connects the panel to a selection and an undo manager and checks that the
 * colour row follows both. Pipes and links are made on the real file system with POSIX calls.
 */
#include "canvas_item_fixture.h"

#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/stroke_commands.h"
#include "core/managers/color_picker_manager.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(SelectionProperties, HumanSizes)
{
    struct Case
    {
        qint64 bytes;
        const char* shown;
    };
    // The unit is picked from the byte count before rounding: 1048575 is under 1048576, so it
    // stays in KB, and 1023.999 rounds to 1024.0. Plain bytes have no decimal, and GB still serves
    // for 2 to the 41st. The LL suffix keeps that product from overflowing int.
    for (const Case& c : {Case{0, "0 B"}, Case{1023, "1023 B"}, Case{1024, "1.0 KB"}, Case{1536, "1.5 KB"},
                          Case{1024 * 1024 - 1, "1024.0 KB"}, Case{1048576, "1.0 MB"},
                          Case{2048LL * 1024 * 1024 * 1024, "2048.0 GB"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SelectionProperties::human_size(c.bytes), QString::fromLatin1(c.shown));
    }
}

// Outside 1 to 600 (or not a whole number) nothing is applied; a Letter page
// at 1200 dpi would be over half a gigabyte of pixels.
TEST(SelectionProperties, RenderResolutionIsBounded)
{
    PdfStack pdfs;
    PDFManager* pdf = &pdfs.manager();
    // The context gets the manager before the panel is built, and the stack is declared first so
    // that it outlives the panel.
    context().pdf_manager = pdf;
    SelectionProperties panel;
    pdf->set_default_dpi(72);
    // "+300" is refused although its value is in range, so being a number from 1 to 600 is not
    // enough; 99999999999 does not fit a 32-bit int.
    for (const char* refused : {"0", "601", "1200", "abc", "-5", "+300", "", "99999999999"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(panel.apply_dpi_text(QString::fromLatin1(refused)));
        EXPECT_EQ(pdf->default_dpi(), 72);
    }
    EXPECT_TRUE(panel.apply_dpi_text(QStringLiteral("600")));
    EXPECT_EQ(pdf->default_dpi(), 600);
    QAction* preset = nullptr;
    for (QAction* action : panel.presets_button()->menu()->actions())
        if (action->text() == QStringLiteral("144 DPI"))
            preset = action;
    ASSERT_NE(preset, nullptr);
    preset->trigger();
    EXPECT_EQ(pdf->default_dpi(), 144);
    EXPECT_EQ(panel.dpi_box()->text(), QStringLiteral("144"));
    pdf->set_default_dpi(72);
}

// File facts come from the file's status only: a pipe is never opened (the
// read would block) and reads as missing, like a dangling link.
TEST(SelectionProperties, FileFacts)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("Exhibit 3.pdf");
    {
        // The inner scope closes the file, so all 1536 bytes are written out before the panel asks
        // for its size; 1536 / 1024 gives 1.5 KB.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1536, 'x'));
    }
    const QString fifo = dir.filePath("pipe.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = dir.filePath("gone.png");
    ASSERT_EQ(::symlink("/nonexistent/target.png", QFile::encodeName(dangling).constData()), 0);

    SelectionProperties panel;
    panel.set_file(pdf);
    // isHidden is used because the panel is never shown: isVisible would be false for its children
    // whatever set_file did.
    EXPECT_FALSE(panel.file_facts()->isHidden());
    EXPECT_EQ(panel.file_type_label()->text(), QStringLiteral("Type: pdf"));
    EXPECT_EQ(panel.file_size_label()->text(), QStringLiteral("Size: 1.5 KB"));
    EXPECT_TRUE(panel.file_modified_label()->text().contains(
        QRegularExpression(QStringLiteral("^Modified: \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"))));
    EXPECT_EQ(panel.name_box()->text(), QStringLiteral("Exhibit 3.pdf"));
    EXPECT_FALSE(panel.current_object_id().has_value());

    // vanished.mp4 has to stay last, because the type checked after the loop is the one left by
    // the final path. That file does not exist, so "video" can come only from its name.
    for (const QString& path : {fifo, QStringLiteral("/dev/null"), dangling, dir.filePath("vanished.mp4")}) {
        SCOPED_TRACE(path.toStdString());
        panel.set_file(path);
        EXPECT_TRUE(panel.file_size_label()->text().isEmpty());
        EXPECT_EQ(panel.file_modified_label()->text(),
                  QStringLiteral("Missing \u2014 file is no longer at this path."));
    }
    EXPECT_EQ(panel.file_type_label()->text(), QStringLiteral("Type: video"));
    panel.set_file({});
    EXPECT_TRUE(panel.file_facts()->isHidden());
}

TEST(SelectionProperties, ColourRow)
{
    SelectionProperties panel;
    // The first colour belongs to the line swatch and the second to the fill swatch. The fill has
    // alpha 0, so it is shown as white with a red border instead of as its own 10, 20, 30.
    panel.set_colors(QColor(1, 2, 3), QColor(10, 20, 30, 0), true, true);
    EXPECT_FALSE(panel.color_row()->isHidden());
    EXPECT_EQ(panel.fill_swatch()->styleSheet(), QStringLiteral("background-color: #ffffff; border: 1px solid #d00;"));
    EXPECT_EQ(panel.line_swatch()->styleSheet(), QStringLiteral("background-color: #010203; border: 1px solid #777;"));
    panel.set_colors(QColor(1, 2, 3), std::nullopt, false, true);
    EXPECT_TRUE(panel.fill_swatch()->isHidden());
    EXPECT_FALSE(panel.line_swatch()->isHidden());
    panel.reflect_color(QColor(255, 0, 0), QStringLiteral("line"));
    EXPECT_EQ(panel.line_swatch()->styleSheet(), QStringLiteral("background-color: #ff0000; border: 1px solid #777;"));
    panel.set_colors(std::nullopt, std::nullopt, false, false);
    EXPECT_TRUE(panel.color_row()->isHidden());

    panel.set_item(nullptr);
    EXPECT_TRUE(panel.id_box()->text().isEmpty());
    EXPECT_TRUE(panel.dpi_row()->isHidden());
    EXPECT_TRUE(panel.source_row()->isHidden());
}

// Only an existing regular local file passes to the media tools.
TEST(SelectionProperties, VideoPathsAreLocalRegularFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Videos")));
    const QString clip = dir.filePath("Videos/depo day 1.mp4");
    {
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString fifo = dir.filePath("Videos/pipe.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // canonicalFilePath resolves links, so the expected path still matches when the temporary
    // directory is itself reached through one. It returns an empty string for a file that does not
    // exist, so the clip has to be written first.
    const QString real = QFileInfo(clip).canonicalFilePath();
    struct Case
    {
        QString text;
        std::optional<QString> expected;
    };
    const QList<Case> table{
        {clip, real},
        {QStringLiteral("  Videos/depo day 1.mp4 "), real},
        {QStringLiteral("Videos/../Videos/depo day 1.mp4"), real},
        {QStringLiteral("Videos/missing.mp4"), std::nullopt},
        {QStringLiteral("Videos"), std::nullopt},
        {fifo, std::nullopt},
        {QStringLiteral("file://") + clip, std::nullopt},
        {QStringLiteral("http://example.org/clip.mp4"), std::nullopt},
        {QStringLiteral("concat:") + clip, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SelectionProperties::resolve_video_path(c.text, dir.path()), c.expected);
    }
    EXPECT_EQ(SelectionProperties::resolve_video_path(QStringLiteral("Videos/depo day 1.mp4"), QString()), std::nullopt)
        << "a relative path needs a case";
}

namespace {

class SelectionPropertiesColours : public CanvasItemFixture
{
};

} // namespace

// The colour row follows the selected object through an undo and a redo of
// its colour, not the pick it last reflected.
TEST_F(SelectionPropertiesColours, AnUndoneOrRedoneColourShowsInTheColourRow)
{
    UndoManager undo;
    SelectionManager selection(matrix.get());
    selection.set_scene(&scene);
    SelectionProperties panel;
    panel.set_undo_manager(&undo);
    // Connected before the selection is made, so the notice sent by notify_selection reaches the
    // panel.
    panel.connect_to_manager(&selection);
    auto* box = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 80, 50), options(QStringLiteral("Rectangle")));
    scene.addItem(box);
    selection.select_item(box, true);
    selection.notify_selection();
    const std::optional<QColor> before = ColorPickerManager::get_item_colors(box).line;
    ASSERT_TRUE(before);
    auto shows = [&](const QColor& colour) {
        return panel.line_swatch()->styleSheet().contains(colour.name(QColor::HexRgb), Qt::CaseInsensitive);
    };
    ASSERT_TRUE(shows(*before));
    const QColor orange(0xff, 0x8c, 0x00);
    undo.push(new ChangeColorCommand({box}, orange, QStringLiteral("line")));
    panel.reflect_color(orange, QStringLiteral("line")); // as the picker's pick does
    ASSERT_TRUE(shows(orange));

    // The last reflected pick is orange, so a row that merely kept it would fail here.
    undo.undo();
    EXPECT_TRUE(shows(*before)) << panel.line_swatch()->styleSheet().toStdString();
    undo.redo();
    EXPECT_TRUE(shows(orange)) << panel.line_swatch()->styleSheet().toStdString();
    undo.clear();
}
