#include "ui/midi/midi_config_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "console/app.h"
#include "midi/apc_palette.h"
#include "midi/midi_targets.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/host/popouts.h"
#include "ui/midi/midi_debug_window.h"
#include "ui/midi/midi_mapping_table.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

constexpr const char* KEY = "midi_config";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QPushButton* button(QWidget* parent, const char* text, App& app, std::function<void()> command) {
    auto* made = new QPushButton(text, parent);
    made->setFocusPolicy(Qt::NoFocus);
    QObject::connect(made, &QPushButton::clicked, made,
                     [&app, text, command = std::move(command)] { guarded(app, text, command); });
    return made;
}

QComboBox* read_only_combo(QWidget* parent, const QStringList& items, int chars = 0) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    if (chars) combo->setMinimumWidth(char_width(combo, chars));
    return combo;
}

QLabel* heading(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    set_style(label, "SubHeader.TLabel");
    return label;
}

void fill_ports(QComboBox* combo, const std::vector<std::string>& names, const std::string& chosen) {
    QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& name : names) combo->addItem(q(name));
    const int at = combo->findText(q(chosen));
    if (at >= 0) combo->setCurrentIndex(at);
}

// A palette colour choice: 128 option texts and a swatch of the chosen one.
QWidget* colour_choice(QWidget* parent, Observable<int>& value) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* combo = new QComboBox(box);
    for (int v = 0; v < 128; ++v) combo->addItem(q(apc_color_option(v)));
    auto* swatch = new QFrame(box);
    swatch->setFixedSize(18, 14);
    row->addWidget(combo);
    row->addWidget(swatch);
    follow<int>(box, value, [combo, swatch](const int& v) {
        const int clamped = std::clamp(v, 0, 127);
        QSignalBlocker quiet(combo);
        combo->setCurrentIndex(clamped);
        swatch->setStyleSheet(
            QString("background: %1; border: 1px solid %2;").arg(q(apc_color_hex(clamped)), palette::BORDER));
    });
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [&value](const QString& text) { value.set(apc_color_value(text.toStdString())); });
    return box;
}

// The window's content; it answers the engine's requests for the mapping table while it lives.
class MidiConfigPanel : public QFrame, public Views {
public:
    MidiConfigPanel(Host& host, QWidget* window) : QFrame(window), host_(host), app_(host.app) {
        set_style(this, "PopoutBody.TFrame");
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(10, 10, 10, 10);
        outer->addWidget(profile_row());
        outer->addWidget(port_rows());
        outer->addWidget(heading(this, "CURRENT MAPPING EDITOR"));
        outer->addWidget(editor());
        outer->addWidget(heading(this, "CURRENT MIDI CONFIG MAPPINGS"));
        table_ = new MidiMappingTable(app_.midi, this);
        outer->addWidget(table_, 1);
        delete_btn_ = button(this, "DELETE SELECTED", app_, [this] { app_.midi.delete_selected_midi_mapping(); });
        outer->addWidget(delete_btn_, 0, Qt::AlignRight);
        QObject::connect(
            table_, &MidiMappingTable::row_chosen, this, [this](const QString& key, const QString& target) {
                guarded(app_, "MIDI mapping",
                        [&] { app_.midi.open_midi_mapping_editor(key.toStdString(), target.toStdString(), false); });
                update_delete_button();
            });
        QObject::connect(table_, &MidiMappingTable::selection_cleared, this, [this] { update_delete_button(); });

        app_.midi.show_midi_port_lists = [this](const std::vector<std::string>& inputs,
                                                const std::vector<std::string>& outputs) {
            fill_ports(inputs_, inputs, app_.midi.midi_input_name.get());
            fill_ports(outputs_, outputs, app_.midi.midi_output_name.get());
        };
        fill_ports(inputs_, app_.midi.midi_input_names(), app_.midi.midi_input_name.get());
        fill_ports(outputs_, app_.midi.midi_output_names(), app_.midi.midi_output_name.get());
        host_.views.add(this);
        refresh_midi_mapping_table();
    }

    ~MidiConfigPanel() override {
        app_.midi.show_midi_port_lists = nullptr;
        host_.views.remove(this);
    }

