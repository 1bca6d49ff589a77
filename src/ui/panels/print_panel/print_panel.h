/*
 * Declares the widget that holds a print job's choices and the preview scene made from them. The
 * print manager works through the PrintJobPanel overrides, which hand over slides, keys and a
 * resolver, ask for the destination and have the job printed. In the other direction the panel
 * emits two signals without arguments, so a receiver reads the details back through the accessors.
 * Page exclusions, layer choices, zoom and the PDF folder are kept here as members beside the
 * controls. QWidget has to stay the first of the two bases, because moc expects the QObject side
 * first.
 */
#pragma once

#include "core/engines/printing/layers.h"
#include "core/engines/printing/print_request.h"
#include "core/print_manager/print_job_panel.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

// The header handles these classes by pointer alone, so forward declarations are enough. Code that
// calls through the returned pointers must include the full headers itself.
class PaperPicker;
class PrintNavBar;
class QCheckBox;
class QComboBox;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;

// The body of the Print tab: destination on top, the preview with its bar on
// the left, the options with the Print button on the right (under it when
// narrow). It owns the controls and the preview scene, which is what prints;
// the print manager fills it and answers its two signals.
class PrintPanel : public QWidget, public PrintJobPanel
{
    Q_OBJECT
public:
    static constexpr int STACK_BELOW_PX = 560;
    // A fraction of the whole and not a percentage: 0.72 of 1000 px is 720 px.
    static constexpr double PREVIEW_SHARE = 0.72;
    static constexpr int VISIBLE_PAGES = 2;

    explicit PrintPanel(QWidget* parent = nullptr);
    ~PrintPanel() override;

    // PrintJobPanel
    qh::printing::PrintRequest rebuild_preview(const QStringList& slide_ids, const QStringList& keys,
                                               const SharedSourceResolver& resolver,
                                               const QString& doc_name = {}) override;
    void clear_job() override;
    int print_to(QPagedPaintDevice* device, PrintService& service) override;
    void include_all_pages() override;
    // Default arguments follow the static type of the call: through a PrintJobPanel pointer the
    // default declared there is used, not this one. Keep the two the same.
    void set_enabled_to_print(bool can_print, const QString& reason = {}) override;
    QString destination_id() const override;
    QString destination_dir() const override { return m_pdf_folder; }
    // The optional keeps two cases apart: no folder given at all, and a folder string that happens
    // to be empty.
    void set_destination(const std::optional<QString>& folder) override;
    PrintPreviewScene* scene() const override { return m_scene; }
    // Hands out this same object as a widget, without a wrapper, so the pointer lives exactly as
    // long as the panel.
    QWidget* panel_widget() override { return this; }

    qh::printing::PrintRequest build_request(const QStringList& slide_ids, const QString& doc_name = {}) const;
    qh::printing::Layout current_layout() const;
    qh::printing::Layout layout_with_layers(qh::printing::Layout layout) const;
    // Returns a copy, so editing the result does not change the panel; changes go in through
    // set_layers.
    qh::printing::LayerMap layers() const { return m_layers; }
    void set_layers(const qh::printing::LayerMap& layers);
    void apply_clean_copy();
    // Also a copy, and a QSet has no order: take the page order from elsewhere.
    QSet<QString> excluded_keys() const { return m_excluded; }
    void set_page_included(const QString& key, bool printing);
    void set_sheet_count(int sheets, int copies = 1, bool duplex = false);

    void go_to_sheet(int sheet);
    void set_zoom(double factor);
    void fit_page();
    void fit_width();
    // Called without an argument it asks for VISIBLE_PAGES, that is two pages.
    void fit_pages(int count = VISIBLE_PAGES);
    double zoom() const { return m_zoom; }
    bool is_stacked() const;

    // The controls, for the wiring and for tests that press them.
    QComboBox* destination_picker() const { return m_destination; }
    QLabel* folder_label() const { return m_folder_label; }
    QPushButton* change_button() const { return m_change; }
    QPushButton* print_button() const { return m_print; }
    QGraphicsView* view() const { return m_view; }
    PrintNavBar* nav_bar() const { return m_nav; }
    PaperPicker* paper_picker() const { return m_paper; }
    QComboBox* orientation_picker() const { return m_orientation; }
    QSpinBox* copies_box() const { return m_copies; }
    QComboBox* duplex_picker() const { return m_duplex; }
    QCheckBox* grayscale_check() const { return m_grayscale; }
    // QMap::value gives a null pointer for a layer that has no check box, so test the result
    // before using it.
    QCheckBox* layer_check(qh::printing::Layer layer) const { return m_layer_checks.value(layer); }
    QPushButton* clean_copy_button() const { return m_clean_copy; }
    QLabel* sheet_count_label() const { return m_sheet_count; }
    QLineEdit* range_field() const { return m_range; }
    QLabel* exclusion_label() const { return m_exclusion; }
    QPushButton* include_all_button() const { return m_include_all; }

signals:
    void printRequested();
    void destinationChangeRequested();

protected:
    // Sees events of other objects before they do. Returning true keeps an event from its target,
    // so events that are not handled here must go on.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* build_options();
    void rebuild_again();
    QGraphicsScene* resolve_cached(const QString& key);
    void update_exclusions();
    void rewrite_range();
    void commit_range();
    void sync_print_enabled();
    void recount_sheets();
    void on_destination_changed();
    void on_paper_changed(const QString& name);
    void on_orientation_changed();
    void on_scrolled();
    QStringList range_keys() const;

    qh::printing::LayerMap m_layers;
    qh::printing::Layout m_layout;
    QStringList m_keys;
    QStringList m_slide_ids;
    SharedSourceResolver m_resolver;
    QString m_doc_name;
    int m_per_sheet = 1;
    PrintPreviewScene* m_scene = nullptr;
    int m_paper_sheets = 0;
    double m_zoom = 1.0;
    // Holds the keys that are left out, so an empty set means that nothing is excluded.
    QSet<QString> m_excluded;
    QString m_pdf_folder;
    // A cached null is a source known to draw nothing.
    QHash<QString, QPointer<QGraphicsScene>> m_scene_cache;
    bool m_jumping = false;
    bool m_split_done = false;

    QComboBox* m_destination = nullptr;
    QLabel* m_folder_label = nullptr;
    QPushButton* m_change = nullptr;
    QSplitter* m_splitter = nullptr;
    QGraphicsView* m_view = nullptr;
    PrintNavBar* m_nav = nullptr;
    QPushButton* m_print = nullptr;
    QMap<qh::printing::Layer, QCheckBox*> m_layer_checks;
    PaperPicker* m_paper = nullptr;
    QComboBox* m_orientation = nullptr;
    QSpinBox* m_copies = nullptr;
    QComboBox* m_duplex = nullptr;
    QCheckBox* m_grayscale = nullptr;
    QPushButton* m_clean_copy = nullptr;
    QLabel* m_sheet_count = nullptr;
    QLineEdit* m_range = nullptr;
    QLabel* m_exclusion = nullptr;
    QPushButton* m_include_all = nullptr;
};
