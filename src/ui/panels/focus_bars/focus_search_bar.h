/*
 * Declares a one-row search bar whose signals carry the user's requests out and whose
 * set_result_count brings the outcome back.
 */
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The search input of the PDF focus bar.
class FocusSearchBar : public QWidget
{
    Q_OBJECT

public:
    explicit FocusSearchBar(QWidget* parent = nullptr);
    void set_result_count(int current, int total, bool indexing = false);
    // The clear button runs this too; a call from code emits search_cleared just the same.
    void clear_search();

    QLineEdit* input = nullptr;
    QLabel* result_label = nullptr;
    QPushButton* prev_button = nullptr;
    QPushButton* next_button = nullptr;
    QPushButton* clear_button = nullptr;

signals:
    void search_requested(const QString& text);
    void next_result();
    void prev_result();
    void search_cleared();
};
