#pragma once

#include <QElapsedTimer>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// "QUILLHARBOR" with a light streak sweeping across its letters.
class ShineWordmark : public QWidget
{
    Q_OBJECT

public:
    explicit ShineWordmark(const QString& text, QWidget* parent = nullptr);

    static constexpr double SPEED = 0.21;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_text;
    QPainterPath m_glyphs;
    QSize m_glyphs_size;
    QElapsedTimer m_clock;
    QTimer m_repaint;
};

// The card shown in the middle of the primary screen while the main window
// builds: it follows the start-up reporter's milestones, and its close
// button cancels the start. finish() shows the window after the card has
// been up for at least MIN_VISIBLE_MS and fades the card out over it.
class StartupLoadingScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StartupLoadingScreen(QWidget* parent = nullptr);

    static constexpr int WIDTH = 440;
    static constexpr int HEIGHT = 150;
    static constexpr int LOGO_PAD = 15;
    static constexpr double SWEEP_SPEED = 0.135;
    static constexpr int MIN_VISIBLE_MS = 400;
    static constexpr int FADE_MS = 420;

    void set_progress(double percent, const QString& message = {});
    void finish(QWidget* window);

    int progress() const;
    QString status() const;
    // The plate's colours, from the logo when it has one.
    QColor plate_top() const { return m_plate_top; }
    QColor plate_bottom() const { return m_plate_bottom; }
    // The logo beside the program, or a null picture.
    static QPixmap logo_pixmap();
    // Samples a logo's plate colours over the defaults (alpha above 200 only).
    static std::pair<QColor, QColor> plate_colours(const QPixmap& logo);

signals:
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build_ui();
    void prepare_logo();
    void on_cancel();
    void reveal();

    QElapsedTimer m_clock;
    QTimer m_repaint;
    QColor m_plate_top;
    QColor m_plate_bottom;
    QPainterPath m_monogram;
    QPushButton* m_close = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    QPointer<QWidget> m_window;
};
