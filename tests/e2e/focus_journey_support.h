#pragma once
// Steps of the focus and colour journeys: a PDF dropped on the canvas, focus
// opened on its page by a double-click, a short transcript and its filed
// designations, and the eyedropper's overlay over a window of known colour.
#include "test_files.h"
#include "user_driver.h"

#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/services/designation/designation_service.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/widgets/color_picker/screen_pipette.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace user {

inline ModeManager* modes() { return context().mode_manager; }
inline FocusModeManager* focus_manager() { return context().focus_mode_manager; }

// Drops the file on the left third of the view and waits for its page: laid
// out, awake and from that file (not one dropped before it).
inline SelectablePDFItem* drop_pdf(QWidget* w, GlobalStageCanvas* view, const QString& pdf)
{
    const QRect port = view->viewport()->rect();
    if (!drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 3, port.height() / 2)), {pdf}))
        return nullptr;
    SelectablePDFItem* page = nullptr;
    wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* p = qobject_cast<SelectablePDFItem*>(c); p && p->rect().width() > 1 && !p->is_dormant() &&
                QFileInfo(p->file_path()).fileName() == QFileInfo(pdf).fileName())
                page = p;
        return page != nullptr;
    });
    return page;
}

// Double-clicks the item's centre until the PDF focus opens on it (a recent
// exit's cooldown refuses the first tries).
inline bool double_click_into_focus(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    return wait_for([&] {
        if (modes()->focused_item() == item && focus_manager()->active_key() == QLatin1String("PDF"))
            return true;
        view->centerOn(item);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        return wait_for([&] { return focus_manager()->active_key() == QLatin1String("PDF"); }, 700);
    });
}

// One page of four question and answer lines.
inline QString write_transcript(const QString& path)
{
    QByteArray text = "00001\n";
    const char* body[] = {"Q.   Please state your name.", "A.   Alex Morrow.", "Q.  And where do you live?",
                          "A.  In Portland."};
    for (int l = 1; l <= 4; ++l)
        text += QByteArray("  ") + QByteArray::number(l) + "   " + body[l - 1] + "\n";
    return test_files::write_bytes(path, text);
}

// How many of the source's designations span exactly page:line to page:line.
inline int designations_over(const QString& source, int sp, int sl, int ep, int el)
{
    int n = 0;
    for (const QVariant& v : context().designation_service->list_designations(source)) {
        const QVariantMap row = v.toMap();
        n += row.value("start_page").toInt() == sp && row.value("start_line").toInt() == sl &&
            row.value("end_page").toInt() == ep && row.value("end_line").toInt() == el;
    }
    return n;
}

inline ScreenPipetteOverlay* shown_overlay()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* overlay = qobject_cast<ScreenPipetteOverlay*>(top); overlay && overlay->isVisible())
            return overlay;
    return nullptr;
}

// A window painted in one colour, whatever the application's style says.
class Plate : public QWidget
{
public:
    explicit Plate(const QColor& colour) : m_colour(colour) { setWindowFlags(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace user
