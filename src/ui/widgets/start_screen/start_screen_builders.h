#pragma once

#include <QString>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QWidget;

// Factories for the start screen's styled controls. Texts are shown as
// given: callers translate them. Every button gets a pointing-hand cursor.
namespace start_screen {

QLineEdit* styled_input(const QString& placeholder = {}, QWidget* parent = nullptr);
QPushButton* accent_btn(const QString& text, QWidget* parent = nullptr);
// A page's one action (Export, Import): the accent button, outlined while
// it cannot act so that it still reads as a button.
QPushButton* action_btn(const QString& text, QWidget* parent = nullptr);
QPushButton* ghost_btn(const QString& text, QWidget* parent = nullptr);
// Back / Cancel.
QPushButton* grey_btn(const QString& text, QWidget* parent = nullptr);
// The shared dark set-up check box.
QCheckBox* setup_check_box(const QString& text, bool checked = false, QWidget* parent = nullptr);
// The same box in a page's larger option type.
QCheckBox* option_check_box(const QString& text, bool checked = false, QWidget* parent = nullptr);
QSpinBox* styled_spin(int low, int high, int value, QWidget* parent = nullptr);
// A frameless, transparent, vertically scrolling area for tall forms.
QScrollArea* form_scroll_area(QWidget* parent = nullptr);
// A 3 px bar without text for a page's running work, hidden until shown.
QProgressBar* thin_progress_bar(QWidget* parent = nullptr);
// A checkable button that reads as a link.
QPushButton* disclosure_btn(const QString& text, QWidget* parent = nullptr);
// A field-like button for a folder path, tooltip "Click to change the case location".
QPushButton* path_button(const QString& text, QWidget* parent = nullptr);

} // namespace start_screen
