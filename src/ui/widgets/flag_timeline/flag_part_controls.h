#pragma once

#include "core/flag_timeline/flag_item.h"
#include "core/engines/flag_model/flag_part.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

// The colour and text format of the flag part the user picked (its header,
// a body row or its footer). The part is always the bound flag's selected
// part; every edit goes straight to the flag, which stores it. Disabled
// while no part that carries words is picked.
class FlagPartControls : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CHIP_PX = 20;
    // The colours of every flag chip row, here and in Selection Properties.
    struct Preset
    {
        const char* name;
        const char* color; // none: clears the part's own colour
    };
    static const QList<Preset>& PART_PRESETS();
    // One of the six names translated; another name as it is.
    static QString preset_label(const QString& name);

    explicit FlagPartControls(QWidget* parent = nullptr, bool show_part_label = true);

    void bind(FlagItem* flag);
    void refresh();
    FlagItem* flag() const { return m_flag.data(); }

    QLabel* part_label() const { return m_part_label; }
    const QList<QPushButton*>& chips() const { return m_chips; }
    QToolButton* bold_button() const { return m_bold; }
    QToolButton* italic_button() const { return m_italic; }
    QSpinBox* size_field() const { return m_size; }
    // Left, centre, right.
    const QList<QToolButton*>& align_buttons() const { return m_align; }

private:
    // The bound flag's selected part when it carries words.
    std::optional<FlagPartId> editable_part() const;
    void set_color(const QString& color);
    void pick_custom_color();
    void set_format(const FlagFormatOverrides& change);
    void set_align(FlagTextAlign align);
    void check_align(FlagTextAlign align);

    QPointer<FlagItem> m_flag;
    bool m_writing = false;
    QWidget* m_part_group = nullptr;
    QLabel* m_part_label = nullptr;
    QList<QPushButton*> m_chips;
    QPushButton* m_custom = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QSpinBox* m_size = nullptr;
    QList<QToolButton*> m_align;
};