    void refresh_midi_mapping_table() override {
        table_->rebuild();
        update_delete_button();
    }
    void highlight_midi_mapping_row(const std::string& key) override { table_->mark_active(key); }
    std::optional<std::string> current_selected_midi_mapping_key() override { return table_->selected_key(); }

private:
    QWidget* profile_row() {
        MidiControl& midi = app_.midi;
        auto* card = new QFrame(this);
        set_style(card, "Card.TFrame");
        auto* row = new QHBoxLayout(card);
        row->addWidget(new QLabel("Config Name", card));
        auto* name = new QLineEdit(card);
        name->setMinimumWidth(char_width(name, 18));
        follow<std::string>(name, midi.midi_config_name, [name](const std::string& text) {
            if (name->text() != q(text)) name->setText(q(text));
        });
        QObject::connect(name, &QLineEdit::textEdited, name,
                         [&midi](const QString& text) { midi.midi_config_name.set(text.toStdString()); });
        row->addWidget(name);
        auto* file = new QLabel(card);
        file->setStyleSheet(QString("color: %1;").arg(palette::MUTED));
        bind_label(file, midi.midi_config_file);
        row->addWidget(file);
        row->addStretch(1);
        row->addWidget(button(card, "Load Config", app_, [&midi] { midi.pick_and_load_midi_config(); }));
        row->addWidget(button(card, "Save Config", app_, [&midi] { midi.save_midi_config(); }));
        row->addWidget(button(card, "Save Config As...", app_, [&midi] { midi.save_midi_config_as(); }));
        row->addWidget(button(card, "New Profile", app_, [&midi] { midi.new_midi_config_profile(); }));
        row->addWidget(button(card, "Delete Profile", app_, [&midi] { midi.delete_current_midi_profile(); }));
        return card;
    }

    QWidget* port_rows() {
        MidiControl& midi = app_.midi;
        auto* card = new QFrame(this);
        set_style(card, "Card.TFrame");
        auto* grid = new QGridLayout(card);
        grid->addWidget(new QLabel("MIDI IN", card), 0, 0);
        inputs_ = read_only_combo(card, {}, 32);
        grid->addWidget(inputs_, 0, 1);
        grid->addWidget(button(card, "Connect IN", app_,
                               [this, &midi] {
                                   midi.midi_input_name.set(inputs_->currentText().toStdString());
                                   midi.connect_midi();
                               }),
                        0, 2);
        grid->addWidget(new QLabel("MIDI OUT", card), 0, 3);
        outputs_ = read_only_combo(card, {}, 32);
        grid->addWidget(outputs_, 0, 4);
        grid->addWidget(button(card, "Connect OUT", app_,
                               [this, &midi] {
                                   midi.midi_output_name.set(outputs_->currentText().toStdString());
                                   midi.connect_midi_output();
                               }),
                        0, 5);
        grid->addWidget(button(card, "Refresh MIDI", app_, [&midi] { midi.refresh_midi_ports(); }), 0, 6);
        auto* learn = new QCheckBox("Learn MIDI", card);
        bind_check(learn, midi.midi_learn_pick_mode, [&midi](bool on) {
            midi.midi_learn_pick_mode.set(on);
            midi.toggle_midi_pick_mode();
        });
        grid->addWidget(learn, 0, 7);
        auto* alternate = new QCheckBox("APC40 Alternate", card);
        bind_check(alternate, midi.apc40_alternate_mode);
        grid->addWidget(alternate, 1, 0, 1, 2);
        grid->addWidget(button(card, "Apply Mode", app_,
                               [alternate, &midi] { midi.set_apc40_alternate_mode(alternate->isChecked(), true); }),
                        1, 2);
        grid->addWidget(button(card, "MIDI Debug", app_, [this] { open_midi_debug_window(host_); }), 1, 3);
        grid->setColumnStretch(8, 1);
        return card;
    }

