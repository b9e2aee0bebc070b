/*
 * Holds the working copy of the playlist and wires the parts that edit it to the running playlist.
 * Edits reach the editor first; commit() writes them to the playlist and saves the main config,
 * while the two reload paths bring the playlist's state back into the editor and then into the
 * widgets.
 */
#include "ui/cues/cue_playlist_pane.h"

#include <QVBoxLayout>

#include "console/app.h"
#include "ui/cues/cue_available_list.h"
#include "ui/cues/cue_playlist_files.h"
#include "ui/cues/cue_playlist_position.h"
#include "ui/cues/cue_playlist_table.h"
#include "ui/cues/cue_playlist_timing.h"
#include "ui/cues/cue_sound_meter.h"
#include "ui/widgets/styles.h"

namespace orvane {

CuePlaylistPane::CuePlaylistPane(QWidget* parent, App& app, Actions actions)
    : QGroupBox(" PLAYLIST ", parent), app_(app), actions_(std::move(actions)) {
    set_style(this, "Panel.TLabelframe");
    setAlignment(Qt::AlignHCenter);
    // Loaded before the parts are built, because the timing fields take their first values from
    // the editor.
    editor_.load_from(app_.playlist);
    auto* column = new QVBoxLayout(this);
    files_ = std::make_unique<CuePlaylistFiles>(
        this, column, app_, editor_,
        CuePlaylistFiles::Actions{[this] { commit(); }, [this] { reload_working_state(); }});
    available_ = std::make_unique<CueAvailableList>(this, column, app_);
    table_ = std::make_unique<CuePlaylistTable>(
        this, column, app_, editor_, *available_,
        CuePlaylistTable::Actions{[this](bool silent) { commit(silent); }, [this] { reload_working_state(); },
                                  actions_.fire});
    // Built after the table, since its constructor already reports the current row through this
    // callback.
    position_ = new CuePlaylistPosition(this, column, app_, [this](int row) { table_->mark_current(row); });
    timing_ = std::make_unique<CuePlaylistTiming>(this, column, app_, editor_, [this] { meter_->restart(); });
    meter_ = std::make_unique<CueSoundMeter>(this, column, app_, editor_);
    table_->refresh({}, true);
}

// Defined here, where the types behind the unique_ptr members are complete.
CuePlaylistPane::~CuePlaylistPane() = default;

void CuePlaylistPane::commit(bool silent) {
    // While this is set, take_over_entries() returns at once, so news of our own write does not
    // reload the list being written.
    committing_ = true;
    editor_.commit_to(app_.playlist);
    committing_ = false;
    app_.persistence.save_main_config(silent);
}

void CuePlaylistPane::reload_working_state() {
    // The editor is loaded first because the calls below show what it holds; working values not
    // yet committed are lost.
    editor_.load_from(app_.playlist);
    files_->show_name();
    timing_->show_working_values();
    actions_.relist_cues(true);
    table_->refresh({}, true);
}

void CuePlaylistPane::take_over_entries() {
    if (committing_) return;
    // The selection is carried over as row numbers, so it stays in place even when another entry
    // now stands there.
    const auto rows = table_->selected_rows();
    editor_.take_entries_from(app_.playlist);
    actions_.relist_cues(false);
    table_->refresh(rows, false);
}

}  // namespace orvane
