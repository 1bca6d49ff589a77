#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace start_screen {

class ChoiceSplit;

// The welcome page's drop zone: "Drag Files Here" at rest; while local files
// are dragged over it, three drop targets grow in its place and the release
// over one of them is the choice. Holds no case state.
class CaseIntakeDropZone : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* CHOICE_NEW_CASE = "new_case";
    static constexpr const char* CHOICE_BLANK = "blank_stage";
    static constexpr const char* CHOICE_MERGE = "merge_to_case";
    static constexpr const char* STATE_IDLE = "idle";
    static constexpr const char* STATE_DRAGGING = "dragging";
    static constexpr int MIN_H = 120;
    static constexpr int FADE_MS = 160;

    explicit CaseIntakeDropZone(QWidget* parent = nullptr);

    QString state() const { return m_state; }
    ChoiceSplit* band() const { return m_band; }
    double title_opacity() const;

signals:
    // Emitted first on every committed drop.
    void files_dropped(const QStringList& paths);
    void choice_selected(const QString& key, const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void enter_dragging();
    void enter_idle();
    int band_x(int x) const;
    void commit(const QString& key, const QStringList& paths);

    QString m_state = QString::fromLatin1(STATE_IDLE);
    QWidget* m_title_block = nullptr;
    QGraphicsOpacityEffect* m_title_effect = nullptr;
    QPropertyAnimation* m_title_fade = nullptr;
    ChoiceSplit* m_band = nullptr;
};

} // namespace start_screen
