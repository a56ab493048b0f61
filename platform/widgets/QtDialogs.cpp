/*
 * Holds the process's single Dialogs object and implements it with Qt's message box, file dialog
 * and colour dialog. Each show method first checks headless(): then messages go to stderr with
 * their default answer, and file and colour dialogs count as cancelled.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace platform {

namespace {

std::unique_ptr<Dialogs>& current() {
    static std::unique_ptr<Dialogs> instance;
    return instance;
}

QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// An empty slot, whether never set or emptied by installDialogs(nullptr), gets a fresh QtDialogs;
// an installed one is kept.
Dialogs& dialogs() {
    if (!current())
        current() = std::make_unique<QtDialogs>();
    return *current();
}

// Replacing the slot destroys the previously installed Dialogs.
void installDialogs(std::unique_ptr<Dialogs> dialogs) {
    current() = std::move(dialogs);
}

// A QCoreApplication without QApplication cannot show widgets, so it counts as headless just like
// the offscreen and minimal platforms.
bool QtDialogs::headless() {
    return !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
           QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

Answer QtDialogs::showMessage(const MessageRequest& request) {
    if (headless()) {
        QString line = request.title + QStringLiteral(": ") + request.text;
        // Each CR-LF pair becomes one space, keeping the message on a single stderr line.
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
        return request.defaultAnswer;
    }
    QMessageBox box(toQt(request.icon), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (request.buttons == MessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Answer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Any default other than No selects Yes; Escape or closing the box answers No.
    box.setDefaultButton(request.defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::optional<QString> QtDialogs::showFileDialog(const FileRequest& request) {
    if (headless())
        return std::nullopt;
    const QString path =
        request.save ? QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                                    request.initialPath, request.filter)
                     : QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                                    request.initialPath, request.filter);
    // Qt's static file dialogs give an empty path when the user cancels.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QColor> QtDialogs::showColourDialog(const QColor& initial) {
    if (headless())
        return std::nullopt;
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    // QColorDialog::getColor gives an invalid colour when the user cancels.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace platform
