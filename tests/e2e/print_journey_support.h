#pragma once

// Steps of the print journeys: the Print tab found, its destination picked
// with the keys, the PDFs it wrote into a case's Exports folder.

#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/print_panel/print_panel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace user {

inline PrintPanel* visible_print_panel(AppMainWindow* w)
{
    for (PrintPanel* panel : w->findChildren<PrintPanel*>())
        if (panel->isVisible())
            return panel;
    return nullptr;
}

// Opens the combo box's list and picks the entry reading `text` with the
// keys, as the list takes no click right after it opens.
inline bool pick_entry(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    if (row < 0)
        return false;
    click(combo);
    QAbstractItemView* list = combo->view();
    if (!wait_for([&] { return list->isVisible(); }))
        return false;
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    return wait_for([&] { return !list->isVisible() && combo->currentText() == text; });
}

inline QStringList printed_pdfs(const QDir& folder)
{
    return folder.entryList({QStringLiteral("print-*.pdf")}, QDir::Files, QDir::Name);
}

// Right-clicks `widget` at its centre through the window, as the pointer
// does, and picks `entry` from the menu that opens (a menu that runs its own
// loop until it is answered).
inline bool choose_from_menu_of(QWidget* widget, const QString& entry, QStringList* seen)
{
    bool chosen = false;
    bool looked = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watch.stop();
        looked = true;
        for (QAction* action : menu->actions())
            if (seen && !action->isSeparator())
                *seen << action->text();
        for (QAction* action : menu->actions())
            if (action->text() == entry && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                chosen = true;
                return;
            }
        menu->close();
    });
    watch.start();
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, widget->mapTo(top, widget->rect().center()));
    wait_for([&] { return looked; }, 3000);
    return chosen;
}

} // namespace user
