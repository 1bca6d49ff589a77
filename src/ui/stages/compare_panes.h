#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PresentationManager;
class QGraphicsView;
class QStackedWidget;
class QVBoxLayout;

// What the coordinator asks of a pane: which slide it stands for, take the
// live view, show a picture. Its object emits focus_requested().
class CanvasPane
{
public:
    virtual ~CanvasPane() = default;
    virtual QString slide_id() const = 0;
    virtual void set_live(QWidget* view) = 0;
    virtual void set_snapshot(const QPixmap& picture) = 0;
    virtual QObject* pane_object() = 0;
    // Runs on_request (in receiver's context) each time the pane asks to be
    // the active one.
    virtual void watch_focus_requests(QObject* receiver, std::function<void()> on_request) = 0;
};

// A floating window showing one slide beside the canvas; a click or focus
// asks to make it the active pane.
class ComparePane : public QWidget, public CanvasPane
{
    Q_OBJECT

public:
    explicit ComparePane(const QString& slide_id = {}, const QString& title = {}, QWidget* parent = nullptr);
    QString slide_id() const override { return m_slide_id; }
    void set_live(QWidget* view) override;
    void set_snapshot(const QPixmap& picture) override;
    QObject* pane_object() override { return this; }
    void watch_focus_requests(QObject* receiver, std::function<void()> on_request) override
    {
        connect(this, &ComparePane::focus_requested, receiver, std::move(on_request));
    }
    bool is_live() const;
    void set_active(bool active);
    bool is_active() const { return m_active; }
    QLabel* title_label = nullptr;
    QLabel* snapshot_label = nullptr;

signals:
    void focus_requested();
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void rescale();
    QString m_slide_id;
    bool m_active = false;
    QPixmap m_source;
    QStackedWidget* m_pages = nullptr;
    QVBoxLayout* m_live_layout = nullptr;
};

// Exactly one registered pane is active; activating one switches the deck
// to its slide.
class ActiveCanvasCoordinator : public QObject
{
    Q_OBJECT

public:
    using Switcher = std::function<void(const QString& slide_id)>;
    using Grabber = std::function<QPixmap(QWidget* view)>;
    ActiveCanvasCoordinator(Switcher switcher, Grabber grabber = {}, QWidget* live_view = nullptr,
                            QObject* parent = nullptr);

    CanvasPane* active_pane() const { return m_active; }
    CanvasPane* register_pane(CanvasPane* pane);
    void unregister_pane(CanvasPane* pane);
    void activate(CanvasPane* pane);

signals:
    void active_changed(const QString& slide_id);

private:
    Switcher m_switcher;
    Grabber m_grabber;
    QPointer<QWidget> m_live;
    QList<CanvasPane*> m_panes;
    CanvasPane* m_active = nullptr;
};

// The docked canvas as pane 0: always the deck's current slide.
class PrimaryCanvasPane : public QObject, public CanvasPane
{
    Q_OBJECT

public:
    explicit PrimaryCanvasPane(PresentationManager* deck, QObject* parent = nullptr);
    QString slide_id() const override;
    void set_live(QWidget*) override {}
    void set_snapshot(const QPixmap&) override {}
    QObject* pane_object() override { return this; }
    void watch_focus_requests(QObject* receiver, std::function<void()> on_request) override
    {
        connect(this, &PrimaryCanvasPane::focus_requested, receiver, std::move(on_request));
    }

signals:
    void focus_requested();

private:
    QPointer<PresentationManager> m_deck;
};

// Opens compare windows for the next slides and keeps the accent on the
// active one.
class CanvasCompareController : public QObject
{
    Q_OBJECT

public:
    CanvasCompareController(ActiveCanvasCoordinator::Switcher switcher, PresentationManager* deck,
                            QGraphicsView* canvas = nullptr, QObject* parent = nullptr);
    ComparePane* add_compare_view();
    void close_all();
    QList<ComparePane*> windows() const;
    ActiveCanvasCoordinator* coordinator = nullptr;
    PrimaryCanvasPane* primary_pane = nullptr;

private:
    QString next_slide() const;
    void refresh_accents();
    QPointer<PresentationManager> m_deck;
    QPointer<QGraphicsView> m_canvas;
    QList<QPointer<ComparePane>> m_windows;
};
