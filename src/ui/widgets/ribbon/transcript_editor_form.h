#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// The bottom dock's "Transcript Editor" panel: its title only. Transcripts
// are read and edited in the full-canvas editor on a transcript object; the
// panel keeps its id, title and place in the bottom group.
class Ui_Form_TranscriptEditor
{
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* label_TranscriptEditor = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

// The form on a widget of its own, titled like the panel.
class UI_TranscriptEditor : public QWidget
{
    Q_OBJECT

public:
    explicit UI_TranscriptEditor(QWidget* parent = nullptr);

private:
    Ui_Form_TranscriptEditor m_form;
};
