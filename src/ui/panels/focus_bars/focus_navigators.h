/*
 * Declares two small navigation widgets that can take their position from a PDF manager and that
 * report clicks and drags as signals, leaving the actual move to whoever listens.
 */
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class PDFManager;

// Previous/next document beside the focused page; follows the PDF manager.
class FocusDocumentNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit FocusDocumentNavigator(QWidget* parent = nullptr, PDFManager* manager = nullptr);
    void set_status(int current, int total);
    QString status_text() const;
    QPushButton* prev_button = nullptr;
    QPushButton* next_button = nullptr;

signals:
    void prev_document();
    void next_document();

private:
    void follow_manager();

    QLabel* m_status = nullptr;
    // Not owned; null when none was given or once the manager is destroyed, and the counter then
    // changes only through set_status.
    PDFManager* m_manager = nullptr;
};

// A narrow vertical page slider; values are pages counted from 1.
class FocusPageNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit FocusPageNavigator(QWidget* parent = nullptr, PDFManager* manager = nullptr);
    void set_range(int current, int total);
    QSlider* slider() const { return m_slider; }
    QString label_text() const;

signals:
    void page_changed(int page);

private:
    QLabel* m_label = nullptr;
    QSlider* m_slider = nullptr;
};
