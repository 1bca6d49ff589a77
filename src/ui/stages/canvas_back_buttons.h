#pragma once

#include <QToolButton>

// A faint round arrow over the canvas's top-left corner while an object
// fills the canvas in a full-canvas editor; one click leaves the editor.
class CanvasBackButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int MARGIN = 12;
    explicit CanvasBackButton(const QString& tooltip, QWidget* parent = nullptr);
    void place_top_left();
};

class MapBackButton : public CanvasBackButton
{
    Q_OBJECT

public:
    explicit MapBackButton(QWidget* parent = nullptr);
};

class TranscriptBackButton : public CanvasBackButton
{
    Q_OBJECT

public:
    explicit TranscriptBackButton(QWidget* parent = nullptr);
};

class FlagTimelineBackButton : public CanvasBackButton
{
    Q_OBJECT

public:
    explicit FlagTimelineBackButton(QWidget* parent = nullptr);
};
