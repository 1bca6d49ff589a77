#pragma once

#include "ui/stages/stage_page.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

class QGridLayout;

namespace utility_surfaces {
inline const QString FEEDBACK_TAB_ID = QStringLiteral("__feedback__");
// The utility tabs the main stage builds a page for, in catalogue order.
QStringList utility_tab_ids();
// The surface's display label, translated now; unknown ids unchanged.
QString title(const QString& tab_id);
} // namespace utility_surfaces

// The page of a utility surface whose own page is not built yet. Its words
// are laid out when it first comes in front: a hidden page's labels load
// their font faces for the stack's size.
class UtilitySurface : public QWidget, public DeferredStagePage
{
    Q_OBJECT

public:
    explicit UtilitySurface(const QString& tab_id, QWidget* parent = nullptr);
    void ensure_built() override;
    QString tab_id;
    QLabel* heading = nullptr;
    QLabel* body = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// What the centre shows when the strip holds no tab: the wordmark, the open
// case's name and the keys of the live operations, read again on each show.
// Built when it first comes in front, like the utility pages.
class ShellEmptyState : public QWidget, public DeferredStagePage
{
    Q_OBJECT

public:
    static inline const QStringList LIVE_OP_SHORTCUTS = {QStringLiteral("projector.toggle"),
                                                         QStringLiteral("video.play_pause"),
                                                         QStringLiteral("video.make_clip"), QStringLiteral("file.save"),
                                                         QStringLiteral("app.preferences")};

    explicit ShellEmptyState(QWidget* parent = nullptr);
    void ensure_built() override;
    void refresh();

    QLabel* wordmark = nullptr;
    QLabel* case_label = nullptr;
    QLabel* footer = nullptr;
    QGridLayout* grid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
