#pragma once
// What the shell lends every area: the engine, the command registry, the pop-out windows
// and the fan-out of the engine's redraw requests. Areas build themselves with it and
// never include the shell.
namespace orvane {

class App;
class CommandRegistry;
class PageViews;
class PopoutRegistry;

struct Host {
    App& app;
    CommandRegistry& commands;
    PopoutRegistry& popouts;
    PageViews& views;
};

}  // namespace orvane
