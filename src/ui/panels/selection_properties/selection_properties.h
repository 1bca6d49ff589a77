#pragma once

#include "core/managers/color_surfaces.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <memory>
#include <optional>

class CanvasObjectItem;
class CaseDocument;
class DefaultBtnDropdown;
class FocusModeColorPick;
class InspectorFlagSection;
class InspectorVideoSection;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class InspectorMapSection;
class UndoManager;
class SelectionManager;
namespace Ui {
class Form_SelectionProperties;
}

// The "Selection Properties" panel: names the last selected canvas object
// (id, a rename with undo), its source, the render resolution of PDF pages
// and images and its fill and line swatches, or the facts of the last file
// picked in the resource manager; for a video, its file and transcript. It
// changes no colour itself.
class SelectionProperties : public QWidget, public ColorInspectorSurface
{
    Q_OBJECT
public:
    static constexpr int MIN_DPI = 1;
    // A Letter page at 1200 dpi is over half a gigabyte of pixels.
    static constexpr int MAX_DPI = 600;
    static constexpr int DPI_PRESETS[] = {72, 96, 144, 200, 300};

    explicit SelectionProperties(QWidget* parent = nullptr);
    ~SelectionProperties() override;

    void set_item(CanvasObjectItem* item);
    void set_file(const QString& path);
    void set_colors(const std::optional<QColor>& line, const std::optional<QColor>& fill, bool supports_fill,
                    bool supports_line) override;
    void reflect_color(const QColor& color, const QString& channel);
    // The colour row read again from the selected object (after an undo or a redo).
    void reread_colors();
    void connect_to_manager(SelectionManager* manager);
    void on_files_selected(const QStringList& paths);
    QObject* surface_object() override { return this; }

    // "1.5 KB": B, KB, MB, GB, one decimal above bytes.
    static QString human_size(qint64 bytes);
    // The qualified display label, else the stored friendly name, else empty.
    static QString object_label(const QString& object_id);
    // The file a typed video path names, for the video section: an existing
    // regular local file (relative text in the case folder); URLs and any
    // other scheme, folders, pipes and devices give none. The path reaches
    // the media tools, so nothing else passes.
    static std::optional<QString> resolve_video_path(const QString& text, const QString& case_folder);
    // Applies a typed resolution; false (with a notice) outside 1 to 600.
    bool apply_dpi_text(const QString& text);

    std::optional<QString> current_object_id() const { return object_id; }
    QLineEdit* id_box() const { return id_edit; }
    QLineEdit* name_box() const { return name_edit; }
    QLineEdit* dpi_box() const { return dpi_edit; }
    QWidget* dpi_row() const { return dpi_widget; }
    QWidget* source_row() const { return source_widget; }
    QWidget* color_row() const { return color_widget; }
    QPushButton* fill_swatch() const { return fill_button; }
    QPushButton* line_swatch() const { return line_button; }
    QWidget* file_facts() const { return facts_widget; }
    QLabel* file_type_label() const { return type_label; }
    QLabel* file_size_label() const { return size_label; }
    QLabel* file_modified_label() const { return modified_label; }
    QLabel* file_badges_label() const { return badges_label; }
    DefaultBtnDropdown* presets_button() const { return presets; }
    // Built when a video is first shown or when asked for.
    InspectorVideoSection* video_rows();
    // Null until a map or one of its children is first shown.
    InspectorMapSection* map_rows() const { return map_section; }
    // Null until an object of a flag timeline is first shown.
    InspectorFlagSection* flag_rows() const { return flag_section; }
    // Wires the flag rows' swatch pair, now or when they are built.
    void set_flag_swatch_wiring(std::function<void(FocusModeColorPick*)> wire);
    // Where a rename and a map row's removal become steps; none: not done.
    void set_undo_manager(UndoManager* undo);
    // Whom a typed name is asked of; none: the name is not stored.
    void set_document(CaseDocument* document);

signals:
    void editColorRequested(const QString& channel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the object is of a flag timeline and its rows are shown.
    bool show_flag_object(CanvasObjectItem* item);
    void show_name(const QString& text);
    void on_name_edited();
    void on_metadata_changed(const QString& object_id, const QVariantMap& data);
    void update_row_visibility();
    void apply_dpi(int dpi);
    void hide_object_rows();
    static QString swatch_style(const std::optional<QColor>& color);

    std::unique_ptr<Ui::Form_SelectionProperties> form;
    QPointer<SelectionManager> selection_manager;
    QPointer<UndoManager> m_undo;
    QPointer<CaseDocument> m_document;
    std::optional<QString> object_id;
    QString name_as_shown;
    std::optional<QString> source_id;

    QWidget* id_widget = nullptr;
    QLineEdit* id_edit = nullptr;
    QWidget* name_widget = nullptr;
    QLineEdit* name_edit = nullptr;
    QWidget* source_widget = nullptr;
    QLineEdit* source_edit = nullptr;
    QWidget* dpi_widget = nullptr;
    QLineEdit* dpi_edit = nullptr;
    DefaultBtnDropdown* presets = nullptr;
    QWidget* color_widget = nullptr;
    QLabel* fill_label = nullptr;
    QPushButton* fill_button = nullptr;
    QLabel* line_label = nullptr;
    QPushButton* line_button = nullptr;
    QWidget* facts_widget = nullptr;
    QLabel* type_label = nullptr;
    QLabel* size_label = nullptr;
    QLabel* modified_label = nullptr;
    QLabel* badges_label = nullptr;
    QLabel* path_label = nullptr;
    InspectorVideoSection* video_section = nullptr;
    InspectorMapSection* map_section = nullptr;
    InspectorFlagSection* flag_section = nullptr;
    std::function<void(FocusModeColorPick*)> m_wire_flag_swatches;
    QGridLayout* m_grid = nullptr;
    int m_map_row = 0;
    int m_video_row = 0;
    int m_flag_row = 0;
    int m_timeline_row = 0;
    int m_legend_row = 0;
    QPointer<CanvasObjectItem> awaiting_registration;
};
