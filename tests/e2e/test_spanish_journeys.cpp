// A trial team that keeps the window in Spanish: the stored language is read
// as the program starts, the start screen's buttons read in Spanish and each
// caption stays inside its own button, the menus and Preferences read in
// Spanish, and no label, button or box there is cut short by a longer text.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "app/window_parts.h"
#include "core/input/shortcut_def.h"
#include "core/settings/language_settings.h"
#include "ui/panels/presentation_timeline/timeline_header.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/print_panel/paper_picker.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/preferences/app_preference_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUndoView>

#include <gtest/gtest.h>

#include <algorithm>

using namespace user;
using start_screen::DashboardActionButton;

namespace {

// Painted pixels in the outer two columns of the caption band: a caption
// wider than its button is cut at the button's edge, where the next one starts.
int ink_at_edges(DashboardActionButton* button)
{
    QImage image(button->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int ink = 0;
    const int first_column = button->is_selected() ? 2 : 0; // the selection bar runs down the left edge
    for (int y = int(button->icon_rect().bottom()) + 1; y < image.height(); ++y)
        for (int x : {first_column, first_column + 1, image.width() - 2, image.width() - 1})
            ink += qAlpha(image.pixel(x, y)) > 40 ? 1 : 0;
    return ink;
}

// Visible labels, buttons and boxes under `root` narrower than their text
// needs, with what they read.
QStringList cut_short(QWidget* root)
{
    QStringList out;
    const auto report = [&out](QWidget* w, const QString& text) {
        out << QStringLiteral("%1 \"%2\" (%3 < %4)")
                   .arg(QString::fromLatin1(w->metaObject()->className()), text)
                   .arg(w->width())
                   .arg(qobject_cast<QLabel*>(w) ? QFontMetrics(w->font()).horizontalAdvance(text)
                                                 : w->sizeHint().width());
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull() ||
            Qt::mightBeRichText(label->text()))
            continue;
        // A wrapping label breaks between words, so each word must fit.
        const QFontMetrics metrics(label->font());
        int needed = 0;
        for (const QString& part : label->wordWrap() ? label->text().split(QRegularExpression(QStringLiteral("\\s+")))
                                                     : QStringList{label->text()})
            needed = std::max(needed, metrics.horizontalAdvance(part));
        if (needed > label->contentsRect().width())
            report(label, label->text());
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->text().contains(QRegularExpression(QStringLiteral("\\w{2}"))))
            continue;
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            if (button->width() < button->sizeHint().width())
                report(button, button->text());
        } else if (qobject_cast<QPushButton*>(button)) {
            // The words and the icon beside them, inside the button's frame.
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // A button wider than the frame holding it is cut by the frame.
            const bool beyond = button->parentWidget() && !button->parentWidget()->rect().contains(button->geometry());
            if (beyond ||
                QFontMetrics(button->font()).horizontalAdvance(button->text()) + icon > button->contentsRect().width())
                report(button, button->text());
        }
    }
    return out;
}

// Visible labels and buttons under `root` that run past its right edge: a
// page wider than its place is cut off there, with no scroll bar to reach it.
QStringList past_the_edge(QWidget* root)
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        const QRect place(w->mapTo(root, QPoint(0, 0)), w->size());
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                      : qobject_cast<QAbstractButton*>(w)->text();
        if (place.right() > root->rect().right() && !text.isEmpty())
            out << QStringLiteral("\"%1\" (%2 > %3)").arg(text).arg(place.right()).arg(root->rect().right());
    }
    return out;
}

QStringList menu_titles(QWidget* window)
{
    QStringList out;
    // The bar, or while a theme hides it the menu button, shows these.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* top : bar->actions())
            out << top->text().remove(QLatin1Char('&'));
    return out;
}

// The new-case page in Spanish: NUEVO, the name, "Crear caso nuevo"; true
// once the case shows and its switch has settled.
bool create_case_in_spanish(AppMainWindow* w, const QString& name)
{
    click(button(w, QStringLiteral("NUEVO")));
    if (!type_into(w, QStringLiteral("Nombre del nuevo caso"), name))
        return false;
    click(button(w, QStringLiteral("Crear caso nuevo")));
    return wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); });
}

// The deck names the Presentation Timeline shows, top to bottom.
std::string shown_decks(AppMainWindow* w)
{
    QStringList names;
    for (TimelineRow* row : w->parts().presentation_timeline->rows)
        names << row->header->label->text();
    return names.join(QStringLiteral(" | ")).toStdString();
}

