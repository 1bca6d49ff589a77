#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class TaskRegistry;

// One animation clock for every spinner on screen; it runs only while some
// spinner holds a token, so an idle program gets no animation wake-ups.
class IndeterminateDriver : public QObject
{
    Q_OBJECT
public:
    // The process-wide clock, made on first use (after the application object).
    static IndeterminateDriver* driver();
    // The clock if one exists; never makes one.
    static IndeterminateDriver* peek();
    // Gives a token back to the current clock, if any; safe after it is gone.
    static void release_token(std::optional<int> token);

    int subscribe();
    void release(std::optional<int> token);
    double phase() const { return m_phase; }
    bool running() const;
    int subscribers() const { return int(m_tokens.size()); }

signals:
    void phaseChanged(double phase);

private:
    IndeterminateDriver();
    QSet<int> m_tokens;
    int m_next = 1;
    double m_phase = 0.0;
    QPointer<QVariantAnimation> m_animation;
};

// The standard small bar: 0 to 100, no text, fixed size.
class DefaultProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit DefaultProgressBar(QWidget* parent = nullptr, int width = 120, int height = 8);
};

// A 12 px spinner saying that one object is waiting or loading; it turns only
// while wanted and visible.
class RowSpinner : public QWidget
{
    Q_OBJECT
public:
    // Spins while `tasks` has work queued or running for the object.
    explicit RowSpinner(const QString& object_id, QWidget* parent = nullptr, int size = 12,
                        TaskRegistry* tasks = nullptr);
    ~RowSpinner() override;
    bool is_spinning() const { return m_token.has_value(); }

signals:
    void spinningChanged(bool spinning);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void set_spinning(bool on);
    void attach_clock();
    void detach_clock();

    QString m_object_id;
    int m_size;
    QPointer<TaskRegistry> m_tasks;
    double m_phase = 0.0;
    std::optional<int> m_token;
    bool m_wanted = false;
    QMetaObject::Connection m_phase_connection;
};

// A 2 px line following one object's task, or the whole program's aggregate.
class ThinProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    // An object id, or empty with `aggregate` for the aggregate line.
    // Follows `tasks`: the object's progress, or every task's when aggregate.
    explicit ThinProgressOverlay(QWidget* parent = nullptr, const QString& object_id = {}, bool aggregate = false,
                                 TaskRegistry* tasks = nullptr);
    ~ThinProgressOverlay() override;
    double value() const { return m_value; }
    void set_value(double value);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void on_aggregate(double value, const QString& label);
    void collapse();

    QString m_object_id;
    bool m_aggregate;
    QPointer<TaskRegistry> m_tasks;
    double m_value = 0.0;
    QColor m_color;
    QTimer m_collapse;
};
