#pragma once

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

struct WindowState;

// How the window's views follow the design and the selection, in one place.
//
// A view (an input field, the style bar, the indicators, a swatch, a box, a panel) shows
// what the design or the Selection holds. It is connected with follow() to the signals of
// what it shows (CardDesign::itemChanged, cardSizeChanged, backgroundChanged, ...,
// Selection::changed) and shows it again whenever one fires, whatever made the change:
// a control, a command, an open, undo or redo. No caller refreshes a view by hand.
//
// A control that writes into the design (a field typed in, a box ticked, a list chosen
// from) is connected with edits(). A view update runs inside a Showing scope, and an
// edit's handler does not run inside one, so a view that follows a change (a restore
// above all: undo, redo, an open) never writes back into the design, whichever control
// it sets. DesignHistory::isRestoring() is not needed by any view.
class DesignViews {
public:
    // The scope's depth is kept in state.suppressStyleEvents (its name from the style bar,
    // the first view that had such a guard).
    explicit DesignViews(WindowState& state);
    DesignViews(const DesignViews&) = delete;
    DesignViews& operator=(const DesignViews&) = delete;

    // While one lives, the views are showing the design: no edit's handler runs. Nested
    // scopes are one.
    class Showing {
    public:
        explicit Showing(const DesignViews& views);
        ~Showing();
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        WindowState& m_state;
    };
    bool isShowing() const;

    // view runs inside Showing each time sender emits signal, with the signal's arguments
    // or none. context ends the connection as for QObject::connect.
    template <typename Sender, typename Signal, typename View>
    QMetaObject::Connection follow(const Sender* sender, Signal signal, const QObject* context,
                                   View view) const {
        return QObject::connect(sender, signal, context,
                                [this, view = std::move(view)](const auto&... args) {
                                    const Showing showing(*this);
                                    call(view, args...);
                                });
    }

    // view runs inside Showing now (the views' first showing at start-up).
    template <typename View> void showNow(View&& view) const {
        const Showing showing(*this);
        std::forward<View>(view)();
    }

    // handler runs each time control emits signal, except while the views are showing
    // the design: then the control only shows what the design holds.
    template <typename Control, typename Signal, typename Handler>
    QMetaObject::Connection edits(const Control* control, Signal signal, const QObject* context,
                                  Handler handler) const {
        return QObject::connect(control, signal, context,
                                [this, handler = std::move(handler)](const auto&... args) {
                                    if (!isShowing())
                                        call(handler, args...);
                                });
    }

private:
    template <typename F, typename... Args> static void call(const F& f, const Args&... args) {
        if constexpr (std::is_invocable_v<const F&, const Args&...>)
            std::invoke(f, args...);
        else
            std::invoke(f);
    }

    WindowState& m_state;
};