QStringList stored_decks(const QString& project)
{
    QStringList names;
    for (const QVariantMap& row : CaseFile(project).rows(QStringLiteral("SELECT title FROM decks ORDER BY deck_order")))
        names << row.value(QStringLiteral("title")).toString();
    return names;
}

std::string joined(const QStringList& names) { return names.join(QStringLiteral(" | ")).toStdString(); }

// Renames the deck shown as `row` by a double-click on its name, typing
// `name` over it (nothing typed: the name as it is) and Return.
void rename_deck(AppMainWindow* w, int row, const QString& name)
{
    LabeledInputTitleRename* title = w->parts().presentation_timeline->rows.at(row)->header->label;
    QTest::mouseDClick(title->label, Qt::LeftButton, {}, title->label->rect().center());
    wait_for([&] { return title->is_editing(); });
    if (!name.isEmpty())
        QTest::keyClicks(QApplication::focusWidget(), name);
    key(w, Qt::Key_Return);
}

} // namespace

TEST(SpanishJourney, TheStartScreenMenusAndPreferencesReadInSpanishAndFit)
{
    // As chosen on the Language page: it takes effect at the next start.
    language_settings::set_language(QStringLiteral("es"));
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_NE(w, nullptr);

    const char* captions[] = {"NUEVO", "IMPORTAR CASO", "SINCRONIZAR", "ABRIR", "EXPORTAR", "PURGAR", "NUEVO LIENZO"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        auto* button = qobject_cast<DashboardActionButton*>(user::button(w, QString::fromUtf8(caption)));
        ASSERT_NE(button, nullptr) << "no start screen button reads " << caption;
        const DashboardActionButton::CaptionLayout layout = button->caption_layout();
        const QFontMetrics metrics(layout.font);
        for (const QString& line : layout.lines)
            EXPECT_LE(metrics.horizontalAdvance(line), button->caption_room()) << line.toStdString();
        EXPECT_EQ(layout.lines.join(QLatin1Char(' ')), QString::fromUtf8(caption)) << "the caption is shown whole";
        EXPECT_EQ(ink_at_edges(button), 0) << "the caption runs into the next button";
    }
    EXPECT_EQ(cut_short(w).join(" | ").toStdString(), "") << "on the start screen";
    // Each page the buttons open fits beside them.
    auto* pages = w->findChild<QWidget*>(QStringLiteral("dashboard_pages"));
    ASSERT_NE(pages, nullptr);
    for (const char* caption : captions) {
        if (QByteArray(caption) == "NUEVO LIENZO")
            continue; // opens a canvas, not a page
        SCOPED_TRACE(caption);
        click(user::button(w, QString::fromUtf8(caption)));
        QCoreApplication::processEvents();
        EXPECT_EQ(past_the_edge(pages).join(" | ").toStdString(), "");
        EXPECT_EQ(cut_short(pages).join(" | ").toStdString(), "");
    }

    const QStringList titles = menu_titles(w);
    for (const char* title : {"Archivo", "Edición", "Herramientas de ventana", "Configuración"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title)))
            << title << " among " << titles.join(" | ").toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("Settings")));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Configuración"), QStringLiteral("Preferencias…")));
    AppPreferenceSettings* prefs = w->preferences_window();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(wait_for([&] { return prefs->isVisible(); }));
    EXPECT_EQ(prefs->windowTitle(), QStringLiteral("Preferencias"));
    EXPECT_NE(button(prefs, QStringLiteral("Aceptar")), nullptr);
    EXPECT_NE(button(prefs, QStringLiteral("Cancelar")), nullptr);

    // Every page, opened from its row as the user opens it, reads in Spanish
    // and fits.
    QStringList rows;
    for (QTreeWidgetItemIterator it(prefs->tree()); *it; ++it)
        rows << (*it)->text(0);
    for (const char* page : {"Configuración de la aplicación", "General", "Teclado", "Rendimiento", "Idioma",
                             "Privacidad", "Capturas de pantalla", "Configuración de casos", "Diseño de exportación"})
        EXPECT_TRUE(rows.contains(QString::fromUtf8(page))) << page << " among " << rows.join(" | ").toStdString();
    EXPECT_LE(static_cast<QAbstractItemView*>(prefs->tree())->sizeHintForColumn(0), prefs->tree()->viewport()->width())
        << "a page's row is elided";
    for (QTreeWidgetItemIterator it(prefs->tree()); *it; ++it) {
        QTreeWidgetItem* row = *it;
        SCOPED_TRACE(row->text(0).toStdString());
        prefs->tree()->scrollToItem(row);
        QTest::mouseClick(prefs->tree()->viewport(), Qt::LeftButton, {}, prefs->tree()->visualItemRect(row).center());
        QCoreApplication::processEvents();
        QWidget* page = prefs->stack()->currentWidget();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(cut_short(page).join(" | ").toStdString(), "");
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->isVisible() &&
                         QStringList({"Browse", "Change…", "Reset", "Restore defaults"}).contains(b->text()))
                << b->text().toStdString();
    }
    click(button(prefs, QStringLiteral("Cancelar")));
    EXPECT_TRUE(wait_for([&] { return !prefs->isVisible(); }));

    // A case open: the tool groups, the canvas bar and the panels around it.
    ASSERT_FALSE(w->is_canvas_surface_visible()) << "the start screen shows until a case opens";
    click(button(w, QStringLiteral("NUEVO")));
    ASSERT_TRUE(type_into(w, QStringLiteral("Nombre del nuevo caso"), QStringLiteral("Alder v. Birch")));
    click(button(w, QStringLiteral("Crear caso nuevo")));
    ASSERT_TRUE(wait_for([&] { return !s.project().isEmpty() && w->is_canvas_surface_visible(); }));
    EXPECT_FALSE(buttons_named(w, QStringLiteral("Pegar")).empty());
    EXPECT_NE(button(w, QStringLiteral("Sin rejilla")), nullptr);
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Alder v Birch.qhproj guardado")); }));
    auto* history = w->findChild<QUndoView*>(QStringLiteral("UndoHistoryView"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->emptyLabel(), QStringLiteral("<vacío>"));
    EXPECT_EQ(cut_short(w).join(" | ").toStdString(), "") << "with a case open";
}

