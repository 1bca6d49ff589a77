#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>

class DesignationManager;
class DesignationService;
class QComboBox;
class QLineEdit;
class QPushButton;

// The contextual page of a transcript object: Copy, the issue group new
// designations are filed under (with its colour), and a search box.
class TranscriptPage : public RibbonPage
{
    Q_OBJECT

public:
    static constexpr int FIELD_H = 26;
    static constexpr QMargins MARGINS{8, 6, 8, 6};

    TranscriptPage(DesignationService* service, DesignationManager* manager, QWidget* parent = nullptr);
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);

    void populate(const QList<CanvasObjectItem*>& items) override;
    TranscriptControllerItem* transcript() const { return bound; }
    QStringList known_groups() const;
    void rebuild_groups();
    void next_match();
    int match_count() const { return int(matches.size()); }

private:
    void on_search(const QString& text);
    void show_match();
    void on_group(const QString& text);
    void show_group_colour();
    void pick_group_colour();

    QPointer<DesignationService> service;
    QPointer<DesignationManager> manager;
    QPointer<TranscriptControllerItem> bound;
    QList<qh::transcript::LineKey> matches;
    int index = -1;
    QPushButton* copy = nullptr;
    QComboBox* group = nullptr;
    QPushButton* colour = nullptr;
    QLineEdit* search = nullptr;
};
