#pragma once

#include "PageProgress.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress of a long print in the window: a window-modal QProgressDialog with a cancel
// button, moved on after each page. The pages run on the GUI thread, so each step lets
// the events in; the modal dialog keeps them from the window. A short print shows none.
class PrintProgress {
public:
    // Pages from which a print shows its progress: counted, not timed, so a print shows it
    // or not on any machine alike.
    static constexpr qint64 shownFromPages = 20;

    // Told after each step while the dialog is up, with the pages done; tests press its
    // cancel button there with real events.
    using Watch = std::function<void(QProgressDialog& dialog, qint64 done)>;

    PrintProgress(QWidget* parent, qint64 pages, Watch watch = {});
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // What the card printer calls after each page; empty for a short print.
    PageProgress pageProgress();
    // Whether the user stopped the print.
    bool canceled() const { return m_canceled; }

private:
    bool step(qint64 done, qint64 total);

    std::unique_ptr<QProgressDialog> m_dialog;
    Watch m_watch;
    bool m_canceled = false;
};
