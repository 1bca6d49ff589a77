#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;

// The bar under the print preview: sheet position and zoom. It only asks;
// the panel owns the view and reports back with set_current and set_zoom.
class PrintNavBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHT_PX = 40;
    static constexpr double ZOOM_MIN = 0.25;
    static constexpr double ZOOM_MAX = 4.0;
    static constexpr double ZOOM_STEP = 1.25;

    explicit PrintNavBar(QWidget* parent = nullptr);

    // One row of BAR_HEIGHT_PX where it has room, more rows where not.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    void set_total(int sheets);
    int total() const { return m_total; }
    // Shows where the view is; asks for nothing.
    void set_current(int sheet);
    int current() const;
    // Stores the factor as given (a fit may lie outside the step range).
    void set_zoom(double factor);
    double zoom() const { return m_zoom; }

    QPushButton* previous_button() const { return m_previous; }
    QPushButton* next_button() const { return m_next; }
    QSpinBox* page_box() const { return m_page; }
    QLabel* total_label() const { return m_total_label; }
    QPushButton* zoom_out_button() const { return m_zoom_out; }
    QPushButton* zoom_in_button() const { return m_zoom_in; }
    QLabel* zoom_label() const { return m_zoom_label; }

signals:
    void pageRequested(int sheet);
    void zoomRequested(double factor);
    void fitPageRequested();
    void fitWidthRequested();

private:
    void update_steps();
    void step_zoom(double factor);

    int m_total = 0;
    double m_zoom = 1.0;
    bool m_writing = false;
    QPushButton* m_previous = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_total_label = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_zoom_out = nullptr;
    QLabel* m_zoom_label = nullptr;
    QPushButton* m_zoom_in = nullptr;
    QPushButton* m_fit_page = nullptr;
    QPushButton* m_fit_width = nullptr;
};
