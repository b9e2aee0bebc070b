#pragma once
// The playlist pane's list of the library's cues, several chosen at once; choosing one
// selects that cue.
#include <string>
#include <vector>

class QListWidget;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;

class CueAvailableList {
public:
    CueAvailableList(QWidget* pane, QVBoxLayout* column, App& app);

    // Lists names, keeping the chosen ones that are still there.
    void list(const std::vector<std::string>& names);
    const std::vector<std::string>& names() const { return names_; }
    std::vector<std::string> chosen() const;

private:
    App& app_;
    QListWidget* list_ = nullptr;
    std::vector<std::string> names_;
};

}  // namespace orvane
