/*
 * Lays out a form for building a cue beside a list of the saved ones. The form is made from a
 * table of sections whose keys are looked up in CueForm, and each control is tied directly to its
 * value in the app's builder, so the builder's actions work on what the form shows without a
 * separate collecting step. Choosing a saved cue loads it into that same form, and the value
 * bindings bring it to the controls. The saved list is filled by refresh(), which needs the list
 * to exist already.
 */
#include "ui/cues/cue_builder_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <span>
#include <string_view>

#include "console/app.h"
#include "core/guarded.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

struct Section {
    const char* title;
    std::initializer_list<const char*> keys;
};
// Every key must be one that CueForm::field knows, since add_section uses the result without
// testing it. The order here is the order on screen.
const Section SECTIONS[] = {
    {"Cue", {"name", "apply_to"}},
    {"Pattern Style", {"look", "group", "graphic"}},
    {"Color", {"color", "flow", "gradient"}},
    {"Movement / Position", {"motion", "xpos", "ypos", "rotate", "size", "speed"}},
    {"Output", {"master", "strobe"}},
};
constexpr int PER_ROW = 3;

// A read-only choice that still shows a stored value outside its list (the number 12,
// an unknown name) as one extra entry, so the form shows what the cue holds.
void bind_choice(QComboBox* combo, std::span<const std::string_view> choices, Observable<std::string>& value) {
    for (std::string_view choice : choices) combo->addItem(qt_text(choice));
    // The count before any extra entry marks where the fixed choices end: with 7 choices they fill
    // rows 0-6 and an extra one sits at row 7.
    const int listed = combo->count();
    follow<std::string>(combo, value, [combo, listed](const std::string& v) {
        QSignalBlocker quiet(combo);
        while (combo->count() > listed) combo->removeItem(listed);
        // Case counts, so a stored "red" does not match a listed "Red" and is shown as its own
        // entry.
        int index = combo->findText(qt_text(v), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            combo->addItem(qt_text(v));
            // The loop above has removed any earlier extra entry, so the new one lands exactly at
            // this row.
            index = listed;
        }
        combo->setCurrentIndex(index);
    });
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so showing
    // a value does not write it back. The value is held by reference and must outlive the combo
    // box.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, &value](int index) { value.set(std_text(combo->itemText(index))); });
}

void bind_entry(QLineEdit* edit, Observable<std::string>& value) {
    follow<std::string>(edit, value, [edit](const std::string& v) {
        const QString text = qt_text(v);
        // Setting the text moves the cursor to the end, so the text is left alone when it already
        // matches; otherwise typing in the middle of a word would make the cursor jump.
        if (edit->text() != text) edit->setText(text);
    });
    // Unlike textChanged, textEdited is not sent by setText, which keeps the two directions from
    // feeding each other.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&value](const QString& text) { value.set(std_text(text)); });
}

// Creates the control the field asks for and binds it to the form's own value, so the form must
// outlive the control. Null is returned only for a control kind outside the three cases.
QWidget* field_control(QWidget* parent, CueForm& form, const FormField& field) {
    switch (field.control) {
        case FormControl::entry: {
            auto* edit = new QLineEdit(parent);
            edit->setMinimumWidth(char_width(edit, 22) + 12);
            bind_entry(edit, field.text(form));
            return edit;
        }
        case FormControl::choice: {
            auto* combo = new QComboBox(parent);
            bind_choice(combo, field.choices, field.text(form));
            return combo;
        }
        case FormControl::level: {
            auto* spin = new QSpinBox(parent);
            spin->setRange(0, 255);
            bind_spin(spin, field.level(form));
            return spin;
        }
    }
    return nullptr;
}

// The label sits above its field, where a screen reader does not look for it.
ControlHelp field_help(const FormField& field) {
    const QString label = qt_text(field.label);
    switch (field.control) {
        case FormControl::entry:
            return {label, label + " of the cue being built"};
        case FormControl::choice:
            return {label, label + " of the cue being built", "Alt+Down opens the list"};
        case FormControl::level:
            return {label, label + " of the cue being built (0-255)", "Up/Down, Page Up/Down, or type a value"};
    }
    return {label, label};
}

}  // namespace

CueBuilderPage::CueBuilderPage(QWidget* parent, App& app) : QFrame(parent), app_(app) {
    setObjectName("cue_builder");
    set_style(this, "Dark.TFrame");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SafeScrollFrame(this);
    outer->addWidget(scroll);

    auto* row = new QHBoxLayout(scroll->inner());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(build_form(scroll->inner()), 1, Qt::AlignTop);
    row->addWidget(build_list(scroll->inner()), 0, Qt::AlignTop);
    // This comes last because refresh() reads and fills list_, which build_list creates.
    refresh();
}

