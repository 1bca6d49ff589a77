#pragma once

#include "core/transcript_object/transcript_controller_item.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The Transcript Editor's bar of the bottom toolbar row: page navigation,
// the From and To marks of the pending designation and Mark Designation. It
// only shows and signals; its owner acts.
class TranscriptNavBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    explicit TranscriptNavBar(QWidget* parent = nullptr);

    void set_transcript(TranscriptControllerItem* item);
    TranscriptControllerItem* transcript() const { return bound; }
    void refresh();
    void show_page(int page);
    void show_marks(const QString& from = {}, const QString& to = {});
    QString total_text() const;

signals:
    void page_requested(int page);
    void prev_page_requested();
    void next_page_requested();
    void set_from_requested();
    void set_to_requested();
    void clip_requested();

private:
    QPointer<TranscriptControllerItem> bound;
    QLineEdit* page = nullptr;
    QLabel* total = nullptr;
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    QList<QWidget*> controls;
    QPushButton* mark = nullptr;
};
