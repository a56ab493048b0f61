#pragma once

#include <QObject>

#include <array>

class MainWindow;
class QAction;

// The canvas's view zoom (`ComboZoom`, a Velmo addition): 100, 150 or 200 %. Ctrl with
// the wheel over the card steps it, and so do Ctrl++ and Ctrl+-; Ctrl+0 goes back to
// 100 %; the box shows the zoom and chooses it. The zoom is the view's alone: the design
// never hears of it, and the last one is kept in Velmo's own settings (not in the resume
// state) for the next start.
class CanvasZoom : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<int, 3> steps{100, 150, 200};

    explicit CanvasZoom(MainWindow& form);

    int percent() const { return steps.at(m_step); }
    // The step nearest to percent.
    void setPercent(int percent);
    // Up (positive) or down by whole steps, stopping at the ends.
    void stepBy(int count);

    QAction* zoomInAction() const { return m_zoomIn; }
    QAction* zoomOutAction() const { return m_zoomOut; }
    QAction* resetAction() const { return m_reset; }

Q_SIGNALS:
    // After the canvas took the new zoom: the window lays itself out around it.
    void zoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStep(int step);
    QAction* addAction(const QList<QKeySequence>& keys);

    MainWindow& m_form;
    int m_step = 0;
    // The wheel's turn not yet made into a step: a fine wheel sends parts of a notch.
    int m_wheelTurn = 0;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_reset = nullptr;
};
