#pragma once

#include "core/engines/feedback/feedback_draft.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class UiRegistry;
class QLabel;

// A tool button drawn by its own painting: a plus (add) or a bar (remove).
class StripButton : public QToolButton
{
    Q_OBJECT

public:
    // `ui`: whose current colour the dashed frame is drawn in.
    StripButton(bool plus, QWidget* parent = nullptr, UiRegistry* ui = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_plus;
    QPointer<UiRegistry> m_ui;
};

// One attached screenshot, scaled down, with its remove button.
class ScreenshotThumbnail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 132;
    static constexpr int HEIGHT = 84;

    ScreenshotThumbnail(const QImage& image, bool from_previous_case, QWidget* parent = nullptr,
                        UiRegistry* ui = nullptr);
    QToolButton* remove_button() const { return m_remove; }
    const QImage& scaled() const { return m_scaled; }

signals:
    void removeRequested();
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_scaled;
    bool m_stale;
    QPointer<UiRegistry> m_ui;
    QToolButton* m_remove = nullptr;
};

// The screenshots area of the Feedback page: counter, add and remove-last
// buttons, and a thumbnail per screenshot. It turns clicks into requests;
// the page changes the draft and hands the list back.
class ScreenshotStrip : public QWidget
{
    Q_OBJECT

public:
    // `ui`: whose current colour the buttons and frames are drawn in.
    explicit ScreenshotStrip(QWidget* parent = nullptr, UiRegistry* ui = nullptr);

    // A full rebuild: a difference would have to follow index shifts, which
    // is how a remove button ends up behind the wrong image.
    void refresh(const QList<feedback::Screenshot>& shots);
    int thumbnail_count() const { return int(m_thumbnails.size()); }
    QLabel* counter() const { return m_counter; }
    StripButton* add_button() const { return m_add; }
    StripButton* remove_last_button() const { return m_drop; }
    const QList<ScreenshotThumbnail*>& thumbnails() const { return m_thumbnails; }

signals:
    void addRequested();
    void removeRequested(int index);
    void openRequested(int index);

private:
    QPointer<UiRegistry> m_ui;
    QLabel* m_counter = nullptr;
    StripButton* m_add = nullptr;
    StripButton* m_drop = nullptr;
    QHBoxLayout* m_row = nullptr;
    QList<ScreenshotThumbnail*> m_thumbnails;
};
