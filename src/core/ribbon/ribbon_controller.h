#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CanvasObjectItem;
class MatrixSlideObjects;
class ModeManager;
class RibbonPalette;
class SelectionManager;

// Offers and shows the contextual page that matches the selection, locks
// it while an object is in focus, and has the shown page fill itself.
class RibbonController : public QObject
{
    Q_OBJECT

public:
    // Inert (every entry point returns) without a palette, a selection
    // manager or a mode manager; no registry counts as no batch update.
    // The text switch is read here, once.
    RibbonController(RibbonPalette* palette, SelectionManager* selection, ModeManager* modes,
                     MatrixSlideObjects* registry, QObject* parent = nullptr);

    bool is_wired() const { return m_wired; }

    // The selection steps with the current selection, without a signal: the
    // window calls it when another canvas window takes focus.
    void reevaluate();
    void on_selection_changed(const QList<CanvasObjectItem*>& items);
    void on_focus_item_changed(QObject* item);
    void on_user_tab_selected(const QString& key);

private:
    QList<CanvasObjectItem*> current_selection() const;
    bool batch_running() const;
    void lock_on(const QString& key, const QList<CanvasObjectItem*>& items);
    void fill(const QString& key, const QList<CanvasObjectItem*>& items);

    RibbonPalette* m_palette = nullptr;
    QPointer<SelectionManager> m_selection;
    QPointer<ModeManager> m_modes;
    QPointer<MatrixSlideObjects> m_registry;
    bool m_wired = false;
    bool m_text_page = true;
    QString m_last_shown;
    // The object the page was last filled for (pages show the first).
    QPointer<CanvasObjectItem> m_last_first;
};
