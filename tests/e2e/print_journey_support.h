#pragma once

// Steps of the print journeys: the Print tab found, its destination picked
// with the keys, the PDFs it wrote into a case's Exports folder.

#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/print_panel/print_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QTest>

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

} // namespace user