// What a trial team still read in English: every row and group of the
// Keyboard page, with each key shown whole beside its longer Spanish name,
// and the Print tab's paper sizes; the Resource Manager's and the ribbon's
// controls say what they do.
TEST(SpanishJourney, TheKeyboardPageAndThePrintTabsPaperSizesReadInSpanish)
{
    language_settings::set_language(QStringLiteral("es"));
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_NE(w, nullptr);

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Configuración"), QStringLiteral("Preferencias…")));
    AppPreferenceSettings* prefs = w->preferences_window();
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(wait_for([&] { return prefs->isVisible(); }));
    const QList<QTreeWidgetItem*> rows = prefs->tree()->findItems(QStringLiteral("Teclado"),
                                                                  Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    prefs->tree()->scrollToItem(rows.first());
    QTest::mouseClick(prefs->tree()->viewport(), Qt::LeftButton, {},
                      prefs->tree()->visualItemRect(rows.first()).center());
    QWidget* page = prefs->stack()->currentWidget();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->objectName(), QStringLiteral("keyboard_page"));

    QStringList english;
    for (const ShortcutDef& def : shortcuts::SHORTCUTS())
        english << def.label << def.group;
    QStringList left_in_english;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (english.contains(label->text()))
            left_in_english << label->text();
    left_in_english.removeDuplicates();
    EXPECT_EQ(left_in_english.join(QStringLiteral(" | ")).toStdString(), "");

    QStringList cut;
    for (QKeySequenceEdit* editor : page->findChildren<QKeySequenceEdit*>()) {
        auto* field = editor->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        if (field->text().isEmpty())
            continue;
        const int needed = field->fontMetrics().horizontalAdvance(field->text());
        // The field's frame and margins take a few pixels of its width.
        if (needed > field->width() - 8)
            cut << QStringLiteral("%1 (%2 > %3)").arg(field->text()).arg(needed).arg(field->width() - 8);
    }
    EXPECT_EQ(cut.join(QStringLiteral(" | ")).toStdString(), "") << "keys cut short by the names beside them";
    click(button(prefs, QStringLiteral("Cancelar")));
    ASSERT_TRUE(wait_for([&] { return !prefs->isVisible(); }));

    click(button(w, QStringLiteral("NUEVO")));
    ASSERT_TRUE(type_into(w, QStringLiteral("Nombre del nuevo caso"), QStringLiteral("Alder v. Birch")));
    click(button(w, QStringLiteral("Crear caso nuevo")));
    ASSERT_TRUE(wait_for([&] { return !s.project().isEmpty() && w->is_canvas_surface_visible(); }));
    // The Resource Manager's Filter and its tiles' arrow, and the ribbon's Select, say what they do.
    EXPECT_NE(button(w, QStringLiteral("Filtro")), nullptr);
    EXPECT_NE(button(w, QStringLiteral("Mostrar más mosaicos debajo")), nullptr);
    QAbstractButton* select = button_under_caption(w, QStringLiteral("Seleccionar"));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->toolTip().startsWith(QStringLiteral("Seleccionar: "))) << select->toolTip().toStdString();
    auto* print = w->findChild<QAbstractButton*>(QStringLiteral("btn_print"));
    ASSERT_NE(print, nullptr);
    click(print);
    PaperPicker* paper = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (PaperPicker* each : w->findChildren<PaperPicker*>())
            if (each->isVisible())
                paper = each;
        return paper != nullptr;
    }));
    EXPECT_EQ(paper->currentText(), QStringLiteral("Carta"));
    QStringList shown;
    for (int i = 0; i < paper->count(); ++i)
        shown << paper->itemText(i);
    for (const char* size : {"Carta", "Oficio", "Tabloide", "Ejecutivo", "Media carta", "A4"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(size))) << size << " among " << shown.join(" | ").toStdString();
    for (const char* size : {"Letter", "Legal", "Tabloid", "Executive", "Statement"})
        EXPECT_FALSE(shown.contains(QLatin1String(size))) << size;
}

