#pragma once

#include "core/stamps/bates_generator.h"

#include <QVariantMap>
#include <QWidget>

class BatesManager;
class QLineEdit;
class QSpinBox;

// The row of Bates run settings: digits, start number, increment, prefix and
// suffix. Bound to the Bates manager, every copy of the row shows and edits
// the one record the manager keeps, so every bar and menu stamps with what
// the user last set.
class BatesTextBoxWidget : public QWidget
{
    Q_OBJECT

public:
    // A bar holds the settings in one row; a panel of its own stacks them,
    // so that it does not set the width of the window's dock area.
    enum class Arrangement { Row, Stacked };

    explicit BatesTextBoxWidget(QWidget* parent = nullptr, Arrangement arrangement = Arrangement::Row);

    // `digits`, `start_number`, `increment`, `prefix`, `suffix`; the texts as typed.
    QVariantMap get_properties() const;
    BatesRunSettings settings() const { return BatesRunSettings::from_map(get_properties()); }
    // Shows a record without emitting properties_changed; numbers outside
    // a control's range stand at its nearest end.
    void set_properties(const QVariantMap& record);
    // Seeds prefix, start and digits from the open case's Bates defaults.
    void load_case_defaults();
    // Edits go to the manager's record; the manager's record is shown here.
    void bind(BatesManager* manager);

    QSpinBox* digits_box() const { return m_digits; }
    QSpinBox* start_box() const { return m_start; }
    QLineEdit* prefix_edit() const { return m_prefix; }

signals:
    void properties_changed(const QVariantMap& record);

private:
    void emit_changed();

    QSpinBox* m_digits = nullptr;
    QSpinBox* m_start = nullptr;
    QSpinBox* m_increment = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_suffix = nullptr;
};