    QWidget* editor() {
        MidiControl& midi = app_.midi;
        auto* card = new QFrame(this);
        set_style(card, "Card.TFrame");
        auto* grid = new QGridLayout(card);
        QStringList channels{"Any"};
        for (int c = 1; c <= 16; ++c) channels << QString::number(c);
        grid->addWidget(new QLabel("Channel", card), 0, 0);
        grid->addWidget(read_only_combo(card, channels), 0, 1);
        grid->addWidget(new QLabel("Note / CC", card), 0, 2);
        grid->addWidget(read_only_combo(card, {"Any"}), 0, 3);
        grid->addWidget(new QLabel("Button / Control", card), 0, 4);
        auto* key = new QLabel(card);
        key->setMinimumWidth(char_width(key, 28));
        key->setStyleSheet(QString("color: %1;").arg(palette::CYAN));
        bind_label(key, midi.map_key);
        grid->addWidget(key, 0, 5);
        grid->addWidget(new QLabel("Target", card), 0, 6);
        auto* target = new QLabel(card);
        target->setMinimumWidth(char_width(target, 40));
        target->setStyleSheet(QString("color: %1;").arg(palette::YELLOW));
        bind_label(target, midi.map_target);
        grid->addWidget(target, 0, 7);

        grid->addWidget(new QLabel("Control Type", card), 1, 0);
        auto* type = read_only_combo(card, {"Auto", "Slider/Knob", "Button"});
        bind_combo(type, midi.map_control_type);
        grid->addWidget(type, 1, 1);
        grid->addWidget(new QLabel("Mode", card), 1, 2);
        auto* mode = read_only_combo(card, {"Absolute", "Relative", "Fake Relative", "Button"});
        bind_combo(mode, midi.map_control_mode);
        grid->addWidget(mode, 1, 3);
        grid->addWidget(new QLabel("Knob Turn Scale", card), 1, 4);
        auto* scale = new QDoubleSpinBox(card);
        scale->setRange(0.1, 16.0);
        scale->setSingleStep(0.1);
        scale->setDecimals(2);
        scale->setKeyboardTracking(false);
        scale->setMaximumWidth(char_width(scale, 9));
        follow<double>(scale, midi.map_knob_scale, [scale](const double& v) {
            QSignalBlocker quiet(scale);
            scale->setValue(v);
        });
        QObject::connect(scale, &QDoubleSpinBox::valueChanged, scale,
                         [&midi](double v) { midi.map_knob_scale.set(v); });
        grid->addWidget(scale, 1, 5);
        auto* flags = new QWidget(card);
        auto* flag_row = new QHBoxLayout(flags);
        flag_row->setContentsMargins(0, 0, 0, 0);
        auto* reverse = new QCheckBox("Reverse", flags);
        bind_check(reverse, midi.map_reverse);
        auto* piano = new QCheckBox("Piano", flags);
        bind_check(piano, midi.map_piano);
        flag_row->addWidget(reverse);
        flag_row->addWidget(piano);
        grid->addWidget(flags, 1, 6);
        auto* behaviour_box = new QWidget(card);
        auto* behaviour_row = new QHBoxLayout(behaviour_box);
        behaviour_row->setContentsMargins(0, 0, 0, 0);
        behaviour_row->addWidget(new QLabel("Button Behavior", behaviour_box));
        auto* behaviour = read_only_combo(behaviour_box, {"Off", "Latched Toggle", "On/Off Trigger"});
        bind_combo(behaviour, midi.midi_button_mode);
        behaviour_row->addWidget(behaviour, 1);
        grid->addWidget(behaviour_box, 1, 7);

        grid->addWidget(new QLabel("Active LED", card), 2, 0);
        grid->addWidget(colour_choice(card, midi.midi_pressed_color), 2, 1, 1, 3);
        grid->addWidget(new QLabel("Not Active LED", card), 2, 4);
        grid->addWidget(colour_choice(card, midi.midi_released_color), 2, 5, 1, 2);
        grid->addWidget(
            button(card, "Save Current Mapping", app_, [&midi] { midi.save_current_midi_mapping_options(); }), 2, 7,
            Qt::AlignRight);
        grid->setColumnStretch(7, 1);
        return card;
    }

    void update_delete_button() { delete_btn_->setEnabled(table_->selected_key().has_value()); }

    Host& host_;
    App& app_;
    QComboBox* inputs_ = nullptr;
    QComboBox* outputs_ = nullptr;
    MidiMappingTable* table_ = nullptr;
    QPushButton* delete_btn_ = nullptr;
};

}  // namespace

void open_midi_window(Host& host) {
    host.popouts.open_popout(KEY, "Orvane Studio MIDI Config", "1280x820", true, [&host](QWidget* window) {
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new MidiConfigPanel(host, window));
        window->setMinimumSize(980, 640);
    });
}

void install_midi_window_commands(Host& host) {
    host.commands.set(Command::open_midi_config,
                      [&host] { guarded(host.app, "MIDI", [&] { open_midi_window(host); }); });
    host.commands.set(Command::open_midi_debug,
                      [&host] { guarded(host.app, "MIDI Debug", [&] { open_midi_debug_window(host); }); });
}

}  // namespace orvane
