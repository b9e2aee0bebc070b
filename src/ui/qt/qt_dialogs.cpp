#include "ui/qt/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/text.h"
#include "persistence/file_scope.h"
#include "ui/qt/text.h"

namespace orvane {
namespace {

// Always-on-top pop-outs would otherwise hide a box opened behind them.
int run_box(QWidget* parent, QMessageBox::Icon icon, const std::string& title, const std::string& text,
            QMessageBox::StandardButtons buttons) {
    // File contents and network answers reach here: nothing in them may reorder or hide text.
    QMessageBox box(icon, qt_text(screen_text(title)), qt_text(screen_text(text, true)), buttons, parent);
    // The engine's texts carry file names and network answers: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

// File dialogs are opened from always-on-top pop-outs too (Load Main Config), so they
// stay on top as the message boxes do; the platform's own dialog could not promise that.
std::optional<std::string> run_file_dialog(QWidget* parent, const std::string& title, const QString& start,
                                           const std::string& filter, QFileDialog::AcceptMode mode,
                                           const std::string& default_extension = "") {
    QFileDialog dialog(parent, qt_text(title), start, qt_text(filter));
    dialog.setAcceptMode(mode);
    QString suffix = qt_text(default_extension);
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

// The window the operator works in: a box over it goes back to it when answered, so a
// pop-out never falls behind the main window because a box was opened from it.
QWidget* QtDialogs::parent() const {
    if (QWidget* active = QApplication::activeWindow()) return active;
    return parent_;
}

void QtDialogs::info(const std::string& title, const std::string& text) {
    run_box(parent(), QMessageBox::Information, title, text, QMessageBox::Ok);
}

void QtDialogs::warning(const std::string& title, const std::string& text) {
    run_box(parent(), QMessageBox::Warning, title, text, QMessageBox::Ok);
}

void QtDialogs::error(const std::string& title, const std::string& text) {
    run_box(parent(), QMessageBox::Critical, title, text, QMessageBox::Ok);
}

bool QtDialogs::ask_yes_no(const std::string& title, const std::string& text) {
    return run_box(parent(), QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtDialogs::ask_ok_cancel(const std::string& title, const std::string& text) {
    return run_box(parent(), QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

std::optional<bool> QtDialogs::ask_yes_no_cancel(const std::string& title, const std::string& text) {
    const int answer =
        run_box(parent(), QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return std::nullopt;
    return answer == QMessageBox::Yes;
}

bool QtDialogs::ask_action(const std::string& title, const std::string& text, const std::string& action) {
    QMessageBox box(QMessageBox::Warning, qt_text(title), qt_text(text), QMessageBox::Cancel, parent());
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* chosen = box.addButton(qt_text(action), QMessageBox::AcceptRole);
    box.setDefaultButton(chosen);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == chosen;
}

std::optional<int> QtDialogs::ask_choice(const std::string& title, const std::string& text,
                                         const std::vector<std::string>& buttons) {
    QMessageBox box(QMessageBox::Warning, qt_text(title), qt_text(text), QMessageBox::NoButton, parent());
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<QAbstractButton*> made;
    for (const std::string& label : buttons) made.push_back(box.addButton(qt_text(label), QMessageBox::ActionRole));
    // Escape or the window's close button answers nothing, which keeps the window open.
    box.addButton(QMessageBox::Cancel);
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made[i]) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<std::string> QtDialogs::ask_text(const std::string& title, const std::string& prompt,
                                               const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent(), qt_text(title), qt_text(prompt), QLineEdit::Normal,
                                               qt_text(initial), &ok, Qt::WindowStaysOnTopHint);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<double> QtDialogs::ask_number(const std::string& title, const std::string& prompt, double initial,
                                            double low, double high) {
    bool ok = false;
    const double value = QInputDialog::getDouble(parent(), qt_text(title), qt_text(prompt), initial, low, high, 2, &ok,
                                                 Qt::WindowStaysOnTopHint);
    if (!ok) return std::nullopt;
    return value;
}

namespace {

QString start_path(const std::string& folder, const std::string& name) {
    if (name.empty()) return qt_text(folder);
    return folder.empty() ? qt_text(name) : qt_text(folder) + "/" + qt_text(name);
}

// What the operator picks here may be used outside the data folders, now and at later starts.
std::optional<std::string> noted(std::optional<std::string> chosen) {
    if (chosen && !chosen->empty()) note_operator_choice(*chosen);
    return chosen;
}

}  // namespace

std::optional<std::string> QtDialogs::open_file(const std::string& title, const std::string& folder,
                                                const std::string& filter, const std::string& initial_name) {
    return noted(run_file_dialog(parent(), title, start_path(folder, initial_name), filter, QFileDialog::AcceptOpen));
}

std::optional<std::string> QtDialogs::save_file(const std::string& title, const std::string& folder,
                                                const std::string& initial_name, const std::string& filter,
                                                const std::string& default_extension) {
    return noted(run_file_dialog(parent(), title, start_path(folder, initial_name), filter, QFileDialog::AcceptSave,
                                 default_extension));
}

}  // namespace orvane
