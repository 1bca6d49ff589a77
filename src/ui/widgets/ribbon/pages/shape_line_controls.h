#pragma once

#include <QPair>
#include <QString>
#include <QWidget>

class QComboBox;
class QSpinBox;

// The shape page's four controls: stateless views that show a value
// without emitting (`set_*`) and emit only what the user picked.

class StrokeWidthControl : public QWidget
{
    Q_OBJECT
public:
    explicit StrokeWidthControl(QWidget* parent = nullptr);
    void set_width(double width);
    int width() const;
    QSpinBox* spin_box() const { return m_spin; }
signals:
    void widthChanged(int width);

private:
    QSpinBox* m_spin = nullptr;
};

class LineStyleControl : public QWidget
{
    Q_OBJECT
public:
    explicit LineStyleControl(QWidget* parent = nullptr);
    // A style not in the list shows the first entry (solid).
    void set_style(Qt::PenStyle style);
    Qt::PenStyle style() const;
    QComboBox* combo() const { return m_combo; }
signals:
    void styleChanged(int style);

private:
    QComboBox* m_combo = nullptr;
};

class ArrowEndsControl : public QWidget
{
    Q_OBJECT
public:
    explicit ArrowEndsControl(QWidget* parent = nullptr);
    // An unknown head id shows "None".
    void set_ends(const QString& start, const QString& end);
    QPair<QString, QString> ends() const;
    QComboBox* end_combo() const { return m_end; }
signals:
    void endsChanged(const QString& start, const QString& end);

private:
    QComboBox* m_start = nullptr;
    QComboBox* m_end = nullptr;
};

class ShapeTypeControl : public QWidget
{
    Q_OBJECT
public:
    explicit ShapeTypeControl(QWidget* parent = nullptr);
    // An unknown subtype shows "Rectangle".
    void set_subtype(const QString& subtype);
    QString subtype() const;
    QComboBox* combo() const { return m_combo; }
signals:
    void typeChanged(const QString& subtype);

private:
    QComboBox* m_combo = nullptr;
};

// The shown text of a head style or shape subtype id; an id without one
// gives the catalogue's English label.
QString head_style_text(const QString& id);
QString shape_subtype_text(const QString& id);
