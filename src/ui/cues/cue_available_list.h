#pragma once
// The playlist pane's list of the library's cues, several chosen at once; choosing one
// selects that cue. A list model, not an item per cue: the view draws only the rows in
// sight, so a library of any size fills it at once.
#include <string>
#include <vector>

class QListView;
class QStringListModel;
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
    // The chosen names, in list order.
    std::vector<std::string> chosen() const;
    QListView* view() const { return list_; }

private:
    App& app_;
    QListView* list_ = nullptr;
    QStringListModel* model_ = nullptr;
    std::vector<std::string> names_;
};

}  // namespace orvane
