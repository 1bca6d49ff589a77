#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class AnnotationManager;
class CaseDocument;
class CanvasObjectItem;
class ColorPickerManager;
class FocusDocumentNavigator;
class FocusModeController;
class FocusModeToolbar;
class FocusPageNavigator;
class FocusSearchController;
class GlobalStageCanvas;
class PDFPagesRegistry;
class PDFFocusModeBar;
class UICanvasStage;
class UiRegistry;
class UndoManager;

// The application half of focus mode: a moment after the mode manager names
// a focus item it swaps in the bar of the item's kind, brings the PDF
// manager to the item's document and page, points search at the item and
// fills the bar; on exit it puts everything back. It also turns the focused
// page, keeps the annotation switches and applies colours and text styles.
class FocusModeManager : public QObject
{
    Q_OBJECT

public:
    struct Hosts
    {
        QPointer<UICanvasStage> stage;
        QPointer<GlobalStageCanvas> view;
        QPointer<FocusModeController> controller;
        QPointer<ColorPickerManager> colours;
        QPointer<FocusPageNavigator> stage_navigator;
        // The window whose repainting stops during a transition.
        QPointer<QWidget> paint_host;
        // The page identities and annotation switches the PDF bar works on.
        QPointer<PDFPagesRegistry> pages;
        QPointer<AnnotationManager> annotations;
        // The last colour per kind and the highlight tool's colour.
        QPointer<UiRegistry> ui;
        // Where colour and text-style changes become steps; none: run once.
        QPointer<UndoManager> undo;
        // The open case: a text box's style is asked of it.
        QPointer<CaseDocument> document;
        // The Color Picker panel's wheel drag under way (numbered from 1),
        // 0 while none is: the panel's colours of one drag are one step.
        std::function<int()> panel_drag;
        // Wires a transcript's reader when `item` is one; false otherwise.
        std::function<bool(QObject* item)> wire_transcript;
        // Makes the last focused transcript's reader quiet again.
        std::function<void(QObject* item)> release_transcript;
        // The window's current colour of a channel ("fill" or "line").
        std::function<void(const QColor& colour, const QString& channel)> set_current_colour;
        // The inspector's swatch of a channel shows the colour.
        std::function<void(const QColor& colour, const QString& channel)> reflect_colour;
        // The Color Picker panel, while it is up, shows the colour without echoing it.
        std::function<void(const QColor& colour, const QString& channel)> show_in_panel;
        // The text bar rises over the canvas for a selected text box (outside
        // focus) when the ribbon's text page does not take text styles.
        bool legacy_text_bar = false;
        // With the contextual ribbon on, its pages serve text boxes,
        // pictures and PDF pages in focus: their bars are prepared but stay
        // off the stage.
        bool contextual_ribbon = false;
    };

    explicit FocusModeManager(QObject* parent = nullptr);

    void set_hosts(Hosts hosts);
    // The bars by key: "PDF", "Image", "Text", "Bates" (and "Video",
    // "Transcript" once their areas build them).
    void set_bars(const QHash<QString, FocusModeToolbar*>& bars);
    // The bars are built on their first use: `build` calls set_bars and
    // wires them, run once by bar(), pdf_bar() or entering focus.
    void set_bar_builder(std::function<void()> build);
    bool are_bars_built() const { return !m_bar_builder; }
    FocusModeToolbar* bar(const QString& key) const;
    PDFFocusModeBar* pdf_bar() const;
    // The ribbon's own PDF bar: kept in step with the focused page like the
    // stage's, and the one whose switches count while the ribbon serves pages.
    void set_ribbon_pdf_bar(PDFFocusModeBar* bar);
    FocusSearchController* search_controller() const { return m_search; }
    // The key of the bar prepared for the item in focus (placed on the
    // stage unless the ribbon serves it), empty outside focus.
    QString active_key() const { return m_active_key; }
    // Whether the bar of `key` goes on the stage in focus.
    bool places_bar_on_stage(const QString& key) const;
    // The bar key for an item (exposed for tests).
    static QString bar_key_for(const CanvasObjectItem* item);
    static QString colour_category(const CanvasObjectItem* item);
    // The selection as the selection manager announces it (the legacy text bar).
    void on_selection_changed(const QList<CanvasObjectItem*>& items);
    bool is_text_bar_up() const { return m_text_bar_up; }

public slots:
    void on_focus_item_changed(QObject* item);
    // Focused PDF page and annotation switches.
    void update_focused_pdf_item();
    void toggle_focused_annotations(bool visible);
    void toggle_all_pages_annotations(bool active);
    void on_page_annotations_presence_changed(bool has_annotations);
    void on_pdf_document_changed(const QString& path);
    // Search.
    void on_search_requested(const QString& query);
    void on_search_next();
    void on_search_prev();
    void on_search_cleared();
    void on_ocr_document_indexed(const QString& key);
    // Colour and text routing.
    void on_focus_color_selected(const QColor& color, const QString& channel = QStringLiteral("fill"));
    // A pick in the Color Picker panel: the window's routing has already
    // taken it as the current colour and the panel shows it.
    void on_picker_panel_color(const QColor& color, const QString& channel);
    void on_text_properties_changed(const QVariantMap& properties);
    void update_focus_bar_color_button(const QColor& color, const QString& channel);

signals:
    // After every transition, with the item now in focus or none.
    void transition_finished(QObject* item);
    // The bars left out of start-up were built and wired.
    void bars_built();

private:
    void ensure_bars() const;
    // The bar if the bars are built; builds nothing (updates need no bar yet).
    FocusModeToolbar* built_bar(const QString& key) const;
    PDFFocusModeBar* built_pdf_bar() const;
    // Every PDF bar there is (the stage's, once built, and the ribbon's).
    QList<PDFFocusModeBar*> pdf_bars() const;
    // The bar the user works the focused page from.
    PDFFocusModeBar* serving_pdf_bar() const;
    void transition(QObject* item);
    void enter(CanvasObjectItem* item);
    void exit();
    CanvasObjectItem* focused() const;
    QList<CanvasObjectItem*> colour_targets() const;
    void bring_pdf_to(CanvasObjectItem* item);
    void apply_colour(const QColor& color, const QString& channel, bool from_panel);

    Hosts m_hosts;
    QHash<QString, QPointer<FocusModeToolbar>> m_bars;
    QPointer<PDFFocusModeBar> m_ribbon_pdf_bar;
    std::function<void()> m_bar_builder;
    FocusSearchController* m_search = nullptr;
    QPointer<QObject> m_last_transcript;
    QMetaObject::Connection m_exit_link;
    QMetaObject::Connection m_text_link;
    QString m_active_key;
    // The item whose entry ran: between the focus signal and the entry the
    // PDF manager still stands on whatever document was open before.
    QPointer<CanvasObjectItem> m_entered;
    bool m_entering = false;
    bool m_text_bar_up = false;
};
