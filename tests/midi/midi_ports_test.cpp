// Listing, opening and reconnecting the MIDI ports through the fake layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "midi/midi_port_names.h"
#include "midi/midi_rig.h"

namespace orvane {
namespace {

using testing::MidiTest;

// A saved name seldom equals the listed one, since systems add prefixes and port numbers. The
// stages run over the whole list in turn, so a later exact match wins over an earlier looser one.
TEST(MidiPortNames, StoredNamesMatchExactlyThenByCaseThenByContainment) {
    // The order matters: "2- APC40 mkII" contains the saved name and stands before the exact
    // entry, which must win all the same.
    const std::vector<std::string> names = {"Midi Through:Port-0 14:0", "2- APC40 mkII", "apc40 mkii", "APC40 mkII"};
    struct Case {
        const char* saved;
        std::optional<std::string> match;
    };
    // Blanks around the saved name are dropped and, within a stage, the first listed name wins.
    // Containment works both ways: "apc40" lies inside a listed name, while the name ending in
    // "extra" has a listed one inside it. A blank name must match nothing, although an empty text
    // is contained in every name.
    for (const Case& c :
         {Case{"APC40 mkII", "APC40 mkII"}, Case{"  APC40 MKII ", "apc40 mkii"}, Case{"apc40", "2- APC40 mkII"},
          Case{"Midi Through:Port-0 14:0 extra", "Midi Through:Port-0 14:0"}, Case{"Launchpad", std::nullopt},
          Case{"   ", std::nullopt}}) {
        EXPECT_EQ(resolve_saved_midi_name(c.saved, names), c.match) << c.saved;
    }
}

TEST_F(MidiTest, ListsShowOnePlaceholderWhenTheyHaveNoPort) {
    EXPECT_EQ(midi().midi_input_names(), layer->inputs);
    layer->inputs.clear();
    layer->outputs.clear();
    EXPECT_EQ(midi().midi_input_names(), std::vector<std::string>{"No MIDI inputs"});
    EXPECT_EQ(midi().midi_output_names(), std::vector<std::string>{"No MIDI outputs"});
    // A listing that fails gets its own placeholder, different from a list that is merely empty.
    layer->fail_listing = true;
    EXPECT_EQ(midi().midi_input_names(), std::vector<std::string>{"MIDI unavailable"});
    // fail_listing is still set, so this also shows that missing support is reported ahead of a
    // failed listing.
    layer->is_available = false;
    EXPECT_EQ(midi().midi_output_names(), std::vector<std::string>{"MIDI support missing"});
    EXPECT_TRUE(dialogs.shown.empty());
}

// A placeholder picked from the list is refused before any open is tried, with a warning. An open
// that fails shows the layer's own error text instead.
TEST_F(MidiTest, ConnectRefusesPlaceholdersAndReportsFailures) {
    struct Case {
        // open_error also tells the two kinds of case apart: when it is empty, the name itself is
        // refused; when it is set, the name is good and the open fails.
        bool output;
        std::string name;
        std::string open_error;
        std::string kind, title, text;
    };
    const std::string port = layer->inputs.front();
    const std::vector<Case> cases = {
        {false, "None", "", "warning", "MIDI", "Select a valid MIDI input first."},
        {false, "No MIDI inputs", "", "warning", "MIDI", "Select a valid MIDI input first."},
        {false, "MIDI unavailable", "", "warning", "MIDI", "Select a valid MIDI input first."},
        {false, "", "", "warning", "MIDI", "Select a valid MIDI input first."},
        {true, "None", "", "warning", "MIDI OUT", "Select a valid MIDI output first."},
        {true, "No MIDI outputs", "", "warning", "MIDI OUT", "Select a valid MIDI output first."},
        {false, port, "device busy", "error", "MIDI error", "device busy"},
        {true, port, "device busy", "error", "MIDI OUT error", "device busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.output ? " (out)" : " (in)"));
        // Boxes, recorded opens and the status line are reset for each case, so the counts below
        // belong to this case alone.
        dialogs.shown.clear();
        layer->opened.clear();
        layer->open_error = c.open_error;
        app->status.set("before");
        (c.output ? midi().midi_output_name : midi().midi_input_name).set(c.name);
        c.output ? midi().connect_midi_output() : midi().connect_midi();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, c.kind);
        EXPECT_EQ(dialogs.shown[0].title, c.title);
        EXPECT_EQ(dialogs.shown[0].text, c.text);
        // The fake records an attempt even when the open fails, hence one entry for "device busy".
        EXPECT_EQ(layer->opened.size(), c.open_error.empty() ? 0u : 1u) << "placeholders are never opened";
        EXPECT_FALSE(midi().midi_in_port);
        EXPECT_FALSE(midi().midi_out_port);
        // A failed input says so on the status line; a failed output leaves it alone.
        EXPECT_EQ(app->status.get(), c.open_error.empty() || c.output ? "before" : "MIDI error: " + c.open_error);
        // Silent: the same refusal without a box.
        dialogs.shown.clear();
        c.output ? midi().connect_midi_output(true) : midi().connect_midi(true);
        EXPECT_TRUE(dialogs.shown.empty());
    }
    // Both names still hold a real port and the open error is still set, yet the box is about
    // missing support: that is checked before a port is opened.
    layer->is_available = false;
    dialogs.shown.clear();
    midi().connect_midi();
    midi().connect_midi_output();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& box : dialogs.shown) {
        EXPECT_EQ(box.title, "MIDI unavailable");
        EXPECT_TRUE(box.text.starts_with("Install MIDI support first:\n\n")) << box.text;
    }
}

// Follows both ports from connecting through connecting again to closing the app, with the fake's
// counters of open ports as the proof that none is left behind.
TEST_F(MidiTest, ConnectingOpensByNameAndTellsTheController) {
    // Counts the signal on which a freshly opened controller is brought up to date; one connect
    // must raise it once.
    int brought_up_to_date = 0;
    midi().midi_output_connected.connect([&] { ++brought_up_to_date; });
    midi().midi_output_name.set(layer->outputs.front());
    midi().connect_midi_output();
    EXPECT_TRUE(midi().midi_out_port);
    EXPECT_EQ(app->status.get(), "MIDI OUT connected: " + layer->outputs.front());
    EXPECT_EQ(brought_up_to_date, 1);
    connect_input();
    EXPECT_EQ(app->status.get(), "MIDI realtime connected: " + layer->inputs.front());
    EXPECT_TRUE(dialogs.shown.empty());

    // Connecting again closes the old ports first: one of each is open.
    midi().connect_midi_output();
    midi().connect_midi();
    // Had a new port been opened beside the old one, the count would be 2.
    EXPECT_EQ(layer->shared->inputs_open, 1);
    EXPECT_EQ(layer->shared->outputs_open, 1);

    // Closing the app lets go of both ports, and the input's callback goes with them, so a message
    // delivered afterwards finds no receiver.
    app->close();
    EXPECT_FALSE(midi().midi_in_port);
    EXPECT_FALSE(midi().midi_out_port);
    EXPECT_EQ(layer->shared->inputs_open, 0);
    EXPECT_EQ(layer->shared->outputs_open, 0);
    EXPECT_FALSE(layer->deliver({0xB0, 7, 1})) << "no callback after closing";
}

// Refreshing changes the lists shown and the chosen names only. A name that is no longer listed
// moves to the first entry, and one still listed is kept.
TEST_F(MidiTest, RefreshFollowsVanishedPortsButClosesNothing) {
    std::vector<std::string> shown_inputs;
    midi().show_midi_port_lists = [&](const auto& inputs, const auto&) { shown_inputs = inputs; };
    connect_input();
    layer->inputs = {"Launchpad X:LPX MIDI 24:0", "Other"};
    midi().refresh_midi_ports();
    EXPECT_EQ(shown_inputs, layer->inputs);
    EXPECT_EQ(midi().midi_input_name.get(), "Launchpad X:LPX MIDI 24:0");
    EXPECT_EQ(midi().midi_output_name.get(), layer->outputs.front()) << "the output did not vanish";
    EXPECT_TRUE(midi().midi_in_port) << "the open port stays open";
    EXPECT_EQ(app->status.get(), "MIDI inputs/outputs refreshed.");
    // With no input left, the first entry is the placeholder, and that becomes the chosen name.
    layer->inputs.clear();
    midi().refresh_midi_ports();
    EXPECT_EQ(midi().midi_input_name.get(), "No MIDI inputs");
}

TEST_F(MidiTest, StartUpReconnectsOutputFirstThenInputSilently) {
    // The wanted device comes second, so choosing the first entry would be noticed. The saved
    // names are only part of the listed one, and one differs in case.
    layer->inputs = {"Midi Through:Port-0 14:0", "2- APC40 mkII:APC40 mkII MIDI 1 20:0"};
    layer->outputs = layer->inputs;
    midi().midi_input_name.set("APC40 mkII");
    midi().midi_output_name.set("apc40 MKII");
    // -1 means the signal never came, which keeps that apart from the expected 0 open inputs.
    int connected_output_when_input_opened = -1;
    midi().midi_output_connected.connect([&] { connected_output_when_input_opened = layer->shared->inputs_open; });
    app->start();
    // Reconnecting waits 600 ms after the start: nothing is opened at 599, both ports one
    // millisecond later.
    scheduler.advance_ms(599);
    EXPECT_TRUE(layer->opened.empty());
    scheduler.advance_ms(1);
    EXPECT_EQ(layer->opened, (std::vector<std::string>{"out:" + layer->outputs[1], "in:" + layer->inputs[1]}));
    EXPECT_EQ(connected_output_when_input_opened, 0) << "the controller is up to date before the first press";
    // The short saved name is replaced by the full listed one.
    EXPECT_EQ(midi().midi_input_name.get(), layer->inputs[1]);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Here the reconnect is called directly, without the start-up delay. A name that matches no port
// stays as it was, so the choice is not lost while the device is away.
TEST_F(MidiTest, StartUpLeavesUnmatchedNamesAndFailuresAlone) {
    midi().midi_input_name.set("Launchpad");
    midi().midi_output_name.set("None");
    midi().auto_connect_last_midi_ports();
    EXPECT_TRUE(layer->opened.empty());
    EXPECT_EQ(midi().midi_input_name.get(), "Launchpad");
    // A listing that fails at start-up is passed over without a box or an open.
    layer->fail_listing = true;
    midi().midi_input_name.set("APC40");
    midi().auto_connect_last_midi_ports();
    EXPECT_TRUE(layer->opened.empty());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Hot-plug on virtual time: a port that leaves the list, or whose links the layer dropped,
// is closed and named; listed and linkable again, it is opened again within a second.
TEST_F(MidiTest, AWantedPortThatLeavesIsClosedNamedAndOpenedAgain) {
    const std::string port = layer->inputs.front();
    connect_input();
    app->midi.midi_output_name.set(port);
    app->midi.connect_midi_output();
    ASSERT_TRUE(app->midi.midi_out_port);
    std::vector<std::string> said;
    app->status.watch([&](const std::string& text) { said.push_back(text); });

    // Searches all texts since the last clear, because the input and output messages follow each
    // other and the status line keeps only the latest.
    const auto named = [&](const std::string& text) { return std::find(said.begin(), said.end(), text) != said.end(); };

    // Unplugged: closed and named while it is away, opened again when it is back.
    const std::vector<std::string> inputs = layer->inputs, outputs = layer->outputs;
    layer->inputs.clear();
    layer->outputs.clear();
    // One second of virtual time is enough for the ports to be looked at and found missing.
    scheduler.advance_ms(1000);
    EXPECT_FALSE(app->midi.midi_in_port);
    EXPECT_FALSE(app->midi.midi_out_port);
    EXPECT_EQ(layer->shared->inputs_open, 0);
    EXPECT_TRUE(named("MIDI input lost: " + port));
    EXPECT_TRUE(named("MIDI output lost: " + port));
    layer->inputs = inputs;
    layer->outputs = outputs;
    scheduler.advance_ms(1000);
    EXPECT_TRUE(app->midi.midi_in_port);
    EXPECT_TRUE(app->midi.midi_out_port);
    EXPECT_TRUE(named("MIDI input back: " + port));
    EXPECT_TRUE(named("MIDI output back: " + port));
    // An open port is not enough: the reopened input must have its callback again for a message to
    // arrive.
    EXPECT_TRUE(layer->deliver({0xB0, 0x07, 0x40}));

    // Listed all along but its links dropped (a client back under the same name): opened
    // again in the same look.
    said.clear();
    // The names stay listed, so only the link state can give the loss away. Lost and back must
    // both be said within these 500 ms.
    layer->linked = false;
    scheduler.advance_ms(500);
    // Set before time moves on; otherwise the next look would find the reopened ports unlinked and
    // drop them again.
    layer->linked = true;  // what the new ports are
    EXPECT_TRUE(named("MIDI input lost: " + port));
    EXPECT_TRUE(named("MIDI input back: " + port));
    EXPECT_TRUE(named("MIDI output back: " + port));
    EXPECT_TRUE(app->midi.midi_in_port);
    EXPECT_EQ(layer->shared->inputs_open, 1);
    said.clear();
    // Two quiet seconds show that the ports have settled and are not closed and opened over and
    // over.
    scheduler.advance_ms(2000);
    EXPECT_TRUE(said.empty()) << said.front();
}

// A wanted port that is listed but will not open is not tried on every look (each try
// would put its error on the status line again), only once it has left and come back.
TEST_F(MidiTest, AListedPortThatWillNotOpenIsTriedAgainOnlyAfterAReplug) {
    const std::vector<std::string> inputs = layer->inputs;
    connect_input();
    layer->inputs.clear();
    // The loss has to be noticed before the name returns, or there would be nothing to reopen.
    scheduler.advance_ms(600);  // lost
    ASSERT_FALSE(app->midi.midi_in_port);
    layer->inputs = inputs;
    layer->open_error = "device busy";
    // Counts attempts and not successes, since the fake records failed opens too.
    const auto tries = [&] { return std::count(layer->opened.begin(), layer->opened.end(), "in:" + inputs.front()); };
    const auto before = tries();
    scheduler.advance_ms(3000);
    // Three seconds cover several looks, but only the first after the return may try the port.
    EXPECT_EQ(tries(), before + 1) << "tried on every look";
    EXPECT_EQ(app->status.get(), "MIDI error: device busy");

    // Leaving the list again is what permits a new try; clearing the error alone is not what is
    // tested.
    layer->inputs.clear();
    scheduler.advance_ms(600);
    layer->inputs = inputs;
    layer->open_error.clear();
    scheduler.advance_ms(600);
    // Two more than before: the one that failed and the one that now succeeds.
    EXPECT_EQ(tries(), before + 2);
    EXPECT_TRUE(app->midi.midi_in_port);
    EXPECT_EQ(app->status.get(), "MIDI input back: " + inputs.front());
}

}  // namespace
}  // namespace orvane
