#pragma once
// The Cue Builder page: the form bound to the engine's cue form, the buttons that
// preview, store, import and export cues, and the list of saved cues.
#include <QFrame>
#include <initializer_list>
#include <string>

#include "core/views.h"

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace orvane {

class App;

class CueBuilderPage : public QFrame, public Views {
    Q_OBJECT
public:
    CueBuilderPage(QWidget* parent, App& app);

    // Relists the saved cues, keeping the chosen one while it still exists.
    void refresh();
    void refresh_cue_views() override { refresh(); }

    QListWidget* cue_list() const { return list_; }
    // The name chosen in the list; empty when none.
    std::string selected_name() const;
    QPushButton* button(const QString& text) const;

private:
    QWidget* build_form(QWidget* parent);
    void add_section(QWidget* card, QVBoxLayout* column, const char* title, std::initializer_list<const char*> keys);
    void add_actions(QWidget* card, QVBoxLayout* column);
    QWidget* build_list(QWidget* parent);

    App& app_;
    QListWidget* list_ = nullptr;
};

}  // namespace orvane
