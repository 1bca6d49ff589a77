#pragma once

#include "ui/panels/start_screen/recent_case.h"

#include <QStringList>
#include <QWidget>

class GlowWatermark;
class QListWidget;
class QListWidgetItem;

namespace start_screen {

class CaseIntakeDropZone;

// Page 0 of the start screen: the wordmark, the drop zone and the recent cases.
class WelcomePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LIST_MAX_H = 220;
    static constexpr int ROW_H = 36;

    explicit WelcomePage(QWidget* parent = nullptr);

    void populate(const RecentCases& items);

    CaseIntakeDropZone* drop_zone() const { return m_drop_zone; }
    QListWidget* recent_list() const { return m_list; }
    GlowWatermark* watermark() const { return m_watermark; }

signals:
    void case_selected(const QString& path);
    void choice_selected(const QString& key, const QStringList& paths);

private:
    void on_double_clicked(QListWidgetItem* item);

    GlowWatermark* m_watermark = nullptr;
    CaseIntakeDropZone* m_drop_zone = nullptr;
    QListWidget* m_list = nullptr;
};

// A list row: the name at the left, the shortened path at the right.
QWidget* make_case_row(const RecentCase& item, QWidget* parent);
// Return or Enter on a list's current row opens it as a double-click does.
void open_rows_on_return(QListWidget* list);
// The list look shared by the welcome page and the case list page.
QString case_list_style(int font_px = 12);

} // namespace start_screen