// In Spanish, the new-case page's folder preview ends in the Spanish stand-in
// name, and a deck nobody renamed reads "Presentación 1" when the case is
// made and again after it is opened, while the case file keeps the stored
// "Deck 1" and a typed name stays as typed.
TEST(SpanishJourney, TheFolderPreviewAndAnUntouchedDeckNameReadInSpanish)
{
    language_settings::set_language(QStringLiteral("es"));
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_NE(w, nullptr);

    click(button(w, QStringLiteral("NUEVO")));
    QStringList previews;
    ASSERT_TRUE(wait_for([&] {
        previews.clear();
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible() && b->toolTip() == QStringLiteral("Haga clic para cambiar la ubicación del caso"))
                previews << b->text();
        return !previews.isEmpty();
    }));
    EXPECT_EQ(previews.size(), 1) << previews.join(" | ").toStdString();
    EXPECT_TRUE(previews.first().endsWith(QStringLiteral("/Nombre del nuevo caso"))) << previews.first().toStdString();
    click(button(w, QStringLiteral("Volver / Cancelar")));

    ASSERT_TRUE(create_case_in_spanish(w, QStringLiteral("Alder v. Birch")));
    const QString project = s.project();
    EXPECT_EQ(shown_decks(w), "Presentación 1");
    EXPECT_EQ(joined(stored_decks(project)), "Deck 1");

    click(button(w, QStringLiteral("Línea de tiempo")));
    ASSERT_TRUE(wait_for([&] { return stored_decks(project).size() == 2; }));
    EXPECT_EQ(shown_decks(w), "Presentación 1 | Presentación 2");
    EXPECT_EQ(joined(stored_decks(project)), "Deck 1 | Deck 2") << "stored as every case file holds it";

    // Return on the shown name renames nothing; a typed name is kept as typed.
    rename_deck(w, 0, {});
    rename_deck(w, 1, QStringLiteral("Para el jurado"));
    ASSERT_TRUE(wait_for([&] { return stored_decks(project).at(1) == QLatin1String("Para el jurado"); }));
    EXPECT_EQ(joined(stored_decks(project)), "Deck 1 | Para el jurado");

    // Opened again, after another case.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Herramientas de ventana"), QStringLiteral("Pantalla de inicio")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(create_case_in_spanish(w, QStringLiteral("Cedar v. Dale")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Herramientas de ventana"), QStringLiteral("Pantalla de inicio")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QFileInfo(project).completeBaseName()); }, 30000));
    ASSERT_TRUE(wait_for(
        [&] { return w->is_canvas_surface_visible() && s.project() == project && !w->is_switching_case(); }, 30000));
    EXPECT_EQ(shown_decks(w), "Presentación 1 | Para el jurado");
    EXPECT_EQ(joined(stored_decks(project)), "Deck 1 | Para el jurado");
}