QWidget* CueBuilderPage::build_form(QWidget* parent) {
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* header = new QLabel("Cue Builder", card);
    set_style(header, "Header.TLabel");
    column->addWidget(header);
    for (const Section& section : SECTIONS) add_section(card, column, section.title, section.keys);
    add_actions(card, column);

    auto* help = new QLabel(card);
    help->setObjectName("cue_builder_help");
    help->setWordWrap(true);
    help->setMaximumWidth(900);
    set_style(help, "Caption.TLabel");
    bind_label(help, app_.builder.help);
    column->addWidget(help);
    column->addStretch(1);
    return card;
}

void CueBuilderPage::add_section(QWidget* card, QVBoxLayout* column, const char* title,
                                 std::initializer_list<const char*> keys) {
    auto* caption = new QLabel(title, card);
    set_style(caption, "SubHeader.TLabel");
    column->addWidget(caption);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    int at = 0;
    for (const char* key : keys) {
        const FormField* field = CueForm::field(key);
        // Each line of fields takes two grid rows, label above control. The sixth field has at =
        // 5, so its label goes to row 2, column 2 and its control to row 3.
        const int r = (at / PER_ROW) * 2, c = at % PER_ROW;
        auto* label = new QLabel(qt_text(field->label), card);
        grid->addWidget(label, r, c);
        QWidget* control = field_control(card, app_.builder.form, *field);
        control->setObjectName(qt_text(field->key));
        label->setBuddy(control);
        set_control_help(control, field_help(*field));
        grid->addWidget(control, r + 1, c);
        ++at;
    }
    // All three columns get the same stretch even when a section has fewer fields, so fields line
    // up better from one section to the next.
    for (int c = 0; c < PER_ROW; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);
}

void CueBuilderPage::add_actions(QWidget* card, QVBoxLayout* column) {
    CueBuilder& builder = app_.builder;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // The two actions on a saved cue ask for the selected name when clicked, not when the button
    // is built, and pass an empty name if nothing is selected.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"Preview / Send", [&builder] { builder.preview(); }},
        {"Save New", [&builder] { builder.save_new(); }},
        {"Update Selected", [this, &builder] { builder.update_selected(selected_name()); }},
        {"Delete", [this, &builder] { builder.delete_selected(selected_name()); }},
        {"Import", [&builder] { builder.import_cues(); }},
        {"Export", [&builder] { builder.export_cues(); }},
    };
    for (const auto& [text, action] : actions) {
        auto* button = new QPushButton(text, card);
        set_style(button, "TButton");
        // The action is captured by copy because the array is gone once this method returns.
        connect(button, &QPushButton::clicked, this, [this, action] {
            // Exceptions must not travel through Qt's event loop, so a failed action ends here as
            // a message in the status line.
            try {
                action();
            } catch (const std::exception& e) {
                app_.status.set(std::string("Cue builder: ") + e.what());
            }
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
}

QWidget* CueBuilderPage::build_list(QWidget* parent) {
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto* title = new QLabel("Saved Cues", card);
    set_style(title, "SubHeader.TLabel");
    column->addWidget(title);

    list_ = new QListWidget(card);
    list_->setObjectName("saved_cues");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    set_style(list_, "SavedCues.TListbox");
    const int row_height = list_->fontMetrics().height() + 2;
    // The size is fixed at room for about 25 rows, and a longer list scrolls inside it.
    list_->setFixedSize(char_width(list_, 34) + 24, row_height * 25 + 8);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const std::string name = selected_name();
        // An empty selection leaves the form as it is. A failed load is swallowed here, unlike the
        // button actions, which report theirs.
        if (!name.empty()) ignoring_failures([&] { app_.builder.load_selected_to_form(name); });
    });
    column->addWidget(list_);
    column->addStretch(1);
    return card;
}

void CueBuilderPage::refresh() {
    // The name is taken before clear() removes the items it is read from.
    const std::string chosen = selected_name();
    // Reselecting the cue below would otherwise load it into the form again and overwrite edits
    // not yet saved.
    QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& name : app_.cues.cue_names()) {
        // Passing the list as parent appends the item and gives the list ownership of it, so
        // clear() also deletes it.
        auto* item = new QListWidgetItem(qt_text(name), list_);
        // A cue that has been deleted or renamed finds no match, and the list is then left with
        // nothing selected.
        if (name == chosen) item->setSelected(true);
    }
}

std::string CueBuilderPage::selected_name() const {
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    return chosen.isEmpty() ? std::string() : std_text(chosen.front()->text());
}

QPushButton* CueBuilderPage::button(const QString& text) const {
    // The search covers nested children, as the buttons sit inside the card and not directly under
    // the page. The text must match exactly, and null means no button has it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

}  // namespace orvane
